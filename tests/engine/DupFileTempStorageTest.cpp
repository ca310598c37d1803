// Temporary run files: lines round trip, the file never has a name, failures are thrown, not ignored.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/DupFileTempStorage.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

TEST(DupFileTempStorage, LinesRoundTripInAFileWithoutAName) {
  TempDir dir;
  // Counts the entries in the temp folder; an unnamed run adds none.
  const auto entries = [&] {
    return std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator());
  };
  CDupFileTempStorage run(dir.Path());
  // Nothing in the folder names the run, so nothing can be left behind however the program ends.
  EXPECT_EQ(entries(), 0);
  // An empty line and a line holding '|' and "%7C" round trip as written. OpenForWrite then keeps
  // these lines, and "last" is appended after them.
  run.WriteLines({"b|1", "", "a%7Cx|2"});
  run.OpenForWrite();
  run.WriteLine("last");
  run.OpenForRead();
  std::vector<std::string> lines;
  std::string line;
  while (run.ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"b|1", "", "a%7Cx|2", "last"}));
  // GetPath gives a path the content can be read through even though no folder entry names the
  // file.
  EXPECT_EQ(TempDir::ReadFile(run.GetPath()), "b|1\n\na%7Cx|2\nlast\n");
  // WriteLines replaces everything written before.
  run.WriteLines({"new"});
  EXPECT_EQ(TempDir::ReadFile(run.GetPath()), "new\n");
  EXPECT_EQ(entries(), 0);
}

TEST(DupFileTempStorage, LinesLongerThanItsBufferRoundTrip) {
  TempDir dir;
  CDupFileTempStorage run(dir.Path());
  // These lines of 300 KiB, 1 MiB + 3 and 256 KiB − 1 sit beside a short and an empty line, and
  // each must come back whole.
  const std::vector<std::string> lines = {std::string(300 * 1024, 'a'), "short", std::string(1024 * 1024 + 3, 'b'),
                                          std::string(256 * 1024 - 1, 'c'), ""};
  run.OpenForWrite();
  for (const std::string& line : lines) run.WriteLine(line);
  run.OpenForRead();
  std::vector<std::string> read;
  std::string line;
  while (run.ReadLine(line)) read.push_back(line);
  // Comparing with == inside EXPECT_TRUE keeps a failure from printing megabytes of text.
  EXPECT_TRUE(read == lines);
  EXPECT_EQ(read.size(), lines.size());
}

// From construction through writing, reading and Close, exactly one descriptor under the folder
// stays open.
TEST(DupFileTempStorage, ARunHoldsOneDescriptorHoweverItIsUsed) {
  TempDir dir;
  CDupFileTempStorage run(dir.Path());
  EXPECT_EQ(OpenDescriptorsUnder(dir.Path()), 1u);
  run.OpenForWrite();
  run.WriteLine("key");
  EXPECT_EQ(OpenDescriptorsUnder(dir.Path()), 1u);
  run.OpenForRead();
  std::string line;
  EXPECT_TRUE(run.ReadLine(line));
  EXPECT_EQ(OpenDescriptorsUnder(dir.Path()), 1u);
  run.Close();
  EXPECT_EQ(OpenDescriptorsUnder(dir.Path()), 1u);
}

TEST(DupFileTempStorage, MissingFolderThrows) {
  TempDir dir;
  // A folder that does not exist makes the constructor throw.
  EXPECT_THROW(CDupFileTempStorage(dir / "missing"), CTempRunError);
}

TEST(DupFileTempStorage, WriteFailureIsThrownNotIgnored) {
  TempDir dir;
  CDupFileTempStorage run(dir.Path());
  const std::vector<std::string> keys(1000, "a fairly long key line of text");
  {
    // The limit lasts for this inner scope only. IsSet is asserted because without it the write
    // could succeed and prove nothing.
    const FileSizeLimit limit(1000);
    ASSERT_TRUE(limit.IsSet());
    EXPECT_THROW(run.WriteLines(keys), CTempRunError);
  }
}

}  // namespace
