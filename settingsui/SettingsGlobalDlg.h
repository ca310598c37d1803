// The global preferences dialog: seven pages that edit every preference outside a project.
#pragma once

#include <QDialog>

class QTabWidget;
class CSettingsGeneralDlg;
class CSettingsProtectionDlg;
class CFileAttribColorsDlg;
class CSettingsUpdateCheckDlg;
class CSettingsProjectDefaultsDlg;
class CSettingsAppearanceDlg;
class CSettingsFileTypesDlg;

/**
 * Modal "Global Preferences". Every page is filled when the dialog is made; nothing is written
 * until OK, which writes every value of every page again, in tab order. Cancel writes nothing
 * (restoring the default colours excepted, which writes at once after its own question). The
 * caller runs exec() and refreshes its views when it answers QDialog::Accepted.
 */
class CSettingsGlobalDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CSettingsGlobalDlg(QWidget* parent = nullptr);

  /** Checks the pages, saves them in tab order and ends the dialog with Accepted. A page that
   *  refuses its values keeps the dialog open and nothing is written. A failure to write the
   *  protection masks is reported; the other values are saved and the dialog still ends. */
  void OnOK();
  /** The handler of the OK button and of Enter: OnOK. */
  void accept() override;

  QTabWidget* Tabs() const { return m_tabs; }
  CSettingsGeneralDlg* GeneralPage() const { return m_general; }
  CSettingsProtectionDlg* ProtectionPage() const { return m_protection; }
  CFileAttribColorsDlg* ColorsPage() const { return m_colors; }
  CSettingsUpdateCheckDlg* UpdatesPage() const { return m_updates; }
  CSettingsProjectDefaultsDlg* ProjectDefaultsPage() const { return m_projectDefaults; }
  CSettingsAppearanceDlg* AppearancePage() const { return m_appearance; }
  CSettingsFileTypesDlg* FileTypesPage() const { return m_fileTypes; }

 private:
  /** Sets the caption and selects the first tab. */
  void SetupTabs();

  QTabWidget* m_tabs;
  CSettingsGeneralDlg* m_general;
  CSettingsProtectionDlg* m_protection;
  CFileAttribColorsDlg* m_colors;
  CSettingsUpdateCheckDlg* m_updates;
  CSettingsProjectDefaultsDlg* m_projectDefaults;
  CSettingsAppearanceDlg* m_appearance;
  CSettingsFileTypesDlg* m_fileTypes;
};
