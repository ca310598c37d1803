// The properties record and its text, byte for byte, for files made here with fixed times.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/FileTypeName.h"
#include "platform/FileUtil.h"
#include "results/FileProperties.h"
#include "results/PropertiesText.h"
#include "tests/results/PropertiesFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDesktop.h"

namespace {

using namespace props_test;

// Sizes in the expected text are formatted as the byte display shows them.
std::string Bytes(int64_t n) { return CFileUtil::FormatSizeAs(n, ESizeDisplay::Bytes); }

/** The text up to the end of the Date & Time section for a file without version resource. */
std::string ExpectedHead(const CFileProperties& record, const std::string& name, const std::string& ext,
                         int64_t size, int64_t onDisk) {
  // Lines end in "\r\n"; the created time is taken from the record because the file system may
  // keep none, while the modified and accessed times are the ones the fixture sets, and "Opens
  // with" is the test desktop's text editor.
  return "General\r\n"
         "File name: " + name + "\r\n"
         "Full path: " + record.GetFilePath() + "\r\n"
         "File type: " + FileTypeNameOfExtension(ext) + "\r\n"
         "Opens with: " + std::string(test_desktop::kTextEditorName) + "\r\n"
         "\r\n"
         "Size\r\n"
         "File size: " + Bytes(size) + "\r\n"
         "Size on Disk: " + Bytes(onDisk) + "\r\n"
         "\r\n"
         "Date & Time\r\n"
         "Created: " + record.GetCreatedText() + "\r\n"
         "Modified: 2001-09-09 01:46:40\r\n"
         "Accessed: 2009-02-13 23:31:30\r\n";
}

class FilePropertiesTest : public ::testing::Test {
 protected:
  // Each test gets a fixed environment rooted in its own folder.
  void SetUp() override { FixEnvironment(m_dir); }
  TempDir m_dir;
};

TEST_F(FilePropertiesTest, PlainFileGivesGeneralSizeAndTimesOnly) {
  const std::string path = m_dir.WriteFile("notes.txt", "hello");
  SetTimes(path);
  CFileProperties record;
  ASSERT_TRUE(record.Load(path));
  EXPECT_FALSE(record.HasVersion());
  // A 5-byte file takes one 4096-byte cluster and gets no Attributes or Version section.
  EXPECT_EQ(BuildPropertiesText(record), ExpectedHead(record, "notes.txt", ".txt", 5, 4096));
  // The file system may keep no birth time; then the text says so instead of inventing one.
  EXPECT_TRUE(std::regex_match(record.GetCreatedText(), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d|unknown)")));
}

// Only set attributes are listed, ReadOnly before Hidden before Sparse; mode 0444 makes a file
// read-only and a leading dot makes it hidden.
TEST_F(FilePropertiesTest, AttributesSectionListsOnlyTheSetBitsInOrder) {
  struct Case {
    std::string name;
    mode_t mode;
    bool sparse;
    std::string attributes;  // the Attributes section, empty when there must be none
  };
  const std::vector<Case> cases = {
      {"plain.txt", 0644, false, ""},
      {"locked.txt", 0444, false, "\r\nAttributes\r\nReadOnly: TRUE\r\n"},
      {".hidden.txt", 0644, false, "\r\nAttributes\r\nHidden: TRUE\r\n"},
      {".both.txt", 0444, false, "\r\nAttributes\r\nReadOnly: TRUE\r\nHidden: TRUE\r\n"},
      {"holes.txt", 0644, true, "\r\nAttributes\r\nSparse: TRUE\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sparse file starts empty and is then grown to 1 MiB with truncate, which leaves it all
    // holes.
    const std::string path = m_dir.WriteFile(c.name, c.sparse ? "" : "data");
    if (c.sparse) {
      ASSERT_EQ(::truncate(path.c_str(), 1 << 20), 0);
    }
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    SetTimes(path);
    CFileProperties record;
    ASSERT_TRUE(record.Load(path));
    // For the sparse file the size on disk is expected to equal its size, 1 MiB, which is already
    // 256 whole clusters of 4096.
    const int64_t size = c.sparse ? (1 << 20) : 4;
    // The extension is taken from the last dot, so ".both.txt" gives ".txt".
    const std::string ext = c.name.substr(c.name.rfind('.'));
    EXPECT_EQ(BuildPropertiesText(record), ExpectedHead(record, c.name, ext, size, c.sparse ? size : 4096) + c.attributes);
  }
}

// Sizes round up to whole clusters, e.g. 4097 bytes in 4096-byte clusters take 8192; an empty file
// still shows one cluster, and a cluster size of 0 leaves the size as it is.
TEST_F(FilePropertiesTest, SizeOnDiskRoundsUpToWholeClusters) {
  struct Case {
    size_t size;
    uint32_t cluster;
    int64_t onDisk;
  };
  const std::vector<Case> cases = {{0, 4096, 4096}, {1, 4096, 4096}, {4096, 4096, 4096},
                                   {4097, 4096, 8192}, {10, 0, 10}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " in " + std::to_string(c.cluster));
    // The cluster size is set before the file is loaded, since the record takes the size on disk
    // from it.
    SetClusterSize(c.cluster);
    // Each case writes its own file, named by size and cluster.
    const std::string path = m_dir.WriteFile(std::to_string(c.size) + "-" + std::to_string(c.cluster) + ".bin", std::string(c.size, 'x'));
    CFileProperties record;
    ASSERT_TRUE(record.Load(path));
    EXPECT_EQ(record.GetSize(), static_cast<int64_t>(c.size));
    EXPECT_EQ(record.GetSizeOnDisk(), c.onDisk);
    EXPECT_EQ(record.GetSizeOnDiskText(), Bytes(c.onDisk));
  }
}

// A program with version texts gets a Description line in place of "Opens with" and a Version
// section; an empty Comments text still keeps its line.
TEST_F(FilePropertiesTest, ProgramWithVersionTextsGetsDescriptionAndVersionSection) {
  const std::string path = m_dir.WriteFile("tool.exe", ProgramImage());
  SetTimes(path);
  CFileProperties record;
  ASSERT_TRUE(record.Load(path));
  ASSERT_TRUE(record.HasVersion());
  // The size is read back from the record, since the image's length is not known here.
  const int64_t size = record.GetSize();
  const std::string expected = "General\r\n"
                               "File name: tool.exe\r\n"
                               "Full path: " + path + "\r\n"
                               "File type: " + FileTypeNameOfExtension(".exe") + "\r\n"
                               "Description: Sample tool\r\n"
                               "\r\n"
                               "Size\r\n"
                               "File size: " + Bytes(size) + "\r\n"
                               "Size on Disk: " + Bytes(SizeOnDisk(size, 4096)) + "\r\n"
                               "\r\n"
                               "Date & Time\r\n"
                               "Created: " + record.GetCreatedText() + "\r\n"
                               "Modified: 2001-09-09 01:46:40\r\n"
                               "Accessed: 2009-02-13 23:31:30\r\n"
                               "\r\n"
                               "Version\r\n"
                               "File version: 1.2.3.4\r\n"
                               "Prod version: 5.6\r\n"
                               "Copyright: (c) Sample\r\n"
                               "Company: Sample Works\r\n"
                               "Comments: \r\n";
  EXPECT_EQ(BuildPropertiesText(record), expected);
}

// Each failed Load, whether the file, its folder or the path is missing, returns false and leaves
// the last loaded file's record and text as they were.
TEST_F(FilePropertiesTest, VanishedFileAnswersFalseAndKeepsTheRecord) {
  const std::string kept = m_dir.WriteFile("kept.txt", "abc");
  CFileProperties record;
  ASSERT_TRUE(record.Load(kept));
  const std::string before = BuildPropertiesText(record);
  EXPECT_FALSE(record.Load(m_dir / "gone.txt"));
  EXPECT_FALSE(record.Load(m_dir / "no-such-folder/gone.txt"));
  EXPECT_FALSE(record.Load(""));
  EXPECT_EQ(record.GetFilePath(), kept);
  EXPECT_EQ(BuildPropertiesText(record), before);
}

// Loading a plain text file after a read-only program must clear the version, description and
// attributes that the program gave.
TEST_F(FilePropertiesTest, ReloadingReplacesEverythingOfTheFormerFile) {
  const std::string program = m_dir.WriteFile("tool.exe", ProgramImage());
  const std::string text = m_dir.WriteFile("plain.txt", "x");
  ASSERT_EQ(::chmod(program.c_str(), 0444), 0);
  CFileProperties record;
  ASSERT_TRUE(record.Load(program));
  ASSERT_TRUE(record.Load(text));
  EXPECT_FALSE(record.HasVersion());
  EXPECT_TRUE(record.GetFileDescription().empty());
  EXPECT_FALSE(record.HasNamedAttributes());
  EXPECT_EQ(record.GetSize(), 1);
}

// The name is what follows the last slash, even with dots in the folder and at the start of the
// name.
TEST_F(FilePropertiesTest, NameOfAnOddNameInAFolderWithDots) {
  const std::string path = m_dir.WriteFile("dir.with.dots/.config", "x");
  CFileProperties record;
  ASSERT_TRUE(record.Load(path));
  EXPECT_EQ(record.GetFileNameText(), ".config");
}

}  // namespace
