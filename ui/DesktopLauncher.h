// The desktop's own launcher: the desktop's opener for URLs, QProcess for programs.
#pragma once

#include <QString>
#include <QStringList>

#include "ui/IUserPrompts.h"

class QUrl;

/**
 * Opens URLs with the desktop's opener, `xdg-open` as found on PATH, run as a child process without a
 * shell and given the file's path (or the URL) as its one argument. Its exit status is awaited through
 * the event loop, never by blocking: a status other than 0 (the desktop has no program for the file,
 * or the program could not start) is a failure. QDesktopServices is not used: it reports success as
 * soon as the opener starts, whatever the opener then finds. Programs are started in a session of their own by a
 * QProcess child that forks them off and ends at once: nothing is kept for them and they are not waited for. Both get
 * the descriptor limit and the disposition of SIGXFSZ the program started with.
 */
class CDesktopLauncher {
 public:
  /** The opener's name, looked up on PATH at each call. */
  static constexpr const char* kOpener = "xdg-open";

  /** Starts the opener for the URL; false when it is not on PATH. `failed` runs when it then fails. */
  static bool OpenUrl(const QUrl& url, IUserPrompts::FailureFn failed);
  /** Starts the program detached in `workingDir`. */
  static bool StartDetached(const QString& program, const QStringList& arguments, const QString& workingDir);

  /** How many openers have been started and have not yet ended (the program ends without waiting for them). */
  static int RunningOpeners();
};
