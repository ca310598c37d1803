// The list of hidden report columns.
#include "results/FieldChooser.h"

#include "results/PairhoundView.h"
#include "results/ResultColumns.h"

CFieldChooser::CFieldChooser(CPairhoundView* view, QWidget* parent) : QListWidget(parent), m_view(view) {
  // Rebuilding on columnsChanged keeps the list current however a column is shown or hidden,
  // including by OnItemActivated below.
  connect(view, &CPairhoundView::columnsChanged, this, &CFieldChooser::Refresh);
  connect(this, &QListWidget::itemDoubleClicked, this, &CFieldChooser::OnItemActivated);
  connect(this, &QListWidget::itemActivated, this, &CFieldChooser::OnItemActivated);
  Refresh();
}

void CFieldChooser::Refresh() {
  clear();
  if (m_view.isNull()) return;
  // Columns with an empty caption are skipped, and each listed item keeps its column index under
  // Qt::UserRole for OnItemActivated.
  for (int c = 0; c < kResultColumnCount; ++c) {
    const ResultColumnInfo& info = GetResultColumnInfo(c);
    if (*info.caption == '\0' || m_view->IsColumnVisible(c)) continue;
    auto* item = new QListWidgetItem(QString::fromUtf8(info.caption), this);
    item->setData(Qt::UserRole, c);
  }
}

void CFieldChooser::OnItemActivated(QListWidgetItem* item) {
  // A null item, or a view that has already been destroyed (the QPointer reads null), is ignored.
  if (item != nullptr && !m_view.isNull()) m_view->SetColumnVisible(item->data(Qt::UserRole).toInt(), true);
}
