// File actions and the properties pane on files whose paths are longer than the system's limit: each acts on
// the file through its folder, as it does on any other.
#include <gtest/gtest.h>

#include <limits.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QLineEdit>
#include <atomic>
#include <filesystem>
#include <map>

#include "fileops/ZipArchiveJob.h"
#include "fileops/ZipArchiveVerifier.h"
#include "platform/FileOwner.h"
#include "platform/FileTime.h"
#include "platform/RegularFile.h"
#include "results/DupResultMgrDlg.h"
#include "results/FileProperties.h"
#include "results/RenameFile.h"
#include "results/ResultColumns.h"
#include "results/ResultsModel.h"
#include "tests/fileops/FileOpsFixture.h"
#include "tests/support/DeepTree.h"
#include "tests/support/FakePrompts.h"

namespace {

/** The record a scan makes of a file at a path of any length. */
CDupFileInfo DeepRecord(const std::string& path) {
  // The record comes from a real stat of the path, so its size, modification time, device and
  // inode match the file on disk; on failure the path length is printed to show how far past the
  // limit it went.
  struct stat st {};
  EXPECT_EQ(StatPath(path, st, false), 0) << path.size();
  // The name is what follows the last slash and the folder is what precedes it, e.g.
  // "<deep>/deep.txt" gives "deep.txt" and "<deep>"; callers always pass a path ending in
  // "/deep.txt".
  const size_t slash = path.rfind('/');
  return CDupFileInfo(path.substr(slash + 1), path.substr(0, slash), st.st_size, TimeFromTimespec(st.st_mtim),
                      st.st_dev, st.st_ino);
}

// One group holds a shallow copy found by a scan, and a second group holds the deep file, added by
// hand because its record is built with DeepRecord.
class DeepPathActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is made PATH_MAX + 300 characters deep, so the full path of any file in it is
    // longer than the system limit.
    m_deep = MakeDeepFolder(m_dir.Path(), PATH_MAX + 300);
    WriteFileAt(m_deep, "deep.txt", "deep content");
    // The shallow copy has the same content; each test may touch only the deep file, and the
    // result manager test checks at its end that this copy is intact.
    m_shallow = m_dir.WriteFile("copy/deep.txt", "deep content");
    m_files = AddScannedGroup(m_list, {m_shallow});
    auto group = std::make_unique<CDupGroup>();
    group->AddFile(DeepRecord(m_deep + "/deep.txt"));
    // The deep file is pushed last, which is what DeepFile relies on.
    m_files.push_back(CMarkedFile::FromRecord(m_list.AppendGroup(std::move(group)).GetFiles()[0]));
  }
  void TearDown() override { m_list.Reset(); }

  const CMarkedFile& DeepFile() const { return m_files.back(); }

  TempDir m_dir;
  std::string m_deep;
  std::string m_shallow;
  CDupList m_list;
  std::vector<CMarkedFile> m_files;
};

// Both modes run in one test: move runs first and takes the file away, so each pass recreates the
// file if it is missing.
TEST_F(DeepPathActionsTest, DeleteAndMoveThroughTheResultManager) {
  struct Case {
    EResultMgrMode mode;
    const char* name;
  };
  for (const Case& c : {Case{EResultMgrMode::Move, "move"}, Case{EResultMgrMode::Delete, "delete"}}) {
    SCOPED_TRACE(c.name);
    if (!ExistsAt(DeepFile().path)) WriteFileAt(m_deep, "deep.txt", "deep content");
    // The record is rebuilt on each pass because a recreated file can have a new inode and time.
    const CMarkedFile file = CMarkedFile::FromRecord(DeepRecord(DeepFile().path));
    // The target is emptied first; otherwise the file left by the move pass would spoil the delete
    // pass's expectation of an empty read.
    std::filesystem::remove_all(m_dir / "target");
    std::filesystem::create_directories(m_dir / "target");
    // Every question the dialog asks is answered Yes.
    CFakePrompts prompts(QMessageBox::Yes);
    CDupResultMgrDlg dialog(c.mode, {file});
    dialog.MoveTargetEdit()->setText(QString::fromStdString(m_dir / "target"));
    dialog.RecycleCheck()->setChecked(false);
    dialog.OnGo();
    // No message may be an error; its text is printed if one is.
    for (const auto& entry : prompts.messages) EXPECT_NE(entry.icon, QMessageBox::Critical) << entry.text.toStdString();
    EXPECT_FALSE(ExistsAt(file.path));
    EXPECT_EQ(TempDir::ReadFile(m_dir / "target/deep.txt"), c.mode == EResultMgrMode::Move ? "deep content" : "");
  }
  EXPECT_EQ(TempDir::ReadFile(m_shallow), "deep content");
}

TEST_F(DeepPathActionsTest, RenameKeepsTheFileInItsFolder) {
  // A mutable reference to the deep record in the list, since RenameDupFile takes the record
  // itself.
  CDupFileInfo& record = m_list.GetGroups().back()->GetFiles()[0];
  const CRenameResult result = RenameDupFile(record, "renamed.txt");
  ASSERT_TRUE(result.renamed) << result.errorText;
  EXPECT_EQ(result.newPath, m_deep + "/renamed.txt");
  EXPECT_EQ(ReadFileAt(m_deep + "/renamed.txt"), "deep content");
  EXPECT_FALSE(ExistsAt(m_deep + "/deep.txt"));
}

TEST_F(DeepPathActionsTest, ZipReadsTheFileAndDeletesItAfterTheCheck) {
  const std::string zip = m_dir / "out.zip";
  // One archive entry and one deletion are expected, and the deep file must be gone afterwards.
  CZipArchiveJob job(zip, {DeepFile()}, true, false);
  // A fresh token that is never cancelled, so the job runs to the end.
  CCancelToken cancel;
  const CZipJobOutcome outcome = job.Run(cancel);
  ASSERT_TRUE(outcome.archiveWritten) << outcome.error;
  EXPECT_TRUE(outcome.failures.empty());
  EXPECT_EQ(outcome.entries, 1u);
  EXPECT_EQ(outcome.deleted, 1u);
  EXPECT_FALSE(ExistsAt(DeepFile().path));
}

TEST_F(DeepPathActionsTest, PropertiesShowTheFileAndAPurgeKeepsIt) {
  CFileProperties properties;
  // Load takes the full deep path, and the name shown is only its last part.
  ASSERT_TRUE(properties.Load(DeepFile().path));
  EXPECT_EQ(properties.GetFileNameText(), "deep.txt");
  EXPECT_FALSE(properties.GetSizeText().empty());
  EXPECT_TRUE(properties.HasAttributes());
  // The file exists: purging after an action elsewhere keeps its group.
  EXPECT_EQ(m_list.PurgeMissingFiles(), 0u);
}

TEST_F(DeepPathActionsTest, TheOwnerColumnNamesTheOwnerOfTheFile) {
  // The test made both files: they have one owner, which the shorter path shows.
  const std::string owner = GetFileOwnerText(m_shallow, false);
  // "unknown" is the text for an owner that cannot be read, so a real owner must be found for the
  // comparison below to mean anything.
  ASSERT_NE(owner, "unknown");
  CResultsModel model;
  model.LoadRecords(m_list, false);
  model.Populate();
  std::map<std::string, std::string> shown;
  for (int row = 0; row < model.rowCount(); ++row) {
    // Heading rows carry no file and are skipped.
    if (model.IsHeadingRow(row)) continue;
    shown[model.RecordAt(row)->GetFile()->GetFullPath()] =
        model.data(model.index(row, kColOwner)).toString().toStdString();
  }
  // Keying by full path checks both rows whatever their order in the model.
  EXPECT_EQ(shown, (std::map<std::string, std::string>{{m_shallow, owner}, {DeepFile().path, owner}}));
}

}  // namespace
