// The project document: new, open and save, the modified flag, the save prompt, and failures that change nothing.
#include <gtest/gtest.h>

#include "app/PairhoundDoc.h"
#include "engine/ProjectSettings.h"
#include "tests/app/FrameTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestNames.h"

namespace {

// Each test gets a fresh temporary folder, its own settings, pane counter, document and prompts,
// so counts, paths and flags start from zero every time.
class PairhoundDocTest : public ::testing::Test {
 protected:
  // Linking the panes before any test body lets every new, open and save be counted in
  // m_panes.loads and m_panes.saves.
  void SetUp() override { m_doc.SetPanes(&m_panes); }

  // A project file on disk scanning `folder`.
  std::string WriteProject(const std::string& name, const std::string& folder) {
    // A separate settings object writes the file, so the document's own settings stay untouched
    // until the file is opened.
    CProjectSettings project;
    project.ScanPaths.Add(folder, 1);
    project.Write(m_dir / name);
    return m_dir / name;
  }

  TempDir m_dir;
  CProjectSettings m_settings;
  CCountingPanes m_panes;
  // m_settings is declared before m_doc, so it is already constructed when the document takes it;
  // members are built in declaration order, and swapping the two lines would hand the document an
  // unbuilt object.
  CPairhoundDoc m_doc{m_settings};
  // Tests fill savePath and answers before a call, then read messages and suggestedSavePaths to
  // see what the document asked.
  CFakePrompts m_prompts;
};

// Every new project is shown in the panes, so that they show what a run scans; only the first, made as the program
// starts, does not count as changed.
TEST_F(PairhoundDocTest, EveryNewProjectFillsThePanesAndAllButTheFirstCountAsChanged) {
  // A left-over folder proves the new project starts from cleared settings rather than adding to
  // them.
  m_settings.ScanPaths.Add("/left/over", 1);
  ASSERT_TRUE(m_doc.OnNewDocument());
  EXPECT_EQ(m_panes.loads, 1);
  EXPECT_FALSE(m_doc.IsModified());
  EXPECT_FALSE(m_settings.ScanPaths.MatchesAny("/left/over"));

  ASSERT_TRUE(m_doc.OnNewDocument());
  EXPECT_EQ(m_panes.loads, 2);
  EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(PairhoundDocTest, SaveWritesThePanesIntoTheFileAndClearsTheFlag) {
  m_doc.SetModifiedFlag(true);
  m_settings.ScanPaths.Add("/data/photos", 1);
  // The document is untitled, so the save goes through the chooser, which answers with this path.
  m_prompts.savePath = QString::fromStdString(m_dir / "photos.gmr");
  int used = 0;
  QObject::connect(&m_doc, &CPairhoundDoc::fileUsed, [&used] { ++used; });

  ASSERT_TRUE(m_doc.DoFileSave());
  EXPECT_EQ(m_panes.saves, 1);
  EXPECT_FALSE(m_doc.IsModified());
  EXPECT_EQ(m_doc.GetPathName(), m_dir / "photos.gmr");
  EXPECT_EQ(m_doc.GetTitle(), QStringLiteral("photos.gmr"));
  EXPECT_EQ(used, 1);
  // Fresh settings read the file back, proving what the panes wrote reached the disk and not just
  // memory.
  CProjectSettings read;
  read.Read(m_dir / "photos.gmr");
  EXPECT_TRUE(read.ScanPaths.MatchesAny("/data/photos"));
}

TEST_F(PairhoundDocTest, SaveOfAnUntitledProjectCancelledAtTheChooserSavesNothing) {
  m_doc.SetModifiedFlag(true);
  // An empty answer stands for cancelling the chooser.
  m_prompts.savePath.clear();
  EXPECT_FALSE(m_doc.DoFileSave());
  ASSERT_EQ(m_prompts.suggestedSavePaths.size(), 1u);
  EXPECT_EQ(m_prompts.suggestedSavePaths[0], QStringLiteral("无标题.gmr"));
  EXPECT_TRUE(m_doc.IsModified());
  EXPECT_TRUE(m_doc.GetPathName().empty());
}

TEST_F(PairhoundDocTest, FailedSaveIsReportedAndKeepsTheFlagAndTheOldFile) {
  const std::string path = WriteProject("kept.gmr", "/old/folder");
  const std::string before = TempDir::ReadFile(path);
  ASSERT_TRUE(m_doc.OnOpenDocument(path));
  // The path name is set here, so a failed save can be checked against it afterwards.
  m_doc.SetPathName(path);
  m_settings.ScanPaths.Add("/new/folder", 1);
  m_doc.SetModifiedFlag(true);

  // The two targets fail differently: one lies under folders that do not exist, the other is the
  // temporary folder itself, a directory; each must give exactly one critical message and leave
  // the flag set.
  for (const std::string& target : {m_dir / "no/such/folder/p.gmr", m_dir.Path()}) {
    m_prompts.messages.clear();
    EXPECT_FALSE(m_doc.OnSaveDocument(target)) << target;
    EXPECT_TRUE(m_doc.IsModified()) << target;
    ASSERT_EQ(m_prompts.messages.size(), 1u) << target;
    EXPECT_EQ(m_prompts.messages.back().icon, QMessageBox::Critical);
  }
  EXPECT_EQ(m_doc.GetPathName(), path);
  // Byte-for-byte equality shows the failed saves never touched the file last written.
  EXPECT_EQ(TempDir::ReadFile(path), before);
}

TEST_F(PairhoundDocTest, BrokenProjectFileIsReportedAndChangesNothing) {
  m_settings.ScanPaths.Add("/open/project", 1);
  const char kBroken[] = "\0\x01\x02 not a project";
  // The length is passed explicitly so the string keeps its leading NUL and drops only the
  // terminator that sizeof counts.
  const std::string broken = m_dir.WriteFile("broken.gmr", std::string(kBroken, sizeof kBroken - 1));
  // A file with unreadable content and a file that does not exist must both be refused the same
  // way.
  for (const std::string& path : {broken, m_dir / "missing.gmr"}) {
    m_prompts.messages.clear();
    EXPECT_FALSE(m_doc.OnOpenDocument(path)) << path;
    ASSERT_EQ(m_prompts.messages.size(), 1u) << path;
    EXPECT_EQ(m_prompts.messages.back().icon, QMessageBox::Critical);
    EXPECT_EQ(m_settings.ScanPaths.GetSize(), 1u);
    EXPECT_TRUE(m_settings.ScanPaths.MatchesAny("/open/project"));
  }
  // Neither failed open may reload the panes.
  EXPECT_EQ(m_panes.loads, 0);
}

TEST_F(PairhoundDocTest, OpeningReadsTheFileAndFillsThePanes) {
  const std::string path = WriteProject("music.gmr", "/data/music");
  ASSERT_TRUE(m_doc.OnOpenDocument(path));
  EXPECT_EQ(m_panes.loads, 1);
  EXPECT_TRUE(m_settings.ScanPaths.MatchesAny("/data/music"));
}

// titled picks whether a path name is set, saveSucceeds picks a writable or unwritable target, and
// result and modifiedAfter are what SaveModified should return and leave.
struct PromptCase {
  const char* name;
  bool titled;
  QMessageBox::StandardButton answer;
  bool saveSucceeds;
  bool result;
  bool modifiedAfter;
};

class SavePrompt : public PairhoundDocTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(SavePrompt, AsksWithTheProjectsNameAndActsOnTheAnswer) {
  const PromptCase& c = GetParam();
  // The failing target lies in a folder that is never created, so the write is refused.
  const std::string target = c.saveSucceeds ? m_dir / "p.gmr" : m_dir / "missing/p.gmr";
  if (c.titled) m_doc.SetPathName(target);
  // Both paths use the same target: titled cases save to the path name, untitled ones to the
  // chooser's answer.
  m_prompts.savePath = QString::fromStdString(target);
  m_doc.SetModifiedFlag(true);
  m_prompts.answers.push_back(c.answer);

  EXPECT_EQ(m_doc.SaveModified(), c.result) << c.name;
  EXPECT_EQ(m_doc.IsModified(), c.modifiedAfter) << c.name;
  // The first message is the question; a failed save may add a report after it.
  ASSERT_FALSE(m_prompts.messages.empty());
  EXPECT_EQ(m_prompts.messages.front().text, c.titled ? QStringLiteral("当前工程已改变。立即保存改变到 p.gmr 吗？")
                                                      : QStringLiteral("当前工程未保存，立即保存工程吗？"))
      << c.name;
}

// For example, "untitled, no" expects true with the flag still set: the caller may go on, but
// nothing was saved.
INSTANTIATE_TEST_SUITE_P(
    Answers, SavePrompt,
    ::testing::Values(PromptCase{"untitled, yes, saved", false, QMessageBox::Yes, true, true, false},
                      PromptCase{"untitled, yes, save fails", false, QMessageBox::Yes, false, false, true},
                      PromptCase{"untitled, no", false, QMessageBox::No, true, true, true},
                      PromptCase{"untitled, cancel", false, QMessageBox::Cancel, true, false, true},
                      PromptCase{"titled, yes, saved", true, QMessageBox::Yes, true, true, false},
                      PromptCase{"titled, yes, save fails", true, QMessageBox::Yes, false, false, true},
                      PromptCase{"titled, cancel", true, QMessageBox::Cancel, true, false, true}),
    [](const ::testing::TestParamInfo<PromptCase>& info) { return TestName(info.param.name); });

// An unchanged project lets the caller go on without showing any question.
TEST_F(PairhoundDocTest, UnchangedProjectIsNotAskedAbout) {
  EXPECT_TRUE(m_doc.SaveModified());
  EXPECT_TRUE(m_prompts.messages.empty());
}

}  // namespace
