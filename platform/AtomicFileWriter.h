// A file the user keeps, written under a temporary name beside its target and put in its place only when whole.
#pragma once

#include <string>
#include <string_view>

#include "platform/WriteTarget.h"

/**
 * Writes one file so that the file at the target path is either the old one, whole, or the new one, whole:
 * every writer of a file the user keeps (projects, INI files, reports, chart pictures, ZIP archives) goes
 * through it, so that they all give the same guarantees.
 *
 * Open looks at the target without opening it (CheckWriteTarget): a folder, FIFO, socket or device is refused,
 * so a FIFO without a reader never holds the writer, and so is a symbolic link that another user planted in a
 * shared folder or that leads to nothing. The temporary file is made beside the target (CreateTempBeside, which
 * also removes what killed writers of the same target left): closed on exec, a new file with the mode the umask
 * gives, a replaced file with the old file's mode and, where the system allows, its owner. Close flushes it to
 * disk and closes it; Commit then gives it the target's name and makes the name durable. Any failure, Abort, or
 * destroying an uncommitted writer removes the temporary file and leaves the target as it was; the first failure is
 * kept with its reason.
 */
class CAtomicFileWriter {
 public:
  /** How a complete temporary file takes the target's name: answers 0, or the errno with `from` left in place. */
  using PlaceFn = int (*)(const std::string& from, const std::string& to);

  CAtomicFileWriter() = default;
  ~CAtomicFileWriter();
  CAtomicFileWriter(const CAtomicFileWriter&) = delete;
  CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;

  /**
   * Looks at `path` (CheckWriteTarget: a symbolic link there is followed where links may be followed, and the
   * link stays while the file it points to is replaced) and creates the temporary file beside it
   * (CreateTempBeside: `prefix`, the target's name, the process id, six random letters or digits and `suffix`).
   * False with ErrorNumber and ErrorText when the target cannot take a file or the temporary file cannot be made.
   */
  bool Open(const std::string& path, const std::string& prefix, const std::string& suffix = std::string());
  /** Open for a target the caller has already looked at with CheckWriteTarget (and may have checked further). */
  bool Open(const CWriteTarget& target, const std::string& prefix, const std::string& suffix = std::string());

  /** True while the temporary file is open for writing. */
  bool IsOpen() const { return m_fd >= 0; }
  /** The temporary file's descriptor while it is open, else -1. Whoever writes through it need not close it. */
  int Descriptor() const { return m_fd; }
  /** The target as Open saw it; its path is the file to be replaced. */
  const CWriteTarget& Target() const { return m_target; }
  /** The temporary file's path until it is committed or removed; empty otherwise. */
  const std::string& TempPath() const { return m_tempPath; }

  /** Appends `data` to the temporary file; false once anything failed. */
  bool Write(std::string_view data);
  /** Flushes the complete temporary file to disk and closes it; it keeps its temporary name until Commit. */
  bool Close();
  /**
   * Closes the temporary file when still open, gives it the target's name (by rename over the target, or by
   * `place`, e.g. a move that never replaces a file) and syncs the folder so that the new name survives a
   * crash. False, with the temporary file removed and the target unchanged, when any step failed.
   */
  bool Commit(PlaceFn place = nullptr);
  /** Removes the temporary file; the target stays as it was. A failure seen before stays reported. */
  void Abort();
  /** Abort for a failure of the caller's own (errno `err`), reported like one of the writer's. */
  bool Fail(int err);

  /** The errno of the first failure (EISDIR or EINVAL for a refused target), 0 while all went well. */
  int ErrorNumber() const { return m_errno; }
  /** The first failure as "<path>: <reason>", for a caller to put behind what was being written; empty while
   *  all went well. */
  const std::string& ErrorText() const { return m_error; }

 private:
  CWriteTarget m_target;
  std::string m_tempPath;
  std::string m_error;
  int m_errno = 0;
  int m_fd = -1;
};
