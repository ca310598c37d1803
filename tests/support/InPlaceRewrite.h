// Rewrites of a file in place that keep what the scan shows of it: the size and the last-write second.
#pragma once

#include <string>

/**
 * Writes `content` (as long as the file) over the file in place and sets its last-write time to the same second
 * with other nanoseconds, as a rewrite within the second the scan saw leaves it. Fails the test when the file
 * system does not keep the nanoseconds.
 */
void RewriteWithinTheSecond(const std::string& path, const std::string& content);

/**
 * Writes `content` (as long as the file) over the file in place and puts its last-write time back exactly, as a
 * tool that keeps the times does: only the change time tells, and it is written again until that has moved on.
 */
void RewriteWithTheOldTimePutBack(const std::string& path, const std::string& content);
