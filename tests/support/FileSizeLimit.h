// Writes that fail as on a full disk.
#pragma once

#include <cstdint>

/** Lowers the process's file-size limit while it lives, so that writes fail as on a full disk. */
class FileSizeLimit {
 public:
  explicit FileSizeLimit(uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  /** True when the limit could be set. */
  bool IsSet() const { return m_set; }

 private:
  uint64_t m_old = 0;
  bool m_set = false;
};
