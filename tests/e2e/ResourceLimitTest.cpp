// The real program run unattended under limits on its address space and on the processes of its user: it finds
// every group or fails with its reason, and never ends by a signal.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/SystemError.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace {

constexpr rlim_t kMiB = rlim_t{1} << 20;
constexpr const char* kSame = "the same bytes\n";

class ResourceLimitTest : public ::testing::Test {
 protected:
  void SetUp() override { m_dir.WriteFile("scan.gmr", ProjectText({m_dir / "t"}, {}, kContentMatch)); }

  // Runs the project with a CSV report and -exit.
  ProgramResult Run() {
    std::filesystem::remove(m_dir / "out.csv");
    return m_run.Run({"-project:" + (m_dir / "scan.gmr"), "-csv:" + (m_dir / "out.csv"), "-exit"});
  }

  // The report's rows (the header left out).
  std::vector<std::string> ReportRows() const {
    const std::string report = TempDir::ReadFile(m_dir / "out.csv");
    std::vector<std::string> rows;
    size_t pos = report.find('\n');
    while (pos != std::string::npos && pos + 1 < report.size()) {
      const size_t end = report.find('\n', pos + 1);
      rows.push_back(report.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1));
      pos = end;
    }
    return rows;
  }

  // The names in the folder the program runs in.
  std::set<std::string> WorkingFolderEntries() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path())) names.insert(entry.path().filename());
    return names;
  }

  // A run under a limit ends with every group (status 0, a report of `files` rows, a file of each folder of
  // `mustReport` among them), or
  // fails with its reason and writes nothing: status 4 when the scan could not be made or finished for want of
  // memory or of a thread, 5 when its report could not be written. Never by a signal; nothing is left beside the
  // report, no core file, no temporary file.
  void ExpectSoundEnd(const ProgramResult& result, size_t files, const std::vector<std::string>& folders) {
    ASSERT_TRUE(result.normalExit) << "ended by signal " << result.exitStatus << "\n" << result.errorText;
    std::set<std::string> expected{"config", "home", "scan.gmr", "t", "tmp"};
    if (result.exitStatus == 0) {
      const std::vector<std::string> rows = ReportRows();
      EXPECT_EQ(rows.size(), files) << result.errorText;
      for (const std::string& folder : folders)
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
          return row.find('"' + folder + '"') != std::string::npos;
        })) << folder;
      expected.insert("out.csv");
    } else if (result.exitStatus == 4) {
      // The system's reason with the event that failed the scan, or the fixed reason that stood in for it.
      const bool noMemory = result.errorText.find(GetSystemErrorText(ERROR_NOT_ENOUGH_MEMORY)) != std::string::npos ||
                            result.errorText.find(kOutOfMemoryText) != std::string::npos;
      const bool noThread = result.errorText.find("无法创建扫描线程：" + GetErrnoText(EAGAIN)) != std::string::npos;
      EXPECT_TRUE(noMemory || noThread) << result.errorText;
    } else if (result.exitStatus == 5) {
      EXPECT_NE(result.errorText.find("报告没有写出"), std::string::npos) << result.errorText;
    } else {
      ADD_FAILURE() << "exit status " << result.exitStatus << ": " << result.errorText;
    }
    EXPECT_EQ(WorkingFolderEntries(), expected);
    EXPECT_TRUE(m_run.TempFolderEntries().empty());
  }

  // Runs the project under address-space limits from one below what the program needs to start, 2 MiB higher each
  // time, up to the first run that finds every group; each run ends soundly. Answers whether some run on the way
  // failed for want of memory with that reason.
  bool RunUpToTheLimitTheScanNeeds(size_t files, const std::vector<std::string>& folders) {
    bool failedForMemory = false;
    bool completed = false;
    for (rlim_t mib = 64; mib <= 400 && !completed; mib += 2) {
      SCOPED_TRACE(std::to_string(mib) + " MiB");
      m_run.SetLimit(RLIMIT_AS, mib * kMiB);
      const ProgramResult result = Run();
      // The system's loader found no room for the program's libraries: the program never ran.
      if (result.normalExit && result.exitStatus == 127 &&
          result.errorText.find("error while loading shared libraries") != std::string::npos)
        continue;
      ExpectSoundEnd(result, files, folders);
      failedForMemory =
          failedForMemory || (result.exitStatus == 4 &&
                              result.errorText.find(GetSystemErrorText(ERROR_NOT_ENOUGH_MEMORY)) != std::string::npos);
      completed = result.exitStatus == 0;
      if (completed) m_completedAt = mib * kMiB;
    }
    EXPECT_TRUE(completed);
    return failedForMemory;
  }

  static constexpr const char* kOutOfMemoryText = "内存不足，扫描无法完成。";
  static constexpr const char* kContentMatch =
      "[FileMatchOptions]\nMatchFileNames=0\nMatchFileSizes=1\nMatchContents=1\nMatchLastMod=0\n";

  TempDir m_dir;
  CProgramRun m_run{m_dir.Path()};
  /** The address-space limit at which RunUpToTheLimitTheScanNeeds found every group. */
  rlim_t m_completedAt = 0;
};

TEST_F(ResourceLimitTest, TwoEqualFilesUnderAnAddressSpaceLimitGiveTheirGroup) {
#ifdef GEMINOR_SANITIZED
  GTEST_SKIP() << "a sanitizer reserves terabytes of address space as the program starts";
#endif
  m_dir.WriteFile("t/a/dup.txt", kSame);
  m_dir.WriteFile("t/b/dup.txt", kSame);
  // Just above what the program needs to start, the content stage finds no memory to read the files with.
  RunUpToTheLimitTheScanNeeds(2, {m_dir / "t/a", m_dir / "t/b"});
  for (const rlim_t mib : {100, 125, 150, 200, 300, 400}) {
    for (int run = 0; run < 3; ++run) {
      SCOPED_TRACE(std::to_string(mib) + " MiB, run " + std::to_string(run));
      m_run.SetLimit(RLIMIT_AS, mib * kMiB);
      const ProgramResult result = Run();
      ExpectSoundEnd(result, 2, {m_dir / "t/a", m_dir / "t/b"});
      // From 125 MiB on the program fits with room to spare: its threads' stacks and its heap's arenas are sized
      // to the limit (with the system's usual sizes it runs short up to 140 MiB).
      if (mib >= 125) {
        EXPECT_EQ(result.exitStatus, 0) << result.errorText;
      }
    }
  }
}

TEST_F(ResourceLimitTest, EveryRunThatRunsOutOfMemoryJustShortOfWhatTheScanNeedsSaysWhy) {
#ifdef GEMINOR_SANITIZED
  GTEST_SKIP() << "a sanitizer reserves terabytes of address space as the program starts";
#endif
  // A small tree, a few files to a folder: the scan runs short in its walk, its sort or its content stage, on its
  // own thread or a helper, and the reason itself may find no memory to be kept in.
  for (int folder = 0; folder < 8; ++folder)
    for (int file = 0; file < 8; ++file)
      m_dir.WriteFile("t/f" + std::to_string(folder) + "/" + std::to_string(file) + ".dat",
                      "content " + std::to_string((folder * 8 + file) / 2) + "\n");
  const std::vector<std::string> folders{m_dir / "t/f0", m_dir / "t/f7"};
  RunUpToTheLimitTheScanNeeds(64, folders);
  ASSERT_NE(m_completedAt, 0u);
  // Every 256 KiB over the 8 MiB below that limit, twice each: no run that fails leaves its reason out.
  constexpr rlim_t kStep = 256 << 10;
  for (rlim_t limit = m_completedAt - 8 * kMiB; limit < m_completedAt; limit += kStep) {
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(std::to_string(limit >> 10) + " KiB, run " + std::to_string(run));
      m_run.SetLimit(RLIMIT_AS, limit);
      const ProgramResult result = Run();
      if (result.normalExit && result.exitStatus == 127) continue;
      ExpectSoundEnd(result, 64, folders);
    }
  }
}

TEST_F(ResourceLimitTest, AScanThatRunsOutOfMemoryAnywhereFailsWithTheReason) {
#ifdef GEMINOR_SANITIZED
  GTEST_SKIP() << "a sanitizer reserves terabytes of address space as the program starts";
#endif
  // 50,000 files of one size in 25,000 pairs, 500 a folder: the limits below the one the scan needs run out of
  // memory in each of its stages, on the scan's thread and on its helpers.
  constexpr int kFolders = 100;
  constexpr int kFilesPerFolder = 500;
  for (int folder = 0; folder < kFolders; ++folder) {
    for (int file = 0; file < kFilesPerFolder; ++file) {
      const int pair = (folder * kFilesPerFolder + file) / 2;
      char name[96];
      std::snprintf(name, sizeof name, "t/folder_with_a_longer_name_%03d/a_file_name_long_enough_for_the_heap_%04d.dat",
                    folder, file);
      char content[32];
      std::snprintf(content, sizeof content, "pair %010d\n", pair);
      m_dir.WriteFile(name, content);
    }
  }
  const std::vector<std::string> firstAndLast{m_dir / "t/folder_with_a_longer_name_000",
                                              m_dir / "t/folder_with_a_longer_name_099"};
  EXPECT_TRUE(RunUpToTheLimitTheScanNeeds(kFolders * kFilesPerFolder, firstAndLast))
      << "no limit made the scan run out of memory";
}

TEST_F(ResourceLimitTest, AnOrdinaryUserAtAProcessLimitGetsTheGroupsOrTheReason) {
#ifdef GEMINOR_SANITIZED
  GTEST_SKIP() << "the leak checker makes a thread of its own as the program ends, which the limit refuses";
#endif
  if (RunAsOrdinaryUser()) return;  // the limit on processes does not bind the super-user
  // Subfolders, so that the walk asks for helpers to list them, and two groups.
  m_dir.WriteFile("t/a/dup.txt", kSame);
  m_dir.WriteFile("t/b/dup.txt", kSame);
  m_dir.WriteFile("t/c/d/other.txt", "other bytes\n");
  m_dir.WriteFile("t/e/f/other.txt", "other bytes\n");
  const std::vector<std::string> folders{m_dir / "t/a", m_dir / "t/b", m_dir / "t/c/d", m_dir / "t/e/f"};
  // The limit counts every process and thread of the user, this test's among them.
  for (const rlim_t processes : {1, 2, 3, 4, 8, 16, 64}) {
    SCOPED_TRACE(std::to_string(processes) + " processes");
    m_run.SetLimit(RLIMIT_NPROC, processes);
    const ProgramResult result = Run();
    ExpectSoundEnd(result, folders.size(), folders);
    // A report without a thread of its own is written on the program's.
    EXPECT_NE(result.exitStatus, 5) << result.errorText;
    // Not one thread more than the program's own: its scan thread cannot be made.
    if (processes == 1) {
      EXPECT_EQ(result.exitStatus, 4);
      EXPECT_NE(result.errorText.find("无法创建扫描线程：" + GetErrnoText(EAGAIN)), std::string::npos)
          << result.errorText;
    }
  }
}

TEST_F(ResourceLimitTest, AtEveryLimitOnItsOwnProcessesTheProgramWritesItsReportOrSaysWhyItCouldNotScan) {
#ifdef GEMINOR_SANITIZED
  GTEST_SKIP() << "the leak checker makes a thread of its own as the program ends, which the limit refuses";
#endif
  if (RunAsOrdinaryUser()) return;  // the limit on processes does not bind the super-user
  if (!CProgramRun::CanCountOwnProcessesOnly())
    GTEST_SKIP() << "the system lets this user make no user namespace, in which the limit would count the "
                    "program's threads alone";
  m_dir.WriteFile("t/a/dup.txt", kSame);
  m_dir.WriteFile("t/b/dup.txt", kSame);
  m_dir.WriteFile("t/c/d/other.txt", "other bytes\n");
  m_dir.WriteFile("t/e/f/other.txt", "other bytes\n");
  const std::vector<std::string> folders{m_dir / "t/a", m_dir / "t/b", m_dir / "t/c/d", m_dir / "t/e/f"};
  m_run.CountOwnProcessesOnly();
  // 1: the program's main thread alone, no scan thread. 2: the scan thread and nothing more, so no helper, no
  // pool thread and no thread for the report, which the program then writes on its main thread.
  for (rlim_t processes = 1; processes <= 10; ++processes) {
    SCOPED_TRACE(std::to_string(processes) + " processes");
    m_run.SetLimit(RLIMIT_NPROC, processes);
    const ProgramResult result = Run();
    ExpectSoundEnd(result, folders.size(), folders);
    if (processes == 1) {
      EXPECT_EQ(result.exitStatus, 4);
      EXPECT_NE(result.errorText.find("无法创建扫描线程：" + GetErrnoText(EAGAIN)), std::string::npos)
          << result.errorText;
    } else {
      EXPECT_EQ(result.exitStatus, 0) << result.errorText;
      EXPECT_EQ(result.errorText, "");
    }
  }
}

}  // namespace
