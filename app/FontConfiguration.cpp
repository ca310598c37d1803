// The fonts of a run that draws nothing.
#include "app/FontConfiguration.h"

#include <fontconfig/fontconfig.h>

void LeaveFontConfigurationUnloaded() {
  FcConfig* empty = FcConfigCreate();
  if (empty == nullptr) return;
  // The current configuration holds a reference of its own.
  FcConfigSetCurrent(empty);
  FcConfigDestroy(empty);
}
