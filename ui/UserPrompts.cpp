// Every message box, file dialog and shell open of the shell goes through one replaceable object.
#include "ui/UserPrompts.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>
#include <atomic>
#include <cstdio>

namespace {

std::atomic<CUserPrompts*> g_installed{nullptr};
std::atomic<bool> g_unattended{false};

constexpr const char* kProgramTitle = "Geminor";

}  // namespace

CUserPrompts& CUserPrompts::Get() {
  static CUserPrompts own;
  CUserPrompts* installed = g_installed.load();
  return installed != nullptr ? *installed : own;
}

void CUserPrompts::Install(CUserPrompts* prompts) { g_installed.store(prompts); }

void CUserPrompts::SetUnattended(bool unattended) { g_unattended.store(unattended); }

bool CUserPrompts::IsUnattended() { return g_unattended.load(); }

void CUserPrompts::WriteToStandardError(const QString& text) {
  const QByteArray line = QStringLiteral("geminor: %1\n").arg(text).toUtf8();
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
  std::fflush(stderr);
}

CUserPrompts::Button CUserPrompts::Show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                        QMessageBox::StandardButtons buttons, Button unattendedAnswer) {
  if (IsUnattended()) {
    WriteToStandardError(text);
    return unattendedAnswer;
  }
  QMessageBox box(icon, QString::fromLatin1(kProgramTitle), text, buttons, parent);
  return static_cast<Button>(box.exec());
}

QString CUserPrompts::AskSaveFileName(QWidget* parent, const QString& caption, const QString& path,
                                      const QString& filter, const QString& suffix) {
  if (IsUnattended()) return QString();
  QFileDialog dialog(parent, caption, path, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(suffix);
  if (!QFileInfo(path).fileName().isEmpty()) dialog.selectFile(path);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().front();
}

QString CUserPrompts::AskOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                      const QString& filter) {
  if (IsUnattended()) return QString();
  return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

bool CUserPrompts::OpenExternally(const QString& path) {
  if (IsUnattended()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
