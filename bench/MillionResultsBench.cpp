// A million results: grouping by any column, regrouping in the window, grouping by owner and filtering on
// every column over a million real files, opening the result manager with every file marked, the last-copy
// check, the file action pass, a large import, and the memory it all takes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QHeaderView>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "bench/LargeResults.h"
#include "engine/DupList.h"
#include "engine/FileTypeStats.h"
#include "engine/GeneralSettings.h"
#include "engine/ProjectSettings.h"
#include "engine/ScanErrorLog.h"
#include "fileops/DeleteMarkedAction.h"
#include "fileops/LastCopyGuard.h"
#include "fileops/ProtectionChecks.h"
#include "platform/FileTime.h"
#include "platform/FileUtil.h"
#include "reports/XmlReportExporter.h"
#include "reports/XmlReportReader.h"
#include "results/BackgroundTask.h"
#include "results/DupResultMgrDlg.h"
#include "results/PairhoundView.h"
#include "results/ResultColumns.h"
#include "results/ResultCommandIds.h"
#include "results/ResultsModel.h"

namespace {

/** A figure of /proc/self/status in mebibytes (VmRSS, VmHWM). */
double StatusMiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == field) {
      double kib = 0;
      status >> kib;
      return kib / 1024.0;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

/** Every file of the list as the view would hand it to the result manager. */
std::vector<CMarkedFile> AllFiles(const CDupList& list, bool skipFirstOfEachGroup) {
  std::vector<CMarkedFile> files;
  files.reserve(static_cast<size_t>(list.GetDuplicateCount()));
  for (const auto& group : list.GetGroups()) {
    bool first = true;
    for (const CDupFileInfo& file : group->GetFiles()) {
      if (!(first && skipFirstOfEachGroup)) files.push_back(CMarkedFile::FromRecord(file));
      first = false;
    }
  }
  return files;
}

// A header click in the window: the keys of both columns are built once, then every click regroups.
void BM_ViewRegroupByHeaderClick(benchmark::State& state) {
  SetClusterSize(4096);
  CPairhoundView view(nullptr, const_cast<CDupList*>(&LargeList()));
  view.resize(1000, 700);
  view.Populate();
  const int columns[] = {kColFolder, kColName};
  int next = 0;
  for (const int column : columns) emit view.header()->sectionClicked(column);
  for (auto _ : state) {
    emit view.header()->sectionClicked(columns[next]);
    next = 1 - next;
    benchmark::DoNotOptimize(view.grab());
  }
  state.counters["rows"] = view.Model()->rowCount();
}
BENCHMARK(BM_ViewRegroupByHeaderClick)->Unit(benchmark::kMillisecond);

// What the window does between the delete command and the result manager on the screen, every file marked.
void BM_ResultManagerOpenAllMarked(benchmark::State& state) {
  SetClusterSize(4096);
  CPairhoundView view(nullptr, const_cast<CDupList*>(&LargeList()));
  view.resize(1000, 700);
  view.Populate();
  view.MarkAllRows(true);
  for (auto _ : state) {
    std::vector<CMarkedFile> files;
    view.CollectMarkedFiles(files);
    CDupResultMgrDlg dialog(EResultMgrMode::Delete, std::move(files));
    dialog.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(dialog.TotalText());
  }
  view.MarkAllRows(false);
  state.counters["files"] = static_cast<double>(LargeList().GetDuplicateCount());
}
BENCHMARK(BM_ResultManagerOpenAllMarked)->Unit(benchmark::kMillisecond);

/** The shared list of kLargeGroups pairs as a content scan leaves them (with identities), made once for the run. */
const CDupList& ScannedLikeLargeList() {
  static const std::unique_ptr<CDupList> list = [] {
    auto built = std::make_unique<CDupList>();
    FillScannedLikeList(*built, kLargeGroups);
    return built;
  }();
  return *list;
}

// The last-copy check of every file (argument 0) or of all but the first file of each group (1), of files
// whose identities are not known (as after an import), and of every file of a list as a scan leaves it (2).
void BM_LastCopyCheck(benchmark::State& state) {
  const std::vector<CMarkedFile> files =
      AllFiles(state.range(0) == 2 ? ScannedLikeLargeList() : LargeList(), state.range(0) == 1);
  size_t endangered = 0;
  for (auto _ : state) {
    const CEndangeredFiles found = FindEndangeredFiles(files, FileCheckThreads());
    endangered = found.GroupCount();
  }
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["endangered groups"] = static_cast<double>(endangered);
}
BENCHMARK(BM_LastCopyCheck)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

/** 100,000 pairs of real empty files in 500 folders and their list, made once for the run. */
const CDupList& RealFileList() {
  static CBenchFolder folder("gmr-real-files-bench");
  static const std::unique_ptr<CDupList> list = [] {
    auto built = std::make_unique<CDupList>();
    for (int f = 0; f < 500; ++f) ::mkdir((folder.Path() + "/d" + std::to_string(f)).c_str(), 0755);
    for (int g = 0; g < 100000; ++g) {
      auto group = std::make_unique<CDupGroup>();
      const std::string name = "IMG_" + std::to_string(g) + ".jpg";
      for (int copy = 0; copy < 2; ++copy) {
        const std::string dir = folder.Path() + "/d" + std::to_string((g + copy * 7) % 500);
        const int fd = ::open((dir + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        struct stat st {};
        ::fstat(fd, &st);
        ::close(fd);
        group->AddFile(CDupFileInfo(name, dir, 0, TimeFromTimespec(st.st_mtim), st.st_dev, st.st_ino));
      }
      built->AppendGroup(std::move(group));
    }
    return built;
  }();
  return *list;
}

// The checks before a delete of all but the first file of each group, on 200,000 real files: the
// protection pass (every file looked at once) and the last-copy check (every kept copy looked at once).
void BM_ChecksOnRealFiles(benchmark::State& state) {
  const std::vector<CMarkedFile> files = AllFiles(RealFileList(), true);
  for (auto _ : state) {
    const CProtectionFindings findings = FindProtectedFiles(files, true, true, FileCheckThreads());
    const CEndangeredFiles endangered = FindEndangeredFiles(files, FileCheckThreads());
    if (findings.anyReadOnly || !endangered.Empty()) state.SkipWithError("unexpected findings");
  }
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ChecksOnRealFiles)->Unit(benchmark::kMillisecond);

/**
 * 500,000 pairs of real empty files, 1,000 files a folder in 1,000 folders (one in ten with a name beyond
 * ASCII), and their list, made once for the run.
 */
CDupList& RealMillionList() {
  static CBenchFolder folder("gmr-million-files-bench");
  static const std::unique_ptr<CDupList> list = [] {
    constexpr int kFolders = 1000;
    std::vector<std::string> dirs(kFolders);
    std::vector<int> dirFds(kFolders);
    for (int f = 0; f < kFolders; ++f) {
      dirs[f] = folder.Path() + (f % 10 == 3 ? "/相册 " : "/album ") + std::to_string(f);
      ::mkdir(dirs[f].c_str(), 0755);
      dirFds[f] = ::open(dirs[f].c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    auto built = std::make_unique<CDupList>();
    char name[64];
    for (int64_t g = 0; g < kLargeGroups; ++g) {
      auto group = std::make_unique<CDupGroup>();
      std::snprintf(name, sizeof name, "%s_%06lld.%s", g % 7 == 0 ? "Photo" : "img", static_cast<long long>(g),
                    g % 3 == 0 ? "JPG" : "dat");
      for (int copy = 0; copy < 2; ++copy) {
        const int f = static_cast<int>((g / 500 + copy * 7) % kFolders);
        const int fd = ::openat(dirFds[f], name, O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        struct stat st {};
        ::fstat(fd, &st);
        ::close(fd);
        group->AddFile(CDupFileInfo(name, dirs[f], 0, TimeFromTimespec(st.st_mtim), st.st_dev, st.st_ino));
      }
      built->AppendGroup(std::move(group));
    }
    for (const int fd : dirFds) ::close(fd);
    return built;
  }();
  return *list;
}

/** Forgets the owner every record of the list has looked up, as a fresh scan leaves them. */
void ForgetOwners(CDupList& list) {
  for (const auto& group : list.GetGroups())
    for (CDupFileInfo& file : group->GetFiles()) file.SetOwner(CSharedText());
}

// A click on the owner column's header over a million real files whose owners nobody has asked for yet.
void BM_ViewGroupByOwnerFirstTime(benchmark::State& state) {
  SetClusterSize(4096);
  CDupList& list = RealMillionList();
  CPairhoundView view(nullptr, &list);
  view.resize(1000, 700);
  for (auto _ : state) {
    state.PauseTiming();
    ForgetOwners(list);
    view.RunHeaderCommand(ID_HEADER_SORT_ASCENDING, kColName);
    view.Populate();
    QApplication::processEvents();  // the window lays out the rows shown, as it does before the next click
    state.ResumeTiming();
    emit view.header()->sectionClicked(kColOwner);
    if (view.Model()->GroupColumn() != kColOwner) state.SkipWithError("not grouped by owner");
  }
  state.counters["rows"] = view.Model()->rowCount();
  state.counters["headings"] = view.Model()->HeadingCount();
}
BENCHMARK(BM_ViewGroupByOwnerFirstTime)->Unit(benchmark::kMillisecond);

// The text filter on every column (not the name alone) over a million real files: with the owners not yet
// looked up (argument 0) and known (1). The filter names part of ten folders' names, in other letter case.
void BM_ViewFilterEveryColumn(benchmark::State& state) {
  SetClusterSize(4096);
  CDupList& list = RealMillionList();
  CGeneralSettings::GetInstance().SetFilterFilenameOnly(0);
  CPairhoundView view(nullptr, &list);
  view.resize(1000, 700);
  for (auto _ : state) {
    state.PauseTiming();
    view.ClearTextFilter();
    view.RunHeaderCommand(ID_HEADER_SORT_ASCENDING, kColName);
    if (state.range(0) == 0) ForgetOwners(list);
    view.Populate();
    QApplication::processEvents();
    state.ResumeTiming();
    view.OnFilterEditExecute(QStringLiteral("ALBUM 17"));
    if (view.Model()->DisplayedRecordCount() != 10000) state.SkipWithError("the filter showed other rows");
  }
  state.counters["rows"] = view.Model()->rowCount();
  CGeneralSettings::GetInstance().SetFilterFilenameOnly(1);
}
BENCHMARK(BM_ViewFilterEveryColumn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The delete pass of the result manager over real files, each checked to be the file the scan saw.
void BM_FileActionDeletePass(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CBenchFolder folder("gmr-action-bench");
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<CMarkedFile> files;
    files.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      CMarkedFile file;
      file.path = folder.Path() + "/f" + std::to_string(i);
      const int fd = ::open(file.path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
      struct stat st {};
      ::fstat(fd, &st);
      ::close(fd);
      file.device = st.st_dev;
      file.inode = st.st_ino;
      file.lastWriteTime = TimeFromTimespec(st.st_mtim);
      files.push_back(std::move(file));
    }
    state.ResumeTiming();
    CDeleteMarkedAction action(false);
    std::atomic<size_t> done{0};
    action.SetProgressHandler([&done](size_t index, size_t, const std::string&) {
      done.store(index, std::memory_order_relaxed);
      return true;
    });
    if (!action.Execute(files, std::string()) || action.GetResult() != 0) state.SkipWithError("files left");
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FileActionDeletePass)->Arg(20000)->Unit(benchmark::kMillisecond);

// An XML report of 758,000 files, written once with the columns of the argument, then read back: every
// column (0xFF), the columns the import reads but the owner (0x5B), and the name, size and folder alone (0x43),
// the report of a scan by name and size.
void BM_ImportXmlReport758k(benchmark::State& state) {
  SetClusterSize(4096);
  CBenchFolder folder("gmr-import758k-bench");
  const std::string path = folder.Path() + "/report.xml";
  {
    CDupList model;
    FillScannedLikeList(model, 379000);
    CXmlReportExporter exporter(model, CProjectSettings::GetInstance());
    exporter.SetTargetPath(path);
    exporter.SetColumnMask(static_cast<ReportColumnMask>(state.range(0)));
    if (!exporter.Run()) {
      state.SkipWithError("the report was not written");
      return;
    }
  }
  const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
  const CCancelToken cancel;
  size_t files = 0;
  for (auto _ : state) {
    CDupList list;
    CFileTypeStats stats;
    CScanErrorLog log;
    CXmlReportReader reader(list, stats, log);
    reader.SetErrorFilePath({});
    if (reader.Read(path, cancel).status != EImportStatus::Completed) state.SkipWithError("the report did not read");
    files = static_cast<size_t>(list.GetDuplicateCount());
  }
  state.counters["files"] = static_cast<double>(files);
  state.counters["report MiB"] = megabytes;
  state.counters["MiB/s"] = benchmark::Counter(megabytes * static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImportXmlReport758k)->Arg(0xFF)->Arg(0x5B)->Arg(0x43)->Unit(benchmark::kMillisecond)->Iterations(3);

// The memory a million shown rows take: the list of a content scan, the view's rows and their keys, painted.
void BM_MemoryWith1MRowsShown(benchmark::State& state) {
  SetClusterSize(4096);
  for (auto _ : state) {
    std::ofstream("/proc/self/clear_refs") << "5";  // starts the peak afresh
    const double before = StatusMiB("VmRSS:");
    auto list = std::make_unique<CDupList>();
    FillScannedLikeList(*list, kLargeGroups);
    const double listed = StatusMiB("VmRSS:");
    {
      CPairhoundView view(nullptr, list.get());
      view.resize(1000, 700);
      view.Populate();
      benchmark::DoNotOptimize(view.grab());
      state.counters["list MiB"] = listed - before;
      state.counters["shown MiB"] = StatusMiB("VmRSS:") - before;
      state.counters["peak MiB"] = StatusMiB("VmHWM:") - before;
    }
  }
  state.counters["record bytes"] = sizeof(CDupFileInfo);
  state.counters["row bytes"] = sizeof(CDupFileRecord);
}
BENCHMARK(BM_MemoryWith1MRowsShown)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
