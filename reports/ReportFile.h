// A report file written under a temporary name and renamed into place only when it is complete.
#pragma once

#include <string>
#include <string_view>

#include "platform/AtomicFileWriter.h"

/**
 * Writes one report so that the file at the target path is either the old one, whole, or the new one, whole
 * (CAtomicFileWriter): the text goes to a temporary file in the target's folder in large blocks; Commit
 * flushes it to disk and renames it over the target; Abort, a failure, or destroying an uncommitted file
 * removes the temporary file and leaves the target alone. A symbolic link at the target stays and its target
 * is replaced, where CheckWriteTarget follows it. A target that is not a regular file (a folder, FIFO, socket
 * or device), or a link that may not be followed or leads to nothing, is refused without being opened. A new file gets
 * the mode of any new file under the umask; a replaced file keeps its mode and, where the system allows, its owner.
 * Every write, flush and close is checked; the first failure is kept with its reason.
 */
class CReportFile {
 public:
  /**
   * Makes the temporary file for `path` as Open does and removes it again, so that a report that takes long to
   * gather can be refused before it starts. Answers the reason as ErrorText would give it (a target that cannot
   * take a file, a missing folder, a folder this user cannot write into), or an empty text when it can be written.
   */
  static std::string ProbeTarget(const std::string& path);
  /** Opens the temporary file for `path`; false with the reason in ErrorText when it cannot be made or the
   *  target cannot take a file. */
  bool Open(const std::string& path);
  /** Appends text; false once anything failed. */
  bool Write(std::string_view text);
  /** Writes out the rest of the text and flushes the complete temporary file to disk and closes it; it keeps its
   *  temporary name until Commit. False (the temporary file removed) when any of it failed. */
  bool Close();
  /** Puts the complete file in place of the target (closing it first when Close did not); false (and the target
   *  unchanged) when any step failed. */
  bool Commit();
  /** Drops the temporary file; the target stays as it was. */
  void Abort();

  bool IsOpen() const { return m_file.IsOpen(); }
  /** The reason of the first failure: the path and the system's text; empty while all went well. */
  const std::string& ErrorText() const { return m_file.ErrorText(); }
  /** The errno of the first failure, 0 while all went well. */
  int ErrorNumber() const { return m_file.ErrorNumber(); }
  /** The temporary file's path while one is open. */
  const std::string& TempPath() const { return m_file.TempPath(); }

 private:
  bool Flush();

  CAtomicFileWriter m_file;
  std::string m_buffer;
};
