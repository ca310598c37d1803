// The "Protection" page of the global preferences: the three warnings and the protected file-name masks.
#include "settingsui/SettingsProtectionDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "platform/AsciiText.h"
#include "settings/ProtectionSettings.h"
#include "ui/UserPrompts.h"

namespace {

// The shared message for a mask that Add or Replace finds already in the list.
QString AlreadyListedText(const QString& mask) { return QString("文件掩码 '%1' 已经存在于列表。").arg(mask); }

}  // namespace

// Builds the warnings group, bound to the CProtectionSettings singleton that s refers to, and the
// mask editor: the list on the left spans four rows, with the edit field and three buttons on the
// right.
CSettingsProtectionDlg::CSettingsProtectionDlg(QWidget* parent)
    : QWidget(parent), m_list(new QListWidget), m_edit(new QLineEdit) {
  CProtectionSettings& s = CProtectionSettings::GetInstance();
  auto* warnings = new QGroupBox("警告");
  auto* warningsBox = new QVBoxLayout(warnings);
  m_checks.Add(warningsBox, "当删除一个或多个任意类型的文件时报警(推荐)", "WarnFileDeletion",
               [&s] { return s.WarnFileDeletion(); }, [&s](int32_t v) { s.SetWarnFileDeletion(v); });
  m_checks.Add(warningsBox, "当移动或删除 程序/系统文件时警报(推荐)", "WarnMoveDeleteProgSystemFiles",
               [&s] { return s.WarnMoveDeleteProgSystemFiles(); },
               [&s](int32_t v) { s.SetWarnMoveDeleteProgSystemFiles(v); });
  m_checks.Add(warningsBox, "当移动或删除只读文件时报警(推荐)", "WarnMoveDeleteReadonlyFiles",
               [&s] { return s.WarnMoveDeleteReadonlyFiles(); },
               [&s](int32_t v) { s.SetWarnMoveDeleteReadonlyFiles(v); });

  m_list->setObjectName("ProtectFilenameMasks");
  // Sorting stays off, so the list keeps the stored order and new masks stay where they are
  // inserted.
  m_list->setSortingEnabled(false);
  // Masks longer than 255 characters cannot be typed or pasted into the edit field.
  m_edit->setMaxLength(255);
  auto* add = new QPushButton("添加(&A)");
  auto* replace = new QPushButton("替换(&R)");
  auto* remove = new QPushButton("删除(&D)");
  auto* masks = new QGroupBox("程序/系统文件名 掩码");
  auto* grid = new QGridLayout(masks);
  grid->addWidget(m_list, 0, 0, 4, 1);
  grid->addWidget(m_edit, 0, 1);
  grid->addWidget(add, 1, 1);
  grid->addWidget(replace, 2, 1);
  grid->addWidget(remove, 3, 1);
  auto* hint = new QLabel("提示：使用通配符模式 (例如：*.exe) 比较一般的文件类型。");
  hint->setWordWrap(true);
  grid->addWidget(hint, 4, 0, 1, 2);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(warnings);
  // Stretch 1 gives the masks group all the spare height.
  layout->addWidget(masks, 1);

  connect(add, &QPushButton::clicked, this, &CSettingsProtectionDlg::OnAddMask);
  connect(replace, &QPushButton::clicked, this, &CSettingsProtectionDlg::OnReplaceMask);
  connect(remove, &QPushButton::clicked, this, &CSettingsProtectionDlg::OnDeleteMask);
  LoadSettings();
}

void CSettingsProtectionDlg::LoadSettings() {
  m_checks.Load();
  FillMaskList();
}

void CSettingsProtectionDlg::FillMaskList() {
  // Reloading replaces the whole list, and stored empty masks are dropped.
  m_list->clear();
  for (const std::string& mask : CProtectionSettings::GetInstance().Masks())
    if (!mask.empty()) m_list->addItem(QString::fromStdString(mask));
}

bool CSettingsProtectionDlg::SaveSettings() {
  // The warnings are saved first and stay saved whatever the mask write does.
  m_checks.Save();
  std::vector<std::string> masks;
  for (int row = 0; row < m_list->count(); ++row) {
    const QString line = m_list->item(row)->text();
    // Empty rows are skipped, matching FillMaskList.
    if (!line.isEmpty()) masks.push_back(line.toStdString());
  }
  CProtectionSettings& s = CProtectionSettings::GetInstance();
  // SetMasks stores the list, then WriteMasks writes it and answers whether that worked; the
  // global dialog's OnOK reports a false answer.
  s.SetMasks(std::move(masks));
  return s.WriteMasks();
}

bool CSettingsProtectionDlg::IsMaskListed(const QString& mask) const {
  // Compares ignoring case with EqualsNoCase, so '*.EXE' counts as listed when '*.exe' is.
  const std::string wanted = mask.toStdString();
  for (int row = 0; row < m_list->count(); ++row)
    if (EqualsNoCase(m_list->item(row)->text().toStdString(), wanted)) return true;
  return false;
}

// After the message, focus and selection return to the edit field so the user can retype at once.
void CSettingsProtectionDlg::RefuseEdit(const QString& text) {
  CUserPrompts::Show(this, QMessageBox::Critical, text);
  m_edit->setFocus();
  m_edit->selectAll();
}

void CSettingsProtectionDlg::OnAddMask() {
  // Surrounding spaces are trimmed, so a mask of spaces only counts as empty.
  const QString mask = m_edit->text().trimmed();
  if (mask.isEmpty()) {
    RefuseEdit("请指定一个新的添加文件掩码到列表。");
    return;
  }
  // A duplicate is refused with a message, but unlike an empty mask, the edit field does not get
  // focus back.
  if (IsMaskListed(mask)) {
    CUserPrompts::Show(this, QMessageBox::Critical, AlreadyListedText(mask));
    return;
  }
  // New masks go to the top of the list.
  m_list->insertItem(0, mask);
}

void CSettingsProtectionDlg::OnReplaceMask() {
  const int row = m_list->currentRow();
  // A current row that is not selected counts as no choice, so both conditions must hold.
  if (row < 0 || !m_list->item(row)->isSelected()) {
    CUserPrompts::Show(this, QMessageBox::Critical, "请选择一个文件掩码进行替换。");
    return;
  }
  const QString oldMask = m_list->item(row)->text().trimmed();
  const QString newMask = m_edit->text().trimmed();
  if (newMask.isEmpty()) {
    RefuseEdit("请提供一个文件掩码用在替换操作。");
    return;
  }
  // The check also covers the row being replaced, so a new mask that differs from it only in case
  // is refused.
  if (IsMaskListed(newMask)) {
    CUserPrompts::Show(this, QMessageBox::Critical, AlreadyListedText(newMask));
    return;
  }
  // The question names the old and the new mask; any answer but Yes changes nothing.
  if (CUserPrompts::Show(this, QMessageBox::Question, QString("替换文件掩码 '%1' 用 '%2' 吗？").arg(oldMask, newMask),
                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  // takeItem hands over the item, which is deleted; the new mask goes in at the same row and
  // becomes current.
  delete m_list->takeItem(row);
  m_list->insertItem(row, newMask);
  m_list->setCurrentRow(row);
}

void CSettingsProtectionDlg::OnDeleteMask() {
  const int row = m_list->currentRow();
  // The same selection rule as Replace.
  if (row < 0 || !m_list->item(row)->isSelected()) {
    CUserPrompts::Show(this, QMessageBox::Critical, "请选择一个删除文件掩码。");
    return;
  }
  // Only Yes removes the row; the item is deleted after takeItem hands it over.
  if (CUserPrompts::Show(this, QMessageBox::Question, "你真的希望删除选定文件掩码吗？",
                         QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
    delete m_list->takeItem(row);
}
