// One report read through the import dialog, as a user's import runs: the file that GEMINOR_BENCH_IMPORT_REPORT
// names, once, so that the peak resident size of the process (bench/import-peak-memory.sh) is the import's.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>
#include <string>

#include "engine/DupList.h"
#include "reportsui/ImportXMLDlg.h"
#include "ui/UserPrompts.h"

namespace {

const char* OutcomeName(EImportStatus status) {
  switch (status) {
    case EImportStatus::Completed: return "completed";
    case EImportStatus::Cancelled: return "cancelled";
    case EImportStatus::Failed: return "failed";
  }
  return "?";
}

void BM_ImportReportInDialog(benchmark::State& state) {
  const char* path = std::getenv("GEMINOR_BENCH_IMPORT_REPORT");
  if (path == nullptr || *path == 0) {
    state.SkipWithError("GEMINOR_BENCH_IMPORT_REPORT names no report");
    return;
  }
  // A failure's message goes to standard error rather than into a box that waits for a click.
  CUserPrompts::SetUnattended(true);
  for (auto _ : state) {
    CImportXMLDlg dialog;
    dialog.PathEdit()->setText(QString::fromLocal8Bit(path));
    dialog.ImportButton()->click();
    while (dialog.IsImporting()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    const XmlImportOutcome outcome = dialog.Worker().GetLastOutcome();
    state.SetLabel(std::string(OutcomeName(outcome.status)) + ", " + std::to_string(outcome.groupCount) + " groups" +
                   (outcome.userErrorText.empty() ? "" : ": " + outcome.userErrorText.substr(0, 300)));
  }
  CUserPrompts::SetUnattended(false);
  CDupList::GetInstance().Reset();
}
BENCHMARK(BM_ImportReportInDialog)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
