// The "Updates" page of the global preferences: the HTTP proxy of the update check.
#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;

/** The proxy switch, host and port of CProxySettings; the two edits are enabled with the switch. */
class CSettingsUpdateCheckDlg : public QWidget {
  Q_OBJECT

 public:
  explicit CSettingsUpdateCheckDlg(QWidget* parent = nullptr);

  /** Shows the current values and enables the edits as the switch says. */
  void LoadSettings();
  /** False when the proxy is switched on without a port from 1 to 65535. */
  bool PortIsAcceptable() const;
  /** Says that the port is not acceptable and puts the focus in it, its text selected. */
  void RefusePort();
  /** Writes the address (as typed), the port text and the switch, also when the switch is off. */
  void SaveSettings();
  /** Enables the address and port edits exactly while the switch is checked (runs on every
   *  click of the switch). */
  void UpdateProxyControls();

  QCheckBox* UseProxyCheck() const { return m_useProxy; }
  QLineEdit* AddressEdit() const { return m_address; }
  QLineEdit* PortEdit() const { return m_port; }

 private:
  QCheckBox* m_useProxy;
  QLineEdit* m_address;
  QLineEdit* m_port;
};
