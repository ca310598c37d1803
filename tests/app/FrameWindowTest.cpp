// The main window as a user meets it: focus, the command states, panes, printing, customising and layout.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <memory>
#include <string>

#include "app/FilterMasksDlg.h"
#include "app/FilterTaskPanel.h"
#include "app/HistoryComboBox.h"
#include "app/MainFrame.h"
#include "app/PairhoundDoc.h"
#include "app/PaneFoldersArray.h"
#include "app/ResetDocTemplate.h"
#include "engine/DupList.h"
#include "engine/FolderEnumThread.h"
#include "engine/ProjectSettings.h"
#include "engine/ScanErrorLog.h"
#include "platform/WinRegistry.h"
#include "tests/app/FrameTestSupport.h"
#include "tests/engine/EventPump.h"
#include "tests/support/TempDir.h"

namespace {

class FrameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* section : {"CommandBars", "DockingPaneLayouts", "Settings", "ComboHistory"})
      CWinRegistry().DeleteRegKey(HKEY_CURRENT_USER, std::string(kAppRegKey) + "\\" + section);
    CDupList::GetInstance().Reset();
    CScanErrorLog::GetInstance().Clear();
    ASSERT_TRUE(CFolderEnumThread::GetInstance().CreateThread());
    MakeFrame();
  }

  void TearDown() override {
    PumpUntil([] { return !CFolderEnumThread::GetInstance().IsScanning(); });
    m_template.reset();
  }

  void MakeFrame() {
    m_template = std::make_unique<CResetDocTemplate>(Settings(), m_context);
    ASSERT_NE(m_template->OpenDocumentFile(std::string()), nullptr);
    m_template->OnFileNew();
  }

  // Shows the frame as the active window, so that the keyboard focus moves in it as it does for a user.
  void ShowActive() {
    Frame().ActivateFrame();
    QApplication::setActiveWindow(&Frame());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
  }

  static CProjectSettings& Settings() { return CProjectSettings::GetInstance(); }
  CMainFrame& Frame() const { return *m_template->GetFrame(); }
  CPairhoundDoc& Doc() const { return *m_template->GetDocument(); }
  QAction* Action(int id) const { return Frame().GetAction(id); }

  TempDir m_dir;
  CScriptedPrompts m_prompts;
  FrameContext m_context;
  std::unique_ptr<CResetDocTemplate> m_template;
};

TEST_F(FrameWindowTest, MasksTypedInThePaneJoinTheHistoryWhenTheFocusLeaves) {
  ShowActive();
  CHistoryComboBox* masks = Frame().FiltersPanel()->MasksPage()->MaskCombo();
  const int before = masks->count();
  masks->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(PumpUntil([masks] { return masks->hasFocus(); }));
  masks->lineEdit()->selectAll();
  QTest::keyClicks(masks->lineEdit(), QStringLiteral("*.abc;*.def"));
  EXPECT_EQ(masks->count(), before);

  Frame().ScanPathsPane()->List()->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(PumpUntil([masks] { return !masks->hasFocus(); }));
  ASSERT_GE(masks->count(), 1);
  EXPECT_EQ(masks->itemText(0), QStringLiteral("*.abc;*.def"));
  EXPECT_EQ(masks->currentText(), QStringLiteral("*.abc;*.def"));
  EXPECT_TRUE(Doc().IsModified());

  // Leaving again without a change adds nothing twice.
  masks->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(PumpUntil([masks] { return masks->hasFocus(); }));
  Frame().ScanPathsPane()->List()->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(PumpUntil([masks] { return !masks->hasFocus(); }));
  EXPECT_EQ(masks->Entries().count(QStringLiteral("*.abc;*.def")), 1);
}

}  // namespace
