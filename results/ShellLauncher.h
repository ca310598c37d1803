// The desktop facilities that shell commands hand files to: opening URLs and starting programs.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

/** Hands files and folders to the desktop. Replaced in tests, where no desktop answers. */
class IShellLauncher {
 public:
  virtual ~IShellLauncher() = default;
  /** Asks the desktop to open a URL with the program registered for it; true when it accepted. */
  virtual bool OpenUrl(const QUrl& url) = 0;
  /** Starts a program on its own, with arguments and a working folder; no shell reads any of them. */
  virtual bool StartDetached(const QString& program, const QStringList& arguments, const QString& workingDir) = 0;
};

/** The launcher in use: the desktop's unless one was set. */
IShellLauncher& GetShellLauncher();
/** Makes `launcher` the one in use (null restores the desktop's); the caller keeps ownership. */
void SetShellLauncher(IShellLauncher* launcher);
