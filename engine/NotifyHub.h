// The notification hub: workers reach windows only through it, by message id.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/HubMessage.h"
#include "engine/IHubReceiver.h"

class QThread;

/**
 * Maps message ids to the receivers that asked for them and delivers messages on each receiver's
 * own thread. Delivery to another thread is queued with the message by value, so none is lost;
 * a sender on the receiver's thread delivers directly. All messages queued for one thread go
 * through one queue, in the order they were sent, and arrive in batches (kBatchMs). The hub's lock is held only while
 * the subscriptions are read or changed, never while a receiver runs: a receiver may subscribe, unsubscribe or send
 * from inside its handler.
 */
class CNotifyHub {
 public:
  /** The longest time a sender that waits for handling is held up by one message. */
  static constexpr uint32_t kSendTimeoutMs = 2000;
  /**
   * Progress messages for another thread that follow each other within this many milliseconds reach it
   * together, in one wake-up: a scan announces thousands of folders and groups a second, and a window shows
   * no more. Any other message wakes the thread at once and takes the progress queued before it along.
   */
  static constexpr int kBatchMs = 20;

  /** A hub whose progress messages wait at most `batchMs` for the ones that follow them. */
  explicit CNotifyHub(int batchMs = kBatchMs);
  ~CNotifyHub();
  CNotifyHub(const CNotifyHub&) = delete;
  CNotifyHub& operator=(const CNotifyHub&) = delete;

  /** The process-wide hub, built on first use. */
  static CNotifyHub& GetInstance();

  /**
   * Subscribes a receiver to one id, after the id's existing subscribers; priority subscribers
   * are served before the others. A second subscription to the same id changes nothing.
   */
  void Subscribe(IHubReceiver* receiver, uint32_t messageId, bool priority = false);
  /** Removes every subscription of the receiver; messages still queued for it are not delivered. */
  void Unsubscribe(IHubReceiver* receiver);
  /** Removes the receiver's subscription to one id. */
  void UnsubscribeOne(IHubReceiver* receiver, uint32_t messageId);

  /**
   * Delivers the message to every live subscriber of its id: priority subscribers first (the
   * latest of them first), then the others in the order they subscribed. With `waitForHandling`
   * the sender waits until the receivers have handled it, at most kSendTimeoutMs; the message is
   * delivered either way. Answers true when at least one live subscriber existed.
   */
  bool Broadcast(const HubMessage& message, bool waitForHandling = false);
  /** Delivers the message only to the earliest live subscriber of its id; true when there was one. */
  bool SendToFirst(const HubMessage& message, bool waitForHandling = false);
  /**
   * Delivers now, on the calling thread, the messages that wait in the queue of the receivers living on it, in
   * the order they were sent: a message this thread then sends to its own receivers, which they get at once,
   * comes after them.
   */
  void DeliverQueued();

 private:
  class ReceiverSlot;
  class Completion;
  class Mailbox;
  struct Subscription {
    std::shared_ptr<ReceiverSlot> slot;
    bool priority = false;
  };
  using SlotList = std::vector<std::shared_ptr<ReceiverSlot>>;

  /** Drops the subscriptions of receivers that were destroyed without unsubscribing. */
  void PurgeGoneLocked();
  /** The queue of deliveries to `thread`, made on first use; shared by the receivers living there. */
  std::shared_ptr<Mailbox> MailboxForLocked(QThread* thread);
  void RemoveSlotLocked(const std::shared_ptr<ReceiverSlot>& slot);
  static void Deliver(const SlotList& recipients, const HubMessage& message, bool waitForHandling);

  std::mutex m_mutex;
  std::map<uint32_t, std::vector<Subscription>> m_subscriptions;
  std::unordered_map<IHubReceiver*, std::shared_ptr<ReceiverSlot>> m_slots;
  std::unordered_map<QThread*, std::weak_ptr<Mailbox>> m_mailboxes;
  const int m_batchMs;
};
