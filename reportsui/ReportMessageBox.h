// The message boxes of the report dialogs, behind a seam that tests replace.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

/** Shows a message with one OK button; the replacement gets the same arguments instead. */
using ReportMessageFn = std::function<void(QWidget* parent, QMessageBox::Icon icon, const QString& text)>;

/** Shows the message through the installed replacement, or as a modal QMessageBox when there is none. */
void ShowReportMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text);
/** Installs a replacement for every report dialog's message boxes (tests); an empty one restores the boxes. */
void SetReportMessageHandler(ReportMessageFn handler);
