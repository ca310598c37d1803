/*
 * Formats integers as decimal text with "," between groups of three. Format writes the digits with
 * std::to_chars, which ignores the locale, and GroupDigits adds the commas, keeping a leading "-"
 * outside the groups.
 */
#include "platform/NumberFormatter.h"

#include <charconv>

std::string GroupDigits(std::string_view digits) {
  std::string out;
  size_t start = 0;
  if (!digits.empty() && digits.front() == '-') {
    out.push_back('-');
    start = 1;
  }
  const size_t count = digits.size() - start;
  out.reserve(digits.size() + count / 3);
  for (size_t i = 0; i < count; ++i) {
    // A comma goes before each digit whose remaining count is a multiple of three. For "1234567"
    // (count 7), commas go before i=1 and i=4, giving "1,234,567".
    if (i > 0 && (count - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[start + i]);
  }
  return out;
}

CNumberFormatter& CNumberFormatter::GetInstance() {
  static CNumberFormatter instance;
  return instance;
}

std::string CNumberFormatter::Format(int64_t number) const {
  // 32 bytes hold any int64_t, including the 20 characters of its minimum.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return GroupDigits(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}
