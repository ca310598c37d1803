// The editor of the file-type groups: checks of the edits, list changes and the save.
#include "filetypes/FileTypeGroupEditorDlg.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "filetypes/FileTypeGroupList.h"
#include "ui/UserPrompts.h"

namespace {

// A function-local static, so one handler is shared by every editor dialog. It stays empty until
// SetHelpHandler, and then the Help button does nothing.
std::function<void(int)>& HelpHandler() {
  static std::function<void(int)> handler;
  return handler;
}

}  // namespace

CFileTypeGroupEditorDlg::CFileTypeGroupEditorDlg(QWidget* parent, CDataFile file)
    : QDialog(parent),
      m_store(std::move(file)),
      m_list(new CFileTypeGroupList(this)),
      m_nameEdit(new QLineEdit(this)),
      m_masksEdit(new QLineEdit(this)) {
  setWindowTitle("文件类型组编辑器");
  auto* properties = new QGroupBox("属性", this);
  auto* form = new QFormLayout(properties);
  form->addRow("组名称(&G)：", m_nameEdit);
  form->addRow("文件掩码(&F)：", m_masksEdit);

  auto* add = new QPushButton("添加(&A)", this);
  auto* replace = new QPushButton("替换(&R)", this);
  auto* remove = new QPushButton("删除(&D)", this);
  auto* save = new QPushButton("保存(&S)", this);
  auto* cancel = new QPushButton("取消", this);
  auto* help = new QPushButton("帮助(&H)", this);
  // Save is the only default button, so Enter saves the list instead of adding or replacing a
  // group.
  save->setDefault(true);
  add->setAutoDefault(false);
  replace->setAutoDefault(false);
  remove->setAutoDefault(false);

  auto* editButtons = new QVBoxLayout;
  editButtons->addWidget(add);
  editButtons->addWidget(replace);
  editButtons->addWidget(remove);
  editButtons->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(m_list, 1);
  top->addLayout(editButtons);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(help);
  bottom->addStretch();
  bottom->addWidget(save);
  bottom->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(properties);
  layout->addLayout(bottom);
  resize(520, 380);

  connect(add, &QPushButton::clicked, this, &CFileTypeGroupEditorDlg::OnAdd);
  connect(replace, &QPushButton::clicked, this, &CFileTypeGroupEditorDlg::OnReplace);
  connect(remove, &QPushButton::clicked, this, &CFileTypeGroupEditorDlg::OnDelete);
  connect(save, &QPushButton::clicked, this, &CFileTypeGroupEditorDlg::OnSave);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The lambda looks the handler up at each click, so a handler set after the dialog was built is
  // still used.
  connect(help, &QPushButton::clicked, this, [] {
    if (HelpHandler()) HelpHandler()(kHelpContext);
  });
  // Selecting a row copies its name and masks into the edits, so Replace starts from the group it
  // replaces.
  connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CFileTypeGroupEditorDlg::ShowSelectedGroup);
  LoadGroups();
}

void CFileTypeGroupEditorDlg::SetHelpHandler(std::function<void(int)> handler) { HelpHandler() = std::move(handler); }

void CFileTypeGroupEditorDlg::LoadGroups() {
  std::vector<SFileTypeGroup> groups;
  // On a failed read the error is shown, and the list is still filled with whatever Load left in
  // `groups`.
  if (!m_store.Load(groups))
    CUserPrompts::Show(this, QMessageBox::Critical,
                       QString("无法读取文件类型组文件。\n%1").arg(QString::fromStdString(m_store.LastError())),
                       QMessageBox::Ok);
  m_list->SetGroups(groups);
}

bool CFileTypeGroupEditorDlg::SaveGroups() {
  // On failure the message is shown here and false is returned, which keeps the dialog open with
  // its edits.
  if (m_store.Save(m_list->Groups())) return true;
  CUserPrompts::Show(
      this, QMessageBox::Critical,
      QString("无法保存文件类型组文件，原文件保持不变。\n%1").arg(QString::fromStdString(m_store.LastError())),
      QMessageBox::Ok);
  return false;
}

void CFileTypeGroupEditorDlg::OnAdd() {
  const QString name = m_nameEdit->text().trimmed();
  const QString masks = m_masksEdit->text().trimmed();
  // An exceptRow of -1 skips no row, so the new name must differ from every group's name. The
  // group is appended at the end.
  if (!CheckEdits(name, masks, -1)) return;
  m_list->InsertGroup(m_list->RowCount(), {name.toStdString(), masks.toStdString()});
}

void CFileTypeGroupEditorDlg::OnReplace() {
  const int row = m_list->SelectedRow();
  if (row < 0) {
    CUserPrompts::Show(this, QMessageBox::Critical, "请选择一个替换文件组。");
    return;
  }
  const QString name = m_nameEdit->text().trimmed();
  const QString masks = m_masksEdit->text().trimmed();
  // The selected row is left out of the duplicate check, so a group can keep its own name or
  // change only its case, as "Images" to "images".
  if (!CheckEdits(name, masks, row)) return;
  const QString oldName = QString::fromStdString(m_list->GroupAt(row).name);
  if (CUserPrompts::Show(this, QMessageBox::Question, QString("替换文件类型组 '%1' 用 '%2' 吗？").arg(oldName, name),
                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  // Removing and then inserting at the same index keeps the group in its place in the list.
  m_list->RemoveGroup(row);
  m_list->InsertGroup(row, {name.toStdString(), masks.toStdString()});
}

void CFileTypeGroupEditorDlg::OnDelete() {
  const int row = m_list->SelectedRow();
  if (row < 0) {
    CUserPrompts::Show(this, QMessageBox::Critical, "请选择删除的文件组。");
    return;
  }
  // Only a Yes deletes; No or closing the box leaves the list as it is.
  if (CUserPrompts::Show(this, QMessageBox::Warning, "你真的希望删除选定文件类型组吗？",
                         QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
    m_list->RemoveGroup(row);
}

void CFileTypeGroupEditorDlg::OnSave() {
  // The dialog closes with Accepted only after a successful save, and the picker reloads its list
  // only then.
  if (SaveGroups()) accept();
}

// The names are compared ignoring case. The function shows the error itself and returns true at
// the first match, so callers only stop.
bool CFileTypeGroupEditorDlg::IsNameInList(const QString& name, int exceptRow) {
  for (int row = 0; row < m_list->RowCount(); ++row) {
    if (row == exceptRow) continue;
    if (QString::fromStdString(m_list->GroupAt(row).name).compare(name, Qt::CaseInsensitive) == 0) {
      CUserPrompts::Show(this, QMessageBox::Critical, QString("组名称 '%1' 已经存在列表。").arg(name));
      return true;
    }
  }
  return false;
}

void CFileTypeGroupEditorDlg::ShowSelectedGroup() {
  const int row = m_list->SelectedRow();
  // With no row selected, for example after a removal, the edits keep their text.
  if (row < 0) return;
  const SFileTypeGroup group = m_list->GroupAt(row);
  m_nameEdit->setText(QString::fromStdString(group.name));
  m_masksEdit->setText(QString::fromStdString(group.masks));
}

// The checks run in order (empty name, a name the store cannot hold, empty masks, then a
// duplicate) and stop at the first failure. Each of the first three also moves the focus to the
// field at fault. Callers pass trimmed text.
bool CFileTypeGroupEditorDlg::CheckEdits(const QString& name, const QString& masks, int exceptRow) {
  if (name.isEmpty()) {
    CUserPrompts::Show(this, QMessageBox::Critical, "请指定添加到列表的新组名称。");
    FocusWithSelection(m_nameEdit);
    return false;
  }
  if (!CFileTypeGroupStore::IsStorableName(name.toStdString())) {
    CUserPrompts::Show(this, QMessageBox::Critical, "组名称不能包含 '='，也不能以 ';' 或 '[' 开头。");
    FocusWithSelection(m_nameEdit);
    return false;
  }
  if (masks.isEmpty()) {
    CUserPrompts::Show(this, QMessageBox::Critical, "请指定一个或多个添加到列表的文件掩码。");
    FocusWithSelection(m_masksEdit);
    return false;
  }
  return !IsNameInList(name, exceptRow);
}

// The text is selected as well, so whatever is typed next replaces the rejected entry.
void CFileTypeGroupEditorDlg::FocusWithSelection(QLineEdit* edit) {
  edit->setFocus();
  edit->selectAll();
}
