// Running a test with an ordinary user's rights, also when the tests run as the super-user.
#pragma once

#include <string>

/**
 * For a test whose subject is a refusal of the file system (a folder that cannot be read, one that cannot be
 * written). Answers false in an ordinary user's process: the test goes on as written. In the super-user's
 * process, which no permission stops, it runs the current test again in a new process of this test program
 * as the unprivileged user 65534 (group 65534, no supplementary groups), takes that run's outcome as the
 * test's, and answers true: the caller returns at once. That run starts from a copy of the test program (and
 * of the program the end-to-end tests start, with its files) in a temporary folder the user can enter, and
 * makes its files in a folder of its own there, wherever the build lies. Where the rights cannot be dropped
 * (a super-user without the capability to change its user), the test is skipped with that reason.
 */
bool RunAsOrdinaryUser();

/**
 * The first folder for temporary files that the ordinary user can enter (the process's own, else /tmp, else
 * /var/tmp): where the super-user prepares what a test's run as that user (RunAsOrdinaryUser) is to find. Empty
 * when there is none.
 */
std::string OrdinaryUserTemporaryFolder();

/**
 * Makes the symbolic link `name` in the folder `folder`, pointing to `target`, in a child process that has dropped
 * to the rights of user 65534 (group 65534, no supplementary groups): the link belongs to that user, as if that user
 * had planted it. The folder is opened before the rights are dropped, so the user need only be allowed to write
 * into it, not to reach it. Only the super-user can do this: answers 0, or the errno of the failure (EPERM where
 * the rights cannot be dropped).
 */
int PlantLinkAsOrdinaryUser(const std::string& folder, const std::string& name, const std::string& target);
