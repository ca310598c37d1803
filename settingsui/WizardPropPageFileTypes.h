// Step 3 of the new-project wizard: the file types to scan.
#pragma once

#include <QString>
#include <QWizardPage>
#include <functional>

class QCheckBox;
class QLineEdit;

/** The mask list ("*.*" when the page is made), a presets button and the case switch. */
class CWizardPropPageFileTypes : public QWizardPage {
  Q_OBJECT

 public:
  /** Lets the user choose a file-type group; answers its masks, or an empty text. */
  using PresetPicker = std::function<QString(QWidget* parent)>;

  explicit CWizardPropPageFileTypes(QWidget* parent = nullptr);

  /** Replaces the way a preset is chosen (the file-type group picker unless replaced). */
  void SetPresetPicker(PresetPicker picker);
  /** Asks for a preset; a non-empty mask list replaces the edit's text. */
  void OnPresets();
  /** Next: takes the trimmed masks and the case switch; false, after a message with the focus
   *  in the edit, when the masks are empty. */
  bool validatePage() override;

  /** The masks taken by the last accepted Next. */
  const QString& Masks() const { return m_masks; }
  /** The case switch taken by the last accepted Next (1 or 0). */
  int CaseSensitive() const { return m_caseSensitive; }
  QLineEdit* MasksEdit() const { return m_edit; }
  QCheckBox* CaseCheck() const { return m_case; }

 private:
  QLineEdit* m_edit;
  QCheckBox* m_case;
  PresetPicker m_picker;
  QString m_masks;
  int m_caseSensitive = 0;
};
