// Running a test in a program folder that lacks the files a build lays out beside the binary.
#pragma once

#include <functional>
#include <string>

/** Puts files into the folder of the test program's copy (its path given), before the copy runs. */
using ProgramFolderLayout = std::function<void(const std::string& folder)>;

/**
 * For a test of what the program does when its folder lacks its read-only and seed files, or holds broken ones
 * (a broken build or installation). In the test program's own process it copies the test program alone into
 * the folder `bin` of a new folder (so that the program's library folder beside it lies inside that folder
 * too), lets `layOut` put files beside the copy, runs the current test again there, takes that run's outcome as
 * the test's and answers true: the caller returns at once. The run keeps its temporary folders inside the new
 * folder, so that nothing is left behind whatever becomes of it. A run that does not end normally (a crash) fails
 * the test, and so does one that has not ended after two minutes (a hang), which is then killed. In that copy it
 * answers false and the test goes on as written.
 */
bool RunFromBareProgramFolder(const ProgramFolderLayout& layOut = {});
