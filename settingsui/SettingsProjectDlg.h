// The project settings dialog: the match options of the open project.
#pragma once

#include <QDialog>

class QTabWidget;
class CProjectSettings;
class CSettingsFileMatchDlg;

/**
 * Modal "Project Settings" with the one page "File Matching". It shows the project's match
 * options when made and writes them only on an accepted OK; OK with no comparison checked is
 * refused and the dialog stays open. The caller marks the project modified after Accepted.
 */
class CSettingsProjectDlg : public QDialog {
  Q_OBJECT

 public:
  /** Edits the match options of `project` (the open project unless told otherwise). */
  explicit CSettingsProjectDlg(QWidget* parent = nullptr);
  CSettingsProjectDlg(CProjectSettings& project, QWidget* parent = nullptr);

  /** Shows the project's match options on the page. */
  void LoadSettings();
  /** Writes the page into the project's match options. */
  void SaveSettings();
  /** Validates the page; when it passes, saves it and ends the dialog with Accepted. */
  void OnOK();
  /** The handler of the OK button and of Enter: OnOK. */
  void accept() override;

  QTabWidget* Tabs() const { return m_tabs; }
  CSettingsFileMatchDlg* FileMatchPage() const { return m_page; }

 private:
  /** Sets the caption and selects the first tab. */
  void SetupTabs();

  CProjectSettings& m_project;
  QTabWidget* m_tabs;
  CSettingsFileMatchDlg* m_page;
};
