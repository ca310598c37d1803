// The real dialogs behind the program's prompts.
#pragma once

#include "ui/IUserPrompts.h"

/** QMessageBox, QFileDialog, QPrintDialog and the desktop's own opener, each modal over its parent. */
class CDialogPrompts : public IUserPrompts {
 public:
  Button ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                     QMessageBox::StandardButtons buttons, Button defaultButton) override;
  QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter,
                          const QString& suffix) override;
  QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                          const QString& filter) override;
  bool ChoosePrinter(QWidget* parent, QPrinter& printer) override;
  bool OpenExternally(const QString& path) override;
};
