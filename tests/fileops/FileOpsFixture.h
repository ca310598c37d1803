// Real files in temporary folders for the file-action tests.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/DupFileInfo.h"
#include "engine/DupGroup.h"
#include "engine/DupList.h"
#include "fileops/MarkedFile.h"
#include "platform/FileTime.h"
#include "tests/support/TempDir.h"

/** The duplicate record of an existing file, as a scan would make it. */
inline CDupFileInfo ScannedRecord(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  const size_t slash = path.rfind('/');
  return CDupFileInfo(path.substr(slash + 1), path.substr(0, slash), st.st_size, TimeFromTimespec(st.st_mtim),
                      st.st_dev, st.st_ino, CDupFileInfo::ChangeStampOf(st));
}

/** The marked file of an existing file, as the scan saw it now (no group). */
inline CMarkedFile ScannedFile(const std::string& path) { return CMarkedFile::FromRecord(ScannedRecord(path)); }

/** Appends a group of the scanned files to the list and answers the marked files of its members. */
inline std::vector<CMarkedFile> AddScannedGroup(CDupList& list, const std::vector<std::string>& paths) {
  auto group = std::make_unique<CDupGroup>();
  for (const std::string& path : paths) group->AddFile(ScannedRecord(path));
  CDupGroup& added = list.AppendGroup(std::move(group));
  std::vector<CMarkedFile> files;
  for (const CDupFileInfo& record : added.GetFiles()) files.push_back(CMarkedFile::FromRecord(record));
  return files;
}

inline bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

/**
 * Replaces a file by another one with the same size and last-write time under the same name: only the
 * inode tells them apart, as when a file is swapped after the scan.
 */
inline void ReplaceFile(const TempDir& dir, const std::string& name, const std::string& content) {
  struct stat old {};
  ASSERT_EQ(::lstat((dir / name).c_str(), &old), 0);
  ASSERT_EQ(static_cast<off_t>(content.size()), old.st_size);
  dir.WriteFile(name + ".new", content);
  const struct timespec times[2] = {old.st_atim, old.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir / (name + ".new")).c_str(), times, 0), 0);
  ASSERT_EQ(::rename((dir / (name + ".new")).c_str(), (dir / name).c_str()), 0);
}

/**
 * Rewrites a file in place with other content of the same size, as an editor that keeps the file does: the
 * same inode and size, a modification time a minute later than the scan saw.
 */
inline void EditInPlace(const std::string& path, const std::string& content) {
  struct stat old {};
  ASSERT_EQ(::lstat(path.c_str(), &old), 0);
  ASSERT_EQ(static_cast<off_t>(content.size()), old.st_size);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, content.data(), content.size(), 0), static_cast<ssize_t>(content.size()));
  ASSERT_EQ(::close(fd), 0);
  const struct timespec times[2] = {{0, UTIME_OMIT}, {old.st_mtim.tv_sec + 60, old.st_mtim.tv_nsec}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  struct stat now {};
  ASSERT_EQ(::lstat(path.c_str(), &now), 0);
  ASSERT_EQ(now.st_ino, old.st_ino);
}
