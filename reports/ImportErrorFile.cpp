// The file XMLParseErrs.txt, where the import writes what the XML parser reported.
#include "reports/ImportErrorFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileUtil.h"
#include "platform/FileWrite.h"
#include "platform/WriteTarget.h"

namespace {

// The message as one line: a backslash and the control characters are written as a C string writes them ("\\",
// "\n", "\r", "\t", "\x1b"), so that a line end in a file name cannot split the message, and the escapes
// read back unambiguously.
std::string OneLine(const std::string& message) {
  std::string line;
  line.reserve(message.size());
  for (const char c : message) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      line += "\\\\";
    } else if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else if (c == '\t') {
      line += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      static constexpr char kHex[] = "0123456789abcdef";
      line += "\\x";
      line += kHex[byte >> 4];
      line += kHex[byte & 0xF];
    } else {
      line += c;
    }
  }
  return line;
}

}  // namespace

std::string CImportErrorFile::DefaultPath() { return CFileUtil::GetUserDataFilePath(kFileName); }

bool CImportErrorFile::Append(const std::string& message) const {
  if (m_path.empty()) return false;
  // Looked at as every file the program keeps is, then opened where that walk found it, without waiting, and looked
  // at again on the descriptor: a FIFO, device or socket put where the file goes neither holds up the import nor
  // takes the message.
  const CWriteTarget target = CheckWriteTarget(m_path);
  if (target.error != 0) return false;
  const int fd =
      ::open(target.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok && st.st_size > kMaxBytes) ok = ::ftruncate(fd, 0) == 0;
  ok = ok && WriteAll(fd, OneLine(message) + "\n") == 0;
  return ::close(fd) == 0 && ok;
}
