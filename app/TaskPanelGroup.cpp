// One group of a task panel: caption button and foldable body.
#include "app/TaskPanelGroup.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

CTaskPanelGroup::CTaskPanelGroup(const QString& caption, bool collapsible, bool expanded, QWidget* parent)
    : QWidget(parent), m_caption(new QToolButton(this)), m_body(new QWidget(this)),
      m_bodyLayout(new QVBoxLayout(m_body)), m_collapsible(collapsible) {
  m_caption->setText(caption);
  // Only a collapsible group gets a checkable caption, so clicking a fixed group's caption changes
  // nothing.
  m_caption->setCheckable(collapsible);
  m_caption->setAutoRaise(true);
  m_caption->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_caption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QFont bold = m_caption->font();
  bold.setBold(true);
  m_caption->setFont(bold);
  // An empty caption hides the button, which leaves just the body.
  m_caption->setVisible(!caption.isEmpty());

  m_body->setBackgroundRole(QPalette::Base);
  m_body->setAutoFillBackground(true);
  m_bodyLayout->setContentsMargins(0, 0, 0, 0);
  m_bodyLayout->setSpacing(0);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_caption);
  layout->addWidget(m_body);
  connect(m_caption, &QToolButton::toggled, this, &CTaskPanelGroup::SetExpanded);
  // The connection is made first, so the setChecked in SetExpanded keeps the button and the body
  // in step. A fixed group always starts open.
  SetExpanded(expanded || !collapsible);
}

void CTaskPanelGroup::AddContent(QWidget* content) { m_bodyLayout->addWidget(content); }

bool CTaskPanelGroup::IsExpanded() const { return !m_body->isHidden(); }

void CTaskPanelGroup::SetExpanded(bool expanded) {
  if (!m_collapsible) expanded = true;
  m_body->setHidden(!expanded);
  m_caption->setArrowType(!m_collapsible ? Qt::NoArrow : expanded ? Qt::DownArrow : Qt::RightArrow);
  // setChecked emits toggled, which calls SetExpanded again. The comparison makes that second call
  // change nothing, which ends the loop.
  if (m_caption->isCheckable() && m_caption->isChecked() != expanded) m_caption->setChecked(expanded);
}

QSize CTaskPanelGroup::minimumSizeHint() const {
  QSize size = QWidget::minimumSizeHint();
  // The layout leaves the hidden body out of the hint, so its width is added back. The group then
  // keeps the width it needs when open.
  if (m_body->isHidden()) size.setWidth(std::max(size.width(), m_body->minimumSizeHint().width()));
  return size;
}
