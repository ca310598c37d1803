// The filters panel: builds the groups, hosts the pages in them and forwards the links.
#include "app/FilterTaskPanel.h"

#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/FilterAdvancedDlg.h"
#include "app/FilterMasksDlg.h"
#include "app/FilterModifiedDlg.h"
#include "app/FilterSizeDlg.h"
#include "app/TaskPanelGroup.h"

namespace {

// One command link: the id it emits, its text and its standard icon.
struct SLink {
  int commandId;
  const char* text;
  QStyle::StandardPixmap icon;
};

// The buttons are built in this order: project settings, global options, filter help.
constexpr SLink kLinks[] = {
    {CFilterTaskPanel::ID_PROJECT_SETTINGS, "更多工程设置", QStyle::SP_FileDialogContentsView},
    {CFilterTaskPanel::ID_GLOBAL_SETTINGS, "全局选项", QStyle::SP_ComputerIcon},
    {CFilterTaskPanel::ID_FILTER_HELP, "过滤器条件帮助", QStyle::SP_DialogHelpButton},
};

}  // namespace

CFilterTaskPanel::CFilterTaskPanel(QWidget* parent)
    : QWidget(parent), m_masks(new CFilterMasksDlg), m_modified(new CFilterModifiedDlg), m_size(new CFilterSizeDlg),
      m_advanced(new CFilterAdvancedDlg) {
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(6);
  struct SPageGroup {
    const char* caption;
    bool collapsible;
    CColorResizeDialog* page;
  };
  const SPageGroup pages[] = {{"文件名掩码", false, m_masks},
                              {"文件日期", true, m_modified},
                              {"文件大小", true, m_size},
                              {"高级选项", true, m_advanced}};
  int index = 0;
  for (const SPageGroup& entry : pages) {
    // The masks group is built not collapsible; the date, size and options groups are collapsible.
    auto* group = new CTaskPanelGroup(entry.caption, entry.collapsible, !entry.collapsible, this);
    group->AddContent(entry.page);
    // Each page is handed the body of the group that hosts it.
    entry.page->SetHostItem(group->Body());
    layout->addWidget(group);
    // Groups 0 to 3 hold the pages in the order masks, date, size, options. Index 4 is filled with
    // the link group below.
    m_groups[index++] = group;
  }
  auto* links = new CTaskPanelGroup(QString(), false, true, this);
  auto* linkBody = new QWidget;
  auto* linkLayout = new QVBoxLayout(linkBody);
  for (const SLink& link : kLinks) {
    auto* button = new QToolButton(linkBody);
    button->setText(link.text);
    button->setIcon(style()->standardIcon(link.icon));
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setCursor(Qt::PointingHandCursor);
    // The command id is kept as a property so ClickLink can find the button again by id.
    button->setProperty("commandId", link.commandId);
    const int commandId = link.commandId;
    // The id is captured by value, and each click emits LinkClicked with it.
    connect(button, &QToolButton::clicked, this, [this, commandId] { emit LinkClicked(commandId); });
    linkLayout->addWidget(button);
  }
  links->AddContent(linkBody);
  layout->addWidget(links);
  // The stretch keeps the groups packed at the top when the panel is taller than they are.
  layout->addStretch();
  // The captionless link group takes the last slot, so Group(4) returns it.
  m_groups[index] = links;
}

void CFilterTaskPanel::LoadFromSettings() {
  m_masks->LoadFromSettings();
  m_modified->LoadFromSettings();
  m_size->LoadFromSettings();
  m_advanced->LoadFromSettings();
}

void CFilterTaskPanel::SaveToSettings() {
  m_masks->SaveToSettings();
  m_modified->SaveToSettings();
  m_size->SaveToSettings();
  m_advanced->SaveToSettings();
}

CTaskPanelGroup* CFilterTaskPanel::Group(int index) const {
  return index >= 0 && index < kGroupCount ? m_groups[index] : nullptr;
}

bool CFilterTaskPanel::ClickLink(int commandId) {
  // All QToolButton children are searched, and the first whose commandId matches is clicked. The
  // click emits clicked and so LinkClicked, exactly as a user click would.
  for (QToolButton* button : findChildren<QToolButton*>()) {
    if (button->property("commandId").toInt() == commandId) {
      button->click();
      return true;
    }
  }
  return false;
}
