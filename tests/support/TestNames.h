// Readable names for the cases of value-parameterised tests (gtest allows letters, digits and "_" only).
#pragma once

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/** `text` with its ASCII letters and digits kept, every run of other bytes made one "_"; "empty" for none. */
inline std::string TestName(std::string_view text) {
  std::string name;
  bool gap = false;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 0x80) {
      if (gap && !name.empty()) name += '_';
      name += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return name.empty() ? "empty" : name;
}

/** A number as a name: its digits, "minus" before a negative one. */
inline std::string NumberName(int64_t number) {
  if (number >= 0) return std::to_string(number);
  const std::string digits = std::to_string(number);
  return "minus" + digits.substr(1);
}

/** "case<index>_" before TestName(text): for cases whose texts alone might give two of them one name. */
inline std::string IndexedTestName(size_t index, std::string_view text) {
  return "case" + std::to_string(index) + "_" + TestName(text);
}
