/*
 * Checks how CNotifyHub delivers messages to receivers subscribed by message id. The tests expect
 * receivers to run on the GUI thread. A Broadcast made on the GUI thread reaches its receivers
 * before it returns. One made from a worker thread is queued and delivered only when the GUI
 * thread pumps its events. The recorders capture order and thread, while PumpUntil and PumpFor run
 * the event loop. The cases cover priority order, waiting broadcasts and their time-out, receivers
 * that leave before delivery, SendToFirst, and the batching of progress messages.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/HubMessage.h"
#include "engine/NotifyHub.h"
#include "tests/support/EventPump.h"
#include "tests/support/HubRecorder.h"

namespace {

// The thread that owns the application object, which is also the thread the tests run on.
QThread* GuiThread() { return QCoreApplication::instance()->thread(); }

// Sends from the GUI thread itself or from a worker thread, and pumps until the worker is done.
enum class Sender { Gui, Worker };

// When a worker sends, the GUI thread keeps pumping until the send is done, because queued
// deliveries and waiting broadcasts need the GUI loop to run; the join comes only after the flag
// is set.
void SendFrom(Sender sender, const std::function<void()>& send) {
  if (sender == Sender::Gui) {
    send();
    return;
  }
  std::atomic<bool> done{false};
  std::thread worker([&] {
    send();
    done = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
  worker.join();
}

// Runs each TEST_P once with the GUI thread sending and once with a worker sending.
class NotifyHubBySender : public ::testing::TestWithParam<Sender> {};

TEST(NotifyHub, MessageFromWorkerReachesReceiverOnGuiThread) {
  CNotifyHub hub;
  ObjectRecorder receiver;
  hub.Subscribe(&receiver, WM_SCAN_FOLDER);

  bool answered = false;
  // From a worker, Broadcast answers true because a subscriber exists, yet the receiver has not
  // run: delivery waits for the GUI loop.
  std::thread worker([&] { answered = hub.Broadcast(HubMessage::ScanFolder("/data/photos")); });
  worker.join();
  EXPECT_TRUE(answered);
  EXPECT_TRUE(receiver.messages.empty()) << "a worker must not call a GUI receiver on its own thread";

  ASSERT_TRUE(PumpUntil([&] { return receiver.messages.size() == 1; }));
  EXPECT_EQ(receiver.threads[0], GuiThread());
  EXPECT_EQ(receiver.messages[0].Id(), WM_SCAN_FOLDER);
  EXPECT_EQ(receiver.messages[0].Path(), "/data/photos");
}

TEST_P(NotifyHubBySender, PrioritySubscribersComeFirstLatestFirst) {
  CNotifyHub hub;
  std::vector<std::string> order;
  ObjectRecorder a("A", &order), b("B", &order), c("C", &order), d("D", &order);
  // Priority subscribers come first, latest subscribed first (C, then A); the others follow in
  // subscription order (B, then D).
  hub.Subscribe(&a, WM_OPERATION_FINISHED, true);
  hub.Subscribe(&b, WM_OPERATION_FINISHED);
  hub.Subscribe(&c, WM_OPERATION_FINISHED, true);
  hub.Subscribe(&d, WM_OPERATION_FINISHED);

  const HubMessage finished = HubMessage::OperationFinished(EOperation::Scan, EScanOutcome::Completed);
  SendFrom(GetParam(), [&] { hub.Broadcast(finished); });
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 4; }));
  EXPECT_EQ(order, (std::vector<std::string>{"C", "A", "B", "D"}));
}

TEST_P(NotifyHubBySender, ReceiverMayUnsubscribeSubscribeAndSendInsideItsHandler) {
  CNotifyHub hub;
  ObjectRecorder first, second, late;
  hub.Subscribe(&first, WM_IMPORT_DONE);
  hub.Subscribe(&second, WM_IMPORT_DONE);
  hub.Subscribe(&second, WM_OPERATION_FINISHED);
  // While the hub is delivering, the handler removes itself, subscribes a new receiver and sends a
  // waiting broadcast of its own.
  first.onMessage = [&](const HubMessage&) {
    hub.Unsubscribe(&first);
    hub.Subscribe(&late, WM_OPERATION_FINISHED);
    hub.Broadcast(HubMessage::OperationFinished(EOperation::Import, EScanOutcome::Completed), true);
  };

  std::atomic<bool> handledBeforeReturn{false};
  // A true second argument makes Broadcast wait for the handlers, so both receivers must have run
  // by the time it returns.
  SendFrom(GetParam(), [&] {
    hub.Broadcast(HubMessage::JobDone(WM_IMPORT_DONE, false, 1), true);
    handledBeforeReturn = !first.messages.empty() && !second.messages.empty();
  });
  EXPECT_TRUE(handledBeforeReturn) << "the sender gave up waiting: a handler was blocked";

  ASSERT_EQ(first.messages.size(), 1u);
  ASSERT_EQ(second.messages.size(), 2u);
  EXPECT_EQ(second.messages[0].Id(), WM_OPERATION_FINISHED);  // sent from inside the first handler
  EXPECT_EQ(second.messages[1].Id(), WM_IMPORT_DONE);
  // The receiver subscribed inside the handler gets the nested message, since it was subscribed
  // before that message was sent.
  ASSERT_EQ(late.messages.size(), 1u);

  SendFrom(GetParam(), [&] { hub.Broadcast(HubMessage::JobDone(WM_IMPORT_DONE, false, 1), true); });
  // The self-unsubscribed receiver gets nothing more, while second gets its third message.
  EXPECT_EQ(first.messages.size(), 1u);
  EXPECT_EQ(second.messages.size(), 3u);
}

// Names the two instances Gui and Worker in the test output.
INSTANTIATE_TEST_SUITE_P(FromBothThreads, NotifyHubBySender, ::testing::Values(Sender::Gui, Sender::Worker),
                         [](const auto& info) { return info.param == Sender::Gui ? "Gui" : "Worker"; });

TEST(NotifyHub, SecondSubscriptionToAnIdKeepsTheFirstPriorityFlag) {
  CNotifyHub hub;
  std::vector<std::string> order;
  ObjectRecorder a("A", &order), b("B", &order);
  hub.Subscribe(&b, WM_OPERATION_STARTED);
  hub.Subscribe(&a, WM_OPERATION_STARTED);
  // Subscribing A again with the priority flag changes nothing: A stays behind B and is called
  // only once.
  hub.Subscribe(&a, WM_OPERATION_STARTED, true);

  hub.Broadcast(HubMessage::OperationStarted(EOperation::Scan));
  EXPECT_EQ(order, (std::vector<std::string>{"B", "A"}));
}

TEST(NotifyHub, BroadcastAnswersWhetherAnySubscriberExisted) {
  CNotifyHub hub;
  ObjectRecorder receiver;
  // No subscriber exists yet, so the answer is false.
  EXPECT_FALSE(hub.Broadcast(HubMessage::JobDone(WM_ZIP_DONE, false, 0)));

  hub.Subscribe(&receiver, WM_ZIP_DONE);
  hub.Subscribe(&receiver, WM_ZIP_ADDING_FILE);
  EXPECT_TRUE(hub.Broadcast(HubMessage::JobDone(WM_ZIP_DONE, false, 0)));

  // UnsubscribeOne drops a single id and keeps the other, while Unsubscribe drops every id; only
  // the two broadcasts answered true reached the receiver.
  hub.UnsubscribeOne(&receiver, WM_ZIP_DONE);
  EXPECT_FALSE(hub.Broadcast(HubMessage::JobDone(WM_ZIP_DONE, false, 0)));
  EXPECT_TRUE(hub.Broadcast(HubMessage::ZipAddingFile(0, "/a")));

  hub.Unsubscribe(&receiver);
  EXPECT_FALSE(hub.Broadcast(HubMessage::ZipAddingFile(0, "/a")));
  EXPECT_EQ(receiver.messages.size(), 2u);
}

TEST(NotifyHub, SendToFirstReachesOnlyTheEarliestLiveSubscriber) {
  CNotifyHub hub;
  auto gone = std::make_unique<ObjectRecorder>();
  ObjectRecorder first, later;
  hub.Subscribe(&first, WM_DUP_GROUP_FOUND);
  // SendToFirst picks the earliest subscription, not the priority one: first is called and later
  // is not.
  hub.Subscribe(&later, WM_DUP_GROUP_FOUND, true);

  EXPECT_TRUE(hub.SendToFirst(HubMessage::DupGroupFound(0, EOperation::Scan)));
  EXPECT_EQ(first.messages.size(), 1u);
  EXPECT_TRUE(later.messages.empty());

  CNotifyHub other;
  other.Subscribe(gone.get(), WM_DUP_GROUP_FOUND);
  other.Subscribe(&later, WM_DUP_GROUP_FOUND);
  gone.reset();  // destroyed without unsubscribing
  // The destroyed QObject receiver is skipped, so the next live one gets the message with its
  // group index and operation intact.
  EXPECT_TRUE(other.SendToFirst(HubMessage::DupGroupFound(4, EOperation::Import)));
  ASSERT_EQ(later.messages.size(), 1u);
  EXPECT_EQ(later.messages[0].GroupIndex(), 4u);
  EXPECT_EQ(later.messages[0].Operation(), EOperation::Import);
}

TEST(NotifyHub, QueuedMessageIsNotDeliveredAfterTheReceiverLeft) {
  CNotifyHub hub;
  PlainRecorder unsubscribed;
  ObjectRecorder staying;
  auto destroyed = std::make_unique<ObjectRecorder>();
  int destroyedCalls = 0;
  destroyed->onMessage = [&](const HubMessage&) { ++destroyedCalls; };
  for (IHubReceiver* r : std::initializer_list<IHubReceiver*>{&unsubscribed, destroyed.get(), &staying})
    hub.Subscribe(r, WM_RESULT_FILE_SELECTED);

  // The worker queues the message; before any pumping, one receiver unsubscribes and another is
  // destroyed, so only the remaining one may be called.
  std::thread worker([&] { hub.Broadcast(HubMessage::ResultFileSelected("/a")); });
  worker.join();
  hub.Unsubscribe(&unsubscribed);
  destroyed.reset();

  ASSERT_TRUE(PumpUntil([&] { return staying.messages.size() == 1; }));
  EXPECT_TRUE(unsubscribed.messages.empty());
  EXPECT_EQ(destroyedCalls, 0);
}

TEST(NotifyHub, ThePathOutlivesTheSendersBuffer) {
  CNotifyHub hub;
  ObjectRecorder receiver;
  hub.Subscribe(&receiver, WM_ZIP_ADDING_FILE);

  std::thread worker([&] {
    std::string path = "/home/user/IMG 0001.jpg";
    hub.Broadcast(HubMessage::ZipAddingFile(3, path));
    // Overwrites the sender's string after Broadcast returns; the receiver still sees the original
    // text, so the queued message holds its own copy of the path.
    path.assign(path.size(), 'X');
  });
  worker.join();

  ASSERT_TRUE(PumpUntil([&] { return receiver.messages.size() == 1; }));
  EXPECT_EQ(receiver.messages[0].Path(), "/home/user/IMG 0001.jpg");
  EXPECT_EQ(receiver.messages[0].FileIndex(), 3u);
}

TEST(NotifyHub, WaitingSenderGoesOnWhileTheGuiThreadWaitsForIt) {
  CNotifyHub hub;
  ObjectRecorder receiver;
  hub.Subscribe(&receiver, WM_EXPORT_DONE);

  std::thread worker([&] { hub.Broadcast(HubMessage::JobDone(WM_EXPORT_DONE, false, 7), true); });
  worker.join();  // the GUI thread waits for the worker without pumping: the time-out frees it
  // Nothing arrived during the join because the GUI thread never pumped; the message still arrives
  // once it does, with its job result and cancel flag.
  EXPECT_TRUE(receiver.messages.empty());

  ASSERT_TRUE(PumpUntil([&] { return receiver.messages.size() == 1; }));
  EXPECT_EQ(receiver.messages[0].JobResult(), 7);
  EXPECT_FALSE(receiver.messages[0].JobCancelled());
}

TEST(NotifyHub, ReceiverSubscribedOnAWorkerAsAQObjectOfTheGuiThreadRunsThere) {
  CNotifyHub hub;
  ObjectRecorder receiver;
  // Subscribed from a worker, but the receiver is a QObject of the GUI thread, so a Broadcast on
  // the GUI thread calls it at once and on that thread.
  std::thread([&] { hub.Subscribe(&receiver, WM_SCAN_PATH_STARTED); }).join();

  hub.Broadcast(HubMessage::ScanPathStarted(2));
  ASSERT_EQ(receiver.threads.size(), 1u);
  EXPECT_EQ(receiver.threads[0], GuiThread());
}

// Counts the events of the program's own types the GUI thread handles: each is one wake-up by a queued delivery.
class WakeUpCounter : public QObject {
 public:
  // An event filter on the application object sees the events sent to every object; the destructor
  // removes it so later tests are not counted.
  WakeUpCounter() { QCoreApplication::instance()->installEventFilter(this); }
  ~WakeUpCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
  WakeUpCounter(const WakeUpCounter&) = delete;
  WakeUpCounter& operator=(const WakeUpCounter&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only event types in Qt's user range are counted.
    if (event->type() >= QEvent::User && event->type() <= QEvent::MaxUser) ++wakeUps;
    // Passes every event on; the filter only counts.
    return QObject::eventFilter(watched, event);
  }
  int wakeUps = 0;
};

TEST(NotifyHub, AStreamOfMessagesForTwoReceiversArrivesInTheOrderSentInFewWakeUps) {
  CNotifyHub hub;
  std::vector<std::string> order;
  ObjectRecorder folders("folders", &order);
  PlainRecorder groups("groups", &order);
  hub.Subscribe(&folders, WM_SCAN_FOLDER);
  hub.Subscribe(&groups, WM_DUP_GROUP_FOUND);
  constexpr size_t kMessages = 400;
  WakeUpCounter counter;

  std::thread worker([&] {
    for (size_t i = 0; i < kMessages; ++i) {
      // Every third message (i = 2, 5, 8, …) goes by SendToFirst to the group receiver; the rest
      // are broadcast to the folder receiver.
      if (i % 3 == 2)
        hub.SendToFirst(HubMessage::DupGroupFound(i, EOperation::Scan));
      else
        hub.Broadcast(HubMessage::ScanFolder("/walked/" + std::to_string(i)));
    }
  });
  worker.join();
  ASSERT_TRUE(PumpUntil([&] { return order.size() == kMessages; }));

  // The two receivers' messages must interleave exactly as they were sent, and the group indices
  // must come out as 2, 5, 8, … (3 × i + 2).
  for (size_t i = 0; i < kMessages; ++i) EXPECT_EQ(order[i], i % 3 == 2 ? "groups" : "folders") << i;
  for (size_t i = 0; i < groups.messages.size(); ++i) EXPECT_EQ(groups.messages[i].GroupIndex(), 3 * i + 2);
  EXPECT_EQ(folders.messages.front().Path(), "/walked/0");
  EXPECT_EQ(folders.messages.back().Path(), "/walked/" + std::to_string(kMessages - 1));
  // 400 messages delivered in at most two wake-ups shows they arrived in batches rather than one
  // event each.
  EXPECT_LE(counter.wakeUps, 2) << "each message woke the GUI thread";
}

TEST(NotifyHub, ProgressWaitsForTheBatchButAnyOtherMessageComesAtOnceAfterIt) {
  // A batch far longer than the test: what waits for it is seen waiting.
  CNotifyHub hub(600000);
  ObjectRecorder receiver;
  for (const uint32_t id : {WM_SCAN_FOLDER, WM_DUP_GROUP_FOUND, WM_SCAN_ENUM_DONE, WM_OPERATION_FINISHED})
    hub.Subscribe(&receiver, id);
  const auto sendFromWorker = [&hub](const HubMessage& message) {
    std::thread([&] { hub.Broadcast(message); }).join();
  };
  // The first folder message arrives without waiting for the batch.
  sendFromWorker(HubMessage::ScanFolder("/first"));
  ASSERT_TRUE(PumpUntil([&] { return receiver.messages.size() == 1; }));

  sendFromWorker(HubMessage::ScanFolder("/second"));
  sendFromWorker(HubMessage::DupGroupFound(0, EOperation::Scan));
  // After a short pump, neither the second folder message nor the group message has arrived.
  PumpFor(50);
  EXPECT_EQ(receiver.messages.size(), 1u) << "progress did not wait for the batch";

  // The enumeration-done message does not wait, and the held messages arrive ahead of it: four in
  // all, in the order sent.
  sendFromWorker(HubMessage::ScanEnumDone());
  ASSERT_TRUE(PumpUntil([&] { return receiver.messages.size() == 4; }));
  sendFromWorker(HubMessage::OperationFinished(EOperation::Scan, EScanOutcome::Completed));
  ASSERT_TRUE(PumpUntil([&] { return receiver.messages.size() == 5; }));
  const std::vector<uint32_t> expected = {WM_SCAN_FOLDER, WM_SCAN_FOLDER, WM_DUP_GROUP_FOUND, WM_SCAN_ENUM_DONE,
                                          WM_OPERATION_FINISHED};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(receiver.messages[i].Id(), expected[i]) << i;
  EXPECT_EQ(receiver.messages[1].Path(), "/second");
}

}  // namespace
