// The desktop facilities that shell commands hand files to: opening URLs and starting programs.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

/** Hands files and folders to the desktop. Replaced in tests, where no desktop answers. */
class IShellLauncher {
 public:
  /** Runs on the GUI thread when the desktop, having taken a URL, reports that it could not open it. */
  using FailureFn = std::function<void()>;

  virtual ~IShellLauncher() = default;
  /**
   * Asks the desktop to open a URL with the program registered for it, without waiting for it: false when
   * it could not even be asked; otherwise `failed` runs later if the desktop then reports that it could
   * not open the URL.
   */
  virtual bool OpenUrl(const QUrl& url, FailureFn failed) = 0;
  /** Starts a program on its own, with arguments and a working folder; no shell reads any of them. */
  virtual bool StartDetached(const QString& program, const QStringList& arguments, const QString& workingDir) = 0;
};

/** The launcher in use: the desktop's unless one was set. */
IShellLauncher& GetShellLauncher();
/** Makes `launcher` the one in use (null restores the desktop's); the caller keeps ownership. */
void SetShellLauncher(IShellLauncher* launcher);
