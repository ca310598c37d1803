// Help pages by context id: each id opens its own page, an unknown id opens the contents.
#include <gtest/gtest.h>

#include <QDir>
#include <set>
#include <QRegularExpression>
#include <QTextBrowser>

#include "app/HelpManager.h"
#include "platform/FileUtil.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestNames.h"

namespace {

// TearDown deletes whatever window the shared manager holds after each case, since ShowContext
// leaves its window open and the manager is one instance for the whole run.
class HelpContext : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override {
    if (CHelpWindow* window = CHelpManager::GetInstance().Window()) delete window;
  }
};

// Traces one id through the whole chain: PageOfContext gives a page name, that name under
// GetHelpFilePath must be an existing file, ResolveContext must answer exactly that path, and
// ShowContext must show it in a visible window.
TEST_P(HelpContext, OpensItsOwnPage) {
  const int id = GetParam();
  const std::string page = CHelpManager::PageOfContext(id);
  ASSERT_FALSE(page.empty());
  // The name is appended with no separator added, so either the help path or the page name must
  // carry it for the file check to pass.
  const std::string path = CHelpManager::GetHelpFilePath() + page;
  ASSERT_TRUE(CFileUtil::FileExists(path)) << path;
  EXPECT_EQ(CHelpManager::ResolveContext(id), path);

  CHelpManager::GetInstance().ShowContext(id);
  CHelpWindow* window = CHelpManager::GetInstance().Window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->CurrentPage(), path);
  // A non-empty title checks that the browser really loaded the page's contents, not only that the
  // window recorded its path.
  EXPECT_FALSE(window->Browser()->documentTitle().isEmpty());
}

// Each instance is named after its page through TestName, so a failure names the page;
// EveryContextHasADifferentPage checks that no two ids share a page.
INSTANTIATE_TEST_SUITE_P(Ids, HelpContext,
                         ::testing::Values(kHelpFilters, kHelpResultManager, kHelpExport, kHelpImportXml,
                                           kHelpFileTypeGroups),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return TestName(CHelpManager::PageOfContext(info.param));
                         });

class HelpManagerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (CHelpWindow* window = CHelpManager::GetInstance().Window()) delete window;
  }
  static std::string Contents() { return CHelpManager::GetHelpFilePath() + "index.html"; }
};

// Five ids go into a set, so a size of five means each id has a page of its own.
TEST_F(HelpManagerTest, EveryContextHasADifferentPage) {
  std::set<std::string> pages;
  for (int id : {kHelpFilters, kHelpResultManager, kHelpExport, kHelpImportXml, kHelpFileTypeGroups})
    pages.insert(CHelpManager::PageOfContext(id));
  EXPECT_EQ(pages.size(), 5u);
}

// PageOfContext has no page for this id, yet ShowContext must still open a window, showing
// index.html.
TEST_F(HelpManagerTest, UnknownIdFallsBackToContents) {
  EXPECT_EQ(CHelpManager::PageOfContext(61699), "");
  CHelpManager::GetInstance().ShowContext(61699);
  ASSERT_NE(CHelpManager::GetInstance().Window(), nullptr);
  EXPECT_EQ(CHelpManager::GetInstance().Window()->CurrentPage(), Contents());
}

// The expected title holds non-ASCII characters, so the page must be read as UTF-8 to match.
TEST_F(HelpManagerTest, ContentsPageShowsUtf8Title) {
  ASSERT_TRUE(CHelpManager::GetInstance().ShowContents());
  EXPECT_EQ(CHelpManager::GetInstance().Window()->Browser()->documentTitle(), QStringLiteral("Geminor 帮助：目录"));
}

// A second call must reuse the window the first one opened, keeping the same pointer.
TEST_F(HelpManagerTest, ReusesOneWindow) {
  CHelpManager::GetInstance().ShowContents();
  CHelpWindow* first = CHelpManager::GetInstance().Window();
  CHelpManager::GetInstance().ShowContext(kHelpExport);
  EXPECT_EQ(CHelpManager::GetInstance().Window(), first);
}

// The capture stops at the first quote or '#', so "page.html#part" is checked as "page.html" and a
// link of only "#part" gives no match; each target must exist relative to the help folder, and at
// least six pages (the five context pages and index.html) are expected.
TEST_F(HelpManagerTest, EveryLinkBetweenPagesLeadsToAPage) {
  const QDir help(QString::fromStdString(CHelpManager::GetHelpFilePath()));
  const QStringList pages = help.entryList({"*.html"}, QDir::Files);
  ASSERT_GE(pages.size(), 6);
  const QRegularExpression href(QStringLiteral("href=\"([^\"#]+)"));
  for (const QString& page : pages) {
    const std::string text = TempDir::ReadFile(help.filePath(page).toStdString());
    auto matches = href.globalMatch(QString::fromStdString(text));
    while (matches.hasNext()) {
      const QString target = matches.next().captured(1);
      EXPECT_TRUE(help.exists(target)) << page.toStdString() << " -> " << target.toStdString();
    }
  }
}

}  // namespace
