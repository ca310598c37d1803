// Helpers shared by the filter pages.
#include "app/FilterPageUtil.h"

#include <QAbstractButton>
#include <QButtonGroup>

void CheckOnly(QButtonGroup* group, int id) {
  group->setExclusive(false);
  for (QAbstractButton* button : group->buttons()) button->setChecked(group->id(button) == id);
  group->setExclusive(true);
}
