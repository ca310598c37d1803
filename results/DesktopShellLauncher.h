// The desktop's own launcher: the desktop's opener for URLs, QProcess for programs.
#pragma once

#include "results/ShellLauncher.h"

/**
 * Opens URLs with the desktop's opener, `xdg-open` as found on PATH, run as a child process without a
 * shell and given the file's path (or the URL) as its one argument. Its exit status is awaited through
 * the event loop, never by blocking: a status other than 0 (the desktop has no program for the file,
 * or the program could not start) is a failure. Programs are started detached through QProcess.
 */
class CDesktopShellLauncher : public IShellLauncher {
 public:
  /** The opener's name, looked up on PATH at each call. */
  static constexpr const char* kOpener = "xdg-open";

  /** Starts the opener for the URL; false when it is not on PATH. */
  bool OpenUrl(const QUrl& url, FailureFn failed) override;
  /** Starts the program detached in `workingDir`. */
  bool StartDetached(const QString& program, const QStringList& arguments, const QString& workingDir) override;

  /** How many openers have been started and have not yet ended (the program ends without waiting for them). */
  static int RunningOpeners();
};
