// The "Updates" page of the global preferences: the HTTP proxy of the update check.
#include "settingsui/SettingsUpdateCheckDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "settings/ProxySettings.h"
#include "ui/UserPrompts.h"

namespace {

// The largest TCP port number; PortIsAcceptable takes only ports from 1 up to this value.
constexpr int kHighestPort = 65535;

}  // namespace

CSettingsUpdateCheckDlg::CSettingsUpdateCheckDlg(QWidget* parent)
    : QWidget(parent),
      m_useProxy(new QCheckBox("使用 &HTTP 代理服务器：")),
      m_address(new QLineEdit),
      m_port(new QLineEdit) {
  m_useProxy->setObjectName("UseProxy");
  m_address->setObjectName("ProxyAddress");
  m_port->setObjectName("ProxyPort");
  m_address->setMaxLength(256);
  // Five characters fit 65535, but together with the digits-only validator the edit can still hold
  // texts like "0" or "99999", so the range itself is checked by PortIsAcceptable.
  m_port->setMaxLength(5);
  m_port->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_port));

  auto* group = new QGroupBox("代理选项");
  auto* box = new QVBoxLayout(group);
  box->addWidget(m_useProxy);
  auto* form = new QFormLayout;
  form->addRow("地址(&A)：", m_address);
  form->addRow("端口(&P)：", m_port);
  box->addLayout(form);
  auto* note = new QLabel("注意：请输入你的 HTTP 代理服务器完整的主机名或 IP 地址。");
  note->setWordWrap(true);
  box->addWidget(note);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addStretch();

  // QCheckBox::clicked fires only on user action and not on setChecked, so LoadSettings calls
  // UpdateProxyControls itself after setting the switch.
  connect(m_useProxy, &QCheckBox::clicked, this, &CSettingsUpdateCheckDlg::UpdateProxyControls);
  LoadSettings();
}

void CSettingsUpdateCheckDlg::LoadSettings() {
  const CProxySettings& s = CProxySettings::GetInstance();
  m_address->setText(QString::fromStdString(s.ProxyAddress()));
  m_port->setText(QString::fromStdString(s.GetProxyPortText()));
  m_useProxy->setChecked(s.UseProxy() != 0);
  UpdateProxyControls();
}

// With the switch off, any port text passes. With it on, "8080" gives true, while "" (toInt fails)
// or "70000" (above kHighestPort) gives false.
bool CSettingsUpdateCheckDlg::PortIsAcceptable() const {
  if (!m_useProxy->isChecked()) return true;
  bool isNumber = false;
  const int port = m_port->text().trimmed().toInt(&isNumber);
  return isNumber && port >= 1 && port <= kHighestPort;
}

void CSettingsUpdateCheckDlg::RefusePort() {
  CUserPrompts::Show(this, QMessageBox::Critical, "请输入 1 到 65535 之间的代理服务器端口。");
  m_port->setFocus();
  m_port->selectAll();
}

// Nothing is checked here, so a caller that wants the range enforced calls PortIsAcceptable first,
// and RefusePort when it answers false.
void CSettingsUpdateCheckDlg::SaveSettings() {
  CProxySettings& s = CProxySettings::GetInstance();
  s.SetProxyAddress(m_address->text().toStdString());
  s.SetProxyPortText(m_port->text().toStdString());
  s.SetUseProxy(m_useProxy->isChecked() ? 1 : 0);
}

void CSettingsUpdateCheckDlg::UpdateProxyControls() {
  const bool on = m_useProxy->isChecked();
  m_address->setEnabled(on);
  m_port->setEnabled(on);
}
