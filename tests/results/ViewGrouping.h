// Grouping the results view in tests as the user does: the grouping command of the View menu and the header menu.
#pragma once

#include <gtest/gtest.h>

#include <QAction>

#include "results/PairhoundView.h"
#include "results/ResultCommandIds.h"

/**
 * Groups the view by the column as the user does: grouped mode switched on by its menu command when it is off,
 * then the column header menu's ascending.
 */
inline void GroupByColumn(CPairhoundView& view, int column) {
  if (!view.GroupBySortedCol()) view.Action(ID_VIEW_GROUP_BY_SORTED_COLUMN)->trigger();
  view.RunHeaderCommand(ID_HEADER_SORT_ASCENDING, column);
}

/**
 * Leaves the view without grouping as the user can: grouped mode switched off and on again by its menu command
 * takes the sorted column into the grouping, and there is none while the view has not been sorted.
 */
inline void Ungroup(CPairhoundView& view) {
  if (view.GroupBySortedCol()) view.Action(ID_VIEW_GROUP_BY_SORTED_COLUMN)->trigger();
  view.Action(ID_VIEW_GROUP_BY_SORTED_COLUMN)->trigger();
  EXPECT_EQ(view.Model()->GroupColumn(), -1) << "a sorted view is grouped by its sorted column";
}
