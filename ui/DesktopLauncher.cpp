// The desktop's own launcher: the desktop's opener for URLs, QProcess for programs.
#include "ui/DesktopLauncher.h"

#include <unistd.h>

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <memory>

#include "platform/FileSizeSignal.h"
#include "platform/RegularFile.h"

namespace {

int g_runningOpeners = 0;

/**
 * A child process for `program`: no shell, its input the null device, its output and errors this program's, and
 * the descriptor limit and the answer to the file-size limit this program started with (not the raised limit a scan
 * uses, nor the ignored SIGXFSZ that makes its own writes fail instead of killing it). `detached`: the child ends at
 * once with status 0 (127 when it cannot fork) and its own child, which this program does not wait for, runs the
 * program in a session of its own; a failure to run the program is still told through the child's start.
 */
QProcess* NewChildProcess(const QString& program, const QStringList& arguments, bool detached) {
  auto* process = new QProcess;
  process->setProgram(program);
  process->setArguments(arguments);
  process->setStandardInputFile(QProcess::nullDevice());
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->setChildProcessModifier([detached] {
    RestoreStartingDescriptorLimit();
    RestoreStartingFileSizeSignal();
    if (!detached) return;
    const pid_t runner = ::fork();
    if (runner != 0) ::_exit(runner > 0 ? 0 : 127);
    ::setsid();
  });
  return process;
}

}  // namespace

bool CDesktopLauncher::OpenUrl(const QUrl& url, IUserPrompts::FailureFn failed) {
  const QString opener = QStandardPaths::findExecutable(QString::fromLatin1(kOpener));
  if (opener.isEmpty()) return false;
  // An opener still running when the program ends is let go, as it may still be starting the program it was
  // asked for.
  QProcess* process =
      NewChildProcess(opener, {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)}, false);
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
  // QProcess::startDetached runs no child modifier, so the program would keep the raised descriptor limit and the
  // ignored SIGXFSZ: the child started here forks the program off and ends, so nothing is kept for it however long
  // it runs.
  const std::unique_ptr<QProcess> process(NewChildProcess(program, arguments, true));
  process->setWorkingDirectory(workingDir);
  process->start();
  return process->waitForStarted() && process->waitForFinished() && process->exitStatus() == QProcess::NormalExit &&
         process->exitCode() == 0;
}

int CDesktopLauncher::RunningOpeners() { return g_runningOpeners; }
