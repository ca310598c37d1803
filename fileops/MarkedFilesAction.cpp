// The base of the actions the result manager runs on the marked files.
#include "fileops/MarkedFilesAction.h"

#include <algorithm>

bool CMarkedFilesAction::AddSources(const std::vector<CMarkedFile>& files) {
  // With no empty path the list goes over in one call; otherwise non-empty files are added one by
  // one, and an empty list leaves the answer to sources already held.
  if (!files.empty() && std::none_of(files.begin(), files.end(), [](const CMarkedFile& f) { return f.path.empty(); })) {
    m_shellOp.SetSourceList(files);
    return true;
  }
  for (const CMarkedFile& file : files) {
    if (!file.path.empty()) m_shellOp.AddSource(file);
  }
  return !m_shellOp.GetSources().empty();
}

bool CMarkedFilesAction::RunShellOp() {
  // Set first, so it is asked before the first file.
  m_shellOp.SetProgressHandler(m_progress);
  m_shellOp.Execute(&m_started, &m_result, &m_aborted);
  m_failures = m_shellOp.GetFailures();
  return m_started != 0;
}
