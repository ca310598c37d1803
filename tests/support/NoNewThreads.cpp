// A process that can make no new thread, as one at its user's limit on processes.
#include "tests/support/NoNewThreads.h"

CNoNewThreads::CNoNewThreads() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NPROC, &limit) != 0) return;
  m_old = limit.rlim_cur;
  limit.rlim_cur = 1;
  m_set = ::setrlimit(RLIMIT_NPROC, &limit) == 0;
}

CNoNewThreads::~CNoNewThreads() {
  if (!m_set) return;
  rlimit limit{};
  ::getrlimit(RLIMIT_NPROC, &limit);
  limit.rlim_cur = m_old;
  ::setrlimit(RLIMIT_NPROC, &limit);
}
