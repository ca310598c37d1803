// A launcher and a message presenter that only record what they are given.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <vector>

#include "results/MessagePresenter.h"
#include "results/ShellLauncher.h"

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
  bool OpenUrl(const QUrl& url) override {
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

/** Records every message instead of showing it. Installed for its lifetime. */
class CRecordingPresenter : public IMessagePresenter {
 public:
  CRecordingPresenter() { SetMessagePresenter(this); }
  ~CRecordingPresenter() override { SetMessagePresenter(nullptr); }
  void ShowError(QWidget*, const QString& text) override { messages.push_back(text); }
  std::vector<QString> messages;
};
