// A list of texts kept as the numbered values of one settings section.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/Preference.h"

/**
 * A stored list of texts (a combo box's history, the recent projects): the values <prefix><first>,
 * <prefix><first + 1>, ... of one section, which holds nothing else. Read once, when the list is made: the
 * non-empty values of the first `capacity` numbers, in number order. Set replaces the whole section.
 */
class CPreferenceList final : public CPreferenceBase {
 public:
  CPreferenceList(std::string section, std::string prefix, int first, size_t capacity);
  ~CPreferenceList() { Untrack(); }

  /** The texts as read or last set. */
  const std::vector<std::string>& Get() const { return m_values; }
  /** Keeps `values` and stores them numbered from the first number, every other value of the section removed;
   *  false when the settings file could not be written. */
  bool Set(std::vector<std::string> values);
  /** Reads the stored list again. */
  void Reload() override;
  /** The value name of the entry at `index` of the list. */
  std::string ValueName(size_t index) const;

 private:
  std::string m_prefix;
  int m_first;
  size_t m_capacity;
  std::vector<std::string> m_values;
};
