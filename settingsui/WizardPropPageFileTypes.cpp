// Step 3 of the new-project wizard: the file types to scan.
#include "settingsui/WizardPropPageFileTypes.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <utility>

#include "filetypes/FileTypeGroupDlg.h"
#include "ui/UserPrompts.h"

namespace {

// The default preset picker runs the file-type group dialog modally. Cancel gives an empty text,
// which OnPresets ignores, so the edit keeps what it had.
QString PickFileTypeGroup(QWidget* parent) {
  CFileTypeGroupDlg picker(parent);
  return picker.exec() == QDialog::Accepted ? picker.GetMasks() : QString();
}

}  // namespace

CWizardPropPageFileTypes::CWizardPropPageFileTypes(QWidget* parent)
    : QWizardPage(parent),
      m_edit(new QLineEdit("*.*")),
      m_case(new QCheckBox("掩码匹配大小写(&S)")),
      m_picker(PickFileTypeGroup) {
  setTitle("文件类型");
  auto* header = new QLabel("指定你希望扫描重复的文件类型。请注意缩小范围可以快速搜索到结果。");
  header->setWordWrap(true);
  auto* presets = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), "预置(&P)...");
  auto* hint = new QLabel("输入用分号分隔的文件类型列表，或点击预置按钮从现有文件组中选择，支持通配符模式 (例如：*.txt)。");
  hint->setWordWrap(true);
  hint->setForegroundRole(QPalette::Dark);

  auto* grid = new QGridLayout(this);
  grid->addWidget(header, 0, 0, 1, 2);
  grid->addWidget(m_edit, 1, 0);
  grid->addWidget(presets, 1, 1);
  grid->addWidget(hint, 2, 0, 1, 2);
  grid->addWidget(m_case, 3, 0, 1, 2);
  grid->setRowStretch(4, 1);
  grid->setColumnStretch(0, 1);

  // m_caseSensitive is 0 from its initializer, so the case box always starts unchecked.
  m_case->setChecked(m_caseSensitive != 0);
  connect(presets, &QPushButton::clicked, this, &CWizardPropPageFileTypes::OnPresets);
}

void CWizardPropPageFileTypes::SetPresetPicker(PresetPicker picker) { m_picker = std::move(picker); }

void CWizardPropPageFileTypes::OnPresets() {
  const QString masks = m_picker(this);
  // An empty answer from the picker leaves the edit's text as it was.
  if (!masks.isEmpty()) m_edit->setText(masks);
}

// The masks and the case switch are stored only when Next is accepted, so a refused Next keeps the
// values from the last accepted one. For example, "  *.txt;*.doc " is stored as "*.txt;*.doc".
bool CWizardPropPageFileTypes::validatePage() {
  const QString masks = m_edit->text().trimmed();
  if (masks.isEmpty()) {
    CUserPrompts::Show(this, QMessageBox::Critical, "在处理前请指定一个或多个文件类型。");
    m_edit->setFocus();
    m_edit->selectAll();
    return false;
  }
  m_masks = masks;
  m_caseSensitive = m_case->isChecked() ? 1 : 0;
  return true;
}
