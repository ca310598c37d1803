// Version resources of small PE images built here: language choice, fixed part, texts, hostile input.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QString>
#include <cstring>
#include <string>
#include <vector>

#include "platform/FileVersionInfo.h"
#include "tests/support/TempDir.h"

namespace {

class CBytes {
 public:
  CBytes& U16(uint32_t v) {
    m_bytes.push_back(static_cast<char>(v & 0xFF));
    m_bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
    return *this;
  }
  CBytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  CBytes& Raw(const std::string& s) {
    m_bytes += s;
    return *this;
  }
  CBytes& PadTo(size_t multiple) {
    while (m_bytes.size() % multiple) m_bytes.push_back('\0');
    return *this;
  }
  CBytes& Fill(size_t size) {
    m_bytes.resize(size, '\0');
    return *this;
  }
  const std::string& Str() const { return m_bytes; }

 private:
  std::string m_bytes;
};

std::string Utf16z(const std::string& utf8) {
  CBytes b;
  for (char16_t c : QString::fromUtf8(utf8.c_str()).toStdU16String()) b.U16(c);
  return b.U16(0).Str();
}

/** One node of a version block: header, key, value and children, each part 32-bit aligned. */
std::string Node(const std::string& key, const std::string& value, uint16_t valueLength, uint16_t type,
                 const std::vector<std::string>& children = {}) {
  CBytes body;
  body.U16(0).U16(valueLength).U16(type).Raw(Utf16z(key)).PadTo(4).Raw(value);
  for (const std::string& child : children) body.PadTo(4).Raw(child);
  std::string node = body.Str();
  node[0] = static_cast<char>(node.size() & 0xFF);
  node[1] = static_cast<char>(node.size() >> 8);
  return node;
}

std::string Text(const std::string& name, const std::string& text) {
  const std::string value = Utf16z(text);
  return Node(name, value, static_cast<uint16_t>(value.size() / 2), 1);
}

std::string StringTable(const std::string& key, const std::string& tag) {
  const char* names[] = {"CompanyName", "FileDescription", "FileVersion", "InternalName",
                         "LegalCopyright", "OriginalFilename", "ProductName", "ProductVersion",
                         "Comments", "LegalTrademarks", "PrivateBuild", "SpecialBuild"};
  std::vector<std::string> strings;
  for (const char* name : names) strings.push_back(Text(name, tag + " " + name));
  return Node(key, "", 0, 1, strings);
}

std::string Fixed(uint32_t fileMS, uint32_t fileLS, size_t size = 52) {
  CBytes b;
  b.U32(0xFEEF04BD).U32(0x00010000).U32(fileMS).U32(fileLS).U32(0x00020003).U32(0x00040005);
  for (int i = 0; i < 7; ++i) b.U32(0);
  std::string fixed = b.Str();
  fixed.resize(size, '\0');
  return fixed;
}

std::string Translations(const std::vector<std::pair<uint16_t, uint16_t>>& table) {
  CBytes b;
  for (auto [lang, cp] : table) b.U16(lang).U16(cp);
  return b.Str();
}

std::string VersionBlock(const std::string& fixed, const std::vector<std::string>& tables,
                         const std::string& translation) {
  const std::string strings = Node("StringFileInfo", "", 0, 1, tables);
  const std::string var = Node("VarFileInfo", "", 0, 1,
                               {Node("Translation", translation, static_cast<uint16_t>(translation.size()), 0)});
  return Node("VS_VERSION_INFO", fixed, static_cast<uint16_t>(fixed.size()), 0, {strings, var});
}

constexpr uint32_t kSectionRva = 0x1000;
constexpr uint32_t kSectionOffset = 0x200;
constexpr uint32_t kBlockAt = 0x58;

/** A PE image with one .rsrc section holding the version block as type 16, name 1, language 0409. */
std::string PeImage(const std::string& block, bool pe32plus = false) {
  CBytes rsrc;
  rsrc.U32(0).U32(0).U16(0).U16(0).U16(0).U16(1).U32(16).U32(0x80000000u | 0x18);
  rsrc.U32(0).U32(0).U16(0).U16(0).U16(0).U16(1).U32(1).U32(0x80000000u | 0x30);
  rsrc.U32(0).U32(0).U16(0).U16(0).U16(0).U16(1).U32(0x0409).U32(0x48);
  rsrc.U32(kSectionRva + kBlockAt).U32(static_cast<uint32_t>(block.size())).U32(0).U32(0);
  rsrc.Raw(block).PadTo(0x200);

  const uint16_t optionalSize = pe32plus ? 240 : 224;
  const size_t countAt = pe32plus ? 108 : 92;
  CBytes optional;
  optional.U16(pe32plus ? 0x20B : 0x10B).Fill(countAt).U32(16).U32(0).U32(0).U32(0).U32(0);
  optional.U32(kSectionRva).U32(static_cast<uint32_t>(rsrc.Str().size())).Fill(optionalSize);

  CBytes image;
  image.Raw("MZ").Fill(0x3C).U32(0x40);
  image.Raw(std::string("PE\0\0", 4)).U16(0x14C).U16(1).U32(0).U32(0).U32(0).U16(optionalSize).U16(0x0102);
  image.Raw(optional.Str());
  image.Raw(std::string(".rsrc\0\0\0", 8)).U32(static_cast<uint32_t>(rsrc.Str().size())).U32(kSectionRva);
  image.U32(static_cast<uint32_t>(rsrc.Str().size())).U32(kSectionOffset).U32(0).U32(0).U16(0).U16(0).U32(0x40000040);
  image.Fill(kSectionOffset).Raw(rsrc.Str());
  return image.Str();
}

ImageReader MemoryReader(const std::string& image) {
  return [&image](uint64_t offset, size_t length, uint8_t* out) {
    if (offset > image.size() || length > image.size() - offset) return false;
    std::memcpy(out, image.data() + offset, length);
    return true;
  };
}

const std::string& StandardImage() {
  static const std::string image =
      PeImage(VersionBlock(Fixed(0x00050001, 0x0A280000), {StringTable("040904B0", "en")}, Translations({{0x0409, 0x04B0}})));
  return image;
}

TEST(FileVersionInfo, ReadsFixedPartAndEveryTextOfAProgramFile) {
  TempDir dir;
  const std::string path = dir.WriteFile("tool.exe", StandardImage());
  CFileVersionInfo info;
  ASSERT_TRUE(info.Read(path, 0x0804));
  EXPECT_EQ(info.GetFileVersionPart(3), 5);
  EXPECT_EQ(info.GetFileVersionPart(2), 1);
  EXPECT_EQ(info.GetFileVersionPart(1), 2600);
  EXPECT_EQ(info.GetFileVersionPart(0), 0);
  EXPECT_EQ(info.GetFileVersionPart(4), 0);
  EXPECT_EQ(info.GetProductVersionPart(3), 2);
  EXPECT_EQ(info.GetProductVersionPart(0), 5);
  EXPECT_EQ(info.GetFixedInfo().signature, 0xFEEF04BDu);
  const std::vector<std::pair<std::string, std::string>> texts = {
      {info.GetCompanyName(), "en CompanyName"},          {info.GetFileDescription(), "en FileDescription"},
      {info.GetFileVersion(), "en FileVersion"},          {info.GetInternalName(), "en InternalName"},
      {info.GetLegalCopyright(), "en LegalCopyright"},    {info.GetOriginalFileName(), "en OriginalFilename"},
      {info.GetProductName(), "en ProductName"},          {info.GetProductVersion(), "en ProductVersion"},
      {info.GetComments(), "en Comments"},                {info.GetLegalTrademarks(), "en LegalTrademarks"},
      {info.GetPrivateBuild(), "en PrivateBuild"},        {info.GetSpecialBuild(), "en SpecialBuild"},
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
  const std::string shortFixed =
      PeImage(VersionBlock(Fixed(0x00050001, 0, 48), {StringTable("040904B0", "x")}, Translations({{0x0409, 0x04B0}})));
  ASSERT_TRUE(info.ReadImage(MemoryReader(shortFixed), 0x0409));
  EXPECT_EQ(info.GetFileVersionPart(3), 0);
  EXPECT_EQ(info.GetFixedInfo().signature, 0u);
  EXPECT_EQ(info.GetComments(), "x Comments");

  const std::string noTable = PeImage(VersionBlock(Fixed(0x00050001, 0), {StringTable("040904B0", "x")}, ""));
  ASSERT_TRUE(info.ReadImage(MemoryReader(noTable), 0x0409));
  EXPECT_EQ(info.GetFileVersionPart(3), 5);
  EXPECT_EQ(info.GetCompanyName(), "");
}

TEST(FileVersionInfo, ReadsPe32PlusAndChineseTexts) {
  const std::string block = VersionBlock(Fixed(0x00020000, 0),
                                         {Node("080404B0", "", 0, 1, {Text("CompanyName", "示例公司")})},
                                         Translations({{0x0804, 0x04B0}}));
  CFileVersionInfo info;
  ASSERT_TRUE(info.ReadImage(MemoryReader(PeImage(block, true)), 0x0804));
  EXPECT_EQ(info.GetCompanyName(), "示例公司");
  EXPECT_EQ(info.GetFileVersionPart(3), 2);
}

TEST(FileVersionInfo, OtherFilesHaveNoneAndLeaveEverythingEmpty) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  CFileVersionInfo info;
  ASSERT_TRUE(info.ReadImage(MemoryReader(StandardImage()), 0x0409));
  for (const std::string& path : {dir / "missing.exe", dir.WriteFile("text.exe", "MZ not really"),
                                  dir.WriteFile("empty.dll", ""), fifo, std::string("/dev/zero")}) {
    EXPECT_FALSE(info.Read(path, 0x0409)) << path;
    EXPECT_EQ(info.GetCompanyName(), "");
    EXPECT_EQ(info.GetFileVersionPart(3), 0);
  }
}

TEST(FileVersionInfo, TruncatedImagesAnswerFalse) {
  const std::string& image = StandardImage();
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
  longBlock[kSectionOffset + kBlockAt] = '\xFF';
  longBlock[kSectionOffset + kBlockAt + 1] = '\xFF';
  EXPECT_FALSE(info.ReadImage(MemoryReader(longBlock), 0x0409));
  // The language level points back at the root directory.
  std::string loop = StandardImage();
  loop[kSectionOffset + 0x30 + 16 + 4] = 0;
  loop[kSectionOffset + 0x30 + 16 + 7] = '\x80';
  EXPECT_FALSE(info.ReadImage(MemoryReader(loop), 0x0409));

  uint32_t seed = 2024;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string image = StandardImage();
    const int changes = 1 + static_cast<int>(next() % 6);
    for (int i = 0; i < changes; ++i) image[next() % image.size()] = static_cast<char>(next());
    info.ReadImage(MemoryReader(image), 0x0409);
  }
}

}  // namespace
