// Folder pane: the check list of one path list and its toolbar commands.
#include "app/PaneFoldersArray.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QListWidget>
#include <QMimeData>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/PathList.h"
#include "engine/ProjectSettings.h"
#include "platform/FileUtil.h"
#include "platform/PathText.h"
#include "platform/Preference.h"
#include "ui/UserPrompts.h"

namespace {

constexpr const char* kBrowseTitle = "选择文件夹或输入路径目录以编辑框 (完全支持 UNC 网络路径)";

struct SCommand {
  int id;
  QStyle::StandardPixmap icon;
  const char* prompt;  // status-bar prompt, a line break, then the tip and caption
};

// The order here is the toolbar order; the constructor splits each prompt at the line break into
// the status tip (part 0) and the caption and tooltip (part 1).
constexpr SCommand kCommands[] = {
    {CPaneFoldersArray::ID_PATH_NEW, QStyle::SP_FileDialogNewFolder, "新的文件夹或驱动器\n新建路径"},
    {CPaneFoldersArray::ID_PATH_DELETE, QStyle::SP_DialogDiscardButton, "移除文件夹或驱动器\n移除路径"},
    {CPaneFoldersArray::ID_PATH_MOVE_UP, QStyle::SP_ArrowUp, "上移路径\n上移路径"},
    {CPaneFoldersArray::ID_PATH_MOVE_DOWN, QStyle::SP_ArrowDown, "下移路径\n下移路径"},
    {CPaneFoldersArray::ID_PATH_DELETE_ALL, QStyle::SP_TrashIcon, "移除所有项目\n移除所有"},
};

// Each line keeps the file system's bytes of its path beside the text it shows; those bytes are what the
// pane writes back, so a name that is not valid UTF-8 survives unchanged.
constexpr int kPathBytesRole = Qt::UserRole;

std::string LineBytes(const QListWidgetItem* item) { return item->data(kPathBytesRole).toByteArray().toStdString(); }

// Paths are compared as the file system names them: byte for byte, after removing redundant separators
// (Latin-1 maps every byte to one character and back).
std::string CanonicalBytes(const std::string& path) {
  return QDir::cleanPath(QString::fromLatin1(path.data(), static_cast<qsizetype>(path.size()))).toLatin1().toStdString();
}

}  // namespace

CPaneFoldersArray::CPaneFoldersArray(QWidget* parent)
    : QWidget(parent), m_toolBar(new QToolBar(this)), m_list(new QListWidget(this)) {
  m_toolBar->setIconSize(QSize(16, 16));
  for (const SCommand& command : kCommands) {
    const QStringList parts = QString(command.prompt).split('\n');
    // Delete All sits apart behind a separator and shows its caption beside the icon.
    if (command.id == ID_PATH_DELETE_ALL) m_toolBar->addSeparator();
    QAction* action = m_toolBar->addAction(style()->standardIcon(command.icon), parts.value(1));
    action->setData(command.id);
    action->setStatusTip(parts.value(0));
    action->setToolTip(parts.value(1));
    if (command.id == ID_PATH_DELETE_ALL) {
      if (auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(action)))
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
  }
  // Action finds each command by the id stored as its data, so each of these ids must be in
  // kCommands or the connect gets a null action.
  connect(Action(ID_PATH_NEW), &QAction::triggered, this, &CPaneFoldersArray::OnPathNew);
  connect(Action(ID_PATH_DELETE), &QAction::triggered, this, &CPaneFoldersArray::OnPathDelete);
  connect(Action(ID_PATH_MOVE_UP), &QAction::triggered, this, &CPaneFoldersArray::OnPathMoveUp);
  connect(Action(ID_PATH_MOVE_DOWN), &QAction::triggered, this, &CPaneFoldersArray::OnPathMoveDown);
  connect(Action(ID_PATH_DELETE_ALL), &QAction::triggered, this, &CPaneFoldersArray::OnPathDeleteAll);

  m_list->setFrameStyle(QFrame::Box | QFrame::Plain);
  m_list->setLineWidth(1);
  m_list->setSortingEnabled(false);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setTextElideMode(Qt::ElideRight);
  // The list may be as short as two lines and scrolls: on a small screen the pane gives way to the results.
  m_list->setMinimumHeight(2 * m_list->fontMetrics().height() + 2 * m_list->frameWidth());
  connect(m_list, &QListWidget::itemChanged, this, &CPaneFoldersArray::OnItemChanged);
  // Both signals update the buttons because the current row and its selection can change apart.
  connect(m_list, &QListWidget::currentRowChanged, this, &CPaneFoldersArray::UpdateActions);
  connect(m_list, &QListWidget::itemSelectionChanged, this, &CPaneFoldersArray::UpdateActions);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_toolBar);
  layout->addWidget(m_list, 1);
  setAcceptDrops(true);
  UpdateActions();
}

QAction* CPaneFoldersArray::Action(int commandId) const {
  for (QAction* action : m_toolBar->actions())
    if (!action->isSeparator() && action->data().toInt() == commandId) return action;
  return nullptr;
}

void CPaneFoldersArray::LoadFromSettings() {
  {
    // Signals are blocked while refilling: setCheckState in InsertLine would otherwise fire
    // itemChanged, whose SaveToSettings would rebuild the bound list from the half-filled pane.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    if (m_pathList) {
      for (size_t i = 0; i < m_pathList->GetSize(); ++i)
        InsertLine(static_cast<int>(i), m_pathList->Paths()[i], m_pathList->Flags()[i] != 0);
    }
  }
  UpdateActions();
  emit PaneCaptionsChanged();
}

void CPaneFoldersArray::SaveToSettings(bool markModified) {
  if (m_pathList) {
    // The list is rebuilt from scratch in line order, each check state becoming flag 1 or 0; an
    // unbound pane writes nothing but still updates the buttons and captions.
    m_pathList->RemoveAll();
    for (int row = 0; row < m_list->count(); ++row) {
      const QListWidgetItem* item = m_list->item(row);
      const std::string path = LineBytes(item);
      if (path.empty()) continue;
      m_pathList->Add(path, item->checkState() == Qt::Checked ? 1 : 0);
    }
  }
  if (markModified) CProjectSettings::GetInstance().MarkDocumentModified(true);
  UpdateActions();
  emit PaneCaptionsChanged();
}

int CPaneFoldersArray::CountEnabled() const {
  return m_pathList ? static_cast<int>(m_pathList->CountEnabled()) : 0;
}

void CPaneFoldersArray::OnPathNew() {
  const QString chosen = CUserPrompts::AskFolder(this, QString::fromUtf8(kBrowseTitle), BrowseStartFolder());
  // An empty answer is a cancelled dialog; a path that is not an existing folder is refused with a
  // message.
  if (chosen.isEmpty()) return;
  if (!QFileInfo(chosen).isDir()) {
    CUserPrompts::Show(this, QMessageBox::Critical, "指定路径无效。");
    return;
  }
  // A folder on the network may be out of reach at the next start: browsing then begins elsewhere.
  if (!IsNetworkFolder(TextToPath(chosen), ReadMountTable(m_mountTableFile)))
    CPreference<std::string>(kLastBrowseFolder, std::string()).Set(TextToPath(chosen));
  AddPath(chosen);
}

bool CPaneFoldersArray::AddPath(const QString& path) {
  // Paths are stored canonical, so "/data//photos/" becomes "/data/photos"; an empty or "." result
  // is refused without a message.
  const std::string bytes = CanonicalBytes(TextToPath(path));
  if (bytes.empty() || bytes == ".") return false;
  for (int row = 0; row < m_list->count(); ++row) {
    const QListWidgetItem* line = m_list->item(row);
    // Duplicates are found canonically, so a line loaded as "/a//b" still matches "/a/b"; the
    // message quotes the existing line.
    if (CanonicalBytes(LineBytes(line)) == bytes) {
      CUserPrompts::Show(this, QMessageBox::Critical, QString("'%1' 已经存在于路径列表。").arg(line->text()));
      return false;
    }
  }
  {
    const QSignalBlocker blocker(m_list);
    // The new line is inserted with signals blocked, so the one SaveToSettings below writes the
    // list and marks the project once.
    InsertLine(m_list->count(), bytes, true);
  }
  SaveToSettings(true);
  return true;
}

void CPaneFoldersArray::OnPathDelete() {
  const int row = m_list->currentRow();
  // A line is removed only when the current line is also selected, and the first line then becomes
  // current. The list is written back and marked modified either way.
  if (row >= 0 && m_list->currentItem()->isSelected()) {
    const QSignalBlocker blocker(m_list);
    delete m_list->takeItem(row);
    if (m_list->count() > 0) m_list->setCurrentRow(0);
  }
  SaveToSettings(true);
}

void CPaneFoldersArray::OnPathMoveUp() {
  const int row = m_list->currentRow();
  // No current line (-1) or the top line leaves the order as it is.
  if (row <= 0) return;
  MoveLine(row, row - 1);
}

void CPaneFoldersArray::OnPathMoveDown() {
  const int row = m_list->currentRow();
  // The same holds for the bottom line: row count - 1 cannot move down.
  if (row < 0 || row >= m_list->count() - 1) return;
  MoveLine(row, row + 1);
}

void CPaneFoldersArray::OnPathDeleteAll() {
  // Only an explicit Yes clears the lines; No or closing the box keeps them.
  if (CUserPrompts::Show(this, QMessageBox::Question, "删除所有路径项目吗？", QMessageBox::Yes | QMessageBox::No) !=
      QMessageBox::Yes)
    return;
  {
    const QSignalBlocker blocker(m_list);
    m_list->clear();
  }
  SaveToSettings(true);
}

void CPaneFoldersArray::dragEnterEvent(QDragEnterEvent* event) {
  // The drag is accepted when at least one URL is a local existing folder; otherwise it stays
  // unaccepted and the drop is refused.
  if (!event->mimeData()->hasUrls()) return;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir()) {
      event->acceptProposedAction();
      return;
    }
  }
}

void CPaneFoldersArray::dropEvent(QDropEvent* event) {
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir()) AddPath(url.toLocalFile());
  event->acceptProposedAction();
}

QString CPaneFoldersArray::BrowseStartFolder() const {
  std::string folder = CPreference<std::string>(kLastBrowseFolder, std::string()).Get();
  // A remembered folder that is unset or no longer exists gives way to the documents folder; if
  // that lookup fails, the remembered value is used as it is.
  if (folder.empty() || !CFileUtil::FileExists(folder)) {
    std::string documents;
    if (CFileUtil::GetSpecialFolderPath(CSIDL_PERSONAL, documents)) folder = documents;
  }
  return PathToText(folder);
}

QListWidgetItem* CPaneFoldersArray::InsertLine(int row, const std::string& path, bool checked) {
  const QString text = PathToText(path);
  auto* item = new QListWidgetItem(text);
  // The shown text is for the eye; the bytes in kPathBytesRole are what SaveToSettings and the
  // duplicate check use.
  item->setData(kPathBytesRole, QByteArray::fromStdString(path));
  // Lines cannot be edited in place, so only the check state changes and the text keeps matching
  // the bytes.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  item->setToolTip(text);
  m_list->insertItem(row, item);
  return item;
}

void CPaneFoldersArray::MoveLine(int from, int to) {
  {
    // The line is taken and reinserted with signals blocked, keeping the moved line current; then
    // one write-back covers the whole move.
    const QSignalBlocker blocker(m_list);
    QListWidgetItem* item = m_list->takeItem(from);
    m_list->insertItem(to, item);
    m_list->setCurrentRow(to);
  }
  SaveToSettings(true);
}

// Lines are not editable, so this fires for a check-box toggle, and the new state is written back
// at once.
void CPaneFoldersArray::OnItemChanged(QListWidgetItem*) { SaveToSettings(true); }

void CPaneFoldersArray::UpdateActions() {
  // Move Up and Move Down follow the selection only; at the ends the handlers refuse the move.
  const bool selected = m_list->currentItem() != nullptr && m_list->currentItem()->isSelected();
  Action(ID_PATH_DELETE)->setEnabled(selected);
  Action(ID_PATH_MOVE_UP)->setEnabled(selected);
  Action(ID_PATH_MOVE_DOWN)->setEnabled(selected);
  Action(ID_PATH_DELETE_ALL)->setEnabled(m_list->count() > 0);
}
