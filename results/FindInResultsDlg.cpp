// The dialog that asks for the text the results view shows only the files containing.
#include "results/FindInResultsDlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The given filter is kept in m_filter until accept overwrites it, so after Cancel Filter() still
// returns the text the dialog opened with.
CFindInResultsDlg::CFindInResultsDlg(const QString& filter, IComboHistory& history, QWidget* parent)
    : QDialog(parent), m_filter(filter), m_history(history) {
  setWindowTitle(QStringLiteral("过滤结果"));
  auto* label = new QLabel(QStringLiteral("显示项目包含的文本："), this);
  m_combo = m_history.CreateComboBox(this);
  m_combo->setMinimumWidth(300);
  label->setBuddy(m_combo);
  m_ok = new QPushButton(QStringLiteral("确定"), this);
  m_cancel = new QPushButton(QStringLiteral("取消"), this);
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &CFindInResultsDlg::accept);
  connect(m_cancel, &QPushButton::clicked, this, &CFindInResultsDlg::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(m_combo);
  layout->addLayout(buttons);

  // The list is filled first and the edit text set after it, so the box shows the given filter
  // rather than whatever filling the list left there.
  m_history.LoadHistory(*m_combo, kHistoryName);
  m_combo->setEditText(m_filter);
  m_combo->setFocus();
  // Selecting the whole text lets typing replace the old filter at once; the null check covers a
  // combo box without a line edit.
  if (m_combo->lineEdit() != nullptr) m_combo->lineEdit()->selectAll();
}

// The entry goes into the list before the list is saved, so the stored history already holds it;
// an empty text is passed on as it is.
void CFindInResultsDlg::accept() {
  m_filter = m_combo->currentText();
  m_history.AddToHistory(*m_combo, m_filter);
  m_history.SaveHistory(*m_combo, kHistoryName);
  QDialog::accept();
}
