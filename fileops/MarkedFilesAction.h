// The base of the actions the result manager runs on the marked files.
#pragma once

#include <string>
#include <vector>

#include "fileops/MarkedFile.h"
#include "fileops/ShellFileOp.h"

/**
 * One action on the marked files, made, executed once and destroyed by the result manager. Execute
 * answers false only when the action was refused before anything was touched (GetRefusal() says why);
 * once it has started it answers true and the results tell how it went: the started flag, the result
 * code (above 0 when files were left alone), the aborted flag and the list of files left alone.
 */
class CMarkedFilesAction {
 public:
  virtual ~CMarkedFilesAction() = default;

  /** Runs the action on the files with the target (move folder, ZIP path, or empty for delete). */
  virtual bool Execute(const std::vector<CMarkedFile>& files, const std::string& target) = 0;

  int GetStarted() const { return m_started; }
  int GetResult() const { return m_result; }
  int GetAborted() const { return m_aborted; }
  const std::vector<CFileOpFailure>& GetFailures() const { return m_failures; }
  /** How many of the files the action reached before it ended (all of them unless it was stopped). */
  size_t GetAttempted() const { return m_shellOp.GetAttempted(); }
  /** Why Execute answered false; empty when it did not or when there is nothing to say. */
  const std::string& GetRefusal() const { return m_refusal; }
  /** Passed to the file operation: asked before each file, false aborts the rest. */
  void SetProgressHandler(CShellFileOp::ProgressFn progress) { m_progress = std::move(progress); }

 protected:
  /** Takes every non-empty file as a source (the list itself when none is empty); false when there is none. */
  bool AddSources(const std::vector<CMarkedFile>& files);
  /** Runs the set-up shell operation and takes over its results; answers whether it started. */
  bool RunShellOp();

  CShellFileOp m_shellOp;
  int m_started = 0;
  int m_result = 0;
  int m_aborted = 0;
  std::vector<CFileOpFailure> m_failures;
  std::string m_refusal;
  CShellFileOp::ProgressFn m_progress;
};
