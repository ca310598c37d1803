// The unit that sizes are shown and reported in.
#include "settings/SizeDisplaySettings.h"

CSizeDisplaySettings& CSizeDisplaySettings::GetInstance() {
  static CSizeDisplaySettings instance;
  return instance;
}
