// The desktop's own launcher: QDesktopServices for URLs, QProcess for programs.
#pragma once

#include "results/ShellLauncher.h"

/** Opens URLs through QDesktopServices and starts programs detached through QProcess. */
class CDesktopShellLauncher : public IShellLauncher {
 public:
  /** Opens the URL with the desktop's registered program. */
  bool OpenUrl(const QUrl& url) override;
  /** Starts the program detached in `workingDir`. */
  bool StartDetached(const QString& program, const QStringList& arguments, const QString& workingDir) override;
};
