// A button that shows a colour and lets the user pick another one.
#pragma once

#include <QColor>
#include <QToolButton>
#include <functional>
#include <optional>

#include "platform/WinRegistry.h"

/**
 * Shows its colour as a swatch; a click asks the chooser (the colour dialog unless replaced) for
 * another colour and keeps it when one was chosen.
 */
class CColorPickerButton : public QToolButton {
  Q_OBJECT

 public:
  /** Answers the chosen colour, or nothing when the user cancelled. */
  using Chooser = std::function<std::optional<QColor>(QWidget* parent, const QColor& current)>;

  explicit CColorPickerButton(QWidget* parent = nullptr);

  /** The colour shown, as 0x00BBGGRR. */
  COLORREF GetColor() const { return m_color; }
  /** Shows `color` (0x00BBGGRR). */
  void SetColor(COLORREF color);
  /** Replaces the way a colour is chosen. */
  void SetChooser(Chooser chooser);
  /** Asks the chooser for a colour and shows the one chosen. */
  void PickColor();

 private:
  COLORREF m_color = 0;
  Chooser m_chooser;
};
