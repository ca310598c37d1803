// Every writer puts out exactly the columns of the mask, in the one fixed order (type before folder).
#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <map>
#include <regex>

#include "reports/CsvReportExporter.h"
#include "reports/HtmlReportExporter.h"
#include "reports/XmlReportExporter.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestNames.h"

namespace {

// The fixed column order as the reports' readers know it, with what each writer puts out per column.
struct ColumnOutput {
  // bit is the column's flag in the mask passed to SetColumnMask.
  uint32_t bit;
  // Size, SizeOnDisk and LastMod give two XML elements. Size and SizeOnDisk also give two CSV
  // columns, while every column gives one HTML heading.
  std::vector<std::string> xmlElements;
  // The headings keep their spaces because they are compared exactly as they appear between th
  // tags.
  std::string htmlHeading;
  std::vector<std::string> csvHeadings;
};

const std::vector<ColumnOutput>& Columns() {
  // Entries follow output order, not bit order: 0x80 comes before 0x40. Building the expected
  // lists by walking this vector therefore checks that order.
  static const std::vector<ColumnOutput> columns = {
      {0x01, {"FileName"}, " 文件名 ", {"文件名"}},
      {0x02, {"Size", "SizeString"}, "大小", {"大小", "字节大小"}},
      {0x04, {"SizeOnDisk", "SizeOnDiskString"}, " 已分配  ", {"已分配", "已分配字节"}},
      {0x08, {"LastMod", "LastModString"}, "最后修改", {"最后修改"}},
      {0x10, {"FileHash"}, "文件 Hash", {"文件 Hash"}},
      {0x20, {"Owner"}, "属主 ", {"属主"}},
      {0x80, {"FileType"}, "类型", {"类型"}},
      {0x40, {"Folder"}, "文件夹", {"文件夹"}},
  };
  return columns;
}

// The parameter is the column mask. Each test walks Columns() and keeps the entries whose bit is
// set in the mask.
class ColumnOrderTest : public ::testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override {
    ResetReportEnvironment();
    // One group of two files, so every report holds exactly two duplicates.
    AddModelGroup(CDupList::GetInstance(), {{"a.qqz", "/x", 5, 100, "AA", "u"}, {"b.qqz", "/y", 5, 100, "AA", "u"}});
  }
  // Export writes to dir/name with the current mask and returns the file's bytes. If the file
  // cannot be read it returns an empty string, so the comparisons fail instead of the test
  // crashing.
  std::string Export(CReportExporter& exporter, const std::string& name) {
    exporter.SetTargetPath(dir / name);
    exporter.SetColumnMask(GetParam());
    EXPECT_TRUE(exporter.Run()) << exporter.GetErrorText();
    return ReadBytes(dir / name).value_or("");
  }
  TempDir dir;
};

TEST_P(ColumnOrderTest, XmlDuplicateHoldsTheElementsOfTheMaskInOrder) {
  std::vector<std::string> expected;
  // For mask 0x45 this expects FileName, SizeOnDisk, SizeOnDiskString, then Folder.
  for (const ColumnOutput& column : Columns())
    if (GetParam() & column.bit) expected.insert(expected.end(), column.xmlElements.begin(), column.xmlElements.end());

  CXmlReportExporter exporter;
  QXmlStreamReader reader(QByteArray::fromStdString(Export(exporter, "r.xml")));
  std::vector<std::vector<std::string>> perDuplicate;
  int depth = 0;
  // Inside each Duplicate, the names of its direct children are collected. skipCurrentElement
  // steps past a child's contents, so nested elements are not counted.
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      if (reader.name() == QStringLiteral("Duplicate")) {
        perDuplicate.emplace_back();
        depth = 1;
      } else if (depth == 1) {
        perDuplicate.back().push_back(reader.name().toString().toStdString());
        reader.skipCurrentElement();
      }
    }
  }
  ASSERT_FALSE(reader.hasError());
  // There is one list per file of the group, and each must equal expected.
  ASSERT_EQ(perDuplicate.size(), 2u);
  for (const auto& elements : perDuplicate) EXPECT_EQ(elements, expected);
}

// HTML and CSV reports always have a column: the export dialog never starts one without.
class VisibleColumnOrderTest : public ColumnOrderTest {};

TEST_P(VisibleColumnOrderTest, HtmlHeadingsAndCellsFollowTheMaskInOrder) {
  std::vector<std::string> expected;
  // For mask 0xC0 the expected headings are 类型 then 文件夹.
  for (const ColumnOutput& column : Columns())
    if (GetParam() & column.bit) expected.push_back(column.htmlHeading);

  CHtmlReportExporter exporter;
  exporter.SetStyleSheetSource("/nonexistent/style.css");
  const std::string html = Export(exporter, "r.html");
  std::vector<std::string> headings;
  // The pattern captures the text between th tags, which contains no '<' in any heading.
  const std::regex th("<th>([^<]*)</th>");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), th); it != std::sregex_iterator(); ++it)
    headings.push_back((*it)[1]);
  EXPECT_EQ(headings, expected);

  // Some colspan must span all the headings, for example colspan="3" for mask 0x45.
  const std::string colspan = "colspan=\"" + std::to_string(expected.size()) + "\"";
  EXPECT_NE(html.find(colspan), std::string::npos) << colspan;
  const std::vector<std::vector<std::string>> rows = HtmlFileRows(html);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().size(), expected.size());
}

TEST_P(VisibleColumnOrderTest, CsvHeaderAndRowsHoldTheCellsOfTheMaskInOrder) {
  std::vector<std::string> expected;
  for (const ColumnOutput& column : Columns())
    if (GetParam() & column.bit) expected.insert(expected.end(), column.csvHeadings.begin(), column.csvHeadings.end());

  CCsvReportExporter exporter;
  // Three records are expected: the header plus one row per file of the group.
  const auto records = ReadCsv(Export(exporter, "r.csv"));
  ASSERT_TRUE(records.has_value());
  ASSERT_EQ(records->size(), 3u);
  EXPECT_EQ((*records)[0], expected);
  EXPECT_EQ((*records)[1].size(), expected.size());
  EXPECT_EQ((*records)[2].size(), expected.size());
}

// Mask 0x00 is tried only here, for XML, since it has no HTML or CSV counterpart.
INSTANTIATE_TEST_SUITE_P(Masks, ColumnOrderTest,
                         ::testing::Values(0x00u, 0x01u, 0x02u, 0x04u, 0x40u, 0x80u, 0xC0u, 0x45u, 0x5Au, 0xFFu),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                           char hex[16];
                           // %02X gives two hex digits, so 0x5A becomes "mask5A". Sixteen bytes
                           // hold "mask", up to eight digits and the terminator.
                           std::snprintf(hex, sizeof hex, "mask%02X", info.param);
                           return std::string(hex);
                         });
INSTANTIATE_TEST_SUITE_P(Masks, VisibleColumnOrderTest,
                         ::testing::Values(0x01u, 0x02u, 0x04u, 0x40u, 0x80u, 0xC0u, 0x45u, 0x5Au, 0xFFu),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                           char hex[16];
                           std::snprintf(hex, sizeof hex, "mask%02X", info.param);
                           return std::string(hex);
                         });

// name labels the case, make creates a fresh exporter, and check inspects the written text.
struct EmptyCase {
  const char* name;
  std::function<std::unique_ptr<CReportExporter>()> make;
  std::function<void(const std::string&)> check;
};

class EmptyListTest : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(EmptyListTest, NoDuplicatesGiveHeaderAndFooterOnly) {
  ResetReportEnvironment();
  TempDir dir;
  auto exporter = GetParam().make();
  exporter->SetTargetPath(dir / "r");
  exporter->SetColumnMask(kAllReportColumns);
  // With no groups added, every writer must still succeed and end all its lines in CRLF.
  ASSERT_TRUE(exporter->Run()) << exporter->GetErrorText();
  const std::string text = ReadBytes(dir / "r").value_or("");
  EXPECT_TRUE(AllLinesEndInCrLf(text));
  GetParam().check(text);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, EmptyListTest,
    ::testing::Values(
        EmptyCase{"xml", [] { return std::make_unique<CXmlReportExporter>(); },
                  [](const std::string& text) {
                    QXmlStreamReader reader(QByteArray::fromStdString(text));
                    std::map<std::string, std::string> values;
                    int groups = 0;
                    while (!reader.atEnd()) {
                      // Only start elements are examined. No DuplicateGroup may appear, and both
                      // totals must read "0".
                      if (reader.readNext() != QXmlStreamReader::StartElement) continue;
                      if (reader.name() == QStringLiteral("DuplicateGroup")) ++groups;
                      if (reader.name() == QStringLiteral("TotalCount") || reader.name() == QStringLiteral("TotalSize"))
                        values[reader.name().toString().toStdString()] = reader.readElementText().toStdString();
                    }
                    EXPECT_FALSE(reader.hasError());
                    EXPECT_EQ(groups, 0);
                    EXPECT_EQ(values["TotalCount"], "0");
                    EXPECT_EQ(values["TotalSize"], "0");
                    // With no excluded path added, the ExcludedPaths element is left out entirely.
                    EXPECT_EQ(text.find("ExcludedPaths"), std::string::npos);
                  }},
        EmptyCase{"html",
                  [] {
                    auto html = std::make_unique<CHtmlReportExporter>();
                    html->SetStyleSheetSource("/nonexistent/style.css");
                    return html;
                  },
                  [](const std::string& text) {
                    // The totals heading for zero files must appear. No scan-path caption or group
                    // header may appear, and the heading row must close the table directly.
                    EXPECT_NE(text.find("<h3> 0 文件  -  合计 0 字节   </h3>"), std::string::npos);
                    EXPECT_EQ(text.find("扫描路径"), std::string::npos);
                    EXPECT_EQ(text.find("groupheader"), std::string::npos);
                    EXPECT_NE(text.find("</th></tr>\r\n</table>\r\n<h5>"), std::string::npos);
                  }},
        EmptyCase{"csv", [] { return std::make_unique<CCsvReportExporter>(); },
                  [](const std::string& text) {
                    const auto records = ReadCsv(text);
                    ASSERT_TRUE(records.has_value());
                    // Only the header record remains.
                    EXPECT_EQ(records->size(), 1u);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PathListTest, PathCaptionsFollowTheListsAndTheirFlags) {
  ResetReportEnvironment();
  CProjectSettings& project = CProjectSettings::GetInstance();
  // A path with flag 0 is left out of the lists. The empty path with flag 1 is kept, giving one
  // empty CDATA entry.
  project.ScanPaths.Add("/off", 0);
  project.ScanPaths.Add("", 1);
  // Its only entry is off, yet the ExcludedPaths element still appears, empty, unlike the
  // EmptyListTest case with no excluded path at all.
  project.ExcludedPaths.Add("/ex-off", 0);
  TempDir dir;

  CXmlReportExporter xml;
  xml.SetTargetPath(dir / "r.xml");
  ASSERT_TRUE(xml.Run());
  const std::string xmlText = ReadBytes(dir / "r.xml").value_or("");
  // The tabs and CRLFs in the expected text pin down the exact layout of the XML.
  EXPECT_NE(xmlText.find("\t<ScanPaths>\r\n\t\t<ScanPath><![CDATA[]]></ScanPath>\r\n\t</ScanPaths>"), std::string::npos);
  EXPECT_NE(xmlText.find("\t<ExcludedPaths>\r\n\t</ExcludedPaths>"), std::string::npos);
  EXPECT_EQ(xmlText.find("/off"), std::string::npos);

  CHtmlReportExporter html;
  html.SetStyleSheetSource("/nonexistent/style.css");
  html.SetTargetPath(dir / "r.html");
  // An HTML report needs a visible column, so mask 1 (the file name) is set.
  html.SetColumnMask(1);
  ASSERT_TRUE(html.Run());
  const std::string htmlText = ReadBytes(dir / "r.html").value_or("");
  // The caption appears with an empty table even though one scan path is enabled.
  EXPECT_NE(htmlText.find("<b> 扫描路径：</b>\r\n<table>\r\n</table><br>"), std::string::npos);
}

}  // namespace
