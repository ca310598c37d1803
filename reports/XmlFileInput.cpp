// The bytes of a report file for the XML parser, read by the file's raw path, whatever bytes the path holds.
#include "reports/XmlFileInput.h"

#include <unistd.h>

#include <cerrno>

#include "platform/RegularFile.h"
#include "reports/XmlChars.h"

CXmlFileInput::CXmlFileInput(const std::string& path, const CCancelToken& cancel)
    : m_cancel(cancel), m_systemId(XmlFromUtf8(path)) {
  int error = 0;
  m_fd = OpenRegularFileForReading(path, error);
  if (m_fd < 0) m_openError = RegularFileErrorText(error);
}

CXmlFileInput::~CXmlFileInput() {
  if (m_fd >= 0) ::close(m_fd);
}

bool CXmlFileInput::Rewind() { return m_fd >= 0 && ::lseek(m_fd, 0, SEEK_SET) == 0; }

size_t CXmlFileInput::Read(uint8_t* buffer, size_t size) {
  // The parser reads on while it gathers a token, however long, and reports nothing before the token is whole.
  if (m_cancel.IsCancelled()) throw Cancelled{};
  for (;;) {
    const ssize_t got = ::read(m_fd, buffer, size);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno == EINTR) continue;
    if (m_readError == 0) m_readError = errno;
    return 0;
  }
}
