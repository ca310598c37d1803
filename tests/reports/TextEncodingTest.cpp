// The text encoders of the reports: XML CDATA, HTML and XML text, CSV fields.
#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include "reports/CsvField.h"
#include "reports/MarkupText.h"
#include "reports/XmlText.h"
#include "tests/support/TestNames.h"

namespace {

// The three UTF-8 bytes of U+FFFD, the replacement character that takes the place of control
// characters, noncharacters and invalid bytes.
const std::string kFffd = "\xEF\xBF\xBD";

// Wraps an encoded value in an element, parses it, and answers the text a reader gets back.
std::optional<QString> ReadBack(const std::string& encoded) {
  const std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><v>" + encoded + "</v>";
  QXmlStreamReader reader(QByteArray::fromStdString(document));
  QString text;
  // Adds up every run of characters, since one value may reach the reader in several pieces, such
  // as a "]]>" split over two CDATA sections or a line end written as a reference.
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isCharacters()) text += reader.text();
  }
  // A document the reader rejects gives nullopt, so the test fails showing the encoded text.
  if (reader.hasError()) return std::nullopt;
  return text;
}

struct XmlCase {
  std::string value;
  // Differs from `value` only where a byte or character cannot stand in XML and is replaced by
  // kFffd.
  std::string readBack;  ///< what a reader must get back
};

class XmlEncodingTest : public ::testing::TestWithParam<XmlCase> {};

TEST_P(XmlEncodingTest, CDataReadsBackAsTheRepairedValue) {
  std::string encoded;
  AppendXmlCData(encoded, GetParam().value);
  const auto text = ReadBack(encoded);
  ASSERT_TRUE(text.has_value()) << encoded;
  EXPECT_EQ(text->toStdString(), GetParam().readBack) << encoded;
  // No raw newline may appear: XML readers turn a raw CR or CRLF into LF, so only a character
  // reference keeps "\r\n" and "\r" as they were.
  EXPECT_EQ(encoded.find('\n'), std::string::npos);
}

TEST_P(XmlEncodingTest, ElementTextReadsBackAsTheRepairedValue) {
  std::string encoded;
  AppendMarkupText(encoded, GetParam().value);
  const auto text = ReadBack(encoded);
  ASSERT_TRUE(text.has_value()) << encoded;
  EXPECT_EQ(text->toStdString(), GetParam().readBack) << encoded;
}

// The cases cover "]]>" inside a value, including one built to close the element and open a forged
// record, line ends, a tab, C0 controls, the noncharacters U+FFFE and U+FFFF, an invalid byte, and
// valid Chinese text.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlEncodingTest,
    ::testing::Values(XmlCase{"", ""}, XmlCase{"a&b<c>.txt", "a&b<c>.txt"}, XmlCase{"say \"hi\"", "say \"hi\""},
                      XmlCase{"x]]>y", "x]]>y"}, XmlCase{"]]>]]>", "]]>]]>"}, XmlCase{"]]]>", "]]]>"},
                      XmlCase{"a]]", "a]]"},
                      XmlCase{"x]]></FileName><Duplicate><FileName><![CDATA[evil",
                              "x]]></FileName><Duplicate><FileName><![CDATA[evil"},
                      XmlCase{"line\nfeed\r\nand cr\r", "line\nfeed\r\nand cr\r"}, XmlCase{"tab\there", "tab\there"},
                      XmlCase{"ctl\x01\x1F.txt", "ctl" + kFffd + kFffd + ".txt"},
                      XmlCase{"nonchar\xEF\xBF\xBE\xEF\xBF\xBF", "nonchar" + kFffd + kFffd},
                      XmlCase{"bad\xFF.txt", "bad" + kFffd + ".txt"}, XmlCase{"文件.txt", "文件.txt"}),
    [](const ::testing::TestParamInfo<XmlCase>& info) { return IndexedTestName(info.index, info.param.value); });

struct MarkupCase {
  std::string value;
  std::string escaped;
};

class MarkupEncodingTest : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(MarkupEncodingTest, TextIsEscaped) {
  std::string out;
  AppendMarkupText(out, GetParam().value);
  EXPECT_EQ(out, GetParam().escaped);
}

// An ampersand is escaped even when it already starts an entity; a double quote is escaped while a
// single quote is kept; CR and LF become numeric references; a lead byte cut off at the end
// becomes kFffd; U+FFFD and U+FFFC are valid characters and pass unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupEncodingTest,
    ::testing::Values(MarkupCase{"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
                      MarkupCase{"a&amp;b", "a&amp;amp;b"}, MarkupCase{"say \"hi\" 'x'", "say &quot;hi&quot; 'x'"},
                      MarkupCase{"two\r\nlines", "two&#13;&#10;lines"}, MarkupCase{"ctl\x07", "ctl" + kFffd},
                      MarkupCase{"bad\xC3", "bad" + kFffd}, MarkupCase{"文件\t.txt", "文件\t.txt"},
                      MarkupCase{"nonchar\xEF\xBF\xBE\xEF\xBF\xBF<", "nonchar" + kFffd + kFffd + "&lt;"},
                      MarkupCase{"last\xEF\xBF\xBD\xEF\xBF\xBC", "last\xEF\xBF\xBD\xEF\xBF\xBC"}),
    [](const ::testing::TestParamInfo<MarkupCase>& info) { return IndexedTestName(info.index, info.param.value); });

struct CsvCase {
  std::string value;
  std::string field;
};

class CsvEncodingTest : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvEncodingTest, FieldIsQuotedWithQuotesDoubledAndEveryOtherByteAsItIs) {
  std::string out;
  AppendCsvField(out, GetParam().value);
  EXPECT_EQ(out, GetParam().field);
}

// Every field is quoted, so the empty one becomes two quotes. Quotes are doubled: a single quote
// becomes four characters. Commas, line breaks, a leading '=' and invalid bytes are copied
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvEncodingTest,
    ::testing::Values(CsvCase{"", "\"\""}, CsvCase{"a,b", "\"a,b\""}, CsvCase{"a\"b", "\"a\"\"b\""},
                      CsvCase{"\"", "\"\"\"\""}, CsvCase{"a\r\nb", "\"a\r\nb\""}, CsvCase{"=1+1", "\"=1+1\""},
                      CsvCase{"bad\x80", "\"bad\x80\""}, CsvCase{"b\xFF\"\xFE", "\"b\xFF\"\"\xFE\""}),
    [](const ::testing::TestParamInfo<CsvCase>& info) { return IndexedTestName(info.index, info.param.value); });

}  // namespace
