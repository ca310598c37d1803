/*
 * Checks the scan error log. Entries come back in the order added, with their text, severity, code
 * and hasCode as given. Entries returns a copy that a later Clear leaves whole. Adds from several
 * threads lose no entry and keep each thread's own order while another thread keeps reading.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/ScanErrorLog.h"

namespace {

TEST(ScanErrorLog, EventsReadBackInOrderWithTheirFields) {
  CScanErrorLog& log = CScanErrorLog::GetInstance();
  // GetInstance gives one shared log, so Clear first removes anything earlier tests left in it.
  EXPECT_EQ(&log, &CScanErrorLog::GetInstance());
  log.Clear();
  EXPECT_TRUE(log.IsEmpty());
  log.Add("A", CScanErrorEntry::kInformation, 0, false);
  log.Add("B 文件夹", CScanErrorEntry::kWarning, 5, true);
  log.Add("C", CScanErrorEntry::kError, 3, false);

  const std::vector<CScanErrorEntry> entries = log.Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].text, "A");
  EXPECT_EQ(entries[1].text, "B 文件夹");
  EXPECT_EQ(entries[2].text, "C");
  // kInformation, kWarning and kError read back as 0, 1 and 2.
  EXPECT_EQ(entries[0].severity, 0);
  EXPECT_EQ(entries[1].severity, 1);
  EXPECT_EQ(entries[2].severity, 2);
  EXPECT_EQ(entries[1].errorCode, 5u);
  EXPECT_TRUE(entries[1].hasCode);
  EXPECT_EQ(entries[2].errorCode, 3u);
  EXPECT_FALSE(entries[2].hasCode);

  log.Clear();
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_EQ(entries.size(), 3u) << "a copy taken before the clear stays whole";
}

TEST(ScanErrorLog, AddsFromManyThreadsLoseNothingWhileAnotherReads) {
  // A log of its own rather than the shared instance keeps the final count exact.
  CScanErrorLog log;
  constexpr int kThreads = 4;
  constexpr int kPerThread = 1000;
  std::atomic<bool> writing{true};
  std::thread reader([&] {
    while (writing) {
      const std::vector<CScanErrorEntry> copy = log.Entries();
      EXPECT_LE(copy.size(), static_cast<size_t>(kThreads * kPerThread));
    }
  });
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([&log, t] {
      for (int i = 0; i < kPerThread; ++i)
        log.Add(std::to_string(t) + ":" + std::to_string(i), CScanErrorEntry::kError, static_cast<uint32_t>(i), true);
    });
  for (std::thread& w : writers) w.join();
  writing = false;
  reader.join();

  const std::vector<CScanErrorEntry> entries = log.Entries();
  ASSERT_EQ(entries.size(), static_cast<size_t>(kThreads * kPerThread));
  std::vector<int> next(kThreads, 0);
  for (const CScanErrorEntry& e : entries) {
    // Entries of different threads may interleave, but each thread's numbers must come in order,
    // which next[t] tracks.
    const int t = std::stoi(e.text.substr(0, e.text.find(':')));
    EXPECT_EQ(e.text, std::to_string(t) + ":" + std::to_string(next[t]));
    EXPECT_EQ(e.errorCode, static_cast<uint32_t>(next[t]));
    ++next[t];
  }
}

}  // namespace
