// A process that can make no new thread, as one at its user's limit on processes.
#pragma once

#include <sys/resource.h>

/**
 * Lowers the soft limit on the user's processes to one while it lives, so that this process can make no new thread
 * or process: each attempt fails with EAGAIN, as at a container's limit on processes. The super-user is not bound
 * by the limit: a test runs itself as an ordinary user first (RunAsOrdinaryUser).
 */
class CNoNewThreads {
 public:
  CNoNewThreads();
  ~CNoNewThreads();
  CNoNewThreads(const CNoNewThreads&) = delete;
  CNoNewThreads& operator=(const CNoNewThreads&) = delete;
  /** True when the limit could be set. */
  bool IsSet() const { return m_set; }

 private:
  rlim_t m_old = 0;
  bool m_set = false;
};
