// Rewrites of a file in place that keep what the scan shows of it.
#include "tests/support/InPlaceRewrite.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QThread>

namespace {

/** The longest the change time is waited for to move on: generous, for a machine under load. */
constexpr int kChangeTimeTries = 20000;

void WriteOver(const std::string& path, const std::string& content) {
  // Opened without O_TRUNC and written at offset 0, so the inode stays the same and, since the
  // content is exactly the file's length, so does the size.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::pwrite(fd, content.data(), content.size(), 0), static_cast<ssize_t>(content.size()));
  ASSERT_EQ(::close(fd), 0);
}

void SetLastWriteTime(const std::string& path, const timespec& time) {
  // UTIME_OMIT leaves the access time alone; AT_SYMLINK_NOFOLLOW sets a link's own times rather
  // than its target's.
  const timespec times[2] = {{0, UTIME_OMIT}, time};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

}  // namespace

void RewriteWithinTheSecond(const std::string& path, const std::string& content) {
  struct stat old {};
  ASSERT_EQ(::lstat(path.c_str(), &old), 0) << path;
  // The content must be exactly as long as the file, or its size would show the rewrite.
  ASSERT_EQ(static_cast<off_t>(content.size()), old.st_size);
  WriteOver(path, content);
  // Only the nanoseconds move, by one, and they wrap within the second, e.g. 999999999 becomes 0
  // and the seconds stay the same.
  const timespec sameSecond{old.st_mtim.tv_sec, (old.st_mtim.tv_nsec + 1) % 1000000000};
  SetLastWriteTime(path, sameSecond);
  struct stat now {};
  ASSERT_EQ(::lstat(path.c_str(), &now), 0);
  ASSERT_EQ(now.st_ino, old.st_ino);
  ASSERT_EQ(now.st_mtim.tv_sec, old.st_mtim.tv_sec);
  ASSERT_EQ(now.st_mtim.tv_nsec, sameSecond.tv_nsec) << "the file system keeps no nanoseconds";
}

void RewriteWithTheOldTimePutBack(const std::string& path, const std::string& content) {
  struct stat old {};
  ASSERT_EQ(::lstat(path.c_str(), &old), 0) << path;
  ASSERT_EQ(static_cast<off_t>(content.size()), old.st_size);
  struct stat now {};
  // utimensat cannot set the change time, so the file is rewritten every millisecond until its
  // change time differs from the old one, giving up after kChangeTimeTries tries.
  for (int tries = 0;; ++tries) {
    ASSERT_LT(tries, kChangeTimeTries) << "the change time of " << path << " does not move on";
    WriteOver(path, content);
    SetLastWriteTime(path, old.st_mtim);
    ASSERT_EQ(::lstat(path.c_str(), &now), 0);
    if (now.st_ctim.tv_sec != old.st_ctim.tv_sec || now.st_ctim.tv_nsec != old.st_ctim.tv_nsec) break;
    QThread::msleep(1);
  }
  // Once the change time has moved, the inode and the full last-write time must still equal the
  // old ones.
  ASSERT_EQ(now.st_ino, old.st_ino);
  ASSERT_EQ(now.st_mtim.tv_sec, old.st_mtim.tv_sec);
  ASSERT_EQ(now.st_mtim.tv_nsec, old.st_mtim.tv_nsec);
}
