// A program started where the environment names no language: Qt's own dialogs read in Chinese like the rest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/MainFrame.h"
#include "app/PairhoundApp.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/EnvironmentChange.h"
#include "tests/support/EventPump.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/TempDir.h"
#include "ui/DialogPrompts.h"

namespace {

/** The program's real file dialogs; every message box is recorded, as the scripted prompts do. */
class CRealFileDialogs : public CFakePrompts {
 public:
  QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                          const QString& filter) override {
    return m_dialogs.AskOpenFileName(parent, caption, folder, filter);
  }

 private:
  CDialogPrompts m_dialogs;
};

/** What the file dialog listed for the test's folder, read while it was shown. */
struct ShownEntries {
  QString nameHeader;
  QString folderKind;
  QString fileSize;
  QString fileDate;
};

QFileDialog* ShownFileDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog != nullptr && dialog->isVisible()) return dialog;
  return nullptr;
}

// Reads the dialog's entries for `folder` once its model has gathered them, then closes it.
void ReadAndClose(const QString& folder, ShownEntries& shown) {
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, folder, &shown, tries = 0]() mutable {
    QFileDialog* dialog = ShownFileDialog();
    auto* model = dialog != nullptr ? dialog->findChild<QFileSystemModel*>() : nullptr;
    if (model != nullptr) {
      const QModelIndex subfolder = model->index(folder + QStringLiteral("/子文件夹"));
      const QModelIndex file = model->index(folder + QStringLiteral("/三字节.txt"));
      shown.nameHeader = model->headerData(0, Qt::Horizontal).toString();
      shown.folderKind = subfolder.siblingAtColumn(2).data().toString();
      shown.fileSize = file.siblingAtColumn(1).data().toString();
      shown.fileDate = file.siblingAtColumn(3).data().toString();
    }
    const bool complete = !shown.folderKind.isEmpty() && !shown.fileSize.isEmpty() && !shown.fileDate.isEmpty();
    if (complete || ++tries * 50 > kPumpGuardMs) {
      if (dialog != nullptr) dialog->reject();
      poll->deleteLater();
    }
  });
  poll->start(50);
}

TEST(StartWithoutALanguage, TheFileDialogsListKindsSizesAndDatesInChinese) {
  CEnvironmentChange environment;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_TIME", "LC_NUMERIC", "LANG", "LANGUAGE"})
    environment.Unset(name);
  TempDir folder;
  const std::string file = folder.WriteFile("三字节.txt", "abc");
  std::filesystem::create_directory(folder / "子文件夹");

  CRealFileDialogs prompts;
  CArguments args({});
  CPairhoundApp app(args.Count(), args.Values());
  ASSERT_TRUE(app.InitInstance());
  // The environment is as it was, for the C library (numbers in reports, file names) and for programs started
  // later; only Qt took the program's language for the system's.
  EXPECT_EQ(std::getenv("LC_ALL"), nullptr);
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  char number[16];
  std::snprintf(number, sizeof number, "%.1f", 1.5);
  EXPECT_STREQ(number, "1.5");

  const QString folderText = QString::fromStdString(folder.Path());
  ShownEntries shown;
  ReadAndClose(folderText, shown);
  EXPECT_TRUE(CUserPrompts::AskOpenFileName(app.GetMainFrame(), QStringLiteral("打开工程"), folderText,
                                            QStringLiteral("所有文件 (*)"))
                  .isEmpty());

  EXPECT_EQ(shown.nameHeader.toStdString(), "名称");
  EXPECT_EQ(shown.folderKind.toStdString(), "文件夹");
  EXPECT_EQ(shown.fileSize.toStdString(), "3 字节");
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  const QDateTime modified = QFileInfo(QString::fromStdString(file)).lastModified();
  EXPECT_EQ(shown.fileDate.toStdString(), chinese.toString(modified, QLocale::ShortFormat).toStdString());
  EXPECT_TRUE(prompts.messages.empty());
}

}  // namespace
