// The text filter of the results view: which records show for a given text.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class CCancelToken;
class CDupFileRecord;

/**
 * Shows a record when its name (or, unless `nameOnly`, any cell text as the report shows it) contains the
 * filter text, letter case ignored. An empty filter shows every record.
 */
class CResultTextFilter {
 public:
  CResultTextFilter(const QString& filter, bool nameOnly);

  /** True when the filter shows every record (its text is empty). */
  bool ShowsAll() const { return m_lowerFilter.empty(); }
  /** True when the filter reads every cell, the owner's among them. */
  bool ReadsEveryCell() const { return !m_lowerFilter.empty() && !m_nameOnly; }

  /**
   * Decides for every record whether it shows: `shown` receives one flag per record (1 shown, 0 hidden).
   * The records are shared out among at most `threads` threads of the shared pool; texts that many records share
   * (folder, owner, type) are tested once per share. `stop`, when given, ends the pass early: the answer is then false
   * and the flags incomplete. `done`, when given, counts the records decided.
   */
  bool Apply(const std::vector<CDupFileRecord>& records, std::vector<uint8_t>& shown, unsigned threads,
             const CCancelToken* stop = nullptr, std::atomic<size_t>* done = nullptr) const;

 private:
  class CSharedVerdicts;
  bool Shows(const CDupFileRecord& record, CSharedVerdicts& shared) const;
  bool Contains(std::string_view caption) const;

  std::string m_lowerFilter;
  bool m_nameOnly;
};
