// The interface through which a window (or any object) receives notifications from the hub.
#pragma once

#include "engine/HubMessage.h"

/**
 * A hub receiver lives on one thread: the thread of its QObject when it is one, else the thread
 * that subscribed it. That thread runs a Qt event loop; the hub calls the receiver only there.
 */
class IHubReceiver {
 public:
  virtual ~IHubReceiver() = default;
  /** Handles one message on the receiver's own thread. */
  virtual void OnHubMessage(const HubMessage& message) = 0;
};
