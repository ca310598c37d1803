// What the results view and the file-type report ask of the frame: shell actions, file dialogs, marking by type.
#include "app/FrameResultActions.h"

#include "engine/DupList.h"
#include "fileops/MarkedFile.h"
#include "platform/PathText.h"
#include "results/DupResultMgrDlg.h"
#include "results/PairhoundView.h"
#include "results/RenameFile.h"
#include "results/ResultNotices.h"
#include "results/ShellHelpers.h"

// The results list is held by reference and must outlive this object. Either callback may be
// empty: ToggleFieldChooser then does nothing and DocumentTitle gives an empty text.
CFrameResultActions::CFrameResultActions(QWidget* parent, CDupList& list, std::function<void()> toggleFieldChooser,
                                         std::function<QString()> documentTitle)
    : m_parent(parent),
      m_list(list),
      m_toggleFieldChooser(std::move(toggleFieldChooser)),
      m_documentTitle(std::move(documentTitle)) {}

void CFrameResultActions::OpenFile(const std::string& path) { ShellOpen(path, m_parent); }

void CFrameResultActions::ExploreFolder(const std::string& path) { ShellExplore(path, m_parent); }

void CFrameResultActions::ShowProperties(const std::string& path) { ShellProperties(path, m_parent); }

void CFrameResultActions::OpenCommandPrompt(const std::string& folder) { ::OpenCommandPrompt(folder, m_parent); }

// Each rename gets a command of its own. The result is whatever the command's Run reports, with
// the false argument passed as given.
bool CFrameResultActions::RenameFile(CDupFileInfo& file) {
  CRenameFileCommand command;
  return command.Run(file, false, m_parent);
}

// An empty list opens no dialog and reports false. Otherwise the result is true only when the user
// accepts the dialog. The files are moved into the dialog, so the caller's vector is consumed.
bool CFrameResultActions::RunResultManager(EResultMgrMode mode, std::vector<CMarkedFile> files) {
  if (files.empty()) return false;
  CDupResultMgrDlg dialog(mode, std::move(files), m_parent);
  return dialog.exec() == QDialog::Accepted;
}

void CFrameResultActions::ShowFilterNotice() {
  CNoticeDlg notice(kFilterNotice, m_parent);
  notice.exec();
}

void CFrameResultActions::ToggleFieldChooser() {
  if (m_toggleFieldChooser) m_toggleFieldChooser();
}

QString CFrameResultActions::DocumentTitle() const { return m_documentTitle ? m_documentTitle() : QString(); }

// m_view is a QPointer. A results view destroyed since SetView therefore reads as null, and the
// request is dropped instead of reaching a deleted widget.
void CFrameResultActions::MarkFileType(const QString& extension) {
  if (m_view) m_view->MarkFileType(TextToPath(extension));
}

void CFrameResultActions::SetTextFilter(const QString& text) {
  if (m_view) m_view->SetTextFilter(text);
}
