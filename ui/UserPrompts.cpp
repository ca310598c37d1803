// The one way the program shows a message box, asks for a file, a folder, a printer or a page, previews a
// print, or hands a URL or a program to the desktop.
#include "ui/UserPrompts.h"

#include <QPointer>
#include <QUrl>
#include <atomic>
#include <cstdio>

#include "ui/DialogPrompts.h"
#include "ui/PrintJob.h"

namespace {

// The replacement dialogs set by Install, or null for the built-in ones; it is not owned, and
// Current reads it on every call, so an Install takes effect at the next prompt.
std::atomic<IUserPrompts*> g_installed{nullptr};
// Every prompt method checks this first, before any installed dialogs are reached.
std::atomic<bool> g_unattended{false};

// The dialogs for this call: the installed ones if any, else one function-local CDialogPrompts
// made on first use and kept for the life of the process.
IUserPrompts& Current() {
  static CDialogPrompts dialogs;
  IUserPrompts* installed = g_installed.load();
  return installed != nullptr ? *installed : dialogs;
}

}  // namespace

QString CUserPrompts::Title() { return QStringLiteral("Geminor"); }

CUserPrompts::Button CUserPrompts::Show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                        QMessageBox::StandardButtons buttons, Button defaultButton,
                                        Button unattendedAnswer) {
  // Unattended, nothing modal is shown: the text goes to standard error and the caller's chosen
  // answer stands in for a pressed button.
  if (IsUnattended()) {
    WriteToStandardError(text);
    return unattendedAnswer;
  }
  return Current().ShowMessage(parent, icon, Title(), text, buttons, defaultButton);
}

QString CUserPrompts::AskSaveFileName(QWidget* parent, const QString& caption, const QString& path,
                                      const QString& filter, const QString& suffix, bool confirmReplace) {
  if (IsUnattended()) return QString();
  return Current().AskSaveFileName(parent, caption, path, filter, suffix, confirmReplace);
}

QString CUserPrompts::AskOpenFileName(QWidget* parent, const QString& caption, const QString& path,
                                      const QString& filter) {
  if (IsUnattended()) return QString();
  return Current().AskOpenFileName(parent, caption, path, filter);
}

QString CUserPrompts::AskFolder(QWidget* parent, const QString& title, const QString& start) {
  if (IsUnattended()) return QString();
  return Current().AskFolder(parent, title, start);
}

bool CUserPrompts::ChoosePrinter(QWidget* parent, QPrinter& printer) {
  if (IsUnattended()) return false;
  return Current().ChoosePrinter(parent, printer);
}

// The && stops at a cancelled or unattended printer choice, so CPrintJob never runs and nothing is
// printed.
bool CUserPrompts::Print(QWidget* parent, QPrinter& printer, const PaintFn& paint) {
  return ChoosePrinter(parent, printer) && CPrintJob::Print(parent, printer, paint);
}

bool CUserPrompts::SetUpPage(QWidget* parent, QPrinter& printer) {
  if (IsUnattended()) return false;
  return Current().SetUpPage(parent, printer);
}

bool CUserPrompts::PreviewPrint(QWidget* parent, QPrinter& printer, const PaintFn& paint) {
  if (IsUnattended()) return false;
  // Printing happens only when the preview reports that the user printed from it.
  return Current().PreviewPrint(parent, printer, paint) && CPrintJob::Print(parent, printer, paint);
}

// The same lambda serves both ways of failing: the desktop may call it later, and it is called
// here when the desktop cannot be asked or the program runs unattended; Show then writes to
// standard error.
bool CUserPrompts::OpenUrl(QWidget* parent, const QUrl& url, const QString& failureText) {
  // The desktop may answer after the window that asked has closed: the message then has no owner.
  const auto failed = [owner = QPointer<QWidget>(parent), failureText] {
    Show(owner, QMessageBox::Critical, failureText);
  };
  if (!IsUnattended() && Current().OpenUrl(url, failed)) return true;
  failed();
  return false;
}

bool CUserPrompts::StartProgram(const QString& program, const QStringList& arguments, const QString& workingDir) {
  if (IsUnattended()) return false;
  return Current().StartProgram(program, arguments, workingDir);
}

// Answers the previous pointer, so a test can put back whatever it replaced.
IUserPrompts* CUserPrompts::Install(IUserPrompts* prompts) { return g_installed.exchange(prompts); }

void CUserPrompts::SetUnattended(bool unattended) { g_unattended.store(unattended); }

bool CUserPrompts::IsUnattended() { return g_unattended.load(); }

void CUserPrompts::WriteToStandardError(const QString& text) {
  // One line per message, so several messages stay apart on standard error.
  const QByteArray line = QStringLiteral("geminor: %1\n").arg(text).toUtf8();
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
  // Flushed at once, so the line appears even if the process ends before stdio empties its
  // buffers.
  std::fflush(stderr);
}
