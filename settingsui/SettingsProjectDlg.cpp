// The project settings dialog: the match options of the open project.
#include "settingsui/SettingsProjectDlg.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "engine/ProjectSettings.h"
#include "settingsui/SettingsDialogButtons.h"
#include "settingsui/SettingsFileMatchDlg.h"

// Delegates to the second constructor with the open project's settings.
CSettingsProjectDlg::CSettingsProjectDlg(QWidget* parent)
    : CSettingsProjectDlg(CProjectSettings::GetInstance(), parent) {}

// m_project is a reference, so the project settings must outlive the dialog; the page reads them
// at once through LoadSettings.
CSettingsProjectDlg::CSettingsProjectDlg(CProjectSettings& project, QWidget* parent)
    : QDialog(parent), m_project(project), m_tabs(new QTabWidget), m_page(new CSettingsFileMatchDlg) {
  m_tabs->addTab(m_page, "File Matching");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tabs);
  layout->addWidget(MakeSettingsDialogButtons(this));
  SetupTabs();
  LoadSettings();
}

void CSettingsProjectDlg::SetupTabs() {
  setWindowTitle("Project Settings");
  m_tabs->setCurrentIndex(0);
}

void CSettingsProjectDlg::LoadSettings() { m_page->LoadFromSettings(m_project.MatchOptions); }

// Writes straight into the project's match options; the caller decides what follows.
void CSettingsProjectDlg::SaveSettings() { m_page->SaveToSettings(m_project.MatchOptions); }

void CSettingsProjectDlg::accept() { OnOK(); }

void CSettingsProjectDlg::OnOK() {
  // A failed Validate has already shown its message; returning keeps the dialog open with nothing
  // written.
  if (!m_page->Validate()) return;
  SaveSettings();
  QDialog::accept();
}
