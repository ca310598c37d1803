// The main window as the program makes it at a start, on a new untitled project, for tests that drive the frame.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <memory>
#include <string>

#include "app/CommandIds.h"
#include "app/FrameContext.h"
#include "app/MainFrame.h"
#include "app/PairhoundDoc.h"
#include "app/ResetDocTemplate.h"
#include "engine/DupList.h"
#include "engine/FolderEnumThread.h"
#include "engine/ProjectSettings.h"
#include "engine/ScanErrorLog.h"
#include "results/PairhoundView.h"
#include "results/ResultsModel.h"
#include "tests/support/EventPump.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/TempDir.h"
#include "ui/UserPrompts.h"

/**
 * Empties the duplicate list and the scan log, starts the scan thread and makes the frame on a new project,
 * with the scripted prompts installed for the whole test. At the end a scan still running is let finish
 * (a paused one is resumed first), the unattended mode is switched off and the frame is closed.
 */
class CFrameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    CDupList::GetInstance().Reset();
    CScanErrorLog::GetInstance().Clear();
    ASSERT_TRUE(CFolderEnumThread::GetInstance().CreateThread());
    MakeFrame();
  }

  void TearDown() override {
    CUserPrompts::SetUnattended(false);
    CFolderEnumThread::GetInstance().PauseGate().Resume();
    PumpUntil([] { return !CFolderEnumThread::GetInstance().IsScanning(); });
    m_template.reset();
  }

  /** Makes the frame (again, replacing the one there was) on a new untitled project. */
  void MakeFrame() {
    m_template = std::make_unique<CResetDocTemplate>(Settings(), m_context);
    ASSERT_NE(m_template->OpenDocumentFile(std::string()), nullptr);
    m_template->OnFileNew();
  }

  static CProjectSettings& Settings() { return CProjectSettings::GetInstance(); }
  CMainFrame& Frame() const { return *m_template->GetFrame(); }
  CPairhoundDoc& Doc() const { return *m_template->GetDocument(); }
  QAction* Action(int id) const { return Frame().GetAction(id); }

  /** Writes three files below the test's folder, two of them duplicates by name and size; answers their folder. */
  std::string MakeTree() {
    m_dir.WriteFile("tree/a/x.txt", "hello\n");
    m_dir.WriteFile("tree/b/x.txt", "hello\n");
    m_dir.WriteFile("tree/c/y.txt", "other\n");
    return m_dir / "tree";
  }

  /** Makes `folder` the project's only scan path and shows it in the panes. */
  void ScanOnly(const std::string& folder) {
    Settings().SetDefaults();
    Settings().ScanPaths.Add(folder, 1);
    Frame().LoadPanesFromSettings();
  }

  /** Scans the tree of MakeTree from the frame and waits for the results view to show it. */
  void ScanTree() {
    ScanOnly(MakeTree());
    Action(ID_PROJECT_RUN)->trigger();
    ASSERT_TRUE(PumpUntil([this] { return Frame().IsCommandLineTimerActive(); }));
    ASSERT_TRUE(PumpUntil([this] { return Frame().ResultsView()->Model()->rowCount() > 0; }));
  }

  TempDir m_dir;
  CFakePrompts m_prompts;
  FrameContext m_context;
  std::unique_ptr<CResetDocTemplate> m_template;
};
