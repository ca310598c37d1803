// The user-interface fonts the layout tests run under, each in a process whose fontconfig puts it first.
#include "tests/support/UiFonts.h"

#include <fcntl.h>
#include <linux/limits.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QFontInfo>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/support/TestNames.h"

extern char** environ;

namespace ui_fonts {
namespace {

// The family a process was started to draw with, and the file it marks when the test was reached under it.
constexpr const char* kFamilyVariable = "GEMINOR_TEST_UI_FONT";
constexpr const char* kReachedMark = "GEMINOR_TEST_UI_FONT_MARK";

/** `text` as the text of an XML element. */
std::string XmlText(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '&') {
      escaped += "&amp;";
    } else if (c == '<') {
      escaped += "&lt;";
    } else if (c == '>') {
      escaped += "&gt;";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

/** The test fonts as fontconfig lists them in `element`s, `family` first. */
std::string FamilyList(const std::string& family, const std::string& element) {
  std::string list = "<" + element + ">" + family + "</" + element + ">";
  for (const std::string& other : Families())
    if (other != family) list += "<" + element + ">" + other + "</" + element + ">";
  return list;
}

/**
 * A configuration that knows the system's fonts and nothing of the machine's settings: every generic family is
 * `family`, then the other test fonts, and a name fontconfig does not know falls back on them in that order. Text is
 * smoothed and lightly hinted, as a desktop draws it by default.
 */
std::string Configuration(const std::string& family, const std::string& cache) {
  std::string text =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
      "<fontconfig>\n"
      "  <dir>/usr/share/fonts</dir>\n"
      "  <dir>/usr/local/share/fonts</dir>\n"
      "  <cachedir>" +
      XmlText(cache) + "</cachedir>\n";
  for (const char* generic : {"sans-serif", "Sans Serif", "sans", "monospace"})
    text += "  <alias binding=\"same\"><family>" + std::string(generic) + "</family><prefer>" +
            FamilyList(family, "family") + "</prefer></alias>\n";
  text += "  <match target=\"pattern\"><edit name=\"family\" mode=\"append_last\">" + FamilyList(family, "string") +
          "</edit></match>\n"
          "  <match target=\"pattern\"><edit name=\"antialias\" mode=\"append\"><bool>true</bool></edit>"
          "<edit name=\"hinting\" mode=\"append\"><bool>true</bool></edit>"
          "<edit name=\"hintstyle\" mode=\"append\"><const>hintslight</const></edit></match>\n"
          "</fontconfig>\n";
  return text;
}

}  // namespace

const std::vector<std::string>& Families() {
  static const std::vector<std::string> families{"DejaVu Sans", "WenQuanYi Micro Hei", "Nimbus Sans"};
  return families;
}

std::string CaseName(const ::testing::TestParamInfo<std::string>& info) { return TestName(info.param); }

void ChooseForProcess(const std::string& folder) {
  const char* family = std::getenv(kFamilyVariable);
  if (family == nullptr || *family == '\0') return;
  const std::string file = folder + "/fonts.conf";
  std::ofstream(file) << Configuration(family, folder + "/fontconfig-cache");
  ::setenv("FONTCONFIG_FILE", file.c_str(), 1);
}

bool RunsUnder(const std::string& family) {
  const char* chosen = std::getenv(kFamilyVariable);
  if (chosen != nullptr && family == chosen) {
    const QString drawn = QFontInfo(QApplication::font()).family();
    if (!drawn.startsWith(QString::fromStdString(family))) {
      ADD_FAILURE() << "this process draws with " << drawn.toStdString() << " instead of " << family
                    << ": is the font installed? (scripts/install-deps installs it)";
      return false;
    }
    if (const char* mark = std::getenv(kReachedMark)) ::close(::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    return true;
  }
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  char program[PATH_MAX] = {};
  const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
  if (test == nullptr || length <= 0) {
    ADD_FAILURE() << "cannot name the test program to run again";
    return false;
  }
  char markTemplate[PATH_MAX] = {};
  const char* temporary = std::getenv("TMPDIR");
  std::snprintf(markTemplate, sizeof markTemplate, "%s/geminor-font-mark-XXXXXX",
                temporary != nullptr && *temporary != '\0' ? temporary : "/tmp");
  const int markFd = ::mkstemp(markTemplate);
  if (markFd < 0) {
    ADD_FAILURE() << "cannot make the file that tells the test was reached";
    return false;
  }
  ::close(markFd);
  ::unlink(markTemplate);
  const std::string mark = markTemplate;

  const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (text.rfind(std::string(kFamilyVariable) + "=", 0) != 0 && text.rfind(std::string(kReachedMark) + "=", 0) != 0)
      environment.push_back(text);
  }
  environment.push_back(std::string(kFamilyVariable) + "=" + family);
  environment.push_back(std::string(kReachedMark) + "=" + mark);
  std::vector<char*> argv{program, const_cast<char*>(filter.c_str()), nullptr};
  std::vector<char*> envp;
  for (std::string& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);

  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << "fork failed";
    return false;
  }
  if (child == 0) {
    // A run stopped from outside (a time limit) stops its child too.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
    ::execve(program, argv.data(), envp.data());
    ::_exit(127);
  }
  int status = 0;
  const bool ended = ::waitpid(child, &status, 0) == child && WIFEXITED(status);
  const bool reached = ::unlink(mark.c_str()) == 0;
  EXPECT_TRUE(ended) << "the run under " << family << " did not end normally";
  EXPECT_TRUE(ended && WEXITSTATUS(status) == 0) << "the test failed under " << family;
  EXPECT_TRUE(reached) << "the run under " << family << " did not reach the test";
  return false;
}

}  // namespace ui_fonts
