// A results view over a test duplicate list, with fake frame actions and a recording dialog runner.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "engine/GeneralSettings.h"
#include "engine/ProjectSettings.h"
#include "platform/FileUtil.h"
#include "results/IResultActions.h"
#include "results/PairhoundView.h"
#include "results/ResultColumns.h"
#include "settings/SizeDisplaySettings.h"
#include "tests/results/ResultsFixture.h"
#include "tests/support/FakePrompts.h"

/** Records what the view asks of the frame. */
class FakeResultActions : public IResultActions {
 public:
  void OpenFile(const std::string& path) override { calls.push_back("open " + path); }
  void ExploreFolder(const std::string& path) override { calls.push_back("explore " + path); }
  void ShowProperties(const std::string& path) override { calls.push_back("properties " + path); }
  void OpenCommandPrompt(const std::string& folder) override { calls.push_back("prompt " + folder); }
  bool RenameFile(CDupFileInfo& file) override {
    calls.push_back("rename " + file.GetFullPath());
    if (renameTo.empty()) return false;
    CDupFileInfo renamed(renameTo, file.GetSharedFolder(), file.GetSize(), file.GetLastWriteTime());
    renamed.SetGroup(file.GetGroup());
    file = renamed;
    return true;
  }
  bool RunResultManager(EResultMgrMode mode, std::vector<CMarkedFile> files) override {
    calls.push_back("manager " + std::to_string(static_cast<int>(mode)));
    managerPaths = PathsOf(files);
    return managerAnswer ? managerAnswer() : false;
  }
  void ShowFilterNotice() override { calls.push_back("filter notice"); }
  void ToggleFieldChooser() override { calls.push_back("field chooser"); }
  QString DocumentTitle() const override { return documentTitle; }

  std::vector<std::string> calls;
  std::vector<std::string> managerPaths;
  std::string renameTo;  ///< the new name the rename command gives (empty: the rename fails)
  std::function<bool()> managerAnswer;
  QString documentTitle = QStringLiteral("scan.gmr");  ///< the project's title the results print is named after
};

/**
 * Fresh settings, a list the test fills and a view over it whose dialogs go to `onDialog` and whose message
 * boxes go to `m_prompts`.
 */
class MarkingFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClusterSize(4096);
    CSizeDisplaySettings::GetInstance().SetFileSizeDisplayType(ESizeDisplay::Bytes);
    CProjectSettings::GetInstance().MatchOptions = CFileMatchOptions();
  }

  /** Makes the view (after the list is filled) and shows the list grouped by name. */
  CPairhoundView& MakeView() {
    m_view = std::make_unique<CPairhoundView>(nullptr, &m_list);
    m_view->resize(900, 500);
    m_view->SetResultActions(&m_actions);
    m_view->SetScanningQuery([this] { return m_scanning; });
    m_view->SetDialogRunner([this](QDialog& dialog) {
      dialogTitles.push_back(dialog.windowTitle().toStdString());
      return onDialog ? onDialog(dialog) : int(QDialog::Rejected);
    });
    m_view->Populate();
    return *m_view;
  }

  /** The marks of every file, group by group, in list order. */
  std::vector<std::vector<int>> Marks() const {
    std::vector<std::vector<int>> marks;
    for (const auto& group : m_list.GetGroups()) {
      marks.emplace_back();
      for (const CDupFileInfo& file : group->GetFiles()) marks.back().push_back(file.GetMark());
    }
    return marks;
  }

  void SetMarks(int value) {
    for (const auto& group : m_list.GetGroups())
      for (CDupFileInfo& file : group->GetFiles()) file.SetMark(value);
  }

  CFakePrompts m_prompts;
  CDupList m_list;
  FakeResultActions m_actions;
  bool m_scanning = false;
  std::unique_ptr<CPairhoundView> m_view;
  std::function<int(QDialog&)> onDialog;
  std::vector<std::string> dialogTitles;
};
