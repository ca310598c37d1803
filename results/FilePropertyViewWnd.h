// The docked pane that shows the properties of the file selected in the results.
#pragma once

#include <QWidget>
#include <string>

#include "engine/IHubReceiver.h"
#include "results/FileProperties.h"

class QAction;
class QLabel;
class QStackedWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

/**
 * A toolbar (Save, Copy) over a read-only two-column grid of the file's properties by category:
 * General, Size, Date & Time, Attributes (only the set ones) and Version (only with a version
 * resource). Until a file is shown, a notice stands in for the grid. A pane that follows the
 * selection subscribes to WM_RESULT_FILE_SELECTED and shows each file selected.
 */
class CFilePropertyViewWnd : public QWidget, public IHubReceiver {
 public:
  /** The name Save proposes. */
  static constexpr const char* kDefaultFileName = "Properties.txt";
  /** The notice shown while no file is shown. */
  static constexpr const char* kNoSelectionText = "\r\n当前未选择结果文件。";

  /** Makes the pane; with `followSelection` it shows every file the results view selects. */
  explicit CFilePropertyViewWnd(QWidget* parent = nullptr, bool followSelection = true);
  ~CFilePropertyViewWnd() override;

  /** Fills the grid with the file's properties; false, with the grid empty, when the file cannot be read. */
  bool ShowFileProperties(const std::string& path);
  /** Empties and hides the grid and shows the no-selection notice. */
  void ClearProperties();
  /** True while the grid holds a file's properties (Save and Copy are enabled then). */
  bool HasProperties() const;
  /** The properties text of the shown file (empty when none is shown). */
  std::string GetPropertiesText() const;

  /** Asks for a file name and writes the properties text to it, replacing it whole. */
  void OnSaveProperties();
  /** Puts the properties text on the clipboard. */
  void OnCopyProperties();

  /** The record of the shown file. */
  const CFileProperties& Record() const { return m_record; }
  /** The property grid. */
  QTreeWidget* Grid() const { return m_grid; }
  /** The toolbar's Save command. */
  QAction* SaveAction() const { return m_saveAction; }
  /** The toolbar's Copy command. */
  QAction* CopyAction() const { return m_copyAction; }
  /** The notice shown in place of the grid. */
  QString NoticeText() const;

  /** Shows the file of a WM_RESULT_FILE_SELECTED. */
  void OnHubMessage(const HubMessage& message) override;

 protected:
  /**
   * Sets the divider again whenever the grid's item area changes its width: at its share, or wider where a caption
   * needs it.
   */
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTreeWidgetItem* AddCategory(const QString& caption);
  QTreeWidgetItem* AddItem(QTreeWidgetItem* category, const QString& caption, const std::string& value);
  void FillGrid();
  /** Puts the text on the clipboard as it stands: the properties text keeps its own line ends. */
  void CopyToClipboard(const std::string& text);
  void ShowNotice(const QString& text);
  void UpdateCommands();
  void SetDivider();

  CFileProperties m_record;
  bool m_shown = false;
  QToolBar* m_toolBar = nullptr;
  QAction* m_saveAction = nullptr;
  QAction* m_copyAction = nullptr;
  QStackedWidget* m_stack = nullptr;
  QLabel* m_notice = nullptr;
  QTreeWidget* m_grid = nullptr;
};
