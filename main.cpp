// Geminor: finds duplicate files. Starts the application object and answers its exit status.
#include "app/PairhoundApp.h"
#include "platform/AddressSpace.h"
#include "platform/FileSizeSignal.h"
#include "platform/FileUtil.h"
#include "platform/RegularFile.h"

namespace {
/** Descriptors a scan may hold at once: the candidate files of its content stage and the folders it reads. */
constexpr int kScanDescriptors = 8192;
}  // namespace

int main(int argc, char** argv) {
  // Before the first thread is made.
  FitToAddressSpaceLimit();
  // A write past the file-size limit fails as on a full disk, in a window and an unattended run alike.
  IgnoreFileSizeSignal();
  // A scan shares out what the limit leaves free: the soft limit is no reason to scan with less.
  RaiseDescriptorLimit();
  ReserveDescriptorSlots(kScanDescriptors);
  InitClusterSize();
  CPairhoundApp app(argc, argv);
  return app.Run();
}
