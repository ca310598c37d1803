// The questions and messages that the file-type views put to the user, replaceable by tests.
#pragma once

#include <QString>
#include <functional>

class QPrinter;
class QWidget;

/**
 * Every dialog that a file-type view opens goes through one of these, so that tests can answer
 * without a modal window. Interactive() gives the real dialogs.
 */
struct SViewPrompts {
  /** Asks for a file to save; an empty text when the user cancels. */
  using SaveFileName = std::function<QString(QWidget* parent, const QString& fileName, const QString& filter,
                                             const QString& defaultSuffix)>;
  /** Shows an error message with the error icon. */
  using ShowError = std::function<void(QWidget* parent, const QString& text)>;
  /** Lets the user set up the printer; false when the user cancels. */
  using ChoosePrinter = std::function<bool(QWidget* parent, QPrinter& printer)>;

  SaveFileName saveFileName;
  ShowError showError;
  ChoosePrinter choosePrinter;

  /** The save dialog (overwrite prompt on), the error box and the print dialog. */
  static SViewPrompts Interactive();
};
