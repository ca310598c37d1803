// The items a combo box lists, for comparisons that print what differs.
#pragma once

#include <QComboBox>
#include <QStringList>

/** The texts of the combo box's items, top first. */
inline QStringList ItemsOf(const QComboBox& combo) {
  QStringList items;
  for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
  return items;
}
