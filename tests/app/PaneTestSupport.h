// Shared set-up of the pane and page tests: a fresh project whose modified marks are counted.
#pragma once

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "engine/ProjectSettings.h"

/** Resets the process-wide project and counts the marks it passes to the document. */
class ProjectFixture {
 public:
  ProjectFixture() {
    CProjectSettings& project = CProjectSettings::GetInstance();
    project.SetDefaults();
    project.PanesLoaded = 0;
    CProjectSettings::SetModifiedNotifier([this](bool modified) {
      if (modified) ++marks;
    });
  }
  ~ProjectFixture() { CProjectSettings::SetModifiedNotifier(nullptr); }
  CProjectSettings& Project() const { return CProjectSettings::GetInstance(); }

  int marks = 0;
};

/** Types `text` into a widget key by key, as the keyboard would. */
inline void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : c.unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}
