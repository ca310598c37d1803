// The notice that smart marking could not tell older from newer files in some groups.
#include "results/SmartMarkingNoticeDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "platform/Preference.h"

// m_dontShow is kept because done() reads it on close; the text spans columns 1 and 2, and column
// 1 stretches so the OK button stays at the right.
CSmartMarkingNoticeDlg::CSmartMarkingNoticeDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("精确标记通知"));
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  auto* text = new QLabel(
      QStringLiteral("注意：精确标记不能确定在一些重复文件组内 旧的/新的 文件，它们有同样的 日期/时间 标记。"), this);
  text->setWordWrap(true);
  m_dontShow = new QCheckBox(QStringLiteral("下次不再显示这个通知"), this);
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CSmartMarkingNoticeDlg::accept);

  auto* layout = new QGridLayout(this);
  layout->addWidget(icon, 0, 0, Qt::AlignTop);
  layout->addWidget(text, 0, 1, 1, 2);
  layout->addWidget(m_dontShow, 1, 1);
  layout->addWidget(ok, 1, 2);
  layout->setColumnStretch(1, 1);
  setMinimumWidth(420);
}

// Reads the same preference that done() writes, false when it was never stored.
bool CSmartMarkingNoticeDlg::IsSuppressed() {
  return CPreference<bool>(kNoSmartMarkingWarnings, false).Get();
}

// OK, Escape and the close button all end in done, so each close overwrites the preference with
// the box's state, clearing it again when unchecked.
void CSmartMarkingNoticeDlg::done(int result) {
  CPreference<bool>(kNoSmartMarkingWarnings, false).Set(m_dontShow->isChecked());
  QDialog::done(result);
}

// m_beeped limits the beep to the first showing of this dialog object.
void CSmartMarkingNoticeDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_beeped) return;
  m_beeped = true;
  QApplication::beep();
}
