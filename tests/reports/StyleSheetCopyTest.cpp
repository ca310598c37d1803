// The HTML report's style sheet goes beside the report, never over a different file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include "platform/FileUtil.h"
#include "reports/HtmlReportExporter.h"
#include "reports/StyleSheetCopy.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// The template's exact bytes; each test compares against them to tell a fresh copy from a file
// that was already at the target.
const std::string kTemplate = "td.groupheader { font-weight: bold; }\n";

// Members initialise in declaration order, so `dir` exists before `source` is written into its
// template folder and before `out` is built from its path.
class StyleSheetCopyTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string source = dir.WriteFile("template/style.css", kTemplate);
  // The trailing slash lets `out + "style.css"` name the file inside the target folder.
  std::string out = dir.Path() + "/out/";
  void SetUp() override { dir.WriteFile("out/.keep", ""); }
};

TEST_F(StyleSheetCopyTest, MissingStyleSheetIsCopied) {
  EXPECT_EQ(CopyStyleSheetBeside(source, out), StyleSheetCopyResult::Copied);
  EXPECT_EQ(ReadBytes(out + "style.css"), kTemplate);
}

// A style sheet of other bytes at the target is never overwritten: the call answers KeptExisting
// and the user's file keeps its text.
TEST_F(StyleSheetCopyTest, ADifferentStyleSheetOfTheUserIsKept) {
  dir.WriteFile("out/style.css", "body { color: red; }");
  EXPECT_EQ(CopyStyleSheetBeside(source, out), StyleSheetCopyResult::KeptExisting);
  EXPECT_EQ(ReadBytes(out + "style.css"), "body { color: red; }");
}

// Equal bytes at the target count as AlreadyThere, not as a new copy.
TEST_F(StyleSheetCopyTest, TheSameStyleSheetIsLeftAsItIs) {
  dir.WriteFile("out/style.css", kTemplate);
  EXPECT_EQ(CopyStyleSheetBeside(source, out), StyleSheetCopyResult::AlreadyThere);
}

// When the report goes into the template's own folder, source and target are one file; the call
// must answer AlreadyThere and leave the template's bytes whole rather than copy it onto itself.
TEST_F(StyleSheetCopyTest, AReportInTheTemplateFolderLeavesTheTemplateWhole) {
  EXPECT_EQ(CopyStyleSheetBeside(source, dir.Path() + "/template/"), StyleSheetCopyResult::AlreadyThere);
  EXPECT_EQ(ReadBytes(source), kTemplate);
}

TEST_F(StyleSheetCopyTest, OnlyTheCopyItselfIsRemovedAgain) {
  // `made` receives the stat of the file the copy created; the two halves show that removal goes
  // by that file and not by the name, so a different file now called style.css stays, while the
  // copy renamed back is deleted.
  struct stat made {};
  ASSERT_EQ(CopyStyleSheetBeside(source, out, &made), StyleSheetCopyResult::Copied);
  // Another file took the name after the copy: it stays.
  ASSERT_EQ(::rename((out + "style.css").c_str(), (out + "copy.css").c_str()), 0);
  dir.WriteFile("out/style.css", "body { color: red; }");
  RemoveStyleSheetCopy(out, made);
  EXPECT_EQ(ReadBytes(out + "style.css"), "body { color: red; }");

  // The copy itself goes.
  ASSERT_EQ(::rename((out + "copy.css").c_str(), (out + "style.css").c_str()), 0);
  RemoveStyleSheetCopy(out, made);
  EXPECT_FALSE(ReadBytes(out + "style.css").has_value());
}

// A missing source answers SourceMissing and creates no style.css at the target.
TEST_F(StyleSheetCopyTest, MissingTemplateIsReportedAndNothingIsWritten) {
  EXPECT_EQ(CopyStyleSheetBeside(dir / "none.css", out), StyleSheetCopyResult::SourceMissing);
  EXPECT_FALSE(ReadBytes(out + "style.css").has_value());
}

// Run copies the program's own template beside r.html. With a missing template, Run still succeeds
// and only the result shows SourceMissing.
TEST_F(StyleSheetCopyTest, HtmlExportCopiesTheProgramsTemplateAndStandsWithoutOne) {
  ResetReportEnvironment();
  CHtmlReportExporter exporter;
  exporter.SetTargetPath(out + "r.html");
  ASSERT_TRUE(exporter.Run());
  EXPECT_EQ(exporter.GetStyleSheetResult(), StyleSheetCopyResult::Copied);
  EXPECT_EQ(ReadBytes(out + "style.css"), ReadBytes(CFileUtil::GetAppFilePath("template/style.css")));

  CHtmlReportExporter withoutTemplate;
  withoutTemplate.SetStyleSheetSource(dir / "none.css");
  withoutTemplate.SetTargetPath(dir / "r.html");
  EXPECT_TRUE(withoutTemplate.Run());
  EXPECT_EQ(withoutTemplate.GetStyleSheetResult(), StyleSheetCopyResult::SourceMissing);
}

}  // namespace

namespace {

/** The declarations of the rule whose selector list is exactly `selector`; empty when there is none. */
std::string RuleBody(const std::string& css, const std::string& selector) {
  for (size_t open = css.find('{'); open != std::string::npos; open = css.find('{', open + 1)) {
    const size_t start = css.rfind('}', open);
    std::string selectors = css.substr(start == std::string::npos ? 0 : start + 1, open - (start == std::string::npos ? 0 : start + 1));
    const size_t comment = selectors.rfind("*/");
    if (comment != std::string::npos) selectors.erase(0, comment + 2);
    selectors.erase(0, selectors.find_first_not_of(" \r\n\t"));
    selectors.erase(selectors.find_last_not_of(" \r\n\t") + 1);
    if (selectors == selector) return css.substr(open + 1, css.find('}', open) - open - 1);
  }
  return {};
}

}  // namespace

// No rule may use break-all; plain cells stay on one line and only td.path cells may break
// anywhere inside a word.
TEST(ShippedStyleSheetTest, OnlyNameAndPathCellsBreakInsideAWord) {
  const std::optional<std::string> css = ReadBytes(CFileUtil::GetAppFilePath("template/style.css"));
  ASSERT_TRUE(css.has_value());
  EXPECT_EQ(css->find("break-all"), std::string::npos);
  const std::string cells = RuleBody(*css, "td");
  ASSERT_FALSE(cells.empty());
  EXPECT_NE(cells.find("white-space: nowrap"), std::string::npos) << cells;
  const std::string paths = RuleBody(*css, "td.path");
  EXPECT_NE(paths.find("overflow-wrap: anywhere"), std::string::npos) << paths;
  EXPECT_NE(paths.find("white-space: normal"), std::string::npos) << paths;
}
