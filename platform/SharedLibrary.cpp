// Loading a shared library of the program's own only after its file has been looked at.
#include "platform/SharedLibrary.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/RegularFile.h"

// The ELF header of the object this code is linked into, which the static linker places at its start: the
// class, byte order and machine of this build.
extern "C" const ElfW(Ehdr) __ehdr_start __attribute__((visibility("hidden")));

namespace {

using ElfHeader = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);
using SectionHeader = ElfW(Shdr);

enum class EFileFault {
  None,
  Incomplete,  // something the headers place in the file lies beyond its end
  Foreign,     // no shared library of this machine's kind
  ReadError,   // the headers could not be read
};

struct FileCheck {
  EFileFault fault = EFileFault::None;
  int error = 0;  // the errno of a ReadError
};

// True when `length` bytes from `offset` lie inside a file of `size` bytes.
bool Inside(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

// Reads exactly `length` bytes at `offset`: no fault, a read error, or Incomplete when the file ends first.
FileCheck ReadAt(int fd, void* buffer, size_t length, uint64_t offset) {
  const ssize_t got = ::pread(fd, buffer, length, static_cast<off_t>(offset));
  if (got == static_cast<ssize_t>(length)) return {};
  if (got < 0) return {EFileFault::ReadError, errno};
  return {EFileFault::Incomplete, 0};
}

FileCheck CheckElfFile(int fd, uint64_t size) {
  ElfHeader header{};
  if (size < sizeof header) {
    // A copy broken off early still starts as an ELF file does; anything else is not one.
    const size_t kept = static_cast<size_t>(size);
    if (const FileCheck read = ReadAt(fd, &header, kept, 0); read.fault != EFileFault::None) return read;
    const bool elfStart = std::memcmp(header.e_ident, ELFMAG, std::min<size_t>(kept, SELFMAG)) == 0;
    return {elfStart ? EFileFault::Incomplete : EFileFault::Foreign, 0};
  }
  if (const FileCheck read = ReadAt(fd, &header, sizeof header, 0); read.fault != EFileFault::None) return read;
  const ElfHeader& own = __ehdr_start;
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != own.e_ident[EI_CLASS] ||
      header.e_ident[EI_DATA] != own.e_ident[EI_DATA] || header.e_machine != own.e_machine || header.e_type != ET_DYN ||
      header.e_phentsize != sizeof(ProgramHeader) || header.e_phnum == 0 || header.e_phnum == PN_XNUM)
    return {EFileFault::Foreign, 0};
  if (!Inside(header.e_phoff, uint64_t{header.e_phnum} * sizeof(ProgramHeader), size))
    return {EFileFault::Incomplete, 0};
  if (header.e_shoff != 0) {
    // More than 0xff00 sections keep their count in the first section header: at least that one is there.
    const uint64_t sections = header.e_shnum != 0 ? header.e_shnum : 1;
    if (header.e_shentsize != sizeof(SectionHeader)) return {EFileFault::Foreign, 0};
    if (!Inside(header.e_shoff, sections * sizeof(SectionHeader), size)) return {EFileFault::Incomplete, 0};
  }
  std::vector<ProgramHeader> segments(header.e_phnum);
  const FileCheck read = ReadAt(fd, segments.data(), segments.size() * sizeof(ProgramHeader), header.e_phoff);
  if (read.fault != EFileFault::None) return read;
  for (const ProgramHeader& segment : segments) {
    if (segment.p_filesz != 0 && !Inside(segment.p_offset, segment.p_filesz, size)) return {EFileFault::Incomplete, 0};
    if (segment.p_type == PT_LOAD && segment.p_filesz > segment.p_memsz) return {EFileFault::Foreign, 0};
  }
  return {};
}

// The loader's message with the descriptor's path it was given put back to the file's own.
std::string LoaderError(const std::string& loadedPath, const std::string& path) {
  const char* text = ::dlerror();
  std::string message = text != nullptr ? text : "";
  for (size_t at = message.find(loadedPath); at != std::string::npos; at = message.find(loadedPath, at + path.size()))
    message.replace(at, loadedPath.size(), path);
  return message;
}

}  // namespace

void* LoadSharedLibrary(const std::string& path, std::string& reason) {
  int error = 0;
  struct stat st {};
  const int fd = OpenRegularFileForReading(path, error, LastLink::Follow, &st);
  if (fd < 0) {
    reason = RegularFileErrorText(error, st.st_mode);
    return nullptr;
  }
  CFdCloser closer(fd);
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  const FileCheck check = CheckElfFile(fd, size);
  switch (check.fault) {
    case EFileFault::None: break;
    case EFileFault::Incomplete:
      reason = "文件不完整：只有 " + std::to_string(size) + " 字节，复制或安装没有完成";
      return nullptr;
    case EFileFault::Foreign: reason = "不是这台电脑能用的共享库"; return nullptr;
    case EFileFault::ReadError: reason = RegularFileErrorText(check.error); return nullptr;
  }
  // The loader opens the descriptor's file again by its /proc name: exactly the file checked above. It answers a
  // name it has loaded before with the object loaded then, so the name must be one that no loaded object goes by
  // (an earlier library loaded this way may have had a descriptor of the same number): a copy of the
  // descriptor has another number.
  std::deque<CFdCloser> copies;
  std::string loadedPath = "/proc/self/fd/" + std::to_string(fd);
  for (void* earlier; (earlier = ::dlopen(loadedPath.c_str(), RTLD_LAZY | RTLD_NOLOAD)) != nullptr;) {
    ::dlclose(earlier);
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
      reason = RegularFileErrorText(errno);
      return nullptr;
    }
    copies.emplace_back(copy);
    loadedPath = "/proc/self/fd/" + std::to_string(copy);
  }
  void* handle = ::dlopen(loadedPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    reason = LoaderError(loadedPath, path);
    return nullptr;
  }
  reason.clear();
  return handle;
}
