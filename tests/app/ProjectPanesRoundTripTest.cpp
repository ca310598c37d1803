// A hand-edited project opened in the window: the panes show it and write it back unchanged, so the window scans
// what the project holds once opened, as a run without the window does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/FrameFixture.h"
#include "tests/support/ProjectChecks.h"

namespace {

class ProjectPanesRoundTripTest : public CFrameFixture {};

TEST_F(ProjectPanesRoundTripTest, PanesWriteBackWhatAnOpenedProjectHolds) {
  const std::string dateRanges[] = {
      "DateMatchType=4\nFromTime=-99999999999999\nToTime=99999999999999\n",
      "DateMatchType=5\nFromTime=-9223372036854775808\nToTime=9223372036854775807\n",
      "DateMatchType=6\nFromTime=-5\nToTime=253402300799\n",
      "DateMatchType=4\nFromTime=-6000000000\nToTime=9223372036854775\n",
      "DateMatchType=9\nFromTime=9223372036854775807\nToTime=-1\n",
      "DateMatchType=2\nFromTime=9223372036854775807\nToTime=-1\n",
      "DateMatchType=65535\n",
  };
  const std::string others[] = {
      "SizeMatchType=5\nFileSizeKb=-5\n",
      "SizeMatchType=4\nFileSizeKb=-2147483648\n",
      "SizeMatchType=9\nFileSizeKb=-7\n",
      "SizeMatchType=-1\nFileSizeKb=99999999999\n",
      "SizeMatchType=2\nFileSizeKb=-5\n",
      "SearchSubFolders=7\nSkipZeroLengthFiles=-1\nSearchHiddenFilesFolders=2\nSearchSystemFolders=-4\n"
      "MasksCaseSensitive=65536\n",
      "SearchSubFolders=0\nSkipZeroLengthFiles=0\n",
      "SearchMask=*.txt;\xff\xfe*;\xe4\xb8\n",
      "SearchMask=" + std::string(40000, 'x') + "\n",
      // The last character that fits is the first half of a pair of UTF-16 units.
      "SearchMask=" + std::string(32766, 'x') + "\xf0\x9f\x98\x80;*.txt\n",
  };
  std::vector<std::string> projects;
  for (const std::string& filter : dateRanges) projects.push_back("[FilterCriteria]\n" + filter);
  for (const std::string& filter : others) projects.push_back("[FilterCriteria]\n" + filter);
  projects.push_back(
      "[ScanPaths]\nScanPath0=?1\nScanPath1=/a?2\nScanPath2=\nScanPath3= \nScanPath4=/b?-1\n"
      "[ExcludedPaths]\nScanPath0=?0\nScanPath1=/x?0\nScanPath2=?7\n");

  Doc().SetModifiedFlag(false);  // the fresh project of the start is dropped without a question
  for (size_t i = 0; i < projects.size(); ++i) {
    SCOPED_TRACE(projects[i].substr(0, 120));
    const std::string text = std::string("[General]\nVersion=1.0\n").append(projects[i]);
    const std::string path = m_dir.WriteFile(std::to_string(i) + ".gmr", text);
    ASSERT_NE(m_template->OpenDocumentFile(path), nullptr);
    const ProjectContents opened = ContentsOf(Settings());

    Frame().SavePanesToSettings();
    ExpectSameProject(Settings(), opened);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(TempDir::ReadFile(path), text) << "opening a project leaves its file as it is";
  }
}

}  // namespace
