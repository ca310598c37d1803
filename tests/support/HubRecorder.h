// Hub receivers for tests: they record what reached them, on which thread, and in which order.
#pragma once

#include <QObject>
#include <QThread>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/IHubReceiver.h"
#include "engine/NotifyHub.h"

/** A receiver that writes its name into a shared order list and keeps every message. */
class PlainRecorder : public IHubReceiver {
 public:
  explicit PlainRecorder(std::string name = {}, std::vector<std::string>* order = nullptr)
      : m_name(std::move(name)), m_order(order) {}

  void OnHubMessage(const HubMessage& message) override {
    messages.push_back(message);
    threads.push_back(QThread::currentThread());
    if (m_order != nullptr) m_order->push_back(m_name);
    if (onMessage) onMessage(message);
  }

  /** The texts of the messages, in the order they arrived. */
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const HubMessage& message : messages) texts.push_back(message.Path());
    return texts;
  }
  /** How many messages with `id` arrived. */
  size_t Count(uint32_t id) const {
    return static_cast<size_t>(
        std::count_if(messages.begin(), messages.end(), [id](const HubMessage& m) { return m.Id() == id; }));
  }

  std::vector<HubMessage> messages;
  std::vector<QThread*> threads;
  std::function<void(const HubMessage&)> onMessage;

 private:
  std::string m_name;
  std::vector<std::string>* m_order;
};

/** The same as a QObject, as windows are: the hub notices when it is destroyed. */
class ObjectRecorder : public QObject, public PlainRecorder {
 public:
  using PlainRecorder::PlainRecorder;
};

/**
 * A recorder subscribed to `ids` of a hub (the process-wide one unless told) for as long as it lives. `Base` is
 * ObjectRecorder (a window's way of listening) or PlainRecorder (a receiver that is no QObject).
 */
template <class Base>
class Listening : public Base {
 public:
  explicit Listening(std::initializer_list<uint32_t> ids, bool priority = false,
                     CNotifyHub& hub = CNotifyHub::GetInstance())
      : m_hub(hub) {
    for (const uint32_t id : ids) m_hub.Subscribe(this, id, priority);
  }
  ~Listening() override { m_hub.Unsubscribe(this); }
  Listening(const Listening&) = delete;
  Listening& operator=(const Listening&) = delete;

 private:
  CNotifyHub& m_hub;
};

/** A window-like listener: messages reach it on its own thread through the event loop. */
using HubListener = Listening<ObjectRecorder>;
/** A listener that is no QObject. */
using PlainHubListener = Listening<PlainRecorder>;
