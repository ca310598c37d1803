// The scan events dialog: the list of events, the selected event in full, and the event file.
#include "app/ScanErrorDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/ScanEventFile.h"
#include "app/ScanEventText.h"
#include "engine/ScanErrorLog.h"
#include "platform/PathText.h"
#include "ui/UserPrompts.h"

namespace {

// The widths are in pixels. The dialog is made 365 + 125 + 40 = 530 wide, so both columns fit.
constexpr int kDescriptionWidth = 365;
constexpr int kSeverityWidth = 125;

// The error image and any value outside the switch both reach the critical icon.
QIcon SeverityIcon(const QStyle* style, CScanEventText::EImage image) {
  switch (image) {
    case CScanEventText::kImageInformation:
      return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case CScanEventText::kImageWarning:
      return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case CScanEventText::kImageError:
      break;
  }
  return style->standardIcon(QStyle::SP_MessageBoxCritical);
}

}  // namespace

CScanErrorDlg::CScanErrorDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("重复扫描事件日志"));

  // The list is flat, and it selects single whole rows, so the details pane shows one event at a
  // time.
  m_list = new QTreeWidget(this);
  m_list->setColumnCount(2);
  m_list->setHeaderLabels({QStringLiteral("Description"), QStringLiteral("Severity")});
  m_list->setRootIsDecorated(false);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setColumnWidth(0, kDescriptionWidth);
  m_list->setColumnWidth(1, kSeverityWidth);
  m_list->setIconSize(QSize(16, 16));

  m_details = new QPlainTextEdit(this);
  m_details->setReadOnly(true);

  auto* save = new QPushButton(QStringLiteral("保存(&S)..."), this);
  auto* done = new QPushButton(QStringLiteral("完成(&D)"), this);
  done->setDefault(true);
  connect(save, &QPushButton::clicked, this, &CScanErrorDlg::OnSave);
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  // This handler is connected before FillList and before the first item is selected, so the
  // constructor's selection already fills the details pane.
  connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CScanErrorDlg::OnSelectionChanged);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(save);
  buttons->addWidget(done);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list, 1);
  layout->addWidget(m_details);
  layout->addLayout(buttons);
  resize(kDescriptionWidth + kSeverityWidth + 40, 360);

  // GetDlgItem looks ids up in this map; an id not stored here gives null.
  m_controls[IDC_LIST_EVENTS] = m_list;
  m_controls[IDC_EDIT_DETAILS] = m_details;
  m_controls[IDC_BUTTON_SAVE] = save;
  m_controls[IDC_BUTTON_DONE] = done;

  FillList();
  // With an empty log, no item is selected and the details pane stays blank.
  if (QTreeWidgetItem* first = m_list->topLevelItem(0)) {
    m_list->setCurrentItem(first);
    first->setSelected(true);
  }
}

QWidget* CScanErrorDlg::GetDlgItem(int id) const {
  const auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : it->second;
}

void CScanErrorDlg::FillList() {
  // The list is a snapshot of the log taken when the dialog is built; events logged later are not
  // added.
  for (const CScanErrorEntry& entry : CScanErrorLog::GetInstance().Entries()) {
    const QString text = QString::fromStdString(CScanEventText::EventText(entry));
    auto* item = new QTreeWidgetItem(m_list);
    item->setText(0, text);
    // The tooltip carries the full text when the column cuts it off.
    item->setToolTip(0, text);
    item->setIcon(0, SeverityIcon(style(), CScanEventText::SeverityImage(entry.severity)));
    item->setText(1, QString::fromStdString(CScanEventText::SeverityText(entry.severity)));
  }
}

void CScanErrorDlg::OnSelectionChanged() {
  const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
  // The details show the event text of column 0, including any code and system reason. An empty
  // selection leaves the earlier text in place.
  if (!selected.isEmpty()) m_details->setPlainText(selected.constFirst()->text(0));
}

// The log is read when the file is written, not from the list, so the file may hold events logged
// after the dialog opened.
bool CScanErrorDlg::WriteEventFile(const std::string& path, std::string* error) {
  return CScanEventFile::Write(path, CScanErrorLog::GetInstance().Entries(), error);
}

void CScanErrorDlg::OnSave() {
  const QString path = CUserPrompts::AskSaveFileName(this, QString(), QString::fromUtf8(kDefaultFileName),
                                                     QStringLiteral("文本文件 (*.txt)"), QStringLiteral("txt"));
  // Cancelling the save dialog gives an empty path, and nothing is written.
  if (path.isEmpty()) return;
  std::string error;
  // On failure the reason is shown in a box and the dialog stays open.
  if (!WriteEventFile(TextToPath(path), &error))
    CUserPrompts::Show(this, QMessageBox::Critical,
                       QStringLiteral("无法保存扫描事件：") + QString::fromStdString(error));
}
