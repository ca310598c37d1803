// An XML input source that reads an open file by its raw path, whatever bytes the path holds.
#pragma once

#include <xercesc/sax/InputSource.hpp>

#include <memory>
#include <string>

/**
 * Opens a regular file by its raw path and hands its bytes to the parser. A read error ends the
 * input (the parser then sees a truncated document) and is kept for the caller.
 */
class CFileInputSource : public xercesc::InputSource {
 public:
  /** Opens the file; IsOpen tells whether that worked and OpenErrorText why not. */
  explicit CFileInputSource(const std::string& path);
  ~CFileInputSource() override;
  CFileInputSource(const CFileInputSource&) = delete;
  CFileInputSource& operator=(const CFileInputSource&) = delete;

  bool IsOpen() const { return m_fd >= 0; }
  /** Why the file could not be opened; empty when it is open. */
  const std::string& OpenErrorText() const { return m_openError; }
  /** The errno of the first failed read, or 0. */
  int ReadError() const { return *m_readError; }

  /** A stream over the file from its start; null when the file is not open. */
  xercesc::BinInputStream* makeStream() const override;

 private:
  int m_fd = -1;
  std::string m_openError;
  std::shared_ptr<int> m_readError = std::make_shared<int>(0);
};
