// The program's message box: an icon, a text and standard buttons, never larger than the screen it opens on.
#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QRect>

class QAbstractButton;
class QDialogButtonBox;
class QLabel;
class QScreen;
class QScrollArea;

/**
 * A modal message box laid out as Qt's own (the icon at the left, the text beside it, the standard buttons below,
 * the text wrapped at about 500 pixels), but bounded by the free area of the screen it opens on, its title bar and
 * borders included: a text too long or too wide for that scrolls in its place, and the buttons always show. Escape
 * and the window's close button answer as in Qt's message box: Cancel, else the only button, else the one button
 * that rejects or says no; without such a button they do nothing.
 */
class CMessageDlg : public QDialog {
  Q_OBJECT

 public:
  using Button = QMessageBox::StandardButton;

  /** Builds the box over `parent` (may be null); no buttons at all gives OK. */
  CMessageDlg(QMessageBox::Icon icon, const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
              QWidget* parent = nullptr);

  /** Makes `button` the one Enter presses and the one with the focus; NoButton leaves the box's own choice. */
  void SetDefaultButton(Button button);
  /** Shows the box modally on its screen and answers the button pressed. */
  Button Ask();
  /** The push button of a standard button, or null. */
  QAbstractButton* ButtonOf(Button button) const;
  /** The area the text scrolls in. */
  QScrollArea* TextArea() const { return m_area; }
  /** The text itself. */
  QLabel* TextLabel() const { return m_text; }
  /**
   * Sizes the box for `available`, the free area of a screen, less `frame` (the title bar and borders the window
   * manager adds): the text keeps its own size where it fits, and scrolls where it does not.
   */
  void FitInto(const QRect& available, const QMargins& frame);

  /** Escape and the window's close button: the escape button answers, as if pressed; without one nothing happens. */
  void reject() override;

 private:
  QAbstractButton* FindEscapeButton() const;
  QScreen* OpeningScreen() const;
  QMargins ExpectedFrame() const;

  QLabel* m_icon = nullptr;
  QScrollArea* m_area;
  QLabel* m_text;
  QDialogButtonBox* m_buttons;
  QAbstractButton* m_escape = nullptr;
};
