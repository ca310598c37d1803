// The docked pane that shows the properties of the file selected in the results.
#include "results/FilePropertyViewWnd.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/NotifyHub.h"
#include "platform/AtomicFile.h"
#include "platform/PathText.h"
#include "results/PropertiesText.h"
#include "results/ShellHelpers.h"
#include "ui/UserPrompts.h"

namespace {

// The share of the item area's width given to the caption column. In a 400-pixel area the divider
// sits at 140, unless a caption needs more.
constexpr double kDividerShare = 0.35;

}  // namespace

CFilePropertyViewWnd::CFilePropertyViewWnd(QWidget* parent, bool followSelection) : QWidget(parent) {
  setObjectName(QStringLiteral("CFilePropertyViewWnd"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  m_toolBar = new QToolBar(this);
  m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_toolBar->setIconSize(QSize(16, 16));
  // UpdateCommands disables Save and Copy whenever no properties are shown, and both handlers
  // check HasProperties again.
  m_saveAction = m_toolBar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("保存"));
  m_saveAction->setToolTip(QStringLiteral("保存文件属性"));
  m_copyAction = m_toolBar->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("复制"));
  m_copyAction->setToolTip(QStringLiteral("复制到剪贴板"));
  connect(m_saveAction, &QAction::triggered, this, [this] { OnSaveProperties(); });
  connect(m_copyAction, &QAction::triggered, this, [this] { OnCopyProperties(); });
  layout->addWidget(m_toolBar);

  // The stack holds two pages, the notice label and the grid. ShowNotice and ShowFileProperties
  // switch between them.
  m_stack = new QStackedWidget(this);
  m_stack->setFrameStyle(QFrame::Box | QFrame::Plain);
  m_stack->setLineWidth(1);
  m_notice = new QLabel(m_stack);
  m_notice->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  m_notice->setWordWrap(true);
  m_notice->setContentsMargins(10, 0, 10, 0);
  // Plain text, so that a path in the notice is shown literally and never read as markup.
  m_notice->setTextFormat(Qt::PlainText);
  m_grid = new QTreeWidget(m_stack);
  m_grid->setColumnCount(2);
  m_grid->setHeaderHidden(true);
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  m_grid->setAlternatingRowColors(true);
  m_grid->header()->setStretchLastSection(true);
  // The viewport is watched rather than the grid because the divider depends on the item area's
  // width.
  m_grid->viewport()->installEventFilter(this);
  // The grid may be as short as two lines and scrolls: on a small screen the pane gives way to the results.
  m_grid->setMinimumHeight(2 * m_grid->fontMetrics().height() + 2 * m_grid->frameWidth());
  m_stack->addWidget(m_notice);
  m_stack->addWidget(m_grid);
  layout->addWidget(m_stack, 1);

  // Only a pane that follows the selection subscribes; the destructor unsubscribes in either case.
  if (followSelection) CNotifyHub::GetInstance().Subscribe(this, WM_RESULT_FILE_SELECTED);
  // The pane starts on the no-selection notice, with Save and Copy disabled.
  ClearProperties();
}

CFilePropertyViewWnd::~CFilePropertyViewWnd() { CNotifyHub::GetInstance().Unsubscribe(this); }

void CFilePropertyViewWnd::OnHubMessage(const HubMessage& message) {
  // Other messages and an empty path are ignored, so a selection without a file leaves the last
  // properties in place.
  if (message.Id() != WM_RESULT_FILE_SELECTED || message.Path().empty()) return;
  ShowFileProperties(message.Path());
}

bool CFilePropertyViewWnd::ShowFileProperties(const std::string& path) {
  // The grid is emptied and m_shown cleared before loading, so a failed load leaves no stale rows
  // for HasProperties to count. Load keeps the old record, but it is no longer shown.
  m_grid->clear();
  m_shown = false;
  if (!m_record.Load(path)) {
    // The leading line break moves the notice down from the pane's top edge.
    ShowNotice(QStringLiteral("\r\n所选文件已不存在或无法读取：\n") + PathToText(path));
    return false;
  }
  m_shown = true;
  FillGrid();
  m_stack->setCurrentWidget(m_grid);
  // The divider is set after filling, because resizeColumnToContents measures the new captions.
  // Before layout the width is provisional, and eventFilter corrects it later.
  SetDivider();
  // This runs after m_shown is set and the rows exist, so it enables Save and Copy.
  UpdateCommands();
  return true;
}

void CFilePropertyViewWnd::ClearProperties() {
  m_grid->clear();
  m_shown = false;
  ShowNotice(QString::fromUtf8(kNoSelectionText));
}

// Both conditions are needed: a successful load sets m_shown, and the grid must hold at least one
// row.
bool CFilePropertyViewWnd::HasProperties() const { return m_shown && m_grid->topLevelItemCount() > 0; }

std::string CFilePropertyViewWnd::GetPropertiesText() const {
  // The text is built fresh from the record on every call; with nothing shown it is empty.
  return HasProperties() ? BuildPropertiesText(m_record) : std::string();
}

QString CFilePropertyViewWnd::NoticeText() const { return m_notice->text(); }

void CFilePropertyViewWnd::ShowNotice(const QString& text) {
  m_notice->setText(text);
  m_stack->setCurrentWidget(m_notice);
  // Callers set m_shown before this runs, so the actions match the page now shown.
  UpdateCommands();
}

void CFilePropertyViewWnd::UpdateCommands() {
  const bool enabled = HasProperties();
  m_saveAction->setEnabled(enabled);
  m_copyAction->setEnabled(enabled);
}

void CFilePropertyViewWnd::FillGrid() {
  // Bold category rows head each group. When a version resource was read, its description is
  // shown; otherwise the program that opens the file is shown in its place.
  QTreeWidgetItem* general = AddCategory(QStringLiteral("常规"));
  // The icon row has no text and carries the shell's small icon in the value column.
  QTreeWidgetItem* icon = AddItem(general, QStringLiteral("图标"), {});
  icon->setIcon(1, GetShellSmallIcon(m_record.GetFilePath()));
  AddItem(general, QStringLiteral("文件名"), m_record.GetFileNameText());
  AddItem(general, QStringLiteral("完整路径"), m_record.GetFilePath());
  AddItem(general, QStringLiteral("文件类型"), m_record.GetTypeName());
  if (m_record.HasVersion())
    AddItem(general, QStringLiteral("描述"), m_record.GetFileDescription());
  else
    AddItem(general, QStringLiteral("打开用"), m_record.GetOpensWith());

  QTreeWidgetItem* size = AddCategory(QStringLiteral("大小"));
  AddItem(size, QStringLiteral("文件大小"), m_record.GetSizeText());
  AddItem(size, QStringLiteral("磁盘大小"), m_record.GetSizeOnDiskText());

  QTreeWidgetItem* times = AddCategory(QStringLiteral("日期 & 时间"));
  AddItem(times, QStringLiteral("创建"), m_record.GetCreatedText());
  AddItem(times, QStringLiteral("修改时间"), m_record.GetModifiedText());
  AddItem(times, QStringLiteral("访问"), m_record.GetAccessedText());

  // The attributes category appears only when a named attribute is set. Each set attribute becomes
  // a row with a checked box and no value text.
  if (m_record.HasNamedAttributes()) {
    QTreeWidgetItem* attributes = AddCategory(QStringLiteral("属性"));
    for (const PropertyAttribute& attribute : kPropertyAttributes)
      if (m_record.HasAttribute(attribute.bit))
        AddItem(attributes, QString::fromUtf8(attribute.paneLabel), {})->setCheckState(1, Qt::Checked);
  }

  if (m_record.HasVersion()) {
    QTreeWidgetItem* version = AddCategory(QStringLiteral("版本"));
    AddItem(version, QStringLiteral("文件版本"), m_record.GetFileVersion());
    AddItem(version, QStringLiteral("产品版本"), m_record.GetProductVersion());
    AddItem(version, QStringLiteral("版权"), m_record.GetLegalCopyright());
    AddItem(version, QStringLiteral("公司"), m_record.GetCompanyName());
    AddItem(version, QStringLiteral("注释"), m_record.GetComments());
  }
  // Every category is expanded, so all rows are visible without clicking.
  m_grid->expandAll();
}

QTreeWidgetItem* CFilePropertyViewWnd::AddCategory(const QString& caption) {
  auto* category = new QTreeWidgetItem(m_grid, {caption});
  // Categories are enabled but not selectable, so with SingleSelection only value rows can be
  // selected.
  category->setFlags(Qt::ItemIsEnabled);
  category->setFirstColumnSpanned(true);
  QFont font = category->font(0);
  font.setBold(true);
  category->setFont(0, font);
  return category;
}

QTreeWidgetItem* CFilePropertyViewWnd::AddItem(QTreeWidgetItem* category, const QString& caption,
                                               const std::string& value) {
  // Values go through PathToText like paths do. The full text is repeated in the tooltip for
  // values wider than the column.
  auto* item = new QTreeWidgetItem(category, {caption, PathToText(value)});
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setToolTip(1, item->text(1));
  return item;
}

// The captions show whole: where the share of the width is too narrow for the widest caption with its indent, the
// divider stands where that caption ends, and the values take the rest.
void CFilePropertyViewWnd::SetDivider() {
  const int share = static_cast<int>(m_grid->viewport()->width() * kDividerShare);
  m_grid->resizeColumnToContents(0);
  // With a 400-pixel viewport the share is 140. If the widest caption with its indent needs 160,
  // the column gets 160; otherwise it gets 140.
  m_grid->setColumnWidth(0, std::max(share, m_grid->columnWidth(0)));
}

// The divider is a share of the item area's width, which is right only once the grid has been laid out: a pane
// filled before it is first shown (as in a dialog of its own) gets that width only when it is shown. So the
// divider follows the item area's own size rather than the pane's.
bool CFilePropertyViewWnd::eventFilter(QObject* watched, QEvent* event) {
  // Returning the base result leaves the resize to the viewport's normal handling.
  if (watched == m_grid->viewport() && event->type() == QEvent::Resize) SetDivider();
  return QWidget::eventFilter(watched, event);
}

void CFilePropertyViewWnd::OnSaveProperties() {
  // Nothing is saved when no file is shown.
  if (!HasProperties()) return;
  const QString chosen =
      CUserPrompts::AskSaveFileName(this, QStringLiteral("保存文件属性"), QString::fromUtf8(kDefaultFileName),
                                    QStringLiteral("文本文件 (*.txt)"), QStringLiteral("txt"));
  // An empty name means the save dialog was cancelled.
  if (chosen.isEmpty()) return;
  const std::string target = TextToPath(chosen);
  std::string error;
  // No backup copy is kept. On failure, the error text returned by the write is reported.
  if (!WriteFileAtomically(target, BuildPropertiesText(m_record), BackupMode::None, &error))
    CUserPrompts::Show(this, QMessageBox::Critical,
                       QStringLiteral("无法保存文件属性：\n") + QString::fromStdString(error));
}

void CFilePropertyViewWnd::OnCopyProperties() {
  // The text is built from the record, not read from the grid.
  if (HasProperties()) CopyToClipboard(BuildPropertiesText(m_record));
}

void CFilePropertyViewWnd::CopyToClipboard(const std::string& text) { PlaceTextOnClipboard(text); }
