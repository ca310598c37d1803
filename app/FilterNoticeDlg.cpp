// The filter notice: beeps when shown and stores its "do not show again" box when it closes.
#include "app/FilterNoticeDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/Preference.h"

CFilterNoticeDlg::CFilterNoticeDlg(QWidget* parent)
    : QDialog(parent), m_dontShow(new QCheckBox("下次不再显示这个通知", this)) {
  // The notice has a single OK button wired to accept. Closing it any way goes through done, which
  // stores the check box.
  setWindowTitle("过滤器通知");
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  auto* text = new QLabel("注意：这个报告窗口过滤器忙碌。禁用过滤器并重新查看所有记录，请在程序工具栏点击“清除”按钮。", this);
  text->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton("确定", QDialogButtonBox::AcceptRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addWidget(text, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(m_dontShow);
  layout->addWidget(buttons);
}

bool CFilterNoticeDlg::IsSuppressed() {
  // The preference is read on each call, and defaults to false when nothing is stored.
  return CPreference<bool>(kNoFilterWarnings, false).Get();
}

void CFilterNoticeDlg::done(int result) {
  // The box is stored on every close, so closing with it unchecked clears an earlier choice to
  // suppress the notice.
  CPreference<bool>(kNoFilterWarnings, false).Set(m_dontShow->isChecked());
  QDialog::done(result);
}

void CFilterNoticeDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first showing of this object beeps; showing the same dialog again is silent.
  if (!m_beeped) QApplication::beep();
  m_beeped = true;
}
