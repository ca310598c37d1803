// What a write past the file-size limit does: fail with EFBIG as on a full disk, rather than end the program.
#include "platform/FileSizeSignal.h"

#include <csignal>

namespace {
/** The disposition before IgnoreFileSizeSignal changed it, and whether it did (set at start-up, read in children
 *  between fork and exec). */
struct sigaction g_starting {};
bool g_changed = false;
}  // namespace

void IgnoreFileSizeSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction starting {};
  if (::sigaction(SIGXFSZ, &ignore, &starting) != 0) return;
  g_starting = starting;
  g_changed = true;
}

void RestoreStartingFileSizeSignal() {
  if (g_changed) ::sigaction(SIGXFSZ, &g_starting, nullptr);
}
