// The date classes of the filter: which file time each class tests and how far back it reaches.
#include "engine/DateClass.h"

EFileTimeKind DateClassTime(uint16_t dateClass) {
  switch (dateClass) {
    case DATE_CLASS_ANY: return EFileTimeKind::None;
    case DATE_CLASS_CREATED: return EFileTimeKind::Creation;
    case DATE_CLASS_ACCESSED: return EFileTimeKind::LastAccess;
    default: return EFileTimeKind::LastWrite;
  }
}

int DateClassDaysBack(uint16_t dateClass) {
  switch (dateClass) {
    case DATE_CLASS_LAST_WEEK: return 7;
    case DATE_CLASS_LAST_MONTH: return 30;
    case DATE_CLASS_LAST_YEAR: return 365;
    default: return 0;
  }
}
