// A launcher that only records what it is given, and the stand-in dialogs.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <vector>

#include "results/ShellLauncher.h"
#include "tests/support/FakePrompts.h"

/** Records every URL and program; answers `accept`. Installed for its lifetime. */
class CRecordingLauncher : public IShellLauncher {
 public:
  struct Start {
    QString program;
    QStringList arguments;
    QString workingDir;
  };
  CRecordingLauncher() { SetShellLauncher(this); }
  ~CRecordingLauncher() override { SetShellLauncher(nullptr); }
  bool OpenUrl(const QUrl& url, FailureFn) override {
    urls.push_back(url);
    return accept;
  }
  bool StartDetached(const QString& program, const QStringList& arguments, const QString& workingDir) override {
    starts.push_back({program, arguments, workingDir});
    return accept;
  }
  bool accept = true;
  std::vector<QUrl> urls;
  std::vector<Start> starts;
};
