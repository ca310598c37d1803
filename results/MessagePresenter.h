// Where the shell commands and the properties pane report a failure to the user.
#pragma once

#include <QString>

class QWidget;

/** Shows a failure to the user. Replaced in tests, where no one can press a button. */
class IMessagePresenter {
 public:
  virtual ~IMessagePresenter() = default;
  /** Shows `text` as an error over `parent` (may be null) and returns when the user has seen it. */
  virtual void ShowError(QWidget* parent, const QString& text) = 0;
};

/** The presenter in use: message boxes unless one was set. */
IMessagePresenter& GetMessagePresenter();
/** Makes `presenter` the one in use (null restores the message boxes); the caller keeps ownership. */
void SetMessagePresenter(IMessagePresenter* presenter);
