// The file XMLParseErrs.txt, where the import writes what the XML parser reported.
#include "reports/ImportErrorFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileUtil.h"
#include "platform/FileWrite.h"

std::string CImportErrorFile::DefaultPath() { return CFileUtil::GetUserDataFilePath(kFileName); }

bool CImportErrorFile::Append(const std::string& message) const {
  if (m_path.empty()) return false;
  // Opened without waiting and looked at on the descriptor: a FIFO, device or socket put where the file goes
  // neither holds up the import nor takes the message.
  const int fd =
      ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok && st.st_size > kMaxBytes) ok = ::ftruncate(fd, 0) == 0;
  ok = ok && WriteAll(fd, message + "\n") == 0;
  return ::close(fd) == 0 && ok;
}
