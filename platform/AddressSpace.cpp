// Fitting the process into a limit on its address space (ulimit -v, prlimit --as).
#include "platform/AddressSpace.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <cstddef>

namespace {
/** The address space an arena of the C library's heap reserves for itself. */
constexpr rlim_t kArenaBytes = rlim_t{64} << 20;
/** The stack of a thread made under a limit. */
constexpr size_t kLimitedThreadStackBytes = size_t{1} << 20;
}  // namespace

void FitToAddressSpaceLimit() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  ::mallopt(M_ARENA_MAX, static_cast<int>(std::clamp<rlim_t>(limit.rlim_cur / (8 * kArenaBytes), 1, INT_MAX)));
  pthread_attr_t defaults;
  if (::pthread_getattr_default_np(&defaults) != 0) return;
  size_t stack = 0;
  if (::pthread_attr_getstacksize(&defaults, &stack) == 0 && stack > kLimitedThreadStackBytes &&
      ::pthread_attr_setstacksize(&defaults, kLimitedThreadStackBytes) == 0)
    ::pthread_setattr_default_np(&defaults);
  ::pthread_attr_destroy(&defaults);
}
