// How a scan fails: the first failure stops every stage and is told by its reason, also when no memory is left to
// copy that reason into the event log.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ScanContext.h"
#include "platform/SystemError.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/FailingAllocations.h"

namespace {

void ExpectOnlyEvent(const std::vector<ScanEvent>& events, const std::string& text, int errorCode) {
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].text, text);
  EXPECT_EQ(events[0].severity, kScanEventError);
  EXPECT_TRUE(events[0].hasCode);
  EXPECT_EQ(events[0].errorCode, errorCode);
}

TEST(ScanContext, TheFirstFailureIsLoggedWithItsReasonAndStopsTheScan) {
  TestScanContext context;
  context.scan.Fail("无法读取文件 /a 以比较内容", ERROR_TOO_MANY_OPEN_FILES);
  context.scan.FailOutOfMemory();
  context.scan.Fail("无法读取文件 /b 以比较内容", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_TRUE(context.scan.HasFailed());
  EXPECT_TRUE(context.scan.IsCancelled());
  EXPECT_EQ(context.scan.GetUnloggedReason(), nullptr);
  ExpectOnlyEvent(context.Events(), "无法读取文件 /a 以比较内容", ERROR_TOO_MANY_OPEN_FILES);
}

TEST(ScanContext, AFailureWhoseReasonFindsNoMemoryFailsTheScanAndTheFixedReasonStandsIn) {
  struct Case {
    const char* title;
    std::function<void(CScanContext&, std::string&& reason)> fail;
  };
  const Case cases[] = {
      {"a stage's reason",
       [](CScanContext& scan, std::string&& reason) { scan.Fail(std::move(reason), ERROR_NOT_ENOUGH_MEMORY); }},
      {"want of memory", [](CScanContext& scan, std::string&&) { scan.FailOutOfMemory(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TestScanContext context;
    // Longer than a text kept without an allocation: copying it into the log needs memory.
    std::string reason = "无法读取文件 /a/file/whose/path/is/long/enough 以比较内容";
    {
      const FailingAllocations noMemory;
      c.fail(context.scan, std::move(reason));
    }
    EXPECT_TRUE(context.scan.HasFailed());
    EXPECT_TRUE(context.scan.IsCancelled());
    EXPECT_TRUE(context.Events().empty());
    ASSERT_NE(context.scan.GetUnloggedReason(), nullptr);
    EXPECT_STREQ(context.scan.GetUnloggedReason(), CScanContext::kOutOfMemoryText);
    // Once there is memory again (the scan's end), the reason that stood in goes to the log.
    context.scan.LogUnloggedReason();
    EXPECT_EQ(context.scan.GetUnloggedReason(), nullptr);
    ExpectOnlyEvent(context.Events(), CScanContext::kOutOfMemoryText, ERROR_NOT_ENOUGH_MEMORY);
    // The next scan starts clear.
    context.scan.Reset();
    EXPECT_FALSE(context.scan.HasFailed());
    EXPECT_EQ(context.scan.GetUnloggedReason(), nullptr);
  }
}

TEST(ScanContext, AReasonThatStandsInStaysWhileTheLogStillHasNoRoom) {
  TestScanContext context;
  {
    const FailingAllocations noMemory;
    context.scan.FailOutOfMemory();
    context.scan.LogUnloggedReason();
  }
  EXPECT_STREQ(context.scan.GetUnloggedReason(), CScanContext::kOutOfMemoryText);
  EXPECT_TRUE(context.Events().empty());
}

}  // namespace
