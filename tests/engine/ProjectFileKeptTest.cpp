// The project file as a file the user keeps: what its target may be, and the mode and owner of a saved project.
#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/ProjectFileError.h"
#include "engine/ProjectSettings.h"
#include "tests/support/KeptFileChecks.h"

namespace {

bool SaveProject(const std::string& path, std::string& error) {
  CProjectSettings project;
  project.ScanPaths.Add("/home/u/photos", 1);
  try {
    project.Write(path);
    return true;
  } catch (const CProjectFileError& failure) {
    error = failure.what();
    return false;
  }
}

TEST(ProjectFileKept, TargetsThatAreNotFilesAreRefusedWithoutBeingOpened) {
  ExpectNonRegularTargetsRefused(SaveProject, "scan.gmr");
}

TEST(ProjectFileKept, NewProjectsFollowTheUmaskAndReplacedOnesKeepTheirMode) {
  ExpectModesOfNewAndReplacedFiles(SaveProject, "scan.gmr");
}

TEST(ProjectFileKept, AFailedSaveLeavesTheEarlierProjectWholeAndNoTemporaryFile) {
  ExpectFailedWritesLeaveNothingBehind(SaveProject, "scan.gmr");
}

TEST(ProjectFileKept, LinksAreFollowedOnlyWhereAllowed) {
  ExpectLinksFollowedOnlyWhereAllowed(SaveProject, "scan.gmr");
}

TEST(ProjectFileKept, AReplacedProjectKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the super-user can give a file to another user";
  ExpectReplacedFileKeepsItsOwner(SaveProject, "scan.gmr");
}

}  // namespace
