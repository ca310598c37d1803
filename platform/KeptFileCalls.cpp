// The system calls by which a kept file reaches the disk and takes its name.
#include "platform/KeptFileCalls.h"

#include <unistd.h>

#include <cstdio>

namespace {

KeptFileCalls g_calls{::fsync, ::rename};

}  // namespace

const KeptFileCalls& GetKeptFileCalls() { return g_calls; }

KeptFileCalls SetKeptFileCalls(const KeptFileCalls& calls) {
  const KeptFileCalls replaced = g_calls;
  g_calls = calls;
  return replaced;
}
