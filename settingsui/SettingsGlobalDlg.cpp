// The global preferences dialog: seven pages that edit every preference outside a project.
#include "settingsui/SettingsGlobalDlg.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "settings/ProtectionSettings.h"
#include "settingsui/FileAttribColorsDlg.h"
#include "settingsui/SettingsAppearanceDlg.h"
#include "settingsui/SettingsDialogButtons.h"
#include "settingsui/SettingsFileTypesDlg.h"
#include "settingsui/SettingsGeneralDlg.h"
#include "settingsui/SettingsProjectDefaultsDlg.h"
#include "settingsui/SettingsProtectionDlg.h"
#include "settingsui/SettingsUpdateCheckDlg.h"
#include "ui/UserPrompts.h"

// The pages are created without a parent; addTab reparents them to the tab widget. The General,
// Protection, Colors, New Projects, Appearance and File Types pages fill themselves in their own
// constructors.
CSettingsGlobalDlg::CSettingsGlobalDlg(QWidget* parent)
    : QDialog(parent),
      m_tabs(new QTabWidget),
      m_general(new CSettingsGeneralDlg),
      m_protection(new CSettingsProtectionDlg),
      m_colors(new CFileAttribColorsDlg),
      m_updates(new CSettingsUpdateCheckDlg),
      m_projectDefaults(new CSettingsProjectDefaultsDlg),
      m_appearance(new CSettingsAppearanceDlg),
      m_fileTypes(new CSettingsFileTypesDlg) {
  // The tab order here is also the order in which OnOK saves the pages.
  m_tabs->addTab(m_general, "General");
  m_tabs->addTab(m_protection, "Protection");
  m_tabs->addTab(m_colors, "Attrib Colors");
  m_tabs->addTab(m_updates, "Updates");
  m_tabs->addTab(m_projectDefaults, "New Projects");
  m_tabs->addTab(m_appearance, "Appearance");
  m_tabs->addTab(m_fileTypes, "File Types");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tabs);
  layout->addWidget(MakeSettingsDialogButtons(this));
  SetupTabs();
}

void CSettingsGlobalDlg::SetupTabs() {
  setWindowTitle("Global Preferences");
  // The dialog is as wide as its seven tabs: none is hidden behind scroll arrows or cut short.
  m_tabs->setUsesScrollButtons(false);
  m_tabs->setElideMode(Qt::ElideNone);
  m_tabs->setCurrentIndex(0);
}

// Routing accept to OnOK makes both the OK button and Enter go through the port check and the
// saves.
void CSettingsGlobalDlg::accept() { OnOK(); }

void CSettingsGlobalDlg::OnOK() {
  // The port check runs before anything is written, so a refused port leaves every setting
  // unchanged and keeps the dialog open on the Updates tab.
  if (!m_updates->PortIsAcceptable()) {
    m_tabs->setCurrentWidget(m_updates);
    m_updates->RefusePort();
    return;
  }
  m_general->SaveSettings();
  // The protection result is kept rather than acted on at once, so the remaining pages are still
  // saved.
  const bool masksWritten = m_protection->SaveSettings();
  m_colors->SaveColors();
  m_updates->SaveSettings();
  m_projectDefaults->SaveSettings();
  m_appearance->SaveSettings();
  m_fileTypes->SaveSettings();
  // The error text is the protection settings' LastError after the failed write.
  if (!masksWritten)
    CUserPrompts::Show(this, QMessageBox::Critical,
                       QString("无法保存受保护的文件掩码，原文件保持不变。\n%1")
                           .arg(QString::fromStdString(CProtectionSettings::GetInstance().LastError())));
  // The dialog ends with Accepted even after a failed mask write.
  QDialog::accept();
}
