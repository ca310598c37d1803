// The single-document template: one project document and one main frame, made on first use.
#pragma once

#include <memory>
#include <string>

#include "app/FrameContext.h"

class CMainFrame;
class CPairhoundDoc;
class CProjectSettings;
class QWidget;

/**
 * Keeps the program's one document and its frame. Every path is accepted as a project, the one
 * already open too, which is then read again from its file. Opening or starting a project first
 * asks to save a changed one; a failed open leaves the open project as it was. A run that shows no
 * window (the context says so) has the document alone.
 */
class CResetDocTemplate {
 public:
  CResetDocTemplate(CProjectSettings& settings, FrameContext context);
  ~CResetDocTemplate();
  CResetDocTemplate(const CResetDocTemplate&) = delete;
  CResetDocTemplate& operator=(const CResetDocTemplate&) = delete;

  /**
   * Starts a new project (empty path) or opens the project file at `path`, creating the document
   * and (when the run shows a window) the frame the first time. Null when the user cancelled the save
   * prompt or the open failed.
   */
  CPairhoundDoc* OpenDocumentFile(const std::string& path);
  /** The new-project command. */
  void OnFileNew();
  /** The open-project command: asks for a project file and opens it. */
  void OnFileOpen();
  /** Destroys the frame and the document without asking anything. */
  void CloseAllDocuments();

  /** The document, or null before the first project. */
  CPairhoundDoc* GetDocument() const { return m_document.get(); }
  /** The frame, or null before the first project and in a run that shows no window. */
  CMainFrame* GetFrame() const { return m_frame.get(); }

 private:
  CProjectSettings& m_settings;
  FrameContext m_context;
  std::unique_ptr<CPairhoundDoc> m_document;
  std::unique_ptr<CMainFrame> m_frame;
};
