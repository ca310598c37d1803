// A button that shows a colour and lets the user pick another one.
#include "settingsui/ColorPickerButton.h"

#include <QColorDialog>
#include <QPixmap>
#include <utility>

namespace {

std::optional<QColor> AskColorDialog(QWidget* parent, const QColor& current) {
  const QColor chosen = QColorDialog::getColor(current, parent);
  // QColorDialog::getColor answers an invalid colour when the user cancels, and that becomes
  // nullopt so the old colour stays.
  if (!chosen.isValid()) return std::nullopt;
  return chosen;
}

}  // namespace

CColorPickerButton::CColorPickerButton(QWidget* parent) : QToolButton(parent), m_chooser(AskColorDialog) {
  setIconSize(QSize(48, 14));
  connect(this, &QToolButton::clicked, this, &CColorPickerButton::PickColor);
  // The icon size is set first because SetColor sizes the swatch from it; SetColor(0) makes the
  // button show black before any colour is given.
  SetColor(0);
}

void CColorPickerButton::SetColor(COLORREF color) {
  // Only the 0x00BBGGRR bytes are kept, so the top byte is dropped and GetColor answers a plain
  // RGB value.
  m_color = color & 0x00FFFFFF;
  QPixmap swatch(iconSize());
  swatch.fill(QColor(GetRValue(m_color), GetGValue(m_color), GetBValue(m_color)));
  setIcon(QIcon(swatch));
}

void CColorPickerButton::SetChooser(Chooser chooser) { m_chooser = std::move(chooser); }

void CColorPickerButton::PickColor() {
  const QColor current(GetRValue(m_color), GetGValue(m_color), GetBValue(m_color));
  // Only a chosen colour is turned back into a COLORREF and shown; a cancel leaves m_color as it
  // was.
  if (const std::optional<QColor> chosen = m_chooser(this, current))
    SetColor(RGB(chosen->red(), chosen->green(), chosen->blue()));
}
