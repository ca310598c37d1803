// Version resources of small PE images built here: language choice, texts, hostile input.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QString>
#include <cstring>
#include <string>
#include <vector>

#include "platform/FileVersionInfo.h"
#include "tests/support/PeImageBuilder.h"
#include "tests/support/TempDir.h"

namespace {

using namespace pe_test;

// Builds a string table node under `key` holding the twelve version texts. Each value is the tag,
// a space and the text's name, so a test can tell which table a value came from.
std::string StringTable(const std::string& key, const std::string& tag) {
  const char* names[] = {"CompanyName", "FileDescription", "FileVersion", "InternalName",
                         "LegalCopyright", "OriginalFilename", "ProductName", "ProductVersion",
                         "Comments", "LegalTrademarks", "PrivateBuild", "SpecialBuild"};
  std::vector<std::string> strings;
  for (const char* name : names) strings.push_back(Text(name, tag + " " + name));
  return Node(key, "", 0, 1, strings);
}

/** The fixed part with the given file version and product version 2.3.4.5. */
std::string Fixed(uint32_t fileMS, uint32_t fileLS, size_t size = 52) {
  // Passes the file version through and fixes the product version. Size defaults to 52; the
  // short-fixed test passes 48.
  return pe_test::Fixed(fileMS, fileLS, 0x00020003, 0x00040005, size);
}

// Serves reads from an image in memory and refuses any range past its end. The check is written as
// length > size - offset so that offset + length cannot overflow. The lambda holds `image` by
// reference, so that string must outlive every read.
ImageReader MemoryReader(const std::string& image) {
  return [&image](uint64_t offset, size_t length, uint8_t* out) {
    if (offset > image.size() || length > image.size() - offset) return false;
    std::memcpy(out, image.data() + offset, length);
    return true;
  };
}

// Built once for the process and shared by every test that takes it; tests that change bytes work
// on a copy.
const std::string& StandardImage() {
  static const std::string image =
      PeImage(VersionBlock(Fixed(0x00050001, 0x0A280000), {StringTable("040904B0", "en")}, Translations({{0x0409, 0x04B0}})));
  return image;
}

TEST(FileVersionInfo, ReadsEveryShownTextOfAProgramFile) {
  TempDir dir;
  const std::string path = dir.WriteFile("tool.exe", StandardImage());
  CFileVersionInfo info;
  // The image holds only one table, so that table's texts are read, even though the user language
  // given here is a different one.
  ASSERT_TRUE(info.Read(path, 0x0804));
  const std::vector<std::pair<std::string, std::string>> texts = {
      {info.GetCompanyName(), "en CompanyName"},       {info.GetFileDescription(), "en FileDescription"},
      {info.GetFileVersion(), "en FileVersion"},       {info.GetLegalCopyright(), "en LegalCopyright"},
      {info.GetProductVersion(), "en ProductVersion"}, {info.GetComments(), "en Comments"},
  };
  for (const auto& [got, want] : texts) EXPECT_EQ(got, want);
}

TEST(FileVersionInfo, PicksTheTranslationTheUserExpects) {
  using T = CFileVersionInfo::Translation;
  struct Case {
    std::vector<T> table;
    uint16_t user;
    int chosen;
  };
  const std::vector<Case> cases = {
      {{{0x0409, 0x04B0}}, 0x0804, 0},                    // English when nothing closer exists
      {{{0x0C04, 0x04B0}, {0x0409, 0x04B0}}, 0x0404, 0},  // same primary language before English
      {{{0x0C04, 0x04B0}, {0x0404, 0x04B0}}, 0x0404, 1},  // the exact language first
      {{{0x0407, 0x04B0}, {0x0000, 0x04B0}}, 0x0411, 1},  // neutral before English
      {{{0x0407, 0x04B0}, {0x0809, 0x04B0}}, 0x0411, 1},  // English of any country
      {{{0x0407, 0x04B0}, {0x040C, 0x04B0}}, 0x0411, 0},  // else the first one
      {{}, 0x0409, -1},
  };
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(CFileVersionInfo::ChooseTranslation(cases[i].table, cases[i].user), cases[i].chosen) << "case " << i;

  // The same image read with two user languages switches between its two string tables, so the
  // choice reaches the texts read.
  const std::string image = PeImage(VersionBlock(Fixed(1, 0), {StringTable("0C0404B0", "hk"), StringTable("040904B0", "en")},
                                                 Translations({{0x0C04, 0x04B0}, {0x0409, 0x04B0}})));
  CFileVersionInfo info;
  ASSERT_TRUE(info.ReadImage(MemoryReader(image), 0x0404));
  EXPECT_EQ(info.GetCompanyName(), "hk CompanyName");
  ASSERT_TRUE(info.ReadImage(MemoryReader(image), 0x0409));
  EXPECT_EQ(info.GetCompanyName(), "en CompanyName");
}

TEST(FileVersionInfo, OddFixedPartOrNoTranslationsStillReadsWhatIsThere) {
  CFileVersionInfo info;
  // A 48-byte fixed part in place of 52 must not stop the string tables being read.
  const std::string shortFixed =
      PeImage(VersionBlock(Fixed(0x00050001, 0, 48), {StringTable("040904B0", "x")}, Translations({{0x0409, 0x04B0}})));
  ASSERT_TRUE(info.ReadImage(MemoryReader(shortFixed), 0x0409));
  EXPECT_EQ(info.GetComments(), "x Comments");

  const std::string noTable = PeImage(VersionBlock(Fixed(0x00050001, 0), {StringTable("040904B0", "x")}, ""));
  // With no translation list there is no table to choose: ReadImage still succeeds, but the texts
  // stay empty.
  ASSERT_TRUE(info.ReadImage(MemoryReader(noTable), 0x0409));
  EXPECT_EQ(info.GetCompanyName(), "");
}

TEST(FileVersionInfo, ReadsPe32PlusAndChineseTexts) {
  const std::string block = VersionBlock(Fixed(0x00020000, 0),
                                         {Node("080404B0", "", 0, 1, {Text("CompanyName", "示例公司")})},
                                         Translations({{0x0804, 0x04B0}}));
  CFileVersionInfo info;
  // The second argument builds a PE32+ image, and the Chinese text must come back byte for byte as
  // written in the source.
  ASSERT_TRUE(info.ReadImage(MemoryReader(PeImage(block, true)), 0x0804));
  EXPECT_EQ(info.GetCompanyName(), "示例公司");
}

TEST(FileVersionInfo, OtherFilesHaveNoneAndLeaveEverythingEmpty) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  CFileVersionInfo info;
  // A good image is read first, so each failing Read below must clear what the earlier read left
  // behind.
  ASSERT_TRUE(info.ReadImage(MemoryReader(StandardImage()), 0x0409));
  // The paths cover a missing file, text that starts like a program header, an empty file, a FIFO
  // whose opening for reading may wait for a writer, and /dev/zero, which never ends.
  for (const std::string& path : {dir / "missing.exe", dir.WriteFile("text.exe", "MZ not really"),
                                  dir.WriteFile("empty.dll", ""), fifo, std::string("/dev/zero")}) {
    EXPECT_FALSE(info.Read(path, 0x0409)) << path;
    EXPECT_EQ(info.GetCompanyName(), "");
    EXPECT_EQ(info.GetComments(), "");
  }
}

TEST(FileVersionInfo, TruncatedImagesAnswerFalse) {
  const std::string& image = StandardImage();
  // The version block's first two bytes hold its length, low byte first; added to its offset they
  // give blockEnd. Every shorter prefix must fail, and the prefix of exactly blockEnd bytes must
  // succeed.
  const size_t blockEnd = kSectionOffset + kBlockAt + static_cast<size_t>(static_cast<uint8_t>(image[kSectionOffset + kBlockAt])) +
                          (static_cast<size_t>(static_cast<uint8_t>(image[kSectionOffset + kBlockAt + 1])) << 8);
  CFileVersionInfo info;
  for (size_t length = 0; length < blockEnd; ++length) {
    const std::string prefix = image.substr(0, length);
    EXPECT_FALSE(info.ReadImage(MemoryReader(prefix), 0x0409)) << length;
  }
  EXPECT_TRUE(info.ReadImage(MemoryReader(image.substr(0, blockEnd)), 0x0409));
}

TEST(FileVersionInfo, HostileLengthsAndCorruptedBytesNeverReadOutside) {
  CFileVersionInfo info;
  // The block claims more bytes than the resource entry gives.
  std::string longBlock = StandardImage();
  // A length of 0xFFFF makes the block reach past its resource entry.
  longBlock[kSectionOffset + kBlockAt] = '\xFF';
  longBlock[kSectionOffset + kBlockAt + 1] = '\xFF';
  EXPECT_FALSE(info.ReadImage(MemoryReader(longBlock), 0x0409));
  // The language level points back at the root directory.
  std::string loop = StandardImage();
  // The entry's offset becomes 0, the root, with the top bit of its high byte set, which in the PE
  // resource format marks a subdirectory. A reader that follows it would come back to where it
  // started.
  loop[kSectionOffset + 0x30 + 16 + 4] = 0;
  loop[kSectionOffset + 0x30 + 16 + 7] = '\x80';
  EXPECT_FALSE(info.ReadImage(MemoryReader(loop), 0x0409));

  uint32_t seed = 2024;
  // A fixed-seed linear congruential generator makes the 20000 corrupted images the same on every
  // run; the low eight bits of each step are dropped.
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string image = StandardImage();
    const int changes = 1 + static_cast<int>(next() % 6);
    for (int i = 0; i < changes; ++i) image[next() % image.size()] = static_cast<char>(next());
    // The answer is ignored: each round only has to finish without reading outside the image.
    info.ReadImage(MemoryReader(image), 0x0409);
  }
}

}  // namespace
