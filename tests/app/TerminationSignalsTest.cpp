// SIGINT, SIGTERM and SIGHUP reach the GUI thread as one Qt signal each, and then act as they did before.
#include <gtest/gtest.h>

#include <QObject>
#include <csignal>
#include <iterator>
#include <vector>

#include "app/TerminationSignals.h"
#include "tests/support/EventPump.h"

namespace {

constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP};

void (*HandlerOf(int signalNumber))(int) {
  struct sigaction now {};
  ::sigaction(signalNumber, nullptr, &now);
  return now.sa_handler;
}

TEST(TerminationSignals, TheFirstSignalIsDeliveredInOrderAndGivesEveryKindBackToItsUsualHandling) {
  for (const int signalNumber : kWatched) {
    SCOPED_TRACE(signalNumber);
    std::vector<void (*)(int)> before;
    for (const int watched : kWatched) before.push_back(HandlerOf(watched));
    std::vector<int> received;
    {
      CTerminationSignals watch;
      ASSERT_TRUE(watch.IsActive());
      for (size_t i = 0; i < std::size(kWatched); ++i) EXPECT_NE(HandlerOf(kWatched[i]), before[i]) << kWatched[i];
      QObject::connect(&watch, &CTerminationSignals::terminationRequested,
                       [&received](int number) { received.push_back(number); });
      std::raise(signalNumber);
      ASSERT_TRUE(PumpUntil([&received] { return !received.empty(); }));
      // From now on a second signal of any kind ends the program at once, as it would have without us.
      for (size_t i = 0; i < std::size(kWatched); ++i) EXPECT_EQ(HandlerOf(kWatched[i]), before[i]) << kWatched[i];
    }
    EXPECT_EQ(received, std::vector<int>{signalNumber});
    for (size_t i = 0; i < std::size(kWatched); ++i) EXPECT_EQ(HandlerOf(kWatched[i]), before[i]) << kWatched[i];
  }
}

TEST(TerminationSignals, ASignalIgnoredBeforeStaysIgnored) {
  // Started under nohup, or in the background of a script: that kind is not the program's to handle.
  for (size_t i = 0; i < std::size(kWatched); ++i) {
    const int ignored = kWatched[i];
    const int other = kWatched[(i + 1) % std::size(kWatched)];
    SCOPED_TRACE(ignored);
    const auto previous = std::signal(ignored, SIG_IGN);
    std::vector<int> received;
    {
      CTerminationSignals watch;
      EXPECT_TRUE(watch.IsActive());
      EXPECT_EQ(HandlerOf(ignored), SIG_IGN);
      QObject::connect(&watch, &CTerminationSignals::terminationRequested,
                       [&received](int number) { received.push_back(number); });
      std::raise(ignored);
      std::raise(other);
      ASSERT_TRUE(PumpUntil([&received] { return !received.empty(); }));
    }
    EXPECT_EQ(received, std::vector<int>{other});
    EXPECT_EQ(HandlerOf(ignored), SIG_IGN);
    std::signal(ignored, previous);
  }
}

}  // namespace
