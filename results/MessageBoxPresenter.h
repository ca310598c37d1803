// Failures shown in a modal message box with the error icon.
#pragma once

#include "results/MessagePresenter.h"

/** Shows each failure in a QMessageBox with the critical icon and an OK button. */
class CMessageBoxPresenter : public IMessagePresenter {
 public:
  /** Shows the message box and waits for OK. */
  void ShowError(QWidget* parent, const QString& text) override;
};
