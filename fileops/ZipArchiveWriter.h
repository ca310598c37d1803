// Our thin layer on minizip: a new archive, files added by deflate with per-block cancel, a checked close.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/CancelToken.h"
#include "fileops/MarkedFile.h"

/** What one add did. */
enum class EZipAddResult {
  Added,          // the entry is complete
  Cancelled,      // the cancel token stopped it; the archive must be dropped
  SourceFailed,   // the source could not be opened or is not the scanned file; nothing was written for it
  ArchiveFailed,  // reading or writing failed in the middle; the archive must be dropped
};

/** The outcome of one add: for an added entry its CRC-32 and size as read from the source. */
struct CZipAddOutcome {
  EZipAddResult result = EZipAddResult::SourceFailed;
  uint32_t crc = 0;
  int64_t size = 0;
  std::string error;
};

/**
 * Writes one new archive: Open on a new, empty file (the temporary file the caller made), AddFile for each file
 * (deflate at the default level, Zip64 for files of 4 GiB and more, the name flagged UTF-8 when it is), then Close,
 * which reports every failed write. Syncing the file and naming it are the caller's.
 */
class CZipArchiveWriter {
 public:
  /** The read buffer of each add. */
  static constexpr size_t kReadBufferSize = 65536;

  CZipArchiveWriter() = default;
  ~CZipArchiveWriter();
  CZipArchiveWriter(const CZipArchiveWriter&) = delete;
  CZipArchiveWriter& operator=(const CZipArchiveWriter&) = delete;

  /**
   * Starts the archive in the new, empty file open for writing at `fd`; the writer writes through a
   * descriptor of its own, so the caller still closes `fd`. False with LastError() when it cannot.
   */
  bool Open(int fd);
  /**
   * Adds the file under `entryName`. The opened source must match what the scan saw; it is read in blocks
   * and the cancel token is looked at before each block. A source that changes while it is read is added
   * but answered as SourceFailed, so that it is never deleted.
   */
  CZipAddOutcome AddFile(const CMarkedFile& file, const std::string& entryName, const CCancelToken& cancel);
  /** Writes the central directory and closes; false with LastError() when anything failed. */
  bool Close();
  const std::string& LastError() const { return m_error; }

 private:
  /** "无法写入 ZIP 文件：" and the reason of the first failed write or close. */
  std::string WriteFailureText() const;

  void* m_zip = nullptr;
  int m_writeErrno = 0;  // errno of the first failed write or close of the archive file
  std::string m_error;
  std::vector<char> m_buffer;
};
