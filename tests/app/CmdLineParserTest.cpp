// Command-line grammar: each argument on its own, "-" options with ":" or "=" values, lone project file.
#include <gtest/gtest.h>

#include "app/CmdLineParser.h"

namespace {

using Options = CCmdLineParser::OptionMap;

// One row of the parse table: a label for reading failures, the arguments as main() would pass
// them after the program name, the option map expected from them and the expected file to open
// (empty when no lone argument is taken).
struct ParseCase {
  const char* label;
  std::vector<std::string> args;
  Options options;
  std::string fileToOpen;
};

// Value-parameterised suite; GivesOptionsAndTheFileToOpen runs once for each ParseCase listed in
// the Table instantiation below.
class CmdLineParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CmdLineParse, GivesOptionsAndTheFileToOpen) {
  const ParseCase& c = GetParam();
  // Each case builds a fresh parser, so no case can see options left by another.
  CCmdLineParser parser(c.args);
  EXPECT_EQ(parser.GetOptions(), c.options);
  EXPECT_EQ(parser.GetFileToOpen(), c.fileToOpen);
}

// Cases are named Case0, Case1 and so on by index, because gtest names allow only letters, digits
// and underscores and the labels hold spaces. Traced examples: after "--", "-exit" is taken as a
// lone argument and becomes the file, and "p.gmr" is ignored because the first lone argument wins.
// In the last case the empty arguments become neither an option nor the file, so "旧工程.gmr" is the
// file.
INSTANTIATE_TEST_SUITE_P(
    Table, CmdLineParse,
    ::testing::Values(
        ParseCase{"unattended",
                  {"-project:/a/b.gmr", "-html:/x y/r.html", "-exit"},
                  {{"project", "/a/b.gmr"}, {"html", "/x y/r.html"}, {"exit", ""}},
                  {}},
        ParseCase{"equals", {"-csv=/r/out.csv", "-date"}, {{"csv", "/r/out.csv"}, {"date", ""}}, {}},
        ParseCase{
            "first separator wins", {"-html:/a=b:c.html", "-xml=d:e"}, {{"html", "/a=b:c.html"}, {"xml", "d:e"}}, {}},
        ParseCase{"capitals folded", {"-Project:/P.gmr", "-EXIT"}, {{"project", "/P.gmr"}, {"exit", ""}}, {}},
        ParseCase{"slash is a path", {"/home/u/exit", "/date"}, {}, "/home/u/exit"},
        ParseCase{"hyphen inside a word", {"/home/my-html:x/p.gmr", "a-exit"}, {}, "/home/my-html:x/p.gmr"},
        ParseCase{"value after a blank argument stays lone", {"-project", "/p.gmr"}, {{"project", ""}}, "/p.gmr"},
        ParseCase{"first occurrence wins", {"-csv:a", "-csv:b", "-CSV:c"}, {{"csv", "a"}}, {}},
        ParseCase{"empty names dropped", {"-", "-:", "-=x", "--:y"}, {}, {}},
        ParseCase{"quotes stripped",
                  {"-html:\"/r 1/a.html\"", "-xml:\"/open quote.xml"},
                  {{"html", "/r 1/a.html"}, {"xml", "/open quote.xml"}},
                  {}},
        ParseCase{"empty value", {"-html:", "-csv="}, {{"html", ""}, {"csv", ""}}, {}},
        ParseCase{"double dash option", {"--project:/p.gmr", "--exit"}, {{"project", "/p.gmr"}, {"exit", ""}}, {}},
        ParseCase{"double dash ends options", {"-date", "--", "-exit", "p.gmr"}, {{"date", ""}}, "-exit"},
        ParseCase{"utf-8 value and file",
                  {"-project:/数据/工程.gmr", "", "旧工程.gmr", ""},
                  {{"project", "/数据/工程.gmr"}},
                  "旧工程.gmr"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return "Case" + std::to_string(info.index); });

// Names are stored folded to lower case ("-Project" becomes "project"), and lookups fold the same
// way, so "PROJECT" and "Exit" still find their entries. An option given without a value exists
// with "" as its value, while HasValue stays false for it. An option that was never given yields
// nullptr and HasOption false.
TEST(CmdLineParser, LooksUpNamesWithoutRegardToCase) {
  CCmdLineParser parser({"-Project:/p.gmr", "-exit"});
  ASSERT_NE(parser.GetOptionValue("PROJECT"), nullptr);
  EXPECT_STREQ(parser.GetOptionValue("project"), "/p.gmr");
  EXPECT_TRUE(parser.HasOption("Exit"));
  EXPECT_FALSE(parser.HasValue("exit"));
  EXPECT_STREQ(parser.GetOptionValue("exit"), "");
  EXPECT_EQ(parser.GetOptionValue("html"), nullptr);
  EXPECT_FALSE(parser.HasOption("html"));
}

// Only the first argument that does not start with "-" counts. With {"a.gmr", "-date", "b.gmr"},
// "b.gmr" is ignored, and with no lone argument at all the result is empty.
TEST(CmdLineParser, FileToOpenIsFirstLoneArgument) {
  using Args = std::vector<std::string>;
  EXPECT_EQ(CCmdLineParser(Args{"-exit"}).GetFileToOpen(), "");
  EXPECT_EQ(CCmdLineParser(Args{"a.gmr", "-date", "b.gmr"}).GetFileToOpen(), "a.gmr");
}

}  // namespace
