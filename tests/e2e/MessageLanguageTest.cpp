// What the real program says on standard error when it cannot do what its command line asks: one message in
// the program's language, naming the file once, also where the environment names no language.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/e2e/ProgramRun.h"
#include "tests/support/MessageText.h"
#include "tests/support/TempDir.h"

namespace {

// The program's own lines on standard error ("geminor: <message>"), without the program's name.
std::vector<std::string> Messages(const std::string& errorText) {
  // Only lines that start with this prefix count as the program's messages, so any other
  // standard-error output is skipped.
  static const std::string kPrefix = "geminor: ";
  std::vector<std::string> messages;
  size_t start = 0;
  while (start < errorText.size()) {
    size_t end = errorText.find('\n', start);
    // A last line with no trailing newline still counts; afterwards start passes the text's end
    // and the loop stops.
    if (end == std::string::npos) end = errorText.size();
    const std::string line = errorText.substr(start, end - start);
    // rfind(kPrefix, 0) == 0 is a starts-with test: "geminor: 未知的选项 -bogus" yields "未知的选项 -bogus".
    if (line.rfind(kPrefix, 0) == 0) messages.push_back(line.substr(kPrefix.size()));
    start = end + 1;
  }
  return messages;
}

class MessageLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Unsets all four locale variables, so the environment names no language and the messages must
    // still come out in the program's own.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) m_run.UnsetEnv(name);
  }

  TempDir m_dir;
  // Must stay declared after m_dir, since members are built in declaration order and this one uses
  // m_dir.Path().
  CProgramRun m_run{m_dir.Path()};
};

TEST_F(MessageLanguageTest, AProjectThatCannotBeReadIsOneMessageThatNamesItOnce) {
  const std::string folder = m_dir / "folder.gmr";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  // The length is given because the text begins with a NUL; 3 control bytes plus " no project"
  // make 14.
  const std::string junk = m_dir.WriteFile("junk.gmr", std::string("\0\1\2 no project", 14));
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {{folder, "不是普通文件（文件夹）"}, {junk, "不是工程文件"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const ProgramResult result = m_run.Run({"-project:" + c.path, "-csv:" + (m_dir / "out.csv"), "-exit"});
    // An unreadable project exits with 3, while a bad command line exits with 2.
    EXPECT_EQ(result.exitStatus, 3);
    const std::vector<std::string> messages = Messages(result.errorText);
    ASSERT_EQ(messages.size(), 1u) << result.errorText;
    EXPECT_NE(messages[0].find(c.reason), std::string::npos) << messages[0];
    // The path must appear exactly once, neither left out nor repeated.
    EXPECT_EQ(Occurrences(messages[0], c.path), 1u) << messages[0];
    EXPECT_EQ(LatinWords(messages[0], {c.path}), "") << messages[0];
  }
}

TEST_F(MessageLanguageTest, ABadCommandLineIsToldInTheProgramsLanguage) {
  const struct {
    std::vector<std::string> args;
    const char* told;
  } cases[] = {
      {{"-bogus"}, "未知的选项 -bogus"},
      {{"-exit"}, "只能与 -project:<工程文件> 一起使用"},
      {{"-project", "p.gmr", "-exit"}, "需要一个工程文件"},
      {{"-project:p.gmr", "-csv"}, "报告选项需要一个文件"},
      {{"-project:p.gmr", "-csv:out.csv", "-exit:yes"}, "选项 -exit 不带值"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told);
    const ProgramResult result = m_run.Run(c.args);
    EXPECT_EQ(result.exitStatus, 2);
    const std::vector<std::string> messages = Messages(result.errorText);
    ASSERT_EQ(messages.size(), 1u) << result.errorText;
    EXPECT_NE(messages[0].find(c.told), std::string::npos) << messages[0];
    // Every case must also print exactly one message.
    EXPECT_EQ(LatinWords(messages[0]), "") << messages[0];
  }
}

}  // namespace
