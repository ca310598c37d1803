// The one stand-in for the program's dialogs in tests: it records every message box and answers from a script.
#pragma once

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPageLayout>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "ui/DialogPrompts.h"
#include "ui/UserPrompts.h"

/**
 * Installed in place of the real dialogs for its lifetime (the ones it replaced come back after). A box
 * with OK alone is answered OK; any other box takes the next scripted answer, else `unscripted`; with
 * neither, the question fails the test and is answered Cancel. The file choosers answer `savePath` and
 * `openPath`, the folder chooser `folderPath`, the printer chooser prints to the PDF file `printToFile` (or,
 * with `printToOfferedFile`, to the file the printer offers), the page set-up takes `pageLayout`, and a
 * preview chooses to print as the printer chooser does (the caller then prints). URLs handed to the desktop answer
 * `openSucceeds`, programs `startSucceeds`. Every choice offered is recorded. `whileShown` lets a test act while a box
 * is up, as something else happening meanwhile would.
 */
class CFakePrompts : public IUserPrompts {
 public:
  /** One box as it would have been shown. */
  struct Message {
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    Button defaultButton;
  };

  explicit CFakePrompts(Button unscriptedAnswer = QMessageBox::NoButton)
      : unscripted(unscriptedAnswer), m_replaced(CUserPrompts::Install(this)) {}
  ~CFakePrompts() override { CUserPrompts::Install(m_replaced); }
  CFakePrompts(const CFakePrompts&) = delete;
  CFakePrompts& operator=(const CFakePrompts&) = delete;

  Button ShowMessage(QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
                     QMessageBox::StandardButtons buttons, Button defaultButton) override {
    messages.push_back({icon, title, text, buttons, defaultButton});
    if (whileShown) whileShown(messages.back());
    if (buttons == QMessageBox::Ok) return QMessageBox::Ok;
    if (!answers.empty()) {
      const Button answer = answers.front();
      answers.pop_front();
      return answer;
    }
    if (unscripted != QMessageBox::NoButton) return unscripted;
    ADD_FAILURE() << "unexpected question: " << text.toStdString();
    return QMessageBox::Cancel;
  }
  QString AskSaveFileName(QWidget*, const QString&, const QString& path, const QString& filter, const QString& suffix,
                          bool confirmReplace) override {
    suggestedSavePaths.push_back(path);
    saveFilters.push_back(filter);
    saveSuffixes.push_back(suffix);
    saveConfirmsReplace.push_back(confirmReplace);
    return savePath;
  }
  QString AskOpenFileName(QWidget*, const QString&, const QString& path, const QString& filter) override {
    openStarts.push_back(path);
    openFilters.push_back(filter);
    return openPath;
  }
  QString AskFolder(QWidget*, const QString& title, const QString& start) override {
    folderTitles.push_back(title);
    folderStarts.push_back(start);
    return folderPath;
  }
  bool ChoosePrinter(QWidget*, QPrinter& printer) override {
    printersOffered.push_back(&printer);
    jobsOffered.push_back({printer.docName(), printer.outputFileName()});
    if (printToOfferedFile) return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    if (printToFile.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printToFile);
    return true;
  }
  bool SetUpPage(QWidget*, QPrinter& printer) override {
    pagePrinters.push_back(&printer);
    if (!pageLayout) return false;
    printer.setPageLayout(*pageLayout);
    return true;
  }
  bool PreviewPrint(QWidget* parent, QPrinter& printer, const PaintFn&) override {
    ++previews;
    return ChoosePrinter(parent, printer);
  }
  bool OpenUrl(const QUrl& url, FailureFn) override {
    opened.push_back(url);
    return openSucceeds;
  }
  bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingDir) override {
    started.push_back({program, arguments, workingDir});
    return startSucceeds;
  }

  /** The next question is answered with `button`. */
  void Answer(Button button) { answers.push_back(button); }
  /** The texts of the boxes shown, in order. */
  std::vector<QString> Texts() const {
    std::vector<QString> texts;
    for (const Message& message : messages) texts.push_back(message.text);
    return texts;
  }
  /** The text of the only box shown; empty when none or several were shown. */
  QString OnlyText() const { return messages.size() == 1 ? messages.front().text : QString(); }

  std::vector<Message> messages;  ///< every box shown, in order
  std::deque<Button> answers;     ///< answers to questions, in order
  Button unscripted;              ///< the answer to a question beyond the script; NoButton fails the test
  QString savePath;               ///< the answer of the save chooser (empty: cancelled)
  std::vector<QString> suggestedSavePaths;
  std::vector<QString> saveFilters;
  std::vector<QString> saveSuffixes;
  std::vector<bool> saveConfirmsReplace;  ///< whether each save chooser was to ask before replacing a file
  QString openPath;                       ///< the answer of the open chooser (empty: cancelled)
  std::vector<QString> openStarts;        ///< where each open chooser started
  std::vector<QString> openFilters;
  QString folderPath;                      ///< the answer of the folder chooser (empty: cancelled)
  std::vector<QString> folderTitles;       ///< the title of each folder chooser, in order
  std::vector<QString> folderStarts;       ///< where each folder chooser started
  QString printToFile;                     ///< the printer chooser's choice: a PDF file (empty: cancelled)
  bool printToOfferedFile = false;         ///< the printer chooser accepts the PDF file the printer offers
  std::vector<QPrinter*> printersOffered;  ///< the printer of every printer choice, in order
  /** A print job as the printer chooser was offered it. */
  struct Job {
    QString docName;
    QString outputFile;
  };
  std::vector<Job> jobsOffered;            ///< every job offered to the printer chooser, in order
  int previews = 0;                        ///< how many print previews were shown
  std::optional<QPageLayout> pageLayout;   ///< the page set-up's choice (none: cancelled)
  std::vector<QPrinter*> pagePrinters;     ///< the printer of every page set-up, in order
  std::vector<QUrl> opened;                ///< every URL handed to the desktop
  bool openSucceeds = true;                ///< false: the desktop's opener cannot be started
  /** A program as it would have been started. */
  struct Start {
    QString program;
    QStringList arguments;
    QString workingDir;
  };
  std::vector<Start> started;  ///< every program started
  bool startSucceeds = true;
  std::function<void(const Message&)> whileShown;  ///< runs while a box is shown, before it is answered

 private:
  IUserPrompts* m_replaced;
};

/** The scripted prompts with the program's own folder chooser, which the test then drives as a user would. */
class CRealFolderChooser : public CFakePrompts {
 public:
  QString AskFolder(QWidget* parent, const QString& title, const QString& start) override {
    return m_dialogs.AskFolder(parent, title, start);
  }

 private:
  CDialogPrompts m_dialogs;
};
