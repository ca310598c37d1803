// Zipping the marked files into one archive through the ZIP dialog.
#include "results/ZipMarkedAction.h"

#include "results/ZipFilesDlg.h"

bool CZipMarkedAction::Execute(const std::vector<CMarkedFile>& files, const std::string& target) {
  m_started = 1;
  m_result = 0;
  m_aborted = 0;
  CZipFilesDlg dialog(target, files, m_deleteSources, m_replaceExisting);
  dialog.exec();
  // EndJob runs after exec so that a job still running when the loop ended is cancelled and
  // awaited, and the outcome read next is final.
  dialog.EndJob();
  const CZipJobOutcome& outcome = dialog.Outcome();
  if (outcome.cancelled) {
    m_aborted = 1;
    m_started = 0;
  }
  m_failures = outcome.failures;
  // The archive error is put first, keyed by the target path, so it counts as one failure: two
  // unzipped files plus a write error give a result of 3.
  if (!outcome.error.empty()) m_failures.insert(m_failures.begin(), {target, outcome.error});
  m_result = static_cast<int>(m_failures.size());
  return true;
}
