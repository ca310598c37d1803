// Our thin layer on minizip: a new archive, files added by deflate with per-block cancel, a checked close.
#include "fileops/ZipArchiveWriter.h"

#include <minizip/zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "fileops/ScannedFileCheck.h"
#include "fileops/ShellFileOp.h"
#include "fileops/ZipEntryName.h"
#include "platform/RegularFile.h"

namespace {

// The ZIP size fields are 32 bits with 0xFFFFFFFF reserved to point at ZIP64 data, so sizes from
// this value up need ZIP64.
constexpr int64_t kZip64Threshold = 0xFFFFFFFFLL;
// The high byte 3 marks the Unix host, so readers take the high 16 bits of the external attributes
// as a mode; 45 is version 4.5, the ZIP64 level.
constexpr uLong kVersionMadeByUnix = (3u << 8) | 45u;
// General-purpose bit 11 tells readers the entry name is UTF-8.
constexpr uLong kUtf8NameFlag = 0x800;

// The date is the local time of the last-write second; if localtime_r fails it stays zero. The
// mode goes in the high 16 bits: a 0100644 regular file gives 0x81A40000.
zip_fileinfo FileInfoOf(const struct stat& st) {
  zip_fileinfo info{};
  struct tm local {};
  const time_t mtime = st.st_mtim.tv_sec;
  if (localtime_r(&mtime, &local) != nullptr) {
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  }
  info.external_fa = static_cast<uLong>(st.st_mode & 0xFFFF) << 16;
  return info;
}

// minizip writes through stdio; these wrappers keep the reason of the first failed write or close, which
// minizip itself reduces to "an error".
const zlib_filefunc64_def& StdioFunctions() {
  // The stdio functions are filled once and reached by every wrapper, which call through them with
  // their own opaque value.
  static const zlib_filefunc64_def functions = [] {
    zlib_filefunc64_def filled{};
    fill_fopen64_filefunc(&filled);
    return filled;
  }();
  return functions;
}

// `reason` points at the writer's m_writeErrno; only the first failure is kept, and a failure
// without errno is kept as EIO.
void NoteFailure(voidpf reason) {
  int& first = *static_cast<int*>(reason);
  if (first == 0) first = errno != 0 ? errno : EIO;
}

// errno is cleared first so an errno left from an earlier call is not taken as this write's
// reason.
uLong ZCALLBACK WriteNotingFailure(voidpf reason, voidpf stream, const void* buffer, uLong size) {
  errno = 0;
  const uLong written = StdioFunctions().zwrite_file(StdioFunctions().opaque, stream, buffer, size);
  if (written != size) NoteFailure(reason);
  return written;
}

// minizip passes the "file name" to the open function as it was given: here it is the descriptor of the
// temporary file, already created with its mode and owner and closed on exec. The stream gets its own
// descriptor, also closed on exec, so the caller's stays its own.
voidpf ZCALLBACK OpenDescriptor(voidpf, const void* descriptor, int) {
  // The duplicate lets fclose close the stream's own descriptor while the caller's stays open.
  const int fd = ::fcntl(*static_cast<const int*>(descriptor), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  FILE* stream = ::fdopen(fd, "wb");
  // The duplicate is closed on failure and errno restored afterwards, so the reason reported is
  // fdopen's.
  if (stream == nullptr) {
    const int err = errno;
    ::close(fd);
    errno = err;
  }
  return stream;
}

// The final close flushes buffered writes, so a late write failure surfaces here and is kept.
int ZCALLBACK CloseNotingFailure(voidpf reason, voidpf stream) {
  errno = 0;
  const int result = StdioFunctions().zclose_file(StdioFunctions().opaque, stream);
  if (result != 0) NoteFailure(reason);
  return result;
}

}  // namespace

// With no errno kept the text falls back to EIO.
std::string CZipArchiveWriter::WriteFailureText() const {
  return "无法写入 ZIP 文件：" + ErrnoText(m_writeErrno != 0 ? m_writeErrno : EIO);
}

// Closing here covers an Open without Close; Close nulls m_zip, so the archive is never closed
// twice.
CZipArchiveWriter::~CZipArchiveWriter() {
  if (m_zip != nullptr) zipClose(static_cast<zipFile>(m_zip), nullptr);
}

// The address of `fd` stands as the file name; OpenDescriptor reads it while zipOpen2_64 runs.
bool CZipArchiveWriter::Open(int fd) {
  m_error.clear();
  m_writeErrno = 0;
  zlib_filefunc64_def functions = StdioFunctions();
  functions.zopen64_file = OpenDescriptor;
  functions.zwrite_file = WriteNotingFailure;
  functions.zclose_file = CloseNotingFailure;
  // minizip hands this opaque value to every callback as its first argument, which is how the
  // wrappers reach m_writeErrno.
  functions.opaque = &m_writeErrno;
  // errno is cleared so a failed open that sets none reports EIO.
  errno = 0;
  m_zip = zipOpen2_64(&fd, APPEND_STATUS_CREATE, nullptr, &functions);
  if (m_zip == nullptr) {
    m_error = "无法创建 ZIP 文件：" + ErrnoText(errno != 0 ? errno : EIO);
    return false;
  }
  m_buffer.resize(kReadBufferSize);
  return true;
}

CZipAddOutcome CZipArchiveWriter::AddFile(const CMarkedFile& file, const std::string& entryName,
                                          const CCancelToken& cancel) {
  CZipAddOutcome outcome;
  // With O_NOFOLLOW a symbolic link now at the path fails to open, and only the errno text is
  // returned.
  const int fd = OpenPath(file.path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    outcome.error = ErrnoText(errno);
    return outcome;
  }
  struct stat before {};
  // The identity is compared on the open descriptor, so it describes the file actually read, not
  // whatever the path names later.
  if (::fstat(fd, &before) != 0 || !MatchesScannedIdentity(file, before)) {
    outcome.error = ScannedFileStateText(EScannedFileState::Changed);
    ::close(fd);
    return outcome;
  }
  const zip_fileinfo info = FileInfoOf(before);
  // The UTF-8 flag is set only when the name really is valid UTF-8.
  const uLong flags = IsValidUtf8(entryName) ? kUtf8NameFlag : 0;
  // Decided from the size before reading: 4294967295 bytes gives ZIP64 and 4294967294 does not;
  // growth while reading is caught afterwards.
  const int zip64 = before.st_size >= kZip64Threshold ? 1 : 0;
  auto* zip = static_cast<zipFile>(m_zip);
  // A negative window size gives raw deflate with no zlib header, the form a ZIP entry holds.
  if (zipOpenNewFileInZip4_64(zip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                              kVersionMadeByUnix, flags, zip64) != ZIP_OK) {
    ::close(fd);
    // Failing to start an entry is the archive's fault, not the source's, and ends the whole job.
    outcome.result = EZipAddResult::ArchiveFailed;
    outcome.error = WriteFailureText();
    return outcome;
  }
  // This CRC and the byte count go to the verifier, which checks the archive against them.
  uLong crc = crc32(0L, Z_NULL, 0);
  int64_t total = 0;
  outcome.result = EZipAddResult::Added;
  for (;;) {
    // A cancel is looked at before each block of the file.
    if (cancel.IsCancelled()) {
      outcome.result = EZipAddResult::Cancelled;
      break;
    }
    const ssize_t got = ::read(fd, m_buffer.data(), m_buffer.size());
    if (got < 0) {
      // A read interrupted by a signal is retried.
      if (errno == EINTR) continue;
      // A read error ends the job: the entry is already partly written.
      outcome.result = EZipAddResult::ArchiveFailed;
      outcome.error = "读取失败：" + ErrnoText(errno);
      break;
    }
    if (got == 0) break;
    crc = crc32(crc, reinterpret_cast<const Bytef*>(m_buffer.data()), static_cast<uInt>(got));
    total += got;
    if (zipWriteInFileInZip(zip, m_buffer.data(), static_cast<unsigned>(got)) != ZIP_OK) {
      outcome.result = EZipAddResult::ArchiveFailed;
      outcome.error = WriteFailureText();
      break;
    }
  }
  // The entry is closed after a cancel or failure too; a close error replaces only a success.
  if (zipCloseFileInZip(zip) != ZIP_OK && outcome.result == EZipAddResult::Added) {
    outcome.result = EZipAddResult::ArchiveFailed;
    outcome.error = WriteFailureText();
  }
  struct stat after {};
  // Example: a file appended to during the read changes size or last-write time, or `total` stops
  // short of the starting size, and the entry is refused.
  const bool unchanged = ::fstat(fd, &after) == 0 && after.st_size == before.st_size &&
                         after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
                         after.st_mtim.tv_nsec == before.st_mtim.tv_nsec && total == before.st_size;
  ::close(fd);
  // The CRC and size are filled even on failure; the job uses them only for Added.
  outcome.crc = static_cast<uint32_t>(crc);
  outcome.size = total;
  // A file changed mid-read leaves an entry matching no single state of it, so the archive is
  // abandoned.
  if (outcome.result == EZipAddResult::Added && !unchanged) {
    outcome.result = EZipAddResult::ArchiveFailed;
    outcome.error = "文件在压缩时被更改";
  }
  return outcome;
}

bool CZipArchiveWriter::Close() {
  // With nothing open, Close answers true only when Open had not failed.
  if (m_zip == nullptr) return m_error.empty();
  const int rc = zipClose(static_cast<zipFile>(m_zip), nullptr);
  // m_zip is cleared before the result is checked, so the destructor never closes it again.
  m_zip = nullptr;
  if (rc != ZIP_OK) {
    m_error = WriteFailureText();
    return false;
  }
  return true;
}
