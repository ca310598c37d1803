// One temporary file holding a sorted run of match keys, one per line.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

/** A failure to create, write or read a temporary run; the code is a Windows error code. */
class CTempRunError : public std::runtime_error {
 public:
  CTempRunError(const std::string& text, int code) : std::runtime_error(text), m_code(code) {}
  int GetCode() const { return m_code; }

 private:
  int m_code;
};

/**
 * A temporary run file in the temporary folder. The file has no name there from the moment it exists
 * (O_TMPFILE, or "gmrXXXXXX.tmp" unlinked at once where the file system lacks it): it lives only as long as
 * its descriptor, so no end of the program, a crash or a kill included, leaves it behind. Reading and writing
 * go through a buffer of its own on that one descriptor, so an open run costs the scan one descriptor however
 * it is used.
 */
class CDupFileTempStorage {
 public:
  /** Creates a new empty file in `folder` (the temporary folder when empty); throws CTempRunError. */
  explicit CDupFileTempStorage(const std::string& folder = std::string());
  ~CDupFileTempStorage();
  CDupFileTempStorage(const CDupFileTempStorage&) = delete;
  CDupFileTempStorage& operator=(const CDupFileTempStorage&) = delete;

  /** $TMPDIR when set and not empty, else "/tmp". */
  static std::string GetTempFolder();
  /** A path through which the file can be opened while the object lives ("/proc/self/fd/N"). */
  const std::string& GetPath() const { return m_path; }

  /** Writes every key followed by "\n" into the emptied file and closes it; throws CTempRunError. */
  void WriteLines(const std::vector<std::string>& keys);
  /** Opens the file for writing after what it holds; throws CTempRunError. */
  void OpenForWrite();
  /** Writes one key and "\n" to the file opened for writing; throws CTempRunError. */
  void WriteLine(std::string_view key);
  /** Closes the file (flushing what was written) and opens it for reading from the start; throws CTempRunError. */
  void OpenForRead();
  /** Reads the next line without its "\n"; false at the end; throws CTempRunError on a read error. */
  bool ReadLine(std::string& line);
  /** Closes the file when open, checking that everything written reached it; throws CTempRunError. */
  void Close();

 private:
  enum class Mode { Closed, Reading, Writing };

  /** Throws the failure to `what` (the verb: "打开", "写入", "读取") the file, with the system's reason. */
  [[noreturn]] void Fail(const char* what, int err) const;
  void Open(Mode mode, bool truncate);
  /** Writes the buffer out at the write offset; throws CTempRunError. */
  void Flush();
  /** Reads more of the file after what the buffer holds; false at the end; throws CTempRunError. */
  bool Fill();
  /** Makes the buffer hold `capacity` bytes, keeping what it holds. */
  void Grow(size_t capacity);

  std::string m_folder;
  std::string m_path;
  int m_fd = -1;
  Mode m_mode = Mode::Closed;
  /** Where the next read or write of the file begins. */
  off_t m_offset = 0;
  /** Bytes to write, or bytes read: those from m_begin to m_end are not yet taken. Allocated while open. */
  std::unique_ptr<char[]> m_buffer;
  size_t m_capacity = 0;
  size_t m_begin = 0;
  size_t m_end = 0;
};
