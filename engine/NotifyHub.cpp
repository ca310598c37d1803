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
 * One receiver as the hub knows it: its thread, a context object living on that thread for
 * queued calls, and the ids it still subscribes to. Queued deliveries hold the slot, so the
 * context outlives them; a delivery finds out here whether the receiver still wants the message.
 */
class CNotifyHub::ReceiverSlot {
 public:
  explicit ReceiverSlot(IHubReceiver* receiver)
      : m_receiver(receiver), m_object(dynamic_cast<QObject*>(receiver)), m_isObject(m_object != nullptr),
        m_context(new CQueuedCalls) {
    m_thread = m_isObject ? m_object->thread() : QThread::currentThread();
    if (m_context->thread() != m_thread) m_context->moveToThread(m_thread);
  }

  ~ReceiverSlot() {
    if (QCoreApplication::instance() != nullptr)
      m_context->deleteLater();
    else
      delete m_context;
  }

  ReceiverSlot(const ReceiverSlot&) = delete;
  ReceiverSlot& operator=(const ReceiverSlot&) = delete;

  QThread* Thread() const { return m_thread; }
  CQueuedCalls* Context() const { return m_context; }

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
  CQueuedCalls* const m_context;
  QThread* m_thread = nullptr;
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

CNotifyHub::CNotifyHub() = default;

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
  if (!slot) slot = std::make_shared<ReceiverSlot>(receiver);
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
    group.front()->Context()->Post([group, message, completion] {
      for (const std::shared_ptr<ReceiverSlot>& slot : group) slot->Deliver(message);
      if (completion) completion->Done();
    });
  }
  if (local != nullptr)
    for (const std::shared_ptr<ReceiverSlot>& slot : *local) slot->Deliver(message);
  if (completion) completion->WaitFor(kSendTimeoutMs);
}
