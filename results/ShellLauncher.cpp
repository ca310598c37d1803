// The desktop facilities that shell commands hand files to: opening URLs and starting programs.
#include "results/ShellLauncher.h"

#include "results/DesktopShellLauncher.h"

namespace {

IShellLauncher* g_launcher = nullptr;

}  // namespace

IShellLauncher& GetShellLauncher() {
  static CDesktopShellLauncher desktop;
  return g_launcher != nullptr ? *g_launcher : desktop;
}

void SetShellLauncher(IShellLauncher* launcher) { g_launcher = launcher; }
