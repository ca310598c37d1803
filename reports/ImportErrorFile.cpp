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
  int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW;
  struct stat st {};
  if (::stat(m_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > kMaxBytes) flags |= O_TRUNC;
  const int fd = ::open(m_path.c_str(), flags, 0644);
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, message + "\n") == 0;
  return ::close(fd) == 0 && ok;
}
