// Stands in for the message boxes of the settings dialogs: records each message and answers as told.
#pragma once

#include <QMessageBox>
#include <QString>
#include <deque>
#include <vector>

#include "settingsui/SettingsMessageBox.h"

/** Installed for its lifetime; answers queued buttons first, then `fallback`. */
class MessageRecorder {
 public:
  struct Message {
    QMessageBox::Icon icon;
    QString text;
    QMessageBox::StandardButtons buttons;
  };

  explicit MessageRecorder(QMessageBox::StandardButton fallback = QMessageBox::Ok) : m_fallback(fallback) {
    m_previous = CSettingsMessageBox::SetPresenter(
        [this](QWidget*, QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
          messages.push_back({icon, text, buttons});
          if (m_answers.empty()) return m_fallback;
          const QMessageBox::StandardButton answer = m_answers.front();
          m_answers.pop_front();
          return answer;
        });
  }
  ~MessageRecorder() { CSettingsMessageBox::SetPresenter(m_previous); }
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  /** The next message is answered with `button`. */
  void Answer(QMessageBox::StandardButton button) { m_answers.push_back(button); }
  /** The text of the only message shown; empty when none or several were shown. */
  QString OnlyText() const { return messages.size() == 1 ? messages.front().text : QString(); }

  std::vector<Message> messages;

 private:
  QMessageBox::StandardButton m_fallback;
  std::deque<QMessageBox::StandardButton> m_answers;
  CSettingsMessageBox::Presenter m_previous;
};
