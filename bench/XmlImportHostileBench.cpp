// Hostile reports through the import dialog: a report with one huge token (a CDATA section, comment, processing
// instruction or attribute) is refused before the parser holds the token, at about the peak of a small report's
// import, and a cancel that comes before a long token ends the read at the parser's next read of the file.
// Run alone (`--benchmark_filter=XmlImportHostile`) for the process's peak: the other benchmarks leave memory behind.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "bench/BenchFolder.h"
#include "engine/DupList.h"
#include "platform/WinEvent.h"
#include "reportsui/ImportXMLDlg.h"
#include "ui/UserPrompts.h"

namespace {

/** A report of one good group and then one that holds `markup`, its "%" replaced by `mebibytes` MiB of filler. */
struct SHostileReport {
  const char* label;
  const char* markup;
  int mebibytes;
};

constexpr SHostileReport kReports[] = {
    {"small report", "", 0},
    {"64 MiB CDATA section", "<Duplicate><FileName><![CDATA[%]]></FileName></Duplicate>", 64},
    {"64 MiB comment", "<Duplicate><!--%--></Duplicate>", 64},
    {"64 MiB processing instruction", "<Duplicate><?note %?></Duplicate>", 64},
    {"1 GiB CDATA section", "<Duplicate><FileName><![CDATA[%]]></FileName></Duplicate>", 1024},
    {"256 MiB attribute", "<Duplicate note=\"%\"></Duplicate>", 256},
};

/** Writes the report to `path`: a good group of two files, then a group with the markup and its filler. */
bool WriteReport(const std::string& path, const std::string& markup, int mebibytes) {
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Report>\r\n<DuplicateGroup><GroupCount>2</GroupCount>";
  for (const char* name : {"a.txt", "b.txt"})
    out << "<Duplicate><FileName><![CDATA[" << name << "]]></FileName><Size>10</Size><Folder><![CDATA[/d]]>"
        << "</Folder></Duplicate>";
  out << "</DuplicateGroup>\r\n<DuplicateGroup>" << markup.substr(0, markup.find('%'));
  if (markup.find('%') != std::string::npos) {
    const std::string mebibyte(1024 * 1024, 'x');
    for (int i = 0; i < mebibytes; ++i) out << mebibyte;
    out << markup.substr(markup.find('%') + 1);
  }
  out << "</DuplicateGroup>\r\n</Report>\r\n";
  return out.good();
}

/** The process's peak resident size (VmHWM) in megabytes of 10^6 bytes. */
double PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string key; status >> key;) {
    if (key == "VmHWM:") {
      double kib = 0;
      status >> kib;
      return kib * 1024 / 1e6;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

/** Starts reading `path` in the dialog as the Import button does, and waits for the read's end to be handled. */
void ImportThroughTheDialog(CImportXMLDlg& dialog, const std::string& path) {
  dialog.PathEdit()->setText(QString::fromStdString(path));
  dialog.ImportButton()->click();
  while (dialog.IsImporting()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

/** Failures are written to standard error rather than shown in a box no one would close. */
class CUnattendedScope {
 public:
  CUnattendedScope() { CUserPrompts::SetUnattended(true); }
  ~CUnattendedScope() { CUserPrompts::SetUnattended(false); }
  CUnattendedScope(const CUnattendedScope&) = delete;
  CUnattendedScope& operator=(const CUnattendedScope&) = delete;
};

// Each report of kReports (the argument) read through the import dialog: the time to its refusal (the small report
// is read whole) and the process's peak resident size during the read, the dialog and its worker included: in the
// first of the iterations ("first peak MB"), and the highest of them ("peak MB"; reads after the first in a process
// find memory that an earlier one left to the heap).
void BM_XmlImportHostileReportPeak(benchmark::State& state) {
  const SHostileReport& report = kReports[state.range(0)];
  state.SetLabel(report.label);
  const CBenchFolder folder("gmr-import-hostile-bench");
  const std::string path = folder / "report.xml";
  if (!WriteReport(path, report.markup, report.mebibytes)) {
    state.SkipWithError("the report was not written");
    return;
  }
  const CUnattendedScope unattended;
  double first = 0;
  double peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CImportXMLDlg dialog;
    QCoreApplication::processEvents();
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts afresh
    state.ResumeTiming();
    ImportThroughTheDialog(dialog, path);
    state.PauseTiming();
    if (first == 0) first = PeakMegabytes();
    peak = std::max(peak, PeakMegabytes());
    if (CDupList::GetInstance().GetGroupCount() != 1) state.SkipWithError("the group before the token was not kept");
    state.ResumeTiming();
  }
  state.counters["first peak MB"] = first;
  state.counters["peak MB"] = peak;
}
BENCHMARK(BM_XmlImportHostileReportPeak)
    ->DenseRange(0, static_cast<int64_t>(std::size(kReports)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A cancel clicked while the worker is held at the report's first group, right before a 256 MiB comment that the
// parser would read to its end before it reports anything (the bound on tokens is raised above it): the time from
// the click to the end of the read as the dialog handles it. "max ms" is the longest of the iterations.
void BM_XmlImportHostileCancelBeforeALongToken(benchmark::State& state) {
  const CBenchFolder folder("gmr-import-cancel-bench");
  const std::string path = folder / "report.xml";
  if (!WriteReport(path, "<Duplicate><!--%--></Duplicate>", 256)) {
    state.SkipWithError("the report was not written");
    return;
  }
  const CUnattendedScope unattended;
  double longest = 0;
  for (auto _ : state) {
    CImportXMLDlg dialog;
    CWinEvent reached(true, false);
    CWinEvent release(true, false);
    dialog.Worker().SetMaxTokenBytes(uint64_t{1} << 30);
    dialog.Worker().SetGroupRead([&reached, &release](size_t index) {
      if (index != 0) return;
      reached.Set();
      release.Wait(INFINITE);
    });
    dialog.PathEdit()->setText(QString::fromStdString(path));
    dialog.ImportButton()->click();
    if (!reached.Wait(60000)) {
      release.Set();
      state.SkipWithError("the worker did not reach the first group");
      break;
    }
    const auto clicked = std::chrono::steady_clock::now();
    dialog.CancelButton()->click();
    release.Set();
    while (dialog.IsImporting()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QThread::msleep(1);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - clicked;
    state.SetIterationTime(took.count());
    longest = std::max(longest, took.count() * 1000);
  }
  state.counters["max ms"] = longest;
}
BENCHMARK(BM_XmlImportHostileCancelBeforeALongToken)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
