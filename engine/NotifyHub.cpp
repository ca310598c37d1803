// The notification hub: subscriptions by message id and delivery on each receiver's thread.
#include "engine/NotifyHub.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <set>
#include <typeinfo>
#include <utility>

#include "engine/ScanEndLog.h"
#include "platform/QueuedCalls.h"

/**
 * The queue of deliveries to one thread: a context object living on that thread for queued calls, shared by
 * every receiver there so that messages arrive in the order they were sent, whoever receives them.
 */
class CNotifyHub::Mailbox {
 public:
  Mailbox(QThread* thread, int batchMs) : m_calls(new CQueuedCalls(nullptr, batchMs)) {
    if (m_calls->thread() != thread) m_calls->moveToThread(thread);
  }

  ~Mailbox() {
    if (QCoreApplication::instance() != nullptr)
      m_calls->deleteLater();
    else
      delete m_calls;
  }

  Mailbox(const Mailbox&) = delete;
  Mailbox& operator=(const Mailbox&) = delete;

  QThread* Thread() const { return m_calls->thread(); }
  CQueuedCalls* Calls() const { return m_calls; }

 private:
  CQueuedCalls* const m_calls;
};

/**
 * One receiver as the hub knows it: its thread, the mailbox of that thread and the ids it still subscribes
 * to. Queued deliveries hold the slot, so the mailbox outlives them; a delivery finds out here whether the
 * receiver still wants the message.
 */
class CNotifyHub::ReceiverSlot {
 public:
  ReceiverSlot(IHubReceiver* receiver, QThread* thread, std::shared_ptr<Mailbox> mailbox)
      : m_receiver(receiver),
        m_object(dynamic_cast<QObject*>(receiver)),
        m_isObject(m_object != nullptr),
        m_thread(thread),
        m_mailbox(std::move(mailbox)) {}

  /** The thread `receiver` lives on: a QObject's own, else the calling one. */
  static QThread* ThreadOf(IHubReceiver* receiver) {
    const QObject* object = dynamic_cast<QObject*>(receiver);
    return object != nullptr ? object->thread() : QThread::currentThread();
  }

  ReceiverSlot(const ReceiverSlot&) = delete;
  ReceiverSlot& operator=(const ReceiverSlot&) = delete;

  QThread* Thread() const { return m_thread; }
  CQueuedCalls* Calls() const { return m_mailbox->Calls(); }

  /** The receiver's class name, for the debugging log. */
  std::string Name() const {
    if (m_isObject && !m_object.isNull()) return m_object->metaObject()->className();
    return typeid(*m_receiver).name();
  }

  /** True when the receiver is a QObject that has been destroyed without unsubscribing. */
  bool IsGone() const { return m_isObject && m_object.isNull(); }

  /** Adds an id; false when the receiver already subscribed to it. */
  bool AddId(uint32_t id) {
    std::lock_guard lock(m_mutex);
    return m_ids.insert(id).second;
  }

  /** Removes an id; answers whether any id is left. */
  bool RemoveId(uint32_t id) {
    std::lock_guard lock(m_mutex);
    m_ids.erase(id);
    return !m_ids.empty();
  }

  void ClearIds() {
    std::lock_guard lock(m_mutex);
    m_ids.clear();
  }

  /** Calls the receiver, unless it has unsubscribed from the id or been destroyed meanwhile. */
  void Deliver(const HubMessage& message) {
    {
      std::lock_guard lock(m_mutex);
      if (IsGone() || m_ids.count(message.Id()) == 0) return;
    }
    m_receiver->OnHubMessage(message);
    if (message.Id() == WM_OPERATION_FINISHED && IsScanEndLogOn()) LogScanEnd("handled by " + Name());
  }

 private:
  IHubReceiver* const m_receiver;
  const QPointer<QObject> m_object;
  const bool m_isObject;
  QThread* const m_thread;
  const std::shared_ptr<Mailbox> m_mailbox;
  std::mutex m_mutex;
  std::set<uint32_t> m_ids;
};

/** Counts down the queued deliveries of one message for a sender that waits for them. */
class CNotifyHub::Completion {
 public:
  explicit Completion(size_t pending) : m_pending(pending) {}

  void Done() {
    std::lock_guard lock(m_mutex);
    if (m_pending > 0 && --m_pending == 0) m_done.notify_all();
  }

  /** Waits until every delivery is done or the time-out passes. */
  void WaitFor(uint32_t timeoutMs) {
    std::unique_lock lock(m_mutex);
    m_done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_pending == 0; });
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_done;
  size_t m_pending;
};

CNotifyHub::CNotifyHub(int batchMs) : m_batchMs(batchMs) {}

CNotifyHub::~CNotifyHub() {
  std::lock_guard lock(m_mutex);
  for (auto& [receiver, slot] : m_slots) slot->ClearIds();
}

CNotifyHub& CNotifyHub::GetInstance() {
  static CNotifyHub hub;
  return hub;
}

void CNotifyHub::Subscribe(IHubReceiver* receiver, uint32_t messageId, bool priority) {
  if (receiver == nullptr) return;
  std::lock_guard lock(m_mutex);
  PurgeGoneLocked();
  std::shared_ptr<ReceiverSlot>& slot = m_slots[receiver];
  if (!slot) {
    QThread* const thread = ReceiverSlot::ThreadOf(receiver);
    slot = std::make_shared<ReceiverSlot>(receiver, thread, MailboxForLocked(thread));
  }
  if (!slot->AddId(messageId)) return;
  m_subscriptions[messageId].push_back({slot, priority});
}

void CNotifyHub::Unsubscribe(IHubReceiver* receiver) {
  std::lock_guard lock(m_mutex);
  const auto found = m_slots.find(receiver);
  if (found == m_slots.end()) return;
  const std::shared_ptr<ReceiverSlot> slot = found->second;
  RemoveSlotLocked(slot);
}

void CNotifyHub::UnsubscribeOne(IHubReceiver* receiver, uint32_t messageId) {
  std::lock_guard lock(m_mutex);
  const auto found = m_slots.find(receiver);
  if (found == m_slots.end()) return;
  const std::shared_ptr<ReceiverSlot> slot = found->second;
  const auto subscriptions = m_subscriptions.find(messageId);
  if (subscriptions != m_subscriptions.end()) {
    std::erase_if(subscriptions->second, [&](const Subscription& s) { return s.slot == slot; });
    if (subscriptions->second.empty()) m_subscriptions.erase(subscriptions);
  }
  if (!slot->RemoveId(messageId)) m_slots.erase(found);
}

void CNotifyHub::UnsubscribeAll() {
  std::lock_guard lock(m_mutex);
  for (auto& [receiver, slot] : m_slots) slot->ClearIds();
  m_slots.clear();
  m_subscriptions.clear();
}

bool CNotifyHub::Broadcast(const HubMessage& message, bool waitForHandling) {
  SlotList recipients;
  {
    std::lock_guard lock(m_mutex);
    PurgeGoneLocked();
    const auto found = m_subscriptions.find(message.Id());
    if (found != m_subscriptions.end()) {
      SlotList priority;
      for (const Subscription& s : found->second) (s.priority ? priority : recipients).push_back(s.slot);
      recipients.insert(recipients.begin(), priority.rbegin(), priority.rend());
    }
  }
  if (recipients.empty()) return false;
  Deliver(recipients, message, waitForHandling);
  return true;
}

bool CNotifyHub::SendToFirst(const HubMessage& message, bool waitForHandling) {
  SlotList recipient;
  {
    std::lock_guard lock(m_mutex);
    PurgeGoneLocked();
    const auto found = m_subscriptions.find(message.Id());
    if (found != m_subscriptions.end()) recipient.push_back(found->second.front().slot);
  }
  if (recipient.empty()) return false;
  Deliver(recipient, message, waitForHandling);
  return true;
}

void CNotifyHub::DeliverQueued() {
  std::shared_ptr<Mailbox> mailbox;
  {
    std::lock_guard lock(m_mutex);
    const auto found = m_mailboxes.find(QThread::currentThread());
    if (found != m_mailboxes.end()) mailbox = found->second.lock();
  }
  if (mailbox && mailbox->Thread() == QThread::currentThread()) mailbox->Calls()->RunPosted();
}

std::shared_ptr<CNotifyHub::Mailbox> CNotifyHub::MailboxForLocked(QThread* thread) {
  std::erase_if(m_mailboxes, [](const auto& entry) { return entry.second.expired(); });
  std::shared_ptr<Mailbox> mailbox = m_mailboxes[thread].lock();
  // A thread made where an ended one was has a mailbox of its own.
  if (!mailbox || mailbox->Thread() != thread) {
    mailbox = std::make_shared<Mailbox>(thread, m_batchMs);
    m_mailboxes[thread] = mailbox;
  }
  return mailbox;
}

void CNotifyHub::PurgeGoneLocked() {
  SlotList gone;
  for (const auto& [receiver, slot] : m_slots)
    if (slot->IsGone()) gone.push_back(slot);
  for (const std::shared_ptr<ReceiverSlot>& slot : gone) RemoveSlotLocked(slot);
}

void CNotifyHub::RemoveSlotLocked(const std::shared_ptr<ReceiverSlot>& slot) {
  slot->ClearIds();
  for (auto it = m_subscriptions.begin(); it != m_subscriptions.end();) {
    std::erase_if(it->second, [&](const Subscription& s) { return s.slot == slot; });
    it = it->second.empty() ? m_subscriptions.erase(it) : std::next(it);
  }
  std::erase_if(m_slots, [&](const auto& entry) { return entry.second == slot; });
}

void CNotifyHub::Deliver(const SlotList& recipients, const HubMessage& message, bool waitForHandling) {
  // One queued call per receiving thread keeps the delivery order within that thread: a receiver
  // that pumps events in its handler does not run the later receivers of this message inside it.
  std::vector<std::pair<QThread*, SlotList>> byThread;
  for (const std::shared_ptr<ReceiverSlot>& slot : recipients) {
    auto group = std::find_if(byThread.begin(), byThread.end(),
                              [&](const auto& entry) { return entry.first == slot->Thread(); });
    if (group == byThread.end()) group = byThread.insert(byThread.end(), {slot->Thread(), {}});
    group->second.push_back(slot);
  }

  QThread* const here = QThread::currentThread();
  const size_t queued = static_cast<size_t>(
      std::count_if(byThread.begin(), byThread.end(), [&](const auto& entry) { return entry.first != here; }));
  const std::shared_ptr<Completion> completion =
      waitForHandling && queued > 0 ? std::make_shared<Completion>(queued) : nullptr;

  const SlotList* local = nullptr;
  for (const auto& [thread, group] : byThread) {
    if (thread == here) {
      local = &group;
      continue;
    }
    if (message.Id() == WM_OPERATION_FINISHED && IsScanEndLogOn()) {
      std::string names;
      for (const std::shared_ptr<ReceiverSlot>& slot : group) names += (names.empty() ? "" : ", ") + slot->Name();
      LogScanEnd("posted to " + names);
    }
    group.front()->Calls()->Post(
        [receivers = group, message, completion] {
          for (const std::shared_ptr<ReceiverSlot>& slot : receivers) slot->Deliver(message);
          if (completion) completion->Done();
        },
        waitForHandling || !message.IsProgress());
  }
  if (local != nullptr)
    for (const std::shared_ptr<ReceiverSlot>& slot : *local) slot->Deliver(message);
  if (completion) completion->WaitFor(kSendTimeoutMs);
}
