// The shell context menu: its commands in order and what each does to the files it was made for.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <string>
#include <vector>

#include "results/ShellContextMenu.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/TempDir.h"

namespace {

// Finds a menu's action by the verb stored in its data, or nullptr when no action carries it.
QAction* ActionOf(QMenu* menu, const QString& verb) {
  for (QAction* action : menu->actions())
    if (action->data().toString() == verb) return action;
  return nullptr;
}

TEST(ShellContextMenu, OffersTheCommandsInOrderWithOpenAsDefault) {
  CShellContextMenu shellMenu({"/x/a.txt"}, nullptr);
  QMenu* menu = shellMenu.GetMenu();
  QStringList verbs;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) verbs << action->data().toString();
  // Separators are skipped, so only the five commands are compared, in order.
  EXPECT_EQ(verbs, QStringList({"open", "explore", "prompt", "copy", "properties"}));
  ASSERT_NE(menu->defaultAction(), nullptr);
  EXPECT_EQ(menu->defaultAction()->data().toString(), "open");
  // A second GetMenu call returns the same menu rather than building another.
  EXPECT_EQ(shellMenu.GetMenu(), menu);

  // A menu made for no files has every action disabled and refuses to invoke open.
  CShellContextMenu empty({}, nullptr);
  for (QAction* action : empty.GetMenu()->actions()) EXPECT_FALSE(action->isEnabled());
  EXPECT_FALSE(empty.InvokeCommand("open"));
}

TEST(ShellContextMenu, ChosenCommandsActOnTheFilesAndKeepTheirVerb) {
  TempDir dir;
  CFakePrompts prompts;
  const std::string a = dir.WriteFile("sub/a.txt", "x");
  const std::string b = dir.WriteFile("b.txt", "x");
  CShellContextMenu shellMenu({a, b}, nullptr);
  QMenu* menu = shellMenu.GetMenu();

  // Open acts on each file, so two files give two opened URLs, with b second.
  ActionOf(menu, "open")->trigger();
  EXPECT_EQ(shellMenu.GetVerb(), "open");
  ASSERT_EQ(prompts.opened.size(), 2u);
  EXPECT_EQ(prompts.opened[1], QUrl::fromLocalFile(QString::fromStdString(b)));

  ActionOf(menu, "explore")->trigger();
  ASSERT_EQ(prompts.opened.size(), 3u);
  // Explore opens the first file's folder, with a trailing slash, and not the file itself.
  EXPECT_EQ(prompts.opened[2], QUrl::fromLocalFile(QString::fromStdString(dir / "sub/")));

  ActionOf(menu, "copy")->trigger();
  EXPECT_EQ(shellMenu.GetVerb(), "copy");
  // Copy puts each path on the clipboard followed by CRLF, the last one included.
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), a + "\r\n" + b + "\r\n");

  ActionOf(menu, "prompt")->trigger();
  ASSERT_EQ(prompts.started.size(), 1u);
  EXPECT_EQ(prompts.started[0].workingDir, QString::fromStdString(dir / "sub/"));

  // An unknown verb fails, leaves the last verb as prompt and shows no message.
  EXPECT_FALSE(shellMenu.InvokeCommand("delete"));
  EXPECT_EQ(shellMenu.GetVerb(), "prompt");
  EXPECT_TRUE(prompts.messages.empty());
}

}  // namespace
