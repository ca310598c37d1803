// The file-type group picker: list, OK, manage, and its stored size and place.
#include "filetypes/FileTypeGroupDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "filetypes/FileTypeGroupEditorDlg.h"
#include "filetypes/FileTypeGroupList.h"

CFileTypeGroupDlg::CFileTypeGroupDlg(QWidget* parent, CDataFile file)
    : QDialog(parent), m_file(std::move(file)), m_list(new CFileTypeGroupList(this)) {
  setWindowTitle("文件类型组");
  setSizeGripEnabled(true);
  auto* manage = new QPushButton("管理(&M)...", this);
  auto* ok = new QPushButton("确定", this);
  auto* cancel = new QPushButton("取消", this);
  ok->setDefault(true);
  // Only OK is the default button, so Enter picks the selected group instead of opening the
  // editor.
  manage->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(manage);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list, 1);
  layout->addLayout(buttons);
  // This size stands when the stored geometry is empty or cannot be restored; otherwise
  // restoreGeometry replaces it.
  resize(520, 260);
  restoreGeometry(m_geometry.Get());

  connect(ok, &QPushButton::clicked, this, &CFileTypeGroupDlg::OnOK);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(manage, &QPushButton::clicked, this, &CFileTypeGroupDlg::OnManage);
  // A double click does the same as OK: the clicked row is the selection that OnOK reads.
  connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CFileTypeGroupDlg::OnOK);
  LoadGroups();
}

CFileTypeGroupDlg::~CFileTypeGroupDlg() {
  // The place and size are stored when the dialog is destroyed and read back by the next one's
  // constructor.
  m_geometry.Set(saveGeometry());
}

void CFileTypeGroupDlg::LoadGroups() {
  std::vector<SFileTypeGroup> groups;
  // Load's result is not checked, so a file that cannot be read gives whatever Load left in
  // `groups`.
  CFileTypeGroupStore(m_file).Load(groups);
  m_list->SetGroups(groups);
}

void CFileTypeGroupDlg::OnOK() {
  const int row = m_list->SelectedRow();
  // With no row selected, m_masks keeps its earlier value, which is empty at first, and the dialog
  // still closes with Accepted.
  if (row >= 0) m_masks = QString::fromStdString(m_list->GroupAt(row).masks);
  accept();
}

void CFileTypeGroupDlg::OnManage() {
  // After a cancelled editor the list is left as it was.
  if (RunEditor()) LoadGroups();
}

bool CFileTypeGroupDlg::RunEditor() {
  CFileTypeGroupEditorDlg editor(this, m_file);
  return editor.exec() == QDialog::Accepted;
}
