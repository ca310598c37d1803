// The shell helpers hand the desktop exactly the file meant, never a name read as a URL or command.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTreeWidget>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FileSizeSignal.h"
#include "platform/PathText.h"
#include "platform/RegularFile.h"
#include "results/FilePropertiesDlg.h"
#include "results/FilePropertyViewWnd.h"
#include "results/ShellHelpers.h"
#include "tests/support/EventPump.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/TempDir.h"
#include "ui/DesktopLauncher.h"
#include "ui/DialogPrompts.h"

namespace {

class ShellHelpersTest : public ::testing::Test {
 protected:
  TempDir m_dir;
  CFakePrompts m_prompts;
};

// The names mix URL syntax (a scheme-like prefix, '?', '#', a percent escape), an option-like
// name, shell metacharacters, non-ASCII text and a newline. Each must still come out as a plain
// file URL with no query or fragment whose local file converts back to exactly the path written.
TEST_F(ShellHelpersTest, FileUrlsKeepEveryCharacterOfTheNameAsPartOfThePath) {
  const std::vector<std::string> names = {"plain.txt", "a b#c?d%20e.txt", "http:evil.com", "-rf", "$(reboot)`x`;|&.txt",
                                          "新建 文本.txt", "line\nbreak.txt", "%2e%2e", "?query", "#frag"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string path = m_dir.WriteFile(name, "x");
    // Cleared for each name, so that the size check counts only the URL handed over for this name.
    m_prompts.opened.clear();
    ASSERT_TRUE(ShellOpen(path));
    ASSERT_EQ(m_prompts.opened.size(), 1u);
    const QUrl& url = m_prompts.opened.front();
    EXPECT_EQ(url.scheme(), "file");
    EXPECT_FALSE(url.hasQuery());
    EXPECT_FALSE(url.hasFragment());
    // TextToPath turns the Qt text back into bytes, so this round trip compares byte for byte with
    // the path on disk.
    EXPECT_EQ(TextToPath(url.toLocalFile()), path);
  }
  // None of these names is an error, so no message box may have been recorded.
  EXPECT_TRUE(m_prompts.messages.empty());
}

// Relative, URL-like, stray-byte and empty paths each give an invalid QUrl rather than a URL that
// names something else.
TEST_F(ShellHelpersTest, PathsThatCannotBeHandedOverGiveNoUrl) {
  for (const std::string& path : {std::string("relative/file.txt"), std::string("http://example.com/x"),
                                  std::string("/tmp/bad\xff\xfe.txt"), std::string()}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(LocalFileUrl(path).isValid());
  }
}

// Three failures are each reported once, so the message count grows by one per step.
TEST_F(ShellHelpersTest, VanishedOrUnopenableFilesAreReportedNotOpened) {
  const std::string gone = m_dir / "gone.txt";
  EXPECT_FALSE(ShellOpen(gone));
  EXPECT_TRUE(m_prompts.opened.empty());
  ASSERT_EQ(m_prompts.messages.size(), 1u);
  // The first message names the missing path in full.
  EXPECT_TRUE(m_prompts.messages[0].text.contains(QString::fromStdString(gone)));

  // The file exists, but its name gives no URL, so nothing is handed over.
  const std::string bad = m_dir.WriteFile("bad\xff.txt", "x");
  EXPECT_FALSE(ShellOpen(bad));
  EXPECT_TRUE(m_prompts.opened.empty());
  EXPECT_EQ(m_prompts.messages.size(), 2u);

  // Here the handover itself is refused. The URL is still recorded, but ShellOpen returns false
  // and adds a message.
  m_prompts.openSucceeds = false;
  EXPECT_FALSE(ShellOpen(m_dir.WriteFile("ok.txt", "x")));
  EXPECT_EQ(m_prompts.opened.size(), 1u);
  EXPECT_EQ(m_prompts.messages.size(), 3u);
}

// ExploreFolderOf turns a file into its folder with a trailing slash, and a folder into itself
// with no slash. A vanished file whose folder still exists gives that folder.
TEST_F(ShellHelpersTest, FolderOfAFileIsItsFolderAndOfAFolderItself) {
  const std::string file = m_dir.WriteFile("sub/file.txt", "x");
  struct Case {
    std::string path;
    std::string folder;
  };
  // The second case has no trailing slash: a folder path is passed on as given.
  const std::vector<Case> cases = {{file, m_dir / "sub/"}, {m_dir / "sub", m_dir / "sub"},
                                   {m_dir / "sub/vanished.txt", m_dir / "sub/"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ExploreFolderOf(c.path), c.folder);
    m_prompts.opened.clear();
    ASSERT_TRUE(ShellExplore(c.path));
    ASSERT_EQ(m_prompts.opened.size(), 1u);
    // The URL handed over is the folder's own file URL, not the file's.
    EXPECT_EQ(m_prompts.opened[0], QUrl::fromLocalFile(QString::fromStdString(c.folder)));
  }
  // When the folder itself is missing, nothing is opened, and this test's only message is
  // recorded.
  EXPECT_FALSE(ShellExplore(m_dir / "no-folder/file.txt"));
  EXPECT_EQ(m_prompts.messages.size(), 1u);
}

// The file's name carries a semicolon and a removal command. It may reach the terminal only as a
// working directory, never as argument text. With TERMINAL unset the default program name is used;
// when set, its value is the program.
TEST_F(ShellHelpersTest, TerminalStartsInTheFilesFolderWithoutAShell) {
  const std::string file = m_dir.WriteFile("odd; rm -rf ~/x.txt", "x");
  unsetenv("TERMINAL");
  EXPECT_EQ(GetCommandInterpreter(), "x-terminal-emulator");
  ASSERT_TRUE(OpenCommandPrompt(file));
  setenv("TERMINAL", "my-term", 1);
  ASSERT_TRUE(OpenCommandPrompt(m_dir.Path()));
  unsetenv("TERMINAL");
  ASSERT_EQ(m_prompts.started.size(), 2u);
  EXPECT_EQ(m_prompts.started[0].program, "x-terminal-emulator");
  EXPECT_TRUE(m_prompts.started[0].arguments.isEmpty());
  // The working directory is the file's folder with its trailing slash, its odd text intact.
  EXPECT_EQ(m_prompts.started[0].workingDir, QString::fromStdString(m_dir / "odd; rm -rf ~/"));
  EXPECT_EQ(m_prompts.started[1].program, "my-term");
  EXPECT_EQ(m_prompts.started[1].workingDir, QString::fromStdString(m_dir.Path()));
  // A missing folder starts nothing: the started count stays at two and one message is added.
  EXPECT_FALSE(OpenCommandPrompt(m_dir / "none/x.txt"));
  EXPECT_EQ(m_prompts.started.size(), 2u);
  EXPECT_EQ(m_prompts.messages.size(), 1u);
}

TEST_F(ShellHelpersTest, CopiedStringsAreLinesEachEndedByCrLfAndEmptyOnesAreLeftOut) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // The empty string is left out; each remaining string is followed by CRLF.
  CopyStringsToClipboard({"/one/a.txt", "", "/two/新建 a.txt"});
  EXPECT_EQ(clipboard->text(), QStringLiteral("/one/a.txt\r\n/two/新建 a.txt\r\n"));
  // A single text gets the same CRLF ending.
  CopyTextToClipboard("/one/a.txt");
  EXPECT_EQ(clipboard->text(), QStringLiteral("/one/a.txt\r\n"));
}

TEST_F(ShellHelpersTest, PropertiesOpenADialogOrReportAVanishedFile) {
  EXPECT_FALSE(ShellProperties(m_dir / "gone.txt"));
  ASSERT_EQ(m_prompts.messages.size(), 1u);
  // A vanished file must leave no dialog among the top-level widgets.
  for (QWidget* widget : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<QDialog*>(widget), nullptr);

  const std::string file = m_dir.WriteFile("shown.txt", "x");
  ASSERT_TRUE(ShellProperties(file));
  CFilePropertiesDlg* dialog = nullptr;
  // The dialog is found by scanning every top-level widget; the last match wins.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* found = dynamic_cast<CFilePropertiesDlg*>(widget)) dialog = found;
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  // The dialog's pane shows the record of the very file asked for.
  EXPECT_EQ(dialog->Pane()->Record().GetFilePath(), file);
  // Deleted here so that later checks of the top-level widgets do not find it.
  delete dialog;
}

/** The program's own desktop opener; every message box is recorded, as the scripted prompts do. */
class CRealDesktopOpener : public CFakePrompts {
 public:
  // URLs and programs go through CDialogPrompts, the program's own opener, while messages are
  // recorded as in CFakePrompts.
  bool OpenUrl(const QUrl& url, FailureFn failed) override { return m_dialogs.OpenUrl(url, std::move(failed)); }
  bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingDir) override {
    return m_dialogs.StartProgram(program, arguments, workingDir);
  }

 private:
  CDialogPrompts m_dialogs;
};

/**
 * The desktop's own launcher with a desktop opener made by the test: an `xdg-open` first on PATH that writes
 * how many arguments it got and its first one beside itself, then ends with the status it was made with.
 */
class DesktopOpenerTest : public ::testing::Test {
 protected:
  // PATH is saved so each test can put its own opener first; TearDown restores it.
  void SetUp() override {
    const char* path = std::getenv("PATH");
    m_oldPath = path != nullptr ? path : "";
  }
  void TearDown() override { setenv("PATH", m_oldPath.c_str(), 1); }

  /** Puts an opener that ends with `status` first on PATH (a folder of its own each time). */
  void InstallOpener(int status) {
    // A new folder for each install, so the result files of one case are never read in the next.
    m_openerDir = std::make_unique<TempDir>();
    // The script writes its first argument, its descriptor limit, its SigIgn line and its argument
    // count into its own folder, then exits with `status`.
    const std::string script = m_openerDir->WriteFile(
        "xdg-open",
        "#!/bin/sh\nd=$(dirname \"$0\")\nprintf '%s' \"$1\" > \"$d/arg\"\nulimit -n > \"$d/limit\"\n"
        "grep '^SigIgn:' /proc/$$/status > \"$d/ignored\"\nprintf '%s' \"$#\" > \"$d/count\"\nexit " +
            std::to_string(status) + "\n");
    ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    // Prepended so it is found before any xdg-open already on PATH.
    setenv("PATH", (m_openerDir->Path() + ":" + m_oldPath).c_str(), 1);
  }
  /** What the opener was given: its number of arguments and its first one; the descriptor limit it had. */
  std::string Count() const { return TempDir::ReadFile(*m_openerDir / "count"); }
  std::string Argument() const { return TempDir::ReadFile(*m_openerDir / "arg"); }
  std::string Limit() const { return TempDir::ReadFile(*m_openerDir / "limit"); }
  /** True when the opener was started with SIGXFSZ ignored. */
  bool IgnoredFileSizeSignal() const { return IgnoresFileSizeSignal(TempDir::ReadFile(*m_openerDir / "ignored")); }

  /** True when a process's "SigIgn:" line of /proc/<pid>/status holds SIGXFSZ. */
  static bool IgnoresFileSizeSignal(const std::string& line) {
    // The line must begin with "SigIgn:"; otherwise the parse below would read the wrong text.
    EXPECT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
    // The rest of the line is a hexadecimal mask of ignored signals.
    const unsigned long long ignored = std::strtoull(line.c_str() + std::string("SigIgn:").size(), nullptr, 16);
    // Signal n is bit n−1 of the mask; for example, signal 1 is bit 0.
    return (ignored & (1ULL << (SIGXFSZ - 1))) != 0;
  }

  TempDir m_dir;
  CRealDesktopOpener m_prompts;
  // Kept until the next install, so Count, Argument and Limit read the files of the last opener.
  std::unique_ptr<TempDir> m_openerDir;
  std::string m_oldPath;
};

// ShellOpen and ShellExplore return true once the opener has started; its exit status arrives
// later. Status 0 must show nothing, and status 3 must show one critical message that names the
// path.
TEST_F(DesktopOpenerTest, TheOpenersFailureIsShownAndItsSuccessIsNot) {
  // Blanks, quotes, a semicolon and a command substitution: the opener gets the path whole, as one argument.
  const std::string folder = m_dir / "it's \"a\" dir; echo x";
  // Quotes, blanks, semicolons and a command substitution in both the folder and the name: the
  // count and argument files show whether the opener got them as one whole argument.
  const std::string file = m_dir.WriteFile("it's \"a\" dir; echo x/a b'c\"d;e $(touch y).txt", "x");
  struct Case {
    const char* what;
    bool explore;
    int status;
    std::string given;    ///< what the opener is given
    std::string message;  ///< the message shown; empty: none
  };
  // Explore cases hand over the file's folder with its trailing slash.
  const std::vector<Case> cases = {
      {"open, opened", false, 0, file, ""},
      {"open, no program", false, 3, file, "没有程序能打开此文件：\n" + file},
      {"explore, opened", true, 0, folder + "/", ""},
      {"explore, no method available", true, 3, folder + "/", "无法打开文件夹：\n" + folder + "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Messages from the previous case are cleared, so each case checks only its own.
    m_prompts.messages.clear();
    InstallOpener(c.status);
    EXPECT_TRUE(c.explore ? ShellExplore(file) : ShellOpen(file)) << "the desktop took it: the answer comes later";
    // Waits until no opener is running, so its files are written and any failure message has been
    // shown.
    ASSERT_TRUE(PumpUntil([] { return CDesktopLauncher::RunningOpeners() == 0; }));
    // Exactly one argument means the path was not split anywhere.
    EXPECT_EQ(Count(), "1");
    EXPECT_EQ(Argument(), c.given);
    if (c.message.empty()) {
      EXPECT_TRUE(m_prompts.messages.empty());
    } else {
      ASSERT_EQ(m_prompts.messages.size(), 1u);
      EXPECT_EQ(m_prompts.messages[0].text.toStdString(), c.message);
      EXPECT_EQ(m_prompts.messages[0].icon, QMessageBox::Critical);
    }
  }
}

// The program raises its own descriptor limit, but the children it starts must see the limit it
// began with, 256 here.
TEST_F(DesktopOpenerTest, OpenersAndProgramsGetTheDescriptorLimitThisProgramStartedWith) {
#ifdef __SANITIZE_THREAD__
  GTEST_SKIP() << "ThreadSanitizer cannot follow the fork a detached start makes inside QProcess's child: that "
                  "child never ends and holds the test's output open";
#endif
  // Restores the limit found at the start, however the test ends.
  struct LimitKeeper {
    rlimit saved{};
    LimitKeeper() { ::getrlimit(RLIMIT_NOFILE, &saved); }
    ~LimitKeeper() { ::setrlimit(RLIMIT_NOFILE, &saved); }
  } keeper;
  const rlimit saved = keeper.saved;
  // The raise is only visible when the hard limit is above 256.
  if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max <= 256) GTEST_SKIP() << "no room to raise the limit";
  // As at start-up: a limit below the hard one, raised for the scan.
  rlimit starting = saved;
  starting.rlim_cur = 256;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &starting), 0);
  RaiseDescriptorLimit();
  rlimit raised{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &raised), 0);
  // RaiseDescriptorLimit lifts the soft limit to the hard one.
  EXPECT_EQ(raised.rlim_cur, saved.rlim_max);

  InstallOpener(0);
  const std::string file = m_dir.WriteFile("a.txt", "x");
  EXPECT_TRUE(ShellOpen(file));
  EXPECT_TRUE(PumpUntil([] { return CDesktopLauncher::RunningOpeners() == 0; }));
  // The opener still reports 256, not the raised limit.
  EXPECT_EQ(Limit(), "256\n");

  // The terminal, started on its own (leading a session of its own): one that writes its process number and its
  // session's, then its limit, into the folder it starts in.
  const std::string terminal = m_openerDir->WriteFile("term",
                                                      "#!/bin/sh\nset -- $(cat /proc/$$/stat)\necho \"$1 $6\" > "
                                                      "session\nulimit -n > limit.part && mv limit.part limit\n");
  // The terminal script writes fields 1 and 6 of its stat line (process and session), then its
  // limit. The limit goes through a rename, so the file appears only when whole.
  ASSERT_EQ(::chmod(terminal.c_str(), 0755), 0);
  setenv("TERMINAL", terminal.c_str(), 1);
  const TempDir folder;
  EXPECT_TRUE(OpenCommandPrompt(folder.Path()));
  unsetenv("TERMINAL");
  const std::string written = folder / "limit";
  // Since the session file is written first, the limit file's appearance means both are complete.
  EXPECT_TRUE(PumpUntil([&] { return ::access(written.c_str(), F_OK) == 0; }));
  EXPECT_EQ(TempDir::ReadFile(written), "256\n");
  std::istringstream session(TempDir::ReadFile(folder / "session"));
  long process = 0;
  long leader = -1;
  session >> process >> leader;
  // A process whose id equals its session id leads that session.
  EXPECT_EQ(process, leader) << "the terminal leads a session of its own";

  // A terminal that cannot be started is told at once.
  const std::string missing = folder / "no-such-terminal";
  // A program that does not exist fails at once: false, with a message naming the path.
  setenv("TERMINAL", missing.c_str(), 1);
  m_prompts.messages.clear();
  EXPECT_FALSE(OpenCommandPrompt(folder.Path()));
  unsetenv("TERMINAL");
  ASSERT_EQ(m_prompts.messages.size(), 1u);
  EXPECT_EQ(m_prompts.messages[0].text.toStdString(), "无法启动终端程序：\n" + missing);
}

TEST_F(DesktopOpenerTest, OpenersAndProgramsMeetTheFileSizeLimitAsThisProgramStartedWith) {
  // As at start-up from a shell: SIGXFSZ as the shell leaves it, then ignored for the program's own writes.
  struct SignalKeeper {
    struct sigaction saved {};
    SignalKeeper() { ::sigaction(SIGXFSZ, nullptr, &saved); }
    ~SignalKeeper() { ::sigaction(SIGXFSZ, &saved, nullptr); }
  } keeper;
  ::signal(SIGXFSZ, SIG_DFL);
  // IgnoreFileSizeSignal sets SIGXFSZ to SIG_IGN for this process, as the next check confirms.
  IgnoreFileSizeSignal();
  struct sigaction own {};
  ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &own), 0);
  EXPECT_EQ(own.sa_handler, SIG_IGN);

  InstallOpener(0);
  const std::string file = m_dir.WriteFile("a.txt", "x");
  EXPECT_TRUE(ShellOpen(file));
  EXPECT_TRUE(PumpUntil([] { return CDesktopLauncher::RunningOpeners() == 0; }));
  // The opener does not inherit the ignored signal.
  EXPECT_FALSE(IgnoredFileSizeSignal());

  // The terminal, started on its own: one that writes the signals it ignores into the folder it starts in.
  const std::string terminal = m_openerDir->WriteFile(
      "term", "#!/bin/sh\ngrep '^SigIgn:' /proc/$$/status > ignored.part && mv ignored.part ignored\n");
  ASSERT_EQ(::chmod(terminal.c_str(), 0755), 0);
  setenv("TERMINAL", terminal.c_str(), 1);
  const TempDir folder;
  EXPECT_TRUE(OpenCommandPrompt(folder.Path()));
  unsetenv("TERMINAL");
  const std::string written = folder / "ignored";
  EXPECT_TRUE(PumpUntil([&] { return ::access(written.c_str(), F_OK) == 0; }));
  // Nor does the terminal.
  EXPECT_FALSE(IgnoresFileSizeSignal(TempDir::ReadFile(written)));
}

TEST_F(DesktopOpenerTest, TheTerminalIsLetGoAsItStartsSoTheProgramKeepsNothingForIt) {
  // A terminal that writes the process it is the child of into the folder it starts in, and ends.
  const TempDir bin;
  // Field 4 of the stat line is the parent process id.
  const std::string terminal = bin.WriteFile(
      "term", "#!/bin/sh\nset -- $(cat /proc/$$/stat)\necho \"$4\" > parent.part && mv parent.part parent\n");
  ASSERT_EQ(::chmod(terminal.c_str(), 0755), 0);
  setenv("TERMINAL", terminal.c_str(), 1);
  const TempDir folder;
  EXPECT_TRUE(OpenCommandPrompt(folder.Path()));
  unsetenv("TERMINAL");
  const std::string written = folder / "parent";
  ASSERT_TRUE(PumpUntil([&] { return ::access(written.c_str(), F_OK) == 0; }));
  // A parent other than this process shows the terminal was not kept as this program's child.
  EXPECT_NE(std::stol(TempDir::ReadFile(written)), static_cast<long>(::getpid()))
      << "the terminal is a child of the program, which keeps a process object waiting for it";
}

// With an empty PATH there is no opener at all. Both helpers fail at once, with no waiting, and
// each shows its message; the explore message names the folder with a trailing slash.
TEST_F(DesktopOpenerTest, WithoutAnOpenerOnPathTheFailureIsShownAtOnce) {
  const TempDir empty;
  setenv("PATH", empty.Path().c_str(), 1);
  const std::string file = m_dir.WriteFile("a.txt", "x");
  EXPECT_FALSE(ShellOpen(file));
  EXPECT_FALSE(ShellExplore(file));
  ASSERT_EQ(m_prompts.messages.size(), 2u);
  EXPECT_EQ(m_prompts.messages[0].text.toStdString(), "没有程序能打开此文件：\n" + file);
  EXPECT_EQ(m_prompts.messages[1].text.toStdString(), "无法打开文件夹：\n" + (m_dir.Path() + "/"));
}

// The grid's items: every row below a category.
std::vector<QTreeWidgetItem*> Items(const QTreeWidget& grid) {
  // Only second-level items are gathered; the top-level category rows are skipped.
  std::vector<QTreeWidgetItem*> items;
  for (int c = 0; c < grid.topLevelItemCount(); ++c)
    for (int i = 0; i < grid.topLevelItem(c)->childCount(); ++i) items.push_back(grid.topLevelItem(c)->child(i));
  return items;
}

TEST_F(ShellHelpersTest, PropertiesDialogShowsItsLabelsBesideTheValues) {
  const std::string file = m_dir.WriteFile("labelled.txt", "x");
  ASSERT_TRUE(ShellProperties(file));
  CFilePropertiesDlg* dialog = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* found = dynamic_cast<CFilePropertiesDlg*>(widget)) dialog = found;
  ASSERT_NE(dialog, nullptr);
  // Waits until the window is exposed, then pumps a little longer so the layout settles before
  // widths are read.
  ASSERT_TRUE(PumpUntil([dialog] { return dialog->windowHandle() != nullptr && dialog->windowHandle()->isExposed(); }));
  PumpFor(50);

  const QTreeWidget* grid = dialog->Pane()->Grid();
  ASSERT_TRUE(grid->isVisible());
  const int labels = grid->columnWidth(0);
  // The label column is about 35% of the viewport width, within one pixel.
  EXPECT_NEAR(labels, grid->viewport()->width() * 0.35, 1.0);
  const std::vector<QTreeWidgetItem*> items = Items(*grid);
  ASSERT_FALSE(items.empty());
  for (const QTreeWidgetItem* item : items) {
    // Each label is drawn whole in its column, indented under its category.
    const QRect cell = grid->visualItemRect(item);
    // The space a label needs is its category indentation plus its text's advance.
    const int needed = grid->indentation() + grid->fontMetrics().horizontalAdvance(item->text(0));
    EXPECT_GE(labels, needed) << item->text(0).toStdString();
    EXPECT_GT(cell.height(), 0) << item->text(0).toStdString();
  }
  delete dialog;
}

}  // namespace
