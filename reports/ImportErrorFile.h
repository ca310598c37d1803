// The file XMLParseErrs.txt, where the import writes what the XML parser reported.
#pragma once

#include <cstdint>
#include <string>

/**
 * Appends one message per line (LF) to the error file: a line end or other control character in a message (a
 * file name may hold any) is written as its C escape ("\n", "\x01"), and a backslash as "\\". The file is
 * started afresh when it has grown past kMaxBytes, so it never grows without bound. The path is looked at as that
 * of every file the program keeps (CheckWriteTarget): a link on the way, for the file or for one of its folders, is
 * followed only where it may be (never another user's in a sticky folder that everyone may write), and only a
 * regular file is written: a FIFO, device or socket at the path is left alone, at once. Writing fails quietly: the
 * caller also shows what matters to the user.
 */
class CImportErrorFile {
 public:
  static constexpr int64_t kMaxBytes = 1024 * 1024;
  static constexpr const char* kFileName = "XMLParseErrs.txt";

  /** The error file in the per-user data folder. */
  static std::string DefaultPath();

  /** An error file at `path` (nothing is written when the path is empty). */
  explicit CImportErrorFile(std::string path) : m_path(std::move(path)) {}

  /** Appends the message, escaped to one line, and a line end; false when the file could not be written. */
  bool Append(const std::string& message) const;
  const std::string& GetPath() const { return m_path; }

 private:
  std::string m_path;
};
