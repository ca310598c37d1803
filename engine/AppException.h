// The program's own exception: a failure's text and the system error code behind it.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

/**
 * Thrown by value where a file operation of the engine fails, caught by reference. The engine
 * never shows it: whoever catches it on the GUI thread shows FullText in an error box, and a
 * worker hands it on through the hub or the scan event log.
 */
class CAppException : public std::exception {
 public:
  /** A failure with its text; the code counts only when `hasCode` is true and the code is not 0. */
  CAppException(std::string text, uint32_t errorCode, bool hasCode);
  /** A failure with its text and the calling thread's last system error. */
  static CAppException FromLastError(std::string text);

  /** The failure's text. */
  const char* what() const noexcept override { return m_text.c_str(); }
  const std::string& Text() const { return m_text; }
  uint32_t ErrorCode() const { return m_errorCode; }
  bool HasCode() const { return m_hasCode; }

  /** The text shown to the user: the fixed line, the failure's text and, with a code, the code and its system text. */
  std::string FullText() const;

 private:
  std::string m_text;
  uint32_t m_errorCode;
  bool m_hasCode;
};
