// Step 2 of the new-project wizard: the folders to scan.
#include "settingsui/WizardPropPagePaths.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "settingsui/WizardShellTreeCtrl.h"
#include "ui/UserPrompts.h"

namespace {

// cleanPath drops duplicate and trailing separators and resolves "." and "..", so "/data//x/" and
// "/data/x" match. The comparison is otherwise exact text, so letter case counts.
bool SameFolder(const QString& a, const QString& b) { return QDir::cleanPath(a) == QDir::cleanPath(b); }

// The button is made without a parent; it gets one when its layout is installed on the page.
QToolButton* MakeToolButton(QStyle* style, QStyle::StandardPixmap pixmap, const QString& tip, int size) {
  auto* button = new QToolButton;
  button->setIcon(style->standardIcon(pixmap));
  button->setIconSize(QSize(size, size));
  button->setToolTip(tip);
  return button;
}

}  // namespace

CWizardPropPagePaths::CWizardPropPagePaths(QWidget* parent)
    : QWizardPage(parent), m_tree(new CWizardShellTreeCtrl), m_list(new QListWidget) {
  setTitle("扫描路径");
  auto* header = new QLabel("Geminor 可以扫描多重文件夹或驱动器。选择你希望扫描的路径并点击“添加”按钮添加它们到右边的列表。");
  header->setWordWrap(true);

  auto* add = MakeToolButton(style(), QStyle::SP_ArrowRight, "添加", 24);
  auto* remove = MakeToolButton(style(), QStyle::SP_ArrowLeft, "删除", 24);
  auto* buttons = new QVBoxLayout;
  buttons->addStretch();
  buttons->addWidget(add);
  buttons->addWidget(remove);
  buttons->addStretch();

  auto* newLine = MakeToolButton(style(), QStyle::SP_FileDialogNewFolder, "新建", 16);
  auto* deleteLine = MakeToolButton(style(), QStyle::SP_DialogDiscardButton, "删除", 16);
  auto* up = MakeToolButton(style(), QStyle::SP_ArrowUp, "上移", 16);
  auto* down = MakeToolButton(style(), QStyle::SP_ArrowDown, "下移", 16);
  auto* listBar = new QHBoxLayout;
  listBar->addStretch();
  for (QToolButton* button : {newLine, deleteLine, up, down}) listBar->addWidget(button);
  auto* listColumn = new QVBoxLayout;
  listColumn->addLayout(listBar);
  listColumn->addWidget(m_list, 1);

  auto* grid = new QGridLayout(this);
  grid->addWidget(header, 0, 0, 1, 3);
  grid->addWidget(m_tree, 1, 0);
  grid->addLayout(buttons, 1, 1);
  grid->addLayout(listColumn, 1, 2);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 1);

  connect(add, &QToolButton::clicked, this, &CWizardPropPagePaths::OnAddPath);
  connect(remove, &QToolButton::clicked, this, &CWizardPropPagePaths::OnRemovePath);
  connect(newLine, &QToolButton::clicked, this, &CWizardPropPagePaths::OnNewLine);
  // The delete button of the list bar and the left arrow share one slot.
  connect(deleteLine, &QToolButton::clicked, this, &CWizardPropPagePaths::OnRemovePath);
  connect(up, &QToolButton::clicked, this, [this] { MoveSelected(-1); });
  connect(down, &QToolButton::clicked, this, [this] { MoveSelected(1); });
}

void CWizardPropPagePaths::OnAddPath() {
  const QString path = m_tree->SelectedFolderPath();
  // The tree answers an empty text when no folder is selected, so nothing is added then.
  if (!path.isEmpty()) AddPath(path);
}

void CWizardPropPagePaths::AddPath(const QString& path) {
  if (IsPathListed(path)) {
    CUserPrompts::Show(this, QMessageBox::Critical, "路径已经在文件夹列表存在。");
    return;
  }
  auto* item = new QListWidgetItem(path);
  // Lines are editable, so a path can be corrected in place. Such edits are not checked against
  // the other lines here; CollectPaths drops the repeats on Next.
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  m_list->addItem(item);
}

void CWizardPropPagePaths::OnRemovePath() {
  const int row = m_list->currentRow();
  // The current row can stay set after the selection is cleared, so the line must also be
  // selected. takeItem hands the item to the caller, hence the delete.
  if (row >= 0 && m_list->item(row)->isSelected()) delete m_list->takeItem(row);
}

bool CWizardPropPagePaths::IsPathListed(const QString& path) const {
  for (int row = 0; row < m_list->count(); ++row)
    if (SameFolder(m_list->item(row)->text().trimmed(), path.trimmed())) return true;
  return false;
}

void CWizardPropPagePaths::CollectPaths() {
  m_paths.clear();
  for (int row = 0; row < m_list->count(); ++row) {
    const QString path = m_list->item(row)->text().trimmed();
    if (path.isEmpty()) continue;
    // The first occurrence wins and keeps its trimmed text, not the cleaned one. For example, the
    // lines "/a/", "", "/a", "/b" give ["/a/", "/b"].
    const bool taken = std::any_of(m_paths.begin(), m_paths.end(), [&](const QString& p) { return SameFolder(p, path); });
    if (!taken) m_paths.append(path);
  }
}

bool CWizardPropPagePaths::validatePage() {
  // Collecting on every Next makes m_paths follow any edits, additions and moves made since the
  // last time.
  CollectPaths();
  if (!m_paths.isEmpty()) return true;
  CUserPrompts::Show(this, QMessageBox::Critical, "需要最少一个文件系统路径。");
  return false;
}

void CWizardPropPagePaths::OnNewLine() {
  auto* item = new QListWidgetItem;
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  // The new line starts empty; if it is left that way, CollectPaths skips it.
  m_list->addItem(item);
  m_list->setCurrentItem(item);
  m_list->editItem(item);
}

void CWizardPropPagePaths::MoveSelected(int step) {
  const int row = m_list->currentRow();
  const int target = row + step;
  // Nothing happens without a current row or when the move would leave the list. For example, with
  // 3 lines, row 2 and step +1 give target 3, which is not below the count of 3.
  if (row < 0 || target < 0 || target >= m_list->count()) return;
  QListWidgetItem* item = m_list->takeItem(row);
  m_list->insertItem(target, item);
  // Keeping the moved line current lets repeated clicks move the same line further.
  m_list->setCurrentRow(target);
}
