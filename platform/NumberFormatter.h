// Grouped decimal texts ("1,234,567"), the same whatever the user's locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/** Puts a "," between each group of three digits of a run of digits with an optional leading "-". */
std::string GroupDigits(std::string_view digits);

/** The process-wide formatter of counts. */
class CNumberFormatter {
 public:
  static CNumberFormatter& GetInstance();
  /** The number as grouped decimal text: 1234567 gives "1,234,567". */
  std::string Format(int64_t number) const;
};
