// Failures shown in a modal message box with the error icon.
#include "results/MessageBoxPresenter.h"

#include <QApplication>
#include <QMessageBox>

void CMessageBoxPresenter::ShowError(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, QApplication::applicationDisplayName(), text);
}
