// The chart picture as a file the user keeps: what its target may be, and the mode and owner of a saved picture.
#include <gtest/gtest.h>

#include <unistd.h>

#include "filetypes/FileTypesGraphViewCount.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/KeptFileChecks.h"

namespace {

class ChartPictureKeptTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    stats.AddFile("a.jpg", 300);
    stats.AddFile("b.jpg", 300);
    stats.AddDuplicate(".jpg", 300, 1);
    view.Refill();
  }

  /** Saves the chart as the save command does once the user chose `path`; a failure is the box shown. */
  KeptFileWriter Writer() {
    return [this](const std::string& path, std::string& error) {
      prompts.messages.clear();
      const bool saved = view.SaveImage(QString::fromStdString(path));
      error = prompts.messages.empty() ? std::string() : prompts.messages.front().text.toStdString();
      return saved;
    };
  }

  CFileTypeStats stats;
  CFakePrompts prompts;
  CFileTypesGraphViewCount view{nullptr, stats};
};

TEST_P(ChartPictureKeptTest, TargetsThatAreNotFilesAreRefusedWithoutBeingOpened) {
  ExpectNonRegularTargetsRefused(Writer(), GetParam());
}

TEST_P(ChartPictureKeptTest, NewPicturesFollowTheUmaskAndReplacedOnesKeepTheirMode) {
  ExpectModesOfNewAndReplacedFiles(Writer(), GetParam());
}

TEST_P(ChartPictureKeptTest, AFailedSaveLeavesTheEarlierPictureWholeAndNoTemporaryFile) {
  ExpectFailedWritesLeaveNothingBehind(Writer(), GetParam());
}

TEST_P(ChartPictureKeptTest, LinksAreFollowedOnlyWhereAllowed) {
  ExpectLinksFollowedOnlyWhereAllowed(Writer(), GetParam());
}

TEST_P(ChartPictureKeptTest, AReplacedPictureKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the super-user can give a file to another user";
  ExpectReplacedFileKeepsItsOwner(Writer(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Formats, ChartPictureKeptTest, ::testing::Values("chart.jpg", "chart.pdf"),
                         [](const auto& info) { return std::string(info.param).substr(6); });

}  // namespace
