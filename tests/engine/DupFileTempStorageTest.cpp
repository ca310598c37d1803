// Temporary run files: lines round trip, the file goes with the object, failures are thrown, not ignored.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/DupFileTempStorage.h"
#include "tests/support/TempDir.h"

namespace {

TEST(DupFileTempStorage, LinesRoundTripAndTheFileGoesWithTheObject) {
  TempDir dir;
  std::string path;
  {
    CDupFileTempStorage run(dir.Path());
    path = run.GetPath();
    const std::string name = std::filesystem::path(path).filename().string();
    EXPECT_EQ(name.rfind("gmr", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    EXPECT_TRUE(std::filesystem::exists(path));
    run.WriteLines({"b|1", "", "a%7Cx|2"});
    run.OpenForWrite();
    run.WriteLine("last");
    run.OpenForRead();
    std::vector<std::string> lines;
    std::string line;
    while (run.ReadLine(line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"b|1", "", "a%7Cx|2", "last"}));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(DupFileTempStorage, KeptWhenDeleteOnCloseIsCleared) {
  TempDir dir;
  std::string path;
  {
    CDupFileTempStorage run(dir.Path());
    run.SetDeleteOnClose(false);
    path = run.GetPath();
  }
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(DupFileTempStorage, MissingFolderThrows) {
  TempDir dir;
  EXPECT_THROW(CDupFileTempStorage(dir / "missing"), CTempRunError);
}

TEST(DupFileTempStorage, WriteFailureIsThrownNotIgnored) {
  TempDir dir;
  CDupFileTempStorage run(dir.Path());
  // A file-size limit makes the write fail as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::vector<std::string> keys(1000, "a fairly long key line of text");
  EXPECT_THROW(run.WriteLines(keys), CTempRunError);
  setrlimit(RLIMIT_FSIZE, &old);
}

}  // namespace
