// One file operation on a list of files (move, copy, delete, rename) with the shell's set-up and results.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fileops/MarkedFile.h"

inline constexpr uint32_t FO_MOVE = 1;
inline constexpr uint32_t FO_COPY = 2;
inline constexpr uint32_t FO_DELETE = 3;
inline constexpr uint32_t FO_RENAME = 4;

inline constexpr uint16_t FOF_SILENT = 0x4;
inline constexpr uint16_t FOF_RENAMEONCOLLISION = 0x8;
inline constexpr uint16_t FOF_NOCONFIRMATION = 0x10;
inline constexpr uint16_t FOF_ALLOWUNDO = 0x40;
inline constexpr uint16_t FOF_FILESONLY = 0x80;
inline constexpr uint16_t FOF_SIMPLEPROGRESS = 0x100;
inline constexpr uint16_t FOF_NOCONFIRMMKDIR = 0x200;
inline constexpr uint16_t FOF_NOERRORUI = 0x400;

/** One file that an operation left alone, and why. */
struct CFileOpFailure {
  std::string path;
  std::string reason;
};

/**
 * Collects sources and destinations and carries out one operation on them, file by file:
 * FO_MOVE into the one destination folder (or to one destination per source), FO_COPY likewise, FO_DELETE
 * for good or, with FOF_ALLOWUNDO, to the trash, FO_RENAME to the destination path. Nothing is ever
 * replaced: with FOF_RENAMEONCOLLISION a taken name gets "name (n).ext", without it the file is left
 * alone. Every file is checked to be the file the scan saw (or, added by path alone, a regular file)
 * right before it is touched. A file that cannot go to the trash stays where it is. Each file left
 * alone is listed with its reason; the result code is the number of such files.
 */
class CShellFileOp {
 public:
  /** Asked before each file with its index, the file count and its path; false aborts the rest. */
  using ProgressFn = std::function<bool(size_t index, size_t count, const std::string& path)>;

  CShellFileOp();

  /** Appends a source known only by its path (it must be a regular file when the operation runs). */
  bool AddSource(const std::string& path);
  /** Appends a source with the identity the scan recorded. */
  bool AddSource(const CMarkedFile& file);
  /**
   * Takes the caller's list as the sources, each with the identity the scan recorded, in place of the
   * added ones; the list must outlive Execute and hold no empty path.
   */
  void SetSourceList(const std::vector<CMarkedFile>& files);
  /** Appends a destination. */
  bool AddDestination(const std::string& path);

  /** Stores the function and the flag word, and marks the operation ready. */
  void SetOperation(uint32_t function, uint16_t flags);
  /** Called before each file; without one the operation runs to the end. */
  void SetProgressHandler(ProgressFn progress) { m_progress = std::move(progress); }
  /** Empties both lists, clears the ready and started flags and the results. */
  void Reset();

  /** The source paths in the order added. */
  std::vector<std::string> GetSources() const { return PathsOf(Sources()); }

  /**
   * Runs the operation. Refused (false, nothing done, started 0) unless ready, the function is known,
   * there are sources and, but for FO_DELETE, one destination or one per source. Otherwise started is 1,
   * result the number of files left alone and aborted whether the progress handler stopped the run; the
   * answer is true when every file was done. Any pointer may be null.
   */
  bool Execute(int* started, int* result, int* aborted);

  /** The files left alone by the last run, in source order. */
  const std::vector<CFileOpFailure>& GetFailures() const { return m_failures; }
  /** How many sources the last run reached (all of them unless it was aborted). */
  size_t GetAttempted() const { return m_attempted; }

 private:
  const std::vector<CMarkedFile>& Sources() const { return m_sourceList != nullptr ? *m_sourceList : m_sources; }
  bool IsRunnable() const;
  void RunOne(const CMarkedFile& file, size_t index);
  void Fail(const std::string& path, std::string reason);

  bool m_ready = false;
  bool m_started = false;
  bool m_aborted = false;
  uint32_t m_function = 0;
  uint16_t m_flags = 0;
  std::vector<CMarkedFile> m_sources;
  std::vector<bool> m_sourceHasIdentity;
  const std::vector<CMarkedFile>* m_sourceList = nullptr;  // the caller's sources, when set
  size_t m_attempted = 0;
  std::vector<std::string> m_destinations;
  ProgressFn m_progress;
  std::vector<CFileOpFailure> m_failures;
};

/** The report text of an errno value: the system's text, but ESTALE names a file that changed since the scan. */
std::string ErrnoText(int err);
