// The two file tests of the result manager: program or system file, and read-only file.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "engine/CancelToken.h"
#include "fileops/MarkedFile.h"

/**
 * True when the path lies in the operating system's own trees, or its name (with its extension) matches
 * one of the protected masks (case-insensitive). A path that cannot be examined counts as protected.
 */
bool IsProtectedFile(const std::string& path);

/** True when the owner has no write bit on the file; a path that cannot be examined counts as read-only. */
bool IsReadOnlyFile(const std::string& path);

/** Whether a list holds protected and read-only files. */
struct CProtectionFindings {
  bool anyProtected = false;
  bool anyReadOnly = false;
};

/**
 * The two tests over a list, with one look at each file, on at most `threads` threads of the shared pool; a test
 * not wanted is not made, and the pass ends once every wanted test has found a file. `stop`, when given, ends it
 * early (the findings are then incomplete); `done`, when given, counts the files looked at.
 */
CProtectionFindings FindProtectedFiles(const std::vector<CMarkedFile>& files, bool wantProtected, bool wantReadOnly,
                                       unsigned threads = 1, const CCancelToken* stop = nullptr,
                                       std::atomic<size_t>* done = nullptr);
