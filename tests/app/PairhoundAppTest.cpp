// The application's start-up offscreen: which project it opens, when it refuses to start, and its shut-down.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/PairhoundApp.h"
#include "app/PairhoundDoc.h"
#include "app/ResetDocTemplate.h"
#include "engine/FolderEnumThread.h"
#include "engine/ProjectSettings.h"
#include "platform/SessionFolders.h"
#include "platform/WinRegistry.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/FrameTestSupport.h"
#include "tests/support/EnvironmentChange.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace {

// Everything written to standard error while `run` runs.
std::string StandardErrorOf(const std::function<void()>& run) {
  const TempDir dir;
  const std::string path = dir / "stderr";
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ::dup2(file, STDERR_FILENO);
  ::close(file);
  run();
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  return TempDir::ReadFile(path);
}

class PairhoundAppTest : public ::testing::Test {
 protected:
  void SetUp() override { CWinRegistry().DeleteRegValue(HKEY_CURRENT_USER, kAppRegKey, CMainFrame::kLastDocName); }

  // Starts the application and lets the posted start-up commands run.
  bool Start(std::vector<std::string> args) {
    m_args = std::make_unique<CArguments>(std::move(args));
    m_app = std::make_unique<CPairhoundApp>(m_args->Count(), m_args->Values());
    const bool started = m_app->InitInstance();
    QCoreApplication::processEvents();
    return started;
  }

  CPairhoundDoc* Doc() const { return m_app->GetDocTemplate()->GetDocument(); }

  std::string WriteProject(const std::string& name) {
    CProjectSettings project;
    project.ScanPaths.Add(m_dir.Path(), 1);
    project.Write(m_dir / name);
    return m_dir / name;
  }

  TempDir m_dir;
  CFakePrompts m_prompts;
  std::unique_ptr<CArguments> m_args;
  std::unique_ptr<CPairhoundApp> m_app;
};

TEST_F(PairhoundAppTest, PlainStartGivesANewProjectThatAsksToBeSaved) {
  ASSERT_TRUE(Start({}));
  ASSERT_NE(Doc(), nullptr);
  EXPECT_TRUE(Doc()->GetPathName().empty());
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_TRUE(m_app->GetMainFrame()->isVisible());
  EXPECT_TRUE(CFolderEnumThread::GetInstance().IsRunning());
}

TEST_F(PairhoundAppTest, ProjectOptionWithoutAValueOpensNothing) {
  ASSERT_TRUE(Start({"-project"}));
  EXPECT_TRUE(Doc()->GetPathName().empty());
  EXPECT_FALSE(Doc()->IsModified());
  EXPECT_TRUE(m_app->GetCommandLine().HasProjectFlag());
  EXPECT_FALSE(CFolderEnumThread::GetInstance().IsScanning());
}

TEST_F(PairhoundAppTest, ReopensTheLastProject) {
  const std::string last = WriteProject("last.gmr");
  CWinRegistry().SetRegString(HKEY_CURRENT_USER, kAppRegKey, CMainFrame::kLastDocName, last);
  ASSERT_TRUE(Start({}));
  EXPECT_EQ(Doc()->GetPathName(), last);
  EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(PairhoundAppTest, LastProjectThatCannotBeReadGivesANewProject) {
  CWinRegistry().SetRegString(HKEY_CURRENT_USER, kAppRegKey, CMainFrame::kLastDocName,
                              m_dir.WriteFile("broken.gmr", std::string("\0\1broken", 8)));
  ASSERT_TRUE(Start({}));
  EXPECT_EQ(m_prompts.messages.size(), 1u);
  EXPECT_TRUE(Doc()->GetPathName().empty());
  EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(PairhoundAppTest, OpensTheFileNamedOnItsOwnWithoutScanning) {
  const std::string named = WriteProject("named.gmr");
  ASSERT_TRUE(Start({named}));
  EXPECT_EQ(Doc()->GetPathName(), named);
  EXPECT_FALSE(CFolderEnumThread::GetInstance().IsScanning());
}

TEST_F(PairhoundAppTest, RefusesToStartAndSaysWhy) {
  const std::vector<std::pair<std::vector<std::string>, int>> cases = {
      {{"-project:" + (m_dir / "missing.gmr")}, 3},
      {{"-project:" + m_dir.WriteFile("bad.gmr", std::string("\0\1", 2))}, 3},
      {{"-exit"}, 2},
      {{"-project:/p.gmr", "-unknown"}, 2},
  };
  for (const auto& [args, status] : cases) {
    EXPECT_FALSE(Start(args)) << args.front();
    EXPECT_EQ(m_app->GetStartupStatus(), status) << args.front();
    m_app.reset();
  }
}

TEST_F(PairhoundAppTest, AUserWithoutAHomeFolderIsToldOnceThatNothingIsStored) {
  if (RunAsOrdinaryUser()) return;
  CEnvironmentChange environment;
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "GEMINOR_CONFIG_DIR", "GEMINOR_HOME"})
    environment.Unset(name);
  if (!HomeFolder().empty()) GTEST_SKIP() << "this user has a home folder";
  bool started = false;
  const std::string errors = StandardErrorOf([&] { started = Start({}); });
  m_app.reset();
  EXPECT_TRUE(started);
  const std::string message =
      "geminor: 找不到用户的主文件夹（HOME 没有设置，用户数据库中也没有）：本次运行不保存设置，也不建立数据文件。\n";
  const size_t first = errors.find(message);
  EXPECT_NE(first, std::string::npos) << errors;
  EXPECT_EQ(errors.find(message, first + 1), std::string::npos) << errors;
}

TEST_F(PairhoundAppTest, ExitStopsTheScanThreadAndClosesTheFrame) {
  ASSERT_TRUE(Start({}));
  m_app->ExitInstance();
  EXPECT_FALSE(CFolderEnumThread::GetInstance().IsRunning());
  EXPECT_EQ(m_app->GetMainFrame(), nullptr);
}

}  // namespace
