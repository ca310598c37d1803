// The desktop's own launcher: QDesktopServices for URLs, QProcess for programs.
#include "results/DesktopShellLauncher.h"

#include <QDesktopServices>
#include <QProcess>

bool CDesktopShellLauncher::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool CDesktopShellLauncher::StartDetached(const QString& program, const QStringList& arguments,
                                          const QString& workingDir) {
  return QProcess::startDetached(program, arguments, workingDir);
}
