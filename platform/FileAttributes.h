// File attributes in the Windows bit values, derived from what the kernel tells about a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>

inline constexpr uint32_t FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr uint32_t FILE_ATTRIBUTE_HIDDEN = 0x2;
inline constexpr uint32_t FILE_ATTRIBUTE_SYSTEM = 0x4;
inline constexpr uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr uint32_t FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
inline constexpr uint32_t FILE_ATTRIBUTE_COMPRESSED = 0x800;
inline constexpr uint32_t INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

/** Hidden: the name begins with a dot ("." and ".." are not names here). */
bool IsHiddenName(std::string_view name);
/** System: the path lies in one of the operating system's own trees (/usr, /etc, ...). */
bool IsSystemPath(std::string_view path);
/** Read-only: the owner has no write bit. */
inline bool IsReadOnlyMode(mode_t mode) { return (mode & S_IWUSR) == 0; }
/** The file system's compression flag of an open file. */
bool IsCompressedFd(int fd);

/**
 * The attributes of an entry from its stat data, its name and its full path. Compression is not
 * looked at (it needs the file opened): see GetFileAttributesOf.
 */
uint32_t AttributesFromStat(const struct stat& st, std::string_view name, std::string_view path);

/** The attributes of a path (the link itself for a symbolic link), compression included;
 *  INVALID_FILE_ATTRIBUTES when it cannot be examined. */
uint32_t GetFileAttributesOf(const std::string& path);
