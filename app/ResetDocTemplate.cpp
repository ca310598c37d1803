// The single-document template: one project document and one main frame, made on first use.
#include "app/ResetDocTemplate.h"

#include <QFileInfo>

#include "app/MainFrame.h"
#include "app/PairhoundDoc.h"
#include "app/RecentFileList.h"
#include "platform/PathText.h"
#include "ui/UserPrompts.h"
#include "ui/WaitCursor.h"

namespace {

// QFileInfo resolves a relative path against the process's current folder, so the document's path
// name is always stored absolute.
std::string AbsolutePath(const std::string& path) { return TextToPath(QFileInfo(PathToText(path)).absoluteFilePath()); }

}  // namespace

CResetDocTemplate::CResetDocTemplate(CProjectSettings& settings, FrameContext context)
    : m_settings(settings), m_context(std::move(context)) {}

CResetDocTemplate::~CResetDocTemplate() { CloseAllDocuments(); }

CPairhoundDoc* CResetDocTemplate::OpenDocumentFile(const std::string& path) {
  // An existing document is reused. If the user declines its save prompt, it stays as it was and
  // the caller gets null.
  if (m_document) {
    if (!m_document->SaveModified()) return nullptr;
  } else {
    m_document = std::make_unique<CPairhoundDoc>(m_settings);
    // The recent-list connection is made once, when the document is created. The document is the
    // connection's context object, so the connection ends with the document. Each used file is
    // added as an absolute path.
    if (m_context.recentFiles != nullptr) {
      CRecentFileList* recent = m_context.recentFiles;
      QObject::connect(m_document.get(), &CPairhoundDoc::fileUsed, m_document.get(), [this, recent](const QString& used) {
        recent->Add(TextToPath(QFileInfo(used).absoluteFilePath()));
        if (m_frame) m_frame->UpdateRecentFiles();
      });
    }
  }

  bool frameCreated = false;
  // frameCreated marks a frame made in this call. A failure below then destroys only that frame,
  // never one that already showed a project.
  if (!m_frame && m_context.showsWindow) {
    m_frame = std::make_unique<CMainFrame>(*this, m_context);
    m_document->SetPanes(m_frame.get());
    m_document->SetDialogParent(m_frame.get());
    m_frame->AttachDocument(m_document.get());
    frameCreated = true;
  }

  if (path.empty()) {
    m_document->SetUntitled();
    if (!m_document->OnNewDocument()) {
      if (frameCreated) m_frame.reset();
      return nullptr;
    }
    return m_document.get();
  }

  const CWaitCursor wait;
  const bool wasModified = m_document->IsModified();
  // The modified flag is cleared before reading. If the read fails while an older frame exists,
  // the earlier flag is restored, so the open project keeps its unsaved state.
  m_document->SetModifiedFlag(false);
  if (!m_document->OnOpenDocument(path)) {
    if (frameCreated) {
      // The document's panes and dialog parent are detached before the frame is destroyed, so the
      // document keeps no pointer to it.
      m_document->SetPanes(nullptr);
      m_document->SetDialogParent(nullptr);
      m_frame.reset();
    } else {
      m_document->SetModifiedFlag(wasModified);
    }
    return nullptr;
  }
  m_document->SetPathName(AbsolutePath(path));
  return m_document.get();
}

void CResetDocTemplate::OnFileNew() { OpenDocumentFile(std::string()); }

void CResetDocTemplate::OnFileOpen() {
  QWidget* parent = m_frame.get();
  QString folder;
  if (m_document && !m_document->GetPathName().empty())
    folder = QFileInfo(PathToText(m_document->GetPathName())).absolutePath();
  const QString chosen = CUserPrompts::AskOpenFileName(
      parent, QStringLiteral("打开工程"), folder, CPairhoundDoc::ProjectFilter() + QStringLiteral(";;所有文件 (*)"));
  if (chosen.isEmpty()) return;
  OpenDocumentFile(TextToPath(chosen));
}

// The document is detached from the frame first, then the frame is destroyed, then the document.
// This order is needed because the frame was given the document.
void CResetDocTemplate::CloseAllDocuments() {
  if (m_document) {
    m_document->SetPanes(nullptr);
    m_document->SetDialogParent(nullptr);
  }
  m_frame.reset();
  m_document.reset();
}
