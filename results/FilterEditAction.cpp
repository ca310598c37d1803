// The toolbar's filter edit box of the results view, as an action the frame puts on its toolbar.
#include "results/FilterEditAction.h"

#include <QLineEdit>

#include "results/ResultCommandIds.h"

CFilterEditAction::CFilterEditAction(QObject* parent) : QWidgetAction(parent) {
  setData(ID_RESULTS_FILTER_EDIT);
  setText(QStringLiteral("过滤结果"));
}

QWidget* CFilterEditAction::createWidget(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setFixedWidth(150);
  edit->setClearButtonEnabled(true);
  edit->setEnabled(isEnabled());
  connect(edit, &QLineEdit::returnPressed, this, [this, edit] { emit executed(edit->text()); });
  // The clear button, or deleting the whole text, empties the box: the filter goes with it at once.
  connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (text.isEmpty()) emit cleared();
  });
  return edit;
}

void CFilterEditAction::SyncText(const QString& filter) {
  const bool filterChanged = filter != m_shownFilter;
  m_shownFilter = filter;
  for (QWidget* widget : createdWidgets()) {
    auto* edit = qobject_cast<QLineEdit*>(widget);
    if (edit == nullptr || !edit->isEnabled() || edit->text() == filter) continue;
    if (filterChanged || !edit->hasFocus()) edit->setText(filter);
  }
}
