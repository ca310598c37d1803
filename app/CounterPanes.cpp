// The four counter panes at the right of the status bar: duplicates, their space, files and folders scanned.
#include "app/CounterPanes.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>

#include "platform/NumberFormatter.h"
#include "settings/SizeDisplaySettings.h"

namespace {

QString Grouped(int64_t number) { return QString::fromStdString(CNumberFormatter::GetInstance().Format(number)); }

}  // namespace

CCounterPanes::CCounterPanes(QStatusBar* statusBar) : QObject(statusBar), m_statusBar(statusBar) {
  const std::pair<int, QStyle::StandardPixmap> panes[] = {
      {ID_INDICATOR_DUPLICATES, QStyle::SP_FileDialogListView},
      {ID_INDICATOR_SPACE_USED, QStyle::SP_DriveHDIcon},
      {ID_INDICATOR_FILES, QStyle::SP_FileIcon},
      {ID_INDICATOR_FOLDERS, QStyle::SP_DirIcon},
  };
  for (const auto& [id, pixmap] : panes) {
    auto* pane = new QWidget(statusBar);
    pane->setObjectName(QStringLiteral("pane%1").arg(id));
    auto* layout = new QHBoxLayout(pane);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(3);
    auto* icon = new QLabel(pane);
    icon->setPixmap(QApplication::style()->standardIcon(pixmap).pixmap(16, 16));
    auto* text = new QLabel(pane);
    layout->addWidget(icon);
    layout->addWidget(text);
    statusBar->addPermanentWidget(pane);
    m_texts[id] = text;
  }
  Reset();
}

void CCounterPanes::SetCounts(const ScanCounts& counts) {
  m_texts[ID_INDICATOR_DUPLICATES]->setText(QStringLiteral("重复：%1").arg(Grouped(counts.duplicateFiles)));
  const std::string spaceUsed = CSizeDisplaySettings::GetInstance().FormatSize(counts.duplicateBytes);
  m_texts[ID_INDICATOR_SPACE_USED]->setText(QStringLiteral("使用空间：%1").arg(QString::fromStdString(spaceUsed)));
  m_texts[ID_INDICATOR_FILES]->setText(QStringLiteral("已扫描文件：%1").arg(Grouped(counts.filesScanned)));
  m_texts[ID_INDICATOR_FOLDERS]->setText(QStringLiteral("已扫描文件夹：%1").arg(Grouped(counts.foldersScanned)));
  // Each pane takes the width of its new text at once. Left to the event loop, the change climbs from a text to its
  // pane and from the pane to the status bar a round at a time, and whatever the window does in between (the
  // results of a large scan being laid out) it shows the panes at the widths of their old texts, a number cut to its
  // first digits.
  for (const auto& [id, text] : m_texts) text->parentWidget()->layout()->activate();
  if (QLayout* panes = m_statusBar->layout()) panes->activate();
}

QString CCounterPanes::Text(int paneId) const {
  const auto it = m_texts.find(paneId);
  return it == m_texts.end() ? QString() : it->second->text();
}
