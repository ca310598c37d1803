// File names that try to break or forge report content give well-formed reports that hold them as text.
#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <cstring>
#include <set>

#include "platform/Utf8Text.h"
#include "reports/CsvReportExporter.h"
#include "reports/HtmlReportExporter.h"
#include "reports/XmlReportExporter.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// The UTF-8 bytes of the replacement character, which stands in the XML and HTML text wherever the
// raw name held something those reports cannot carry.
const std::string kFffd = "\xEF\xBF\xBD";

struct Hostile {
  std::string raw;       ///< the name's bytes, which the CSV report holds as they are
  std::string asText;    ///< what a report reader gets back for it (XML and HTML)
};

// Built once and shared by every test. In asText each kFffd stands for one replaced piece of raw;
// for example, the two bytes after "bad" become two replacements. The cases cover markup, a CDATA
// end that tries to forge new records, quotes, a comma, LF and CRLF, and escaped-looking text.
const std::vector<Hostile>& HostileNames() {
  static const std::vector<Hostile> names = {
      {"<script>alert(1)</script>.txt", "<script>alert(1)</script>.txt"},
      {"x]]></FileName></Duplicate><Duplicate><FileName><![CDATA[evil",
       "x]]></FileName></Duplicate><Duplicate><FileName><![CDATA[evil"},
      {"q\"t'.txt", "q\"t'.txt"},
      {"a,b.txt", "a,b.txt"},
      {"line\nbreak.txt", "line\nbreak.txt"},
      {"cr\r\nlf.txt", "cr\r\nlf.txt"},
      {"bad\xFF\xFE name.txt", "bad" + kFffd + kFffd + " name.txt"},
      {"ctl\x01\x1F.txt", "ctl" + kFffd + kFffd + ".txt"},
      {"nonchar\xEF\xBF\xBE\xEF\xBF\xBF.txt", "nonchar" + kFffd + kFffd + ".txt"},
      {"a&amp;b.txt", "a&amp;b.txt"},
      {"文件.txt", "文件.txt"},
      {"]]>", "]]>"},
  };
  return names;
}

// Every hostile name twice: as a file name and, in the same record, as its folder.
void BuildHostileModel() {
  std::vector<ModelFile> files;
  // Each name is used for the file, for its folder under "/h/", and for the last two fields. The
  // XML test reads those two fields back as FileHash and Owner.
  for (const Hostile& name : HostileNames()) files.push_back({name.raw, "/h/" + name.raw, 10, 1000, name.raw, name.raw});
  AddModelGroup(CDupList::GetInstance(), files);
  // A scan path mixing tag characters, a CDATA end, an ampersand and a quote, checked separately
  // in XML and HTML.
  CProjectSettings::GetInstance().ScanPaths.Add("/h/<b>]]>&\"", 1);
}

class HostileNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetReportEnvironment();
    BuildHostileModel();
  }
  // Writes all columns. If Run fails, the error is reported and "" is returned, so the later
  // checks fail without crashing.
  std::string Export(CReportExporter& exporter, const std::string& name) {
    exporter.SetTargetPath(dir / name);
    exporter.SetColumnMask(kAllReportColumns);
    EXPECT_TRUE(exporter.Run()) << exporter.GetErrorText();
    return ReadBytes(dir / name).value_or("");
  }
  TempDir dir;
};

TEST_F(HostileNamesTest, XmlParsesWithOneRecordPerFileAndTheNamesAsText) {
  CXmlReportExporter exporter;
  const std::string xml = Export(exporter, "r.xml");
  EXPECT_TRUE(AllLinesEndInCrLf(xml));
  EXPECT_TRUE(IsValidUtf8(xml));

  QXmlStreamReader reader(QByteArray::fromStdString(xml));
  int duplicates = 0;
  std::vector<std::string> names, folders, hashes, owners;
  std::string scanPath;
  while (!reader.atEnd()) {
    // readElementText consumes up to the element's end, so each text field is read once per start
    // element.
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    const QString element = reader.name().toString();
    if (element == "Duplicate") ++duplicates;
    if (element == "FileName") names.push_back(reader.readElementText().toStdString());
    if (element == "Folder") folders.push_back(reader.readElementText().toStdString());
    if (element == "FileHash") hashes.push_back(reader.readElementText().toStdString());
    if (element == "Owner") owners.push_back(reader.readElementText().toStdString());
    if (element == "ScanPath") scanPath = reader.readElementText().toStdString();
  }
  // Any parse error, such as markup forged by a name, would stop the reader here.
  ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  // One Duplicate per file proves that the CDATA-ending name opened no extra record.
  ASSERT_EQ(duplicates, static_cast<int>(HostileNames().size()));
  ASSERT_EQ(names.size(), HostileNames().size());
  for (size_t i = 0; i < HostileNames().size(); ++i) {
    EXPECT_EQ(names[i], HostileNames()[i].asText);
    EXPECT_EQ(folders[i], "/h/" + HostileNames()[i].asText);
    EXPECT_EQ(hashes[i], HostileNames()[i].asText);
    EXPECT_EQ(owners[i], HostileNames()[i].asText);
  }
  // The scan path reads back exactly, so its markup characters were escaped as text.
  EXPECT_EQ(scanPath, "/h/<b>]]>&\"");
}

// Undoes the escaping of the HTML report's cells.
std::string Unescape(std::string text) {
  const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},   {"&gt;", ">"},    {"&quot;", "\""},
                                                          {"&#13;", "\r"}, {"&#10;", "\n"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities) {
    for (size_t pos = text.find(entity); pos != std::string::npos; pos = text.find(entity, pos + 1))
      text.replace(pos, std::strlen(entity), character);
  }
  return text;
}

TEST_F(HostileNamesTest, HtmlHoldsNoForeignMarkupAndEveryCellReadsBack) {
  CHtmlReportExporter exporter;
  exporter.SetStyleSheetSource("/nonexistent/style.css");
  const std::string html = Export(exporter, "r.html");
  EXPECT_TRUE(AllLinesEndInCrLf(html));
  EXPECT_TRUE(IsValidUtf8(html));

  // Every tag in the page is one the writer itself puts out.
  const std::set<std::string> known = {"!DOCTYPE", "html", "head", "meta", "title", "link", "body", "h1",  "h2", "h3",
                                       "h5",       "b",    "table", "tr",  "th",    "td",   "br",   "wbr", "a"};
  // Each '<' in the page must open a tag from the known set. An unescaped name would bring its own
  // "script" tag here.
  for (size_t pos = html.find('<'); pos != std::string::npos; pos = html.find('<', pos + 1)) {
    size_t start = pos + 1;
    // A closing tag is checked by the name after its '/'.
    if (html[start] == '/') ++start;
    // The tag name ends at the first space or '>'.
    const size_t end = html.find_first_of(" >", start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_TRUE(known.count(html.substr(start, end - start))) << "foreign tag at " << html.substr(pos, 40);
  }

  // The cells of each file row, in order: name, size, allocated, modified, hash, owner, type, folder.
  std::vector<std::vector<std::string>> rows = HtmlFileRows(html);
  for (std::vector<std::string>& cells : rows)
    for (std::string& cell : cells) cell = Unescape(cell);
  ASSERT_EQ(rows.size(), HostileNames().size());
  for (size_t i = 0; i < rows.size(); ++i) {
    // Each file row has eight cells. A stray cell split would change this count before the names
    // are compared.
    ASSERT_EQ(rows[i].size(), 8u);
    EXPECT_EQ(rows[i][0], HostileNames()[i].asText);
    EXPECT_EQ(rows[i][4], HostileNames()[i].asText);
    EXPECT_EQ(rows[i][5], HostileNames()[i].asText);
    EXPECT_EQ(rows[i][7], "/h/" + HostileNames()[i].asText);
  }
  // The scan path row: the writer adds "<wbr>" after each "/" and escapes the rest, including the
  // "]]>" as "]]&gt;".
  EXPECT_NE(html.find("<tr><td class=\"path\">/<wbr>h/<wbr>&lt;b&gt;]]&gt;&amp;&quot;</td></tr>"), std::string::npos);
}

TEST_F(HostileNamesTest, CsvReadsBackWithOneRecordPerFileAndTheNamesAsTheyAre) {
  CCsvReportExporter exporter;
  const std::string csv = Export(exporter, "r.csv");
  const auto records = ReadCsv(csv);
  ASSERT_TRUE(records.has_value());
  // The header plus one record per file: the LF and CRLF in names stayed inside quoted fields.
  ASSERT_EQ(records->size(), HostileNames().size() + 1);
  for (size_t i = 0; i < HostileNames().size(); ++i) {
    const std::vector<std::string>& record = (*records)[i + 1];
    ASSERT_EQ(record.size(), 10u);
    const std::string& expected = HostileNames()[i].raw;
    // The CSV keeps raw bytes, invalid sequences included, so the expected value is raw and not
    // asText.
    EXPECT_EQ(record[0], expected);
    EXPECT_EQ(record[6], expected);
    EXPECT_EQ(record[7], expected);
    // The folder column holds "/h/" followed by the same raw bytes.
    EXPECT_EQ(record[9], "/h/" + expected);
  }
}

}  // namespace
