// The fonts of a run that draws nothing.
#pragma once

/**
 * For a run that drew nothing (one that ends by itself): makes an empty configuration fontconfig's current one,
 * just before the application object goes. The platform's font database destroys the current configuration as it
 * goes, and fontconfig would first load the system's for that alone: every configuration file and font folder, at
 * every such run's end, and with no memory left it crashes on the way. Nothing draws text afterwards.
 */
void LeaveFontConfigurationUnloaded();
