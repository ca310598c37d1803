// An XML input source that reads an open file by its raw path, whatever bytes the path holds.
#include "reports/FileInputSource.h"

#include <unistd.h>

#include <cerrno>

#include <xercesc/util/BinInputStream.hpp>

#include "platform/RegularFile.h"
#include "reports/XmlChars.h"

namespace {

// A parser stream over a descriptor it does not own: the source keeps the descriptor and closes
// it, and every stream shares the source's read-error slot.
class CFdInputStream : public xercesc::BinInputStream {
 public:
  CFdInputStream(int fd, std::shared_ptr<int> readError) : m_fd(fd), m_readError(std::move(readError)) {}

  XMLFilePos curPos() const override { return m_pos; }

  XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override {
    for (;;) {
      // A read interrupted by a signal is retried. Any other failure keeps only the first errno in
      // the shared slot and returns 0, which the parser takes as the end of input.
      const ssize_t got = ::read(m_fd, toFill, maxToRead);
      if (got >= 0) {
        m_pos += static_cast<XMLFilePos>(got);
        return static_cast<XMLSize_t>(got);
      }
      if (errno == EINTR) continue;
      if (*m_readError == 0) *m_readError = errno;
      return 0;
    }
  }

  const XMLCh* getContentType() const override { return nullptr; }

 private:
  int m_fd;
  std::shared_ptr<int> m_readError;
  XMLFilePos m_pos = 0;
};

}  // namespace

CFileInputSource::CFileInputSource(const std::string& path) {
  // The system id is only the path as parser text. The file is opened by the raw path bytes, so a
  // path that is not UTF-8 still opens.
  const std::u16string systemId = XmlFromUtf8(path);
  setSystemId(systemId.c_str());
  int error = 0;
  m_fd = OpenRegularFileForReading(path, error);
  if (m_fd < 0) m_openError = RegularFileErrorText(error);
}

CFileInputSource::~CFileInputSource() {
  if (m_fd >= 0) ::close(m_fd);
}

xercesc::BinInputStream* CFileInputSource::makeStream() const {
  // Each new stream rewinds the shared descriptor to offset 0, so a second parse reads from the
  // start. A failed seek gives null, as a file that is not open does.
  if (m_fd < 0 || ::lseek(m_fd, 0, SEEK_SET) != 0) return nullptr;
  return new CFdInputStream(m_fd, m_readError);
}
