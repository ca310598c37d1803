// The desktop's own launcher: the desktop's opener for URLs, QProcess for programs.
#include "ui/DesktopLauncher.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <memory>

namespace {

int g_runningOpeners = 0;

}  // namespace

bool CDesktopLauncher::OpenUrl(const QUrl& url, IUserPrompts::FailureFn failed) {
  const QString opener = QStandardPaths::findExecutable(QString::fromLatin1(kOpener));
  if (opener.isEmpty()) return false;
  // Not owned by any object: an opener still running when the program ends is let go, as it may still be
  // starting the program it was asked for.
  auto* process = new QProcess;
  process->setProgram(opener);
  process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  auto ended = std::make_shared<bool>(false);
  const auto end = [process, ended, failed = std::move(failed)](bool opened) {
    if (*ended) return;
    *ended = true;
    --g_runningOpeners;
    process->deleteLater();
    if (!opened && failed) failed();
  };
  QObject::connect(process, &QProcess::finished, process, [end](int exitCode, QProcess::ExitStatus status) {
    end(status == QProcess::NormalExit && exitCode == 0);
  });
  QObject::connect(process, &QProcess::errorOccurred, process, [end](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) end(false);
  });
  ++g_runningOpeners;
  process->start();
  return true;
}

bool CDesktopLauncher::StartDetached(const QString& program, const QStringList& arguments, const QString& workingDir) {
  return QProcess::startDetached(program, arguments, workingDir);
}

int CDesktopLauncher::RunningOpeners() { return g_runningOpeners; }
