// An owner look-up that holds whoever asks it until it is released: it stops a report's writer at a known point.
#pragma once

#include <optional>
#include <string>

#include "engine/DupFileInfo.h"
#include "platform/WinEvent.h"

/**
 * While it lives, the owners of files are looked up through it: each look-up waits until Release, so that a report
 * with the owner column is held in the middle of its writing, as by a slow disk. Destroy it only once whatever it
 * held has ended; the file system's look-up then comes back.
 */
class CHeldOwnerLookUp {
 public:
  CHeldOwnerLookUp() {
    CDupFileInfo::SetOwnerLookup([this](const std::string&) -> std::optional<std::string> {
      m_held.Set();
      m_released.Wait(INFINITE);
      return std::string("owner");
    });
  }
  ~CHeldOwnerLookUp() {
    Release();
    CDupFileInfo::SetOwnerLookup(nullptr);
  }
  CHeldOwnerLookUp(const CHeldOwnerLookUp&) = delete;
  CHeldOwnerLookUp& operator=(const CHeldOwnerLookUp&) = delete;

  /** True once a look-up is being held (waits at most twenty seconds for one). */
  bool WaitUntilHeld() { return m_held.Wait(20000); }
  /** Lets every look-up, held or to come, answer. */
  void Release() { m_released.Set(); }

 private:
  CWinEvent m_held{true, false};
  CWinEvent m_released{true, false};
};
