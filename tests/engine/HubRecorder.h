// Hub receivers for tests: they record what reached them, on which thread, and in which order.
#pragma once

#include <QObject>
#include <QThread>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/IHubReceiver.h"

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
