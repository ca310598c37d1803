// What the results view and the file-type report ask of the frame: shell actions, file dialogs, marking by type.
#pragma once

#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "filetypes/IResultsViewActions.h"
#include "results/IResultActions.h"

class CDupList;
class CPairhoundView;
class QWidget;

/**
 * The main frame's answers to the results view (open, explore, properties, terminal, rename, the result
 * manager, the filter notice, the field chooser, the project's title) and to the file-type report (mark or filter the
 * results by extension). Dialogs open over `parent`.
 */
class CFrameResultActions : public IResultActions, public IResultsViewActions {
 public:
  CFrameResultActions(QWidget* parent, CDupList& list, std::function<void()> toggleFieldChooser,
                      std::function<QString()> documentTitle);

  /** The results view the file-type report acts on (null: nothing happens). */
  void SetView(CPairhoundView* view) { m_view = view; }

  void OpenFile(const std::string& path) override;
  void ExploreFolder(const std::string& path) override;
  void ShowProperties(const std::string& path) override;
  void OpenCommandPrompt(const std::string& folder) override;
  bool RenameFile(CDupFileInfo& file) override;
  bool RunResultManager(EResultMgrMode mode, std::vector<CMarkedFile> files) override;
  void ShowFilterNotice() override;
  void ToggleFieldChooser() override;
  QString DocumentTitle() const override;

  void MarkFileType(const QString& extension) override;
  void SetTextFilter(const QString& text) override;

 private:
  QWidget* m_parent;
  CDupList& m_list;
  std::function<void()> m_toggleFieldChooser;
  std::function<QString()> m_documentTitle;
  QPointer<CPairhoundView> m_view;
};
