// The "Attrib Colors" page of the global preferences: the text colours of result rows by file attribute.
#pragma once

#include <QWidget>

class CColorPickerButton;

/**
 * Five colour pickers (plain, compressed, hidden, read-only, system) over CFileAttribColors.
 * Picked colours are written only by SaveColors; restoring the defaults writes them at once.
 */
class CFileAttribColorsDlg : public QWidget {
  Q_OBJECT

 public:
  explicit CFileAttribColorsDlg(QWidget* parent = nullptr);

  /** Each picker shows the current colour of its attribute. */
  void LoadColors();
  /** Stores and writes the five picked colours: plain, compressed, hidden, read-only, system. */
  void SaveColors();
  /** After the user confirms, puts the default colours back into the settings and the pickers. */
  void OnRestoreDefaults();

  CColorPickerButton* NormalPicker() const { return m_normal; }
  CColorPickerButton* CompressedPicker() const { return m_compressed; }
  CColorPickerButton* HiddenPicker() const { return m_hidden; }
  CColorPickerButton* ReadOnlyPicker() const { return m_readOnly; }
  CColorPickerButton* SystemPicker() const { return m_system; }

 private:
  CColorPickerButton* m_normal;
  CColorPickerButton* m_compressed;
  CColorPickerButton* m_hidden;
  CColorPickerButton* m_readOnly;
  CColorPickerButton* m_system;
};
