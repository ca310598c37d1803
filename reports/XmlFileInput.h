// The bytes of a report file for the XML parser, read by the file's raw path, whatever bytes the path holds.
#pragma once

#include <string>

#include "engine/CancelToken.h"
#include "reports/XmlParser.h"

/**
 * Opens a regular file by its raw path and hands its bytes to the parser. A read error ends the
 * input (the parser then sees a truncated document) and is kept for the caller. A read once the
 * cancel token is set ends the parse at once, whatever the parser is in the middle of.
 */
class CXmlFileInput final : public IXmlInput {
 public:
  /** Thrown from Read, through the parser, once the cancel token is set. */
  struct Cancelled {};

  /** Opens the file; IsOpen tells whether that worked and OpenErrorText why not. */
  CXmlFileInput(const std::string& path, const CCancelToken& cancel);
  ~CXmlFileInput();
  CXmlFileInput(const CXmlFileInput&) = delete;
  CXmlFileInput& operator=(const CXmlFileInput&) = delete;

  bool IsOpen() const { return m_fd >= 0; }
  /** Why the file could not be opened; empty when it is open. */
  const std::string& OpenErrorText() const { return m_openError; }
  /** The errno of the first failed read, or 0. */
  int ReadError() const { return m_readError; }

  /** The path as UTF-16. */
  const char16_t* SystemId() const override { return m_systemId.c_str(); }
  /** Goes back to the file's first byte; false when the file is not open or cannot seek. */
  bool Rewind() override;
  /**
   * Reads on after an interrupted read; 0 at the end and after a read error (the first one is kept). Throws
   * Cancelled once the cancel token is set.
   */
  size_t Read(uint8_t* buffer, size_t size) override;

 private:
  const CCancelToken& m_cancel;
  int m_fd = -1;
  std::u16string m_systemId;
  std::string m_openError;
  int m_readError = 0;
};
