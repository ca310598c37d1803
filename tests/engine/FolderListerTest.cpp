// The helpers that list folders ahead of the walk: a folder a helper finds no memory to list fails the scan.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <future>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "engine/FolderLister.h"
#include "engine/ScanContext.h"
#include "engine/WorkerPool.h"
#include "platform/SystemError.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

TEST(FolderLister, AFolderAHelperFindsNoMemoryToListFailsTheScanWithTheReason) {
  TempDir dir;
  dir.WriteFile("parent/sub/file", "x");
  TestScanContext context;
  CWorkerPool pool(2);
  if (pool.Size() < 2) GTEST_SKIP() << "the system gave the pool no thread for a helper";
  const std::thread::id walkThread = std::this_thread::get_id();
  std::promise<void> helperFailed;
  CFolderLister lister(
      pool, 16,
      [&](const std::string& folder) -> CFolderLister::NeedsStatus {
        // Only a helper finds no memory: the walk would list the folder itself when no helper had begun it.
        if (std::this_thread::get_id() != walkThread && folder == dir / "parent/sub") {
          helperFailed.set_value();
          throw std::bad_alloc();
        }
        return [](std::string_view, unsigned char) { return true; };
      },
      context.scan);
  const int parent = ::open((dir / "parent").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(parent, 0);
  const std::vector<std::shared_ptr<CFolderLister::Request>> requests =
      lister.Prefetch(parent, {{"sub", dir / "parent/sub"}}, 1);
  ASSERT_EQ(requests.size(), 1u);
  helperFailed.get_future().wait();
  const CFolderLister::Result result = lister.Take(requests[0]);
  ::close(parent);
  // The walk takes the folder as not opened, for want of memory: never as an empty folder passed over.
  EXPECT_EQ(result.openError, ENOMEM);
  EXPECT_EQ(result.listing, nullptr);
  EXPECT_TRUE(context.scan.HasFailed());
  const std::vector<ScanEvent> events = context.Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].text, CScanContext::kOutOfMemoryText);
  EXPECT_EQ(events[0].severity, kScanEventError);
  EXPECT_EQ(events[0].errorCode, ERROR_NOT_ENOUGH_MEMORY);
}

}  // namespace
