// A notice with "do not show this again": beeps when shown and stores its check box when it closes.
#include "ui/NoticeDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "platform/Preference.h"

// Only the pointer to the settings value is kept, and done() reads it when the dialog closes, so
// that string must outlive the dialog.
CNoticeDlg::CNoticeDlg(const SNotice& notice, QWidget* parent)
    : QDialog(parent),
      m_settingsValue(notice.settingsValue),
      m_dontShow(new QCheckBox(QStringLiteral("下次不再显示这个通知"), this)) {
  setWindowTitle(QString::fromUtf8(notice.title));
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  auto* text = new QLabel(QString::fromUtf8(notice.text), this);
  text->setWordWrap(true);
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CNoticeDlg::accept);

  auto* layout = new QGridLayout(this);
  layout->addWidget(icon, 0, 0, Qt::AlignTop);
  layout->addWidget(text, 0, 1, 1, 2);
  layout->addWidget(m_dontShow, 1, 1);
  layout->addWidget(ok, 1, 2);
  layout->setColumnStretch(1, 1);
  setMinimumWidth(420);
}

// A notice whose value was never stored reads as false, so it is shown.
bool CNoticeDlg::IsSuppressed(const SNotice& notice) {
  return CPreference<bool>(notice.settingsValue, false).Get();
}

// Every way of closing comes through here: OK, Escape or the window's close button. An unticked
// box is therefore stored too, and that lifts an earlier suppression.
void CNoticeDlg::done(int result) {
  CPreference<bool>(m_settingsValue, false).Set(m_dontShow->isChecked());
  QDialog::done(result);
}

void CNoticeDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The flag keeps a dialog that is hidden and shown again from beeping a second time.
  if (m_beeped) return;
  m_beeped = true;
  QApplication::beep();
}
