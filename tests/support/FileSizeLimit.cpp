// Lowering the file-size limit for the length of a test.
#include "tests/support/FileSizeLimit.h"

#include <sys/resource.h>

#include <csignal>

FileSizeLimit::FileSizeLimit(uint64_t bytes) {
  // SIGXFSZ is ignored, so a write past the limit fails with EFBIG instead of ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return;
  m_old = limit.rlim_cur;
  limit.rlim_cur = bytes;
  m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit() {
  // Only the soft limit was changed, and only a limit that was set is put back.
  if (!m_set) return;
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = m_old;
  setrlimit(RLIMIT_FSIZE, &limit);
}
