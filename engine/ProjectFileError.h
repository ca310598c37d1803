// The error a project file read or write raises, telling a bad path from a missing file.
#pragma once

#include <stdexcept>
#include <string>

/** A project file that could not be read or written; the settings in memory are unchanged. */
class CProjectFileError : public std::runtime_error {
 public:
  /** Why the operation failed (the numbers of the framework's file exception causes). */
  enum ECause { generic = 1, fileNotFound = 2, badPath = 3, invalidFile = 6 };

  /** Builds the error; `message` names the file and the reason. */
  CProjectFileError(ECause cause, const std::string& path, const std::string& message)
      : std::runtime_error(message), m_cause(cause), m_path(path) {}

  /** Why it failed. */
  ECause Cause() const { return m_cause; }
  /** The project file concerned (empty for a missing name). */
  const std::string& Path() const { return m_path; }

 private:
  ECause m_cause;
  std::string m_path;
};
