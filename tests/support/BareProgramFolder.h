// Running a test in a program folder that lacks the files a build lays out beside the binary.
#pragma once

/**
 * For a test of what the program does when its folder lacks its read-only and seed files (a broken build or
 * installation). In the test program's own process it copies the test program alone into a new folder, runs
 * the current test again there, takes that run's outcome as the test's and answers true: the caller returns
 * at once. In that copy it answers false and the test goes on as written.
 */
bool RunFromBareProgramFolder();
