// The message boxes of the report dialogs, behind a seam that tests replace.
#include "reportsui/ReportMessageBox.h"

#include <QApplication>

namespace {

ReportMessageFn& Handler() {
  static ReportMessageFn handler;
  return handler;
}

}  // namespace

void ShowReportMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  if (Handler()) return Handler()(parent, icon, text);
  QMessageBox box(icon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
  box.exec();
}

void SetReportMessageHandler(ReportMessageFn handler) { Handler() = std::move(handler); }
