// Test doubles for the shell: scripted message boxes and file choosers, and panes that count their calls.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <deque>
#include <vector>

#include "app/ProjectPanes.h"
#include "ui/UserPrompts.h"

/** Answers message boxes from a script and records what was shown; installed for its lifetime. */
class CScriptedPrompts : public CUserPrompts {
 public:
  CScriptedPrompts() { Install(this); }
  ~CScriptedPrompts() override { Install(nullptr); }
  CScriptedPrompts(const CScriptedPrompts&) = delete;
  CScriptedPrompts& operator=(const CScriptedPrompts&) = delete;

  Button Show(QWidget*, QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
              Button) override {
    shown.push_back(text);
    icons.push_back(icon);
    if (buttons == QMessageBox::Ok) return QMessageBox::Ok;
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << text.toStdString();
      return QMessageBox::Cancel;
    }
    const Button answer = answers.front();
    answers.pop_front();
    return answer;
  }
  QString AskSaveFileName(QWidget*, const QString&, const QString& suggested, const QString&, const QString&) override {
    suggestedSavePaths.push_back(suggested);
    return savePath;
  }
  QString AskOpenFileName(QWidget*, const QString&, const QString&, const QString&) override { return openPath; }
  bool OpenExternally(const QString& path) override {
    opened.push_back(path);
    return openSucceeds;
  }

  /** Forgets what was shown. */
  void ClearShown() {
    shown.clear();
    icons.clear();
  }

  std::deque<Button> answers;        ///< answers to questions, in order
  std::vector<QString> shown;        ///< every message and question shown
  std::vector<QMessageBox::Icon> icons;
  QString savePath;                  ///< the answer of the save chooser (empty: cancelled)
  std::vector<QString> suggestedSavePaths;
  QString openPath;                  ///< the answer of the open chooser
  std::vector<QString> opened;
  bool openSucceeds = true;
};

/** Panes that only count how often they were filled and read. */
class CCountingPanes : public IProjectPanes {
 public:
  void LoadPanesFromSettings() override { ++loads; }
  void SavePanesToSettings() override { ++saves; }
  int loads = 0;
  int saves = 0;
};
