// The process-wide list of events that a scan collects for the user, such as a folder it could not list.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

/** One scan event. */
struct CScanErrorEntry {
  /** Severities as the events dialog shows them; any other value is unknown. */
  static constexpr int16_t kInformation = 0;
  static constexpr int16_t kWarning = 1;
  static constexpr int16_t kError = 2;

  std::string text;
  int16_t severity = kInformation;
  uint32_t errorCode = 0;
  bool hasCode = false;
};

/**
 * The scan events of the last operation, in the order they were added. Every operation takes the
 * lock, and readers get a copy, so a worker may add or clear while the GUI thread reads.
 */
class CScanErrorLog {
 public:
  /** The process-wide log, built on first use. */
  static CScanErrorLog& GetInstance();

  /** Appends one event. */
  void Add(std::string text, int16_t severity, uint32_t errorCode, bool hasCode);
  /** Removes every event. */
  void Clear();
  /** A copy of the events in the order they were added. */
  std::vector<CScanErrorEntry> Entries() const;
  /** The number of events. */
  size_t Count() const;
  /** True when the log holds no event. */
  bool IsEmpty() const { return Count() == 0; }

 private:
  mutable std::mutex m_mutex;
  std::vector<CScanErrorEntry> m_entries;
};
