// Broken and hostile reports: a clear error, nothing read from outside the file, no half group kept.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include <QString>

#include "engine/FileTypeStats.h"
#include "engine/ScanErrorLog.h"
#include "reports/XmlParser.h"
#include "tests/support/ImportTestSupport.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

class XmlImportHostileInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetReportEnvironment();
    CFileTypeStats::GetInstance().Clear();
    CScanErrorLog::GetInstance().Clear();
  }
  XmlImportOutcome ImportText(const std::string& text) {
    return ImportReport(m_list, m_dir.WriteFile("in.xml", text), ErrorFile());
  }
  std::string ErrorFile() const { return m_dir / "XMLParseErrs.txt"; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& group : m_list.GetGroups())
      for (const CDupFileInfo& file : group->GetFiles()) names.emplace_back(file.GetName());
    return names;
  }

  TempDir m_dir;
  CDupList m_list;
};

const std::string kGoodGroup = GroupXml({DuplicateXml("a.txt"), DuplicateXml("b.txt")});

// A report that cannot be read to its end fails with the parser's position; the groups completed before it stay.
struct BrokenCase {
  const char* label;
  std::string text;
  size_t groupsKept;
  const char* errorPart;
};

TEST_F(XmlImportHostileInputTest, ABrokenReportFailsWithItsPositionAndKeepsOnlyCompleteGroups) {
  const std::string full = ReportText(kGoodGroup + GroupXml({DuplicateXml("c.txt"), DuplicateXml("d.txt")}));
  const BrokenCase cases[] = {
      {"truncated inside the second group", full.substr(0, full.find("d.txt")), 1, "Fatal error 在文件 "},
      {"unclosed CDATA", ReportText(kGoodGroup + "<DuplicateGroup><Duplicate><FileName><![CDATA[x"), 1, "; 行 "},
      {"mismatched tags", ReportText(kGoodGroup + "<DuplicateGroup></Duplicate>"), 1, "; 字符 "},
      {"not XML", "this is no report", 0, "Fatal error"},
      {"empty file", "", 0, "Fatal error"},
      {"nested groups", ReportText("<DuplicateGroup>" + kGoodGroup + "</DuplicateGroup>"), 0, "嵌套"},
      {"nested records", ReportText("<DuplicateGroup><Duplicate><Duplicate></Duplicate></Duplicate></DuplicateGroup>"),
       0, "嵌套"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.label);
    m_list.Reset();
    std::remove(ErrorFile().c_str());
    const XmlImportOutcome outcome = ImportText(c.text);
    EXPECT_EQ(outcome.status, EImportStatus::Failed);
    EXPECT_EQ(outcome.groupCount, c.groupsKept);
    EXPECT_EQ(m_list.GetGroupCount(), c.groupsKept);
    EXPECT_NE(outcome.errorText.find(c.errorPart), std::string::npos) << outcome.errorText;
    EXPECT_NE(outcome.errorText.find("in.xml"), std::string::npos) << outcome.errorText;
    EXPECT_NE(TempDir::ReadFile(ErrorFile()).find(outcome.errorText), std::string::npos);
  }
}

TEST_F(XmlImportHostileInputTest, ADocumentThatIsNoReportEndsAtItsFirstForeignElement) {
  // Half a million levels would keep a parser busy for a minute: the read ends at the fifth.
  std::string deep = "<Report>\n";
  for (int i = 0; i < 500000; ++i) deep += "<a>";
  const struct {
    const char* label;
    std::string text;
    uint64_t column;  // where the read ended, on the last line
    const char* errorPart;
  } cases[] = {
      {"deep", deep, 13, "嵌套超过 4 层"},
      {"web page", "<html>" + std::string(100000, 'x') + "</html>", 7, "根元素是 <html>"},
      {"prefixed root", ReportText(kGoodGroup).replace(ReportText(kGoodGroup).find("<Report>"), 8, "<x:html>"), 9,
       "根元素是 <x:html>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    m_list.Reset();
    const XmlImportOutcome outcome = ImportText(c.text);
    EXPECT_EQ(outcome.status, EImportStatus::Failed);
    EXPECT_FALSE(outcome.isReport);
    EXPECT_EQ(m_list.GetGroupCount(), 0u);
    EXPECT_NE(outcome.errorText.find(c.errorPart), std::string::npos) << outcome.errorText;
    EXPECT_NE(outcome.errorText.find("; 字符 " + std::to_string(c.column) + " - "), std::string::npos)
        << outcome.errorText;
  }
  EXPECT_TRUE(ImportText(ReportText(kGoodGroup)).isReport);
}

TEST_F(XmlImportHostileInputTest, AMissingFileFailsWithTheReason) {
  const XmlImportOutcome outcome = ImportReport(m_list, m_dir / "absent.xml", ErrorFile());
  EXPECT_EQ(outcome.status, EImportStatus::Failed);
  EXPECT_NE(outcome.errorText.find("无法打开文件"), std::string::npos) << outcome.errorText;
  EXPECT_NE(TempDir::ReadFile(ErrorFile()).find("absent.xml"), std::string::npos);
}

TEST_F(XmlImportHostileInputTest, AnExternalEntityIsNeverRead) {
  const std::string secret = m_dir.WriteFile("secret.txt", "TOP-SECRET-CONTENT");
  const std::string text = "<?xml version=\"1.0\"?>\r\n<!DOCTYPE Report [<!ENTITY x SYSTEM \"file://" + secret +
                           "\">]>\r\n<Report>" +
                           GroupXml({"<FileName>&x;</FileName><Size>1</Size>", DuplicateXml("b.txt")}) + "</Report>";
  const XmlImportOutcome outcome = ImportText(text);
  EXPECT_EQ(outcome.status, EImportStatus::Failed);
  EXPECT_NE(outcome.errorText.find("DOCTYPE"), std::string::npos) << outcome.errorText;
  EXPECT_EQ(m_list.GetGroupCount(), 0u);
  EXPECT_EQ(TempDir::ReadFile(ErrorFile()).find("TOP-SECRET"), std::string::npos);
}

TEST_F(XmlImportHostileInputTest, AnExternalDtdIsNeverFetched) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/report.dtd";

  const XmlImportOutcome outcome =
      ImportText("<?xml version=\"1.0\"?>\r\n<!DOCTYPE Report SYSTEM \"" + url + "\">\r\n<Report>" + kGoodGroup +
                 "</Report>");

  pollfd waiting{listener, POLLIN, 0};
  EXPECT_EQ(poll(&waiting, 1, 0), 0) << "the parser connected to " << url;
  close(listener);
  EXPECT_EQ(outcome.status, EImportStatus::Failed);
  EXPECT_EQ(m_list.GetGroupCount(), 0u);
}

TEST_F(XmlImportHostileInputTest, EntityExpansionIsRefusedBeforeItGrows) {
  std::string dtd = "<!ENTITY a0 \"laughlaughlaughlaughlaughlaughlaughlaughlaughlaugh\">";
  for (int level = 1; level <= 12; ++level) {
    std::string refs;
    for (int i = 0; i < 10; ++i) refs += "&a" + std::to_string(level - 1) + ";";
    dtd += "<!ENTITY a" + std::to_string(level) + " \"" + refs + "\">";
  }
  const std::string text = "<?xml version=\"1.0\"?>\r\n<!DOCTYPE Report [" + dtd + "]>\r\n<Report>" +
                           GroupXml({"<FileName>&a12;</FileName>", DuplicateXml("b.txt")}) + "</Report>";
  const XmlImportOutcome outcome = ImportText(text);
  EXPECT_EQ(outcome.status, EImportStatus::Failed);
  EXPECT_EQ(m_list.GetGroupCount(), 0u);
}

TEST_F(XmlImportHostileInputTest, AnOverlongValueEndsTheImport) {
  const std::string huge(3 * 1024 * 1024, 'n');
  const XmlImportOutcome outcome = ImportText(ReportText(kGoodGroup + GroupXml({DuplicateXml(huge), DuplicateXml("b")})));
  EXPECT_EQ(outcome.status, EImportStatus::Failed);
  EXPECT_EQ(m_list.GetGroupCount(), 1u);
  EXPECT_NE(outcome.errorText.find("超过"), std::string::npos) << outcome.errorText;
}

// A parser holds a token whole before it reports it: one longer than any report holds ends the read with the
// position where it begins, and the groups before it stay. The bound is exact: a token of the bound is read, one a
// character longer is not, whatever its kind, and one far longer ends the read at the same place.
struct TokenCase {
  const char* label;
  std::function<std::string(size_t tokenBytes)> document;  // a document whose token is that many bytes long
  size_t unit;                                             // the bytes of one character of the token
  uint64_t line;
  uint64_t column;  // where the token begins: right after what the parser reported last
  size_t groupsKept;
};

TEST_F(XmlImportHostileInputTest, ATokenLongerThanTheBoundEndsTheReadBeforeTheParserHoldsIt) {
  constexpr uint64_t kBound = 256 * 1024;
  // The token's group follows a good one, on the report's fourth line: `before` the token, the token with its
  // filler as "%", and what comes `after` it.
  const auto inGroup = [](const std::string& before, const std::string& token, const std::string& after) {
    return [=](size_t tokenBytes) {
      std::string text = token;
      text.replace(text.find('%'), 1, std::string(tokenBytes - (token.size() - 1), 'x'));
      return ReportText(kGoodGroup + "<DuplicateGroup>" + before + text + after + "</DuplicateGroup>");
    };
  };
  const TokenCase cases[] = {
      {"CDATA", inGroup("<Duplicate><FileName>", "<![CDATA[%]]>", "</FileName></Duplicate>"), 1, 4, 38, 1},
      {"comment", inGroup("<Duplicate>", "<!--%-->", "</Duplicate>"), 1, 4, 28, 1},
      {"processing instruction", inGroup("<Duplicate>", "<?note %?>", "</Duplicate>"), 1, 4, 28, 1},
      {"attribute value", inGroup("", "<Duplicate note=\"%\">", "</Duplicate>"), 1, 4, 17, 1},
      {"element name", inGroup("<Duplicate>", "<x%/>", "</Duplicate>"), 1, 4, 28, 1},
      {"text of an element the report does not use", inGroup("<Duplicate><Note>", "%", "</Note></Duplicate>"), 1, 4, 34,
       1},
      {"CDATA in a UTF-16 report",  // two bytes a character: the bound is in bytes of the file
       [](size_t tokenBytes) {
         std::string text = ReportText(kGoodGroup +
                                           "<DuplicateGroup><Duplicate><FileName><![CDATA[%]]></FileName>"
                                           "</Duplicate></DuplicateGroup>",
                                       "UTF-16");
         const size_t characters = tokenBytes / 2 - std::string("<![CDATA[]]>").size();
         const QString utf16 = QString::fromStdString(text.replace(text.find('%'), 1, characters, 'x'));
         return std::string("\xFF\xFE", 2) +
                std::string(reinterpret_cast<const char*>(utf16.utf16()), static_cast<size_t>(utf16.size()) * 2);
       },
       2, 4, 38, 1},
      {"white space before the root",  // the token begins with the document and ends with the root's tag
       [](size_t tokenBytes) {
         const std::string declaration = "<?xml version=\"1.0\"?>\r\n";
         const std::string root = "<Report>";
         return declaration + std::string(tokenBytes - declaration.size() - root.size(), ' ') + root + kGoodGroup +
                "</Report>";
       },
       1, 1, 1, 0},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.label);
    m_list.Reset();
    const XmlImportOutcome read =
        ImportReport(m_list, m_dir.WriteFile("bound.xml", c.document(kBound)), ErrorFile(), kBound);
    EXPECT_EQ(read.status, EImportStatus::Completed) << read.errorText;

    for (const size_t tokenBytes : {kBound + c.unit, 4 * kBound}) {
      SCOPED_TRACE(tokenBytes);
      m_list.Reset();
      const XmlImportOutcome refused =
          ImportReport(m_list, m_dir.WriteFile("long.xml", c.document(tokenBytes)), ErrorFile(), kBound);
      EXPECT_EQ(refused.status, EImportStatus::Failed);
      const std::string position = "（第 " + std::to_string(c.line) + " 行，第 " + std::to_string(c.column) + " 列）";
      EXPECT_EQ(refused.userErrorText.rfind("XML 报告格式错误" + position, 0), 0u) << refused.userErrorText;
      EXPECT_NE(refused.userErrorText.find("超过 262144 字节"), std::string::npos) << refused.userErrorText;
      EXPECT_NE(TempDir::ReadFile(ErrorFile()).find(refused.errorText), std::string::npos);
      EXPECT_EQ(m_list.GetGroupCount(), c.groupsKept) << "the groups before the token stay";
    }
  }
}

// What the parser keeps from one element to the next is bounded by the report's structure and a constant, whatever
// the number of elements, attributes or distinct names (XmlParserMemoryBudget, small here with the bound): elements
// a report never holds, repeated in any number, are read and leave nothing behind, while a document of ever new
// element names, or a tag of very many attributes, ends the read once the parser holds more than the budget, with
// the position it had reached and the groups before it kept.
TEST_F(XmlImportHostileInputTest, WhatTheParserKeepsFromOneElementToTheNextIsBounded) {
  constexpr uint64_t kBound = 256 * 1024;
  const auto repeated = [](const std::string& element, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += element;
    return text;
  };
  std::string distinct;
  for (int i = 0; i < 200000; ++i) distinct += "<e" + std::to_string(i) + "/>";
  std::string attributes = "<x";
  for (int i = 0; attributes.size() < kBound - 64; ++i) attributes += " a" + std::to_string(i) + "=''";
  attributes += "/>";
  const struct {
    const char* label;
    std::string elements;  // after a good group, inside the report's root
    bool read;
  } cases[] = {
      {"a million empty elements", repeated("<x/>", 1000000), true},
      {"a million elements with a text", repeated("<x>abc</x>", 1000000), true},
      {"a million empty groups", repeated("<DuplicateGroup/>", 1000000), true},
      {"ever new element names", distinct, false},
      {"a tag of many attributes", repeated(attributes, 4), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    m_list.Reset();
    const XmlImportOutcome outcome =
        ImportReport(m_list, m_dir.WriteFile("in.xml", ReportText(kGoodGroup + c.elements)), ErrorFile(), kBound);
    EXPECT_EQ(m_list.GetGroupCount(), 1u);
    if (c.read) {
      EXPECT_EQ(outcome.status, EImportStatus::Completed) << outcome.errorText;
      continue;
    }
    EXPECT_EQ(outcome.status, EImportStatus::Failed);
    EXPECT_EQ(outcome.userErrorText.rfind("XML 报告格式错误（第 ", 0), 0u) << outcome.userErrorText;
    EXPECT_NE(outcome.userErrorText.find("元素名和属性占用的内存超过 " + std::to_string(XmlParserMemoryBudget(kBound)) +
                                         " 字节"),
              std::string::npos)
        << outcome.userErrorText;
  }
}

// Each comment is a token of its own: two adjacent ones, each within the bound but longer than it together, are read.
TEST_F(XmlImportHostileInputTest, AdjacentCommentsWithinTheBoundAreEachATokenOfTheirOwn) {
  const std::string comment = "<!--" + std::string(3 * 1024 * 1024, 'c') + "-->";
  const XmlImportOutcome outcome = ImportText(ReportText(kGoodGroup + comment + comment));
  EXPECT_EQ(outcome.status, EImportStatus::Completed) << outcome.errorText;
  EXPECT_EQ(m_list.GetGroupCount(), 1u);
}

// Records and groups that cannot stand as they are: dropped with a warning, the rest of the report is read.
struct DroppedCase {
  const char* label;
  std::string groups;
  std::vector<std::string> namesKept;
  const char* warningPart;
};

TEST_F(XmlImportHostileInputTest, RecordsThatCannotStandAreDroppedWithAWarning) {
  const DroppedCase cases[] = {
      {"a record outside any group", "<Duplicate>" + DuplicateXml("stray.txt") + "</Duplicate>" + kGoodGroup,
       {"a.txt", "b.txt"}, "不在重复文件组内"},
      {"a group of one file", GroupXml({DuplicateXml("alone.txt")}) + kGoodGroup, {"a.txt", "b.txt"}, "只有 1 个文件"},
      {"a negative size", GroupXml({DuplicateXml("neg.txt", "/d", "-5"), DuplicateXml("x"), DuplicateXml("y")}),
       {"x", "y"}, "的大小 \"-5\" 无效"},
      {"a size that overflows",
       GroupXml({DuplicateXml("big", "/d", "99999999999999999999"), DuplicateXml("x"), DuplicateXml("y")}),
       {"x", "y"}, "无效"},
      {"a name with a slash", GroupXml({DuplicateXml("../../etc/passwd"), DuplicateXml("x"), DuplicateXml("y")}),
       {"x", "y"}, "无效"},
      {"a name of two dots", GroupXml({DuplicateXml(".."), DuplicateXml("x"), DuplicateXml("y")}), {"x", "y"}, "无效"},
      {"no name", GroupXml({"<Size>3</Size>", DuplicateXml("x"), DuplicateXml("y")}), {"x", "y"}, "无效"},
  };
  for (const DroppedCase& c : cases) {
    SCOPED_TRACE(c.label);
    m_list.Reset();
    CScanErrorLog::GetInstance().Clear();
    const XmlImportOutcome outcome = ImportText(ReportText(c.groups));
    EXPECT_EQ(outcome.status, EImportStatus::Completed) << outcome.errorText;
    EXPECT_EQ(Names(), c.namesKept);
    const std::vector<CScanErrorEntry> events = CScanErrorLog::GetInstance().Entries();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].severity, CScanErrorEntry::kWarning);
    EXPECT_NE(events[0].text.find(c.warningPart), std::string::npos) << events[0].text;
  }
}

// A file action resolves a record's folder: one that is not absolute and normal would act somewhere else (a relative
// one in the program's working folder), so its record is dropped with a warning that names it.
TEST_F(XmlImportHostileInputTest, ARecordWhoseFolderIsNotAbsoluteAndNormalIsDroppedWithAWarning) {
  const struct {
    const char* label;
    std::string record;
  } cases[] = {
      {"relative", DuplicateXml("r", "relative/dir")},
      {"missing", "<FileName>r</FileName><Size>10</Size>"},
      {"empty", DuplicateXml("r", "")},
      {"a name of two dots", DuplicateXml("r", "/srv/../etc")},
      {"a name of two dots at the end", DuplicateXml("r", "/srv/..")},
      {"a name of one dot", DuplicateXml("r", "/srv/./etc")},
      {"an empty name", DuplicateXml("r", "/srv//etc")},
      {"two trailing slashes", DuplicateXml("r", "/srv//")},
      {"two slashes", DuplicateXml("r", "//")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    m_list.Reset();
    CScanErrorLog::GetInstance().Clear();
    std::remove(ErrorFile().c_str());
    const XmlImportOutcome outcome = ImportText(ReportText(GroupXml({c.record, DuplicateXml("x"), DuplicateXml("y")})));
    EXPECT_EQ(outcome.status, EImportStatus::Completed) << outcome.errorText;
    EXPECT_EQ(Names(), (std::vector<std::string>{"x", "y"}));
    const std::vector<CScanErrorEntry> events = CScanErrorLog::GetInstance().Entries();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].severity, CScanErrorEntry::kWarning);
    EXPECT_NE(events[0].text.find("文件 \"r\" 的文件夹 "), std::string::npos) << events[0].text;
    EXPECT_NE(TempDir::ReadFile(ErrorFile()).find(events[0].text), std::string::npos);
  }
}

TEST_F(XmlImportHostileInputTest, ValuesReadAsTheReportMeansThem) {
  const std::string groups =
      "<DUPLICATEGROUP><duplicate><FILENAME>  plain.txt \r\n</FILENAME><size>12abc</size><LASTMOD>x</LASTMOD>"
      "<folder>/d</folder><FileHash>unknown</FileHash></duplicate>"
      "<Duplicate>junk<FileName><![CDATA[ spaced.txt ]]></FileName><Size> 7</Size><LastMod>-86400</LastMod>"
      "<FileHash><![CDATA[ABCD]]></FileHash><Unknown>ignored</Unknown><Folder>/d/e/</Folder></Duplicate>"
      "</DUPLICATEGROUP>";
  const XmlImportOutcome outcome = ImportText(ReportText(groups));
  ASSERT_EQ(outcome.status, EImportStatus::Completed) << outcome.errorText;
  ASSERT_EQ(m_list.GetGroupCount(), 1u);
  const auto& files = m_list.GetGroups()[0]->GetFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].GetName(), "plain.txt");
  EXPECT_EQ(files[0].GetSize(), 12);
  EXPECT_EQ(files[0].GetLastWriteTime(), 0);
  EXPECT_EQ(files[0].GetFolder(), "/d");
  EXPECT_FALSE(files[0].HasContentHash());
  EXPECT_EQ(files[1].GetName(), " spaced.txt ");
  EXPECT_EQ(files[1].GetSize(), 7);
  EXPECT_EQ(files[1].GetLastWriteTime(), -86400);
  EXPECT_EQ(files[1].GetContentHash(), "ABCD");
  EXPECT_EQ(files[1].GetFolder(), "/d/e") << "a folder's trailing slash is no part of it";
}

// A scan that matched names and not sizes or contents groups files of different sizes: such a group is kept as the
// report holds it, the root folder as one of its folders.
TEST_F(XmlImportHostileInputTest, AGroupWhoseSizesDifferIsKept) {
  const XmlImportOutcome outcome =
      ImportText(ReportText(GroupXml({DuplicateXml("a.iso", "/data", "953000000"), DuplicateXml("a.iso", "/", "1")})));
  ASSERT_EQ(outcome.status, EImportStatus::Completed) << outcome.errorText;
  ASSERT_EQ(m_list.GetGroupCount(), 1u);
  const auto& files = m_list.GetGroups()[0]->GetFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].GetSize(), 953000000);
  EXPECT_EQ(files[1].GetSize(), 1);
  EXPECT_EQ(files[1].GetFullPath(), "/a.iso");
  EXPECT_TRUE(CScanErrorLog::GetInstance().Entries().empty());
}

TEST_F(XmlImportHostileInputTest, ANameTheReportCouldNotHoldIsKeptAndReported) {
  const std::string fffd = "\xEF\xBF\xBD";
  const XmlImportOutcome outcome =
      ImportText(ReportText(GroupXml({DuplicateXml("bad" + fffd + ".txt"), DuplicateXml("good.txt")})));
  ASSERT_EQ(outcome.status, EImportStatus::Completed);
  EXPECT_EQ(Names(), (std::vector<std::string>{"bad" + fffd + ".txt", "good.txt"}));
  const std::vector<CScanErrorEntry> events = CScanErrorLog::GetInstance().Entries();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].text.find("不指向原来的文件"), std::string::npos);
}

TEST_F(XmlImportHostileInputTest, TheErrorFileKeepsEarlierMessagesAndStaysBounded) {
  ImportText("broken one");
  ImportText("broken two");
  const std::string twoRuns = TempDir::ReadFile(ErrorFile());
  EXPECT_EQ(std::count(twoRuns.begin(), twoRuns.end(), '\n'), 2);

  m_dir.WriteFile("XMLParseErrs.txt", std::string(1024 * 1024 + 10, 'x'));
  ImportText("broken three");
  const std::string afterCap = TempDir::ReadFile(ErrorFile());
  EXPECT_LT(afterCap.size(), 4096u);
  EXPECT_EQ(std::count(afterCap.begin(), afterCap.end(), '\n'), 1);
}

// One message is one line of the error file, whatever the names in it hold: a line end or another control
// character in the report's path or in a file name of the report is written as its escape.
TEST_F(XmlImportHostileInputTest, EachMessageIsOneLineOfTheErrorFile) {
  const std::string badName = "<FileName><![CDATA[two]]>&#10;<![CDATA[lines/x]]></FileName><Size>1</Size>";
  const std::string path = m_dir.WriteFile(
      "bad\nname\x01\\.xml", ReportText(GroupXml({badName, DuplicateXml("a"), DuplicateXml("b")}) + "<Duplicate"));

  const XmlImportOutcome outcome = ImportReport(m_list, path, ErrorFile());

  EXPECT_EQ(outcome.status, EImportStatus::Failed);
  const std::string text = TempDir::ReadFile(ErrorFile());
  const std::string escapedPath = m_dir / "bad\\nname\\x01\\\\.xml";
  const std::vector<std::string> lines = {
      "Warning 在文件 " + escapedPath + "; 行 3; ",
      "Fatal error 在文件 " + escapedPath + "; 行 ",
  };
  ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
  EXPECT_EQ(text.rfind(lines[0], 0), 0u) << text;
  EXPECT_NE(text.find(" - 文件名 \"two\\nlines/x\" 无效"), std::string::npos) << text;
  EXPECT_EQ(text.find(lines[1]), text.find('\n') + 1) << text;
}

TEST_F(XmlImportHostileInputTest, AFifoWhereTheErrorFileGoesNeitherHoldsTheImportNorTakesItsMessage) {
  const std::string fifo = ErrorFile();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A reader waits at the FIFO: an import that opened it for writing would hand it the message.
  std::string received;
  std::atomic<bool> readerDone{false};
  std::thread reader([&] {
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      char buffer[4096];
      for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        received.append(buffer, static_cast<size_t>(got));
      ::close(fd);
    }
    readerDone = true;
  });
  const XmlImportOutcome outcome = ImportText("broken");
  // Lets the reader go once it has nothing more to read (a writer that opens and closes ends its wait).
  while (!readerDone) {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      break;
    }
    std::this_thread::yield();
  }
  reader.join();
  EXPECT_EQ(outcome.status, EImportStatus::Failed);
  EXPECT_FALSE(outcome.errorText.empty());
  EXPECT_EQ(received, "");
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
