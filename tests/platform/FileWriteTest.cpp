// Writing a whole buffer: short writes go on until everything is written, and a failure names its errno.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "platform/FileWrite.h"

namespace {

TEST(FileWrite, APipeTakesTheWholeBufferThroughManyShortWrites) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  // More than three MiB is far beyond what a pipe buffers at once, so WriteAll must keep writing
  // while the reader thread drains the other end. The pattern i * 131 % 251 lets a lost or
  // reordered byte show.
  std::string data(3 * 1024 * 1024 + 7, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 131 % 251);
  std::string received;
  std::thread reader([&] {
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(ends[0], buffer, sizeof buffer)) > 0) received.append(buffer, static_cast<size_t>(got));
  });
  EXPECT_EQ(WriteAll(ends[1], data), 0);
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  EXPECT_TRUE(received == data) << received.size() << " of " << data.size() << " bytes";
}

TEST(FileWrite, AFailedWriteAnswersItsErrno) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  ::close(ends[1]);
  // Writing to a closed descriptor, or to a pipe's read end, fails with EBADF. An empty buffer
  // needs no write, so even -1 answers 0.
  EXPECT_EQ(WriteAll(ends[1], "lost"), EBADF);
  EXPECT_EQ(WriteAll(ends[0], "read end"), EBADF);
  ::close(ends[0]);
  EXPECT_EQ(WriteAll(-1, ""), 0) << "nothing to write is no failure";
}

}  // namespace
