// A report written by the export reads back into the same groups, whatever the names hold.
#include <gtest/gtest.h>

#include <QString>

#include "engine/FileTypeStats.h"
#include "engine/ScanErrorLog.h"
#include "reports/DuplicateTypeStats.h"
#include "tests/support/ImportTestSupport.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// Fixture for the round trip: a test fills m_written, exports it, reads the report back into
// m_imported through Import and compares the two lists field by field.
class XmlImportRoundTripTest : public ::testing::Test {
 protected:
  // The file-type statistics and the scan error log are process-wide, so they are cleared here;
  // the statistics test below expects exactly two extensions and would see entries left by an
  // earlier test otherwise.
  void SetUp() override {
    ResetReportEnvironment();
    CFileTypeStats::GetInstance().Clear();
    CScanErrorLog::GetInstance().Clear();
  }
  // Reads into m_imported and sends the reader's errors to errs.txt in the test's folder; the
  // round-trip test expects that file to stay empty.
  XmlImportOutcome Import(const std::string& path) { return ImportReport(m_imported, path, m_dir / "errs.txt"); }

  TempDir m_dir;
  CDupList m_written;
  CDupList m_imported;
};

// Names a Linux file may carry that a careless reader or writer would change.
const char* const kNames[] = {
    "x]]>y.txt", "]]>", "<x>.txt", "a&b.txt", "a&amp;b.txt", "q\"t'.txt", "line\nbreak.txt", "cr\r\nlf.txt",
    "\nleading-lf", "trailing-cr\r", " lead.txt", "trail .txt", "tab\tname", "文件.txt", "重复 副本 (2).doc",
};

TEST_F(XmlImportRoundTripTest, EveryFieldOfEveryFileReadsBackUnchanged) {
  // Every file gets its own, rising write time (1124700000, 1124700001, ...), so two records
  // swapped on the way would show up as a mismatch.
  int64_t time = 1124700000;
  for (const char* name : kNames) {
    // The name is also put into the folder, so each awkward character is tried in the folder field
    // as well.
    const std::string folder = std::string("/data/") + name + "/子文件夹";
    // Each of the 15 names gives one group of three: two full records and one with time -1 and an
    // empty hash and owner. That makes 15 groups and 45 files.
    AddModelGroup(m_written, {{name, folder, 1536, time++, "0A1B2C3D", "alice"},
                              {name, "/备份 <b>", 1536, time++, "0A1B2C3D", "bob"},
                              {std::string("copy of ") + name, "/x", 1536, -1, "", ""}});
  }
  const std::string report = m_dir / "report.xml";
  ASSERT_TRUE(WriteXmlReport(m_written, report));
  // The owners must come from the report, not from a new look-up.
  CDupFileInfo::SetOwnerLookup([](const std::string&) { return std::optional<std::string>(); });

  const XmlImportOutcome outcome = Import(report);

  ASSERT_EQ(outcome.status, EImportStatus::Completed) << outcome.errorText;
  ASSERT_EQ(outcome.groupCount, m_written.GetGroupCount());
  ASSERT_EQ(m_imported.GetGroupCount(), m_written.GetGroupCount());
  // Groups and files are compared by index, so the import must keep the export's order of groups
  // and of files within a group.
  for (size_t g = 0; g < m_written.GetGroupCount(); ++g) {
    const auto& expected = m_written.GetGroups()[g]->GetFiles();
    const auto& actual = m_imported.GetGroups()[g]->GetFiles();
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t f = 0; f < expected.size(); ++f) {
      SCOPED_TRACE(expected[f].GetFullPath());
      EXPECT_EQ(actual[f].GetName(), expected[f].GetName());
      EXPECT_EQ(actual[f].GetFolder(), expected[f].GetFolder());
      EXPECT_EQ(actual[f].GetSize(), expected[f].GetSize());
      EXPECT_EQ(actual[f].GetLastWriteTime(), expected[f].GetLastWriteTime());
      EXPECT_EQ(actual[f].HasContentHash(), expected[f].HasContentHash());
      EXPECT_EQ(actual[f].GetContentHash(), expected[f].GetContentHash());
      EXPECT_EQ(actual[f].GetOwner(), expected[f].GetOwner());
      // Each imported file must point back to the group object it was read into, not only carry
      // equal fields.
      EXPECT_EQ(actual[f].GetGroup(), m_imported.GetGroups()[g].get());
    }
  }
  // The list's own totals are checked too, so they must be rebuilt from the imported records.
  EXPECT_EQ(m_imported.GetDuplicateCount(), m_written.GetDuplicateCount());
  EXPECT_EQ(m_imported.GetTotalSize(), m_written.GetTotalSize());
  EXPECT_EQ(TempDir::ReadFile(m_dir / "errs.txt"), "");
}

TEST_F(XmlImportRoundTripTest, AReportWithoutTheHashColumnGivesRecordsWithoutAHash) {
  AddModelGroup(m_written, {{"a.txt", "/d", 5, 100, "0A1B2C3D", ""}, {"b.txt", "/d", 5, 100, "0A1B2C3D", ""}});
  const std::string report = m_dir / "report.xml";
  ASSERT_TRUE(WriteXmlReport(m_written, report, 0x01 | 0x02 | 0x40));

  ASSERT_EQ(Import(report).status, EImportStatus::Completed);

  ASSERT_EQ(m_imported.GetGroupCount(), 1u);
  for (const CDupFileInfo& file : m_imported.GetGroups()[0]->GetFiles()) {
    EXPECT_FALSE(file.HasContentHash());
    // Without a hash column, a record answers "unknown" for its hash while HasContentHash is
    // false; its size still reads back as 5.
    EXPECT_EQ(file.GetContentHash(), "unknown");
    EXPECT_EQ(file.GetSize(), 5);
  }
}

TEST_F(XmlImportRoundTripTest, EachImportedFileCountsOnceAsAFileAndOnceAsADuplicate) {
  // ".JPG" and ".jpg" both count under ".jpg" at the check below: 2 files of 100 bytes give 200,
  // and 3 files of 7 bytes give 21.
  AddModelGroup(m_written, {{"a.JPG", "/d", 100, 1, "", ""}, {"b.jpg", "/e", 100, 1, "", ""}});
  AddModelGroup(m_written, {{"c.txt", "/d", 7, 1, "", ""}, {"d.txt", "/e", 7, 1, "", ""}, {"e.txt", "/f", 7, 1, "", ""}});
  const std::string report = m_dir / "report.xml";
  ASSERT_TRUE(WriteXmlReport(m_written, report));

  ASSERT_EQ(Import(report).status, EImportStatus::Completed);
  CFileTypeStats& stats = CFileTypeStats::GetInstance();
  AddDuplicatesToFileTypeStats(m_imported, stats);

  struct Expected {
    const char* extension;
    int32_t files;
    int64_t size;
  };
  for (const Expected& e : {Expected{".jpg", 2, 200}, Expected{".txt", 3, 21}}) {
    const CFileTypeInfo* info = stats.Lookup(e.extension);
    ASSERT_NE(info, nullptr) << e.extension;
    EXPECT_EQ(info->GetFileCount(), e.files) << e.extension;
    // Every imported file is a duplicate, so the duplicate count and size equal the file count and
    // total size.
    EXPECT_EQ(info->GetDupCount(), e.files) << e.extension;
    EXPECT_EQ(info->GetTotalSize(), e.size) << e.extension;
    EXPECT_EQ(info->GetDupSize(), e.size) << e.extension;
  }
  // Only the two extensions are present, which relies on the clearing in SetUp.
  EXPECT_EQ(stats.GetCount(), 2u);
}

// Reports in other encodings (GBK from older versions, UTF-16) read into the same UTF-8 names.
struct EncodedReport {
  // Shown through SCOPED_TRACE, so a failure names the encoding.
  const char* label;
  // The whole file's bytes, written as they are.
  std::string bytes;
};

std::vector<EncodedReport> EncodedReports() {
  // The same two names, held as UTF-8 in body and as GBK bytes in gbkBody.
  const std::string body = GroupXml({DuplicateXml("文件.txt", "/重复"), DuplicateXml("文件 副本.txt", "/重复")});
  // "文件" is CE C4 BC FE in GBK, "重复" is D6 D8 B8 B4 and "副本" is B8 B1 B1 BE.
  const std::string gbkBody = GroupXml({DuplicateXml("\xCE\xC4\xBC\xFE.txt", "/\xD6\xD8\xB8\xB4"),
                                        DuplicateXml("\xCE\xC4\xBC\xFE \xB8\xB1\xB1\xBE.txt", "/\xD6\xD8\xB8\xB4")});
  const QString utf16Text = QString::fromStdString(ReportText(body, "UTF-16"));
  // The file starts with the byte-order mark FF FE, and each UTF-16 code unit follows as two
  // bytes, so size() * 2 bytes are appended.
  std::string utf16("\xFF\xFE", 2);
  utf16.append(reinterpret_cast<const char*>(utf16Text.utf16()), static_cast<size_t>(utf16Text.size()) * 2);
  return {
      {"GBK", ReportText(gbkBody, "GBK")},
      {"gb2312 label", ReportText(gbkBody, "gb2312")},
      {"UTF-8 with BOM", "\xEF\xBB\xBF" + ReportText(body)},
      {"UTF-16LE with BOM", utf16},
  };
}

TEST_F(XmlImportRoundTripTest, ReportsInOtherEncodingsReadIntoUtf8Names) {
  for (const EncodedReport& report : EncodedReports()) {
    SCOPED_TRACE(report.label);
    // The list is reset on each round; otherwise the groups of earlier encodings would add to the
    // count of one.
    m_imported.Reset();
    // Each round writes the same enc.xml again, replacing the previous encoding's bytes.
    const XmlImportOutcome outcome = Import(m_dir.WriteFile("enc.xml", report.bytes));
    ASSERT_EQ(outcome.status, EImportStatus::Completed) << outcome.errorText;
    ASSERT_EQ(m_imported.GetGroupCount(), 1u);
    const auto& files = m_imported.GetGroups()[0]->GetFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].GetName(), "文件.txt");
    EXPECT_EQ(files[1].GetName(), "文件 副本.txt");
    EXPECT_EQ(files[0].GetFolder(), "/重复");
  }
}

}  // namespace
