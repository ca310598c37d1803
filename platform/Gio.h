// The desktop's trash and default programs, through GIO, loaded the first time one is asked for.
#pragma once

#include <string>

/**
 * GIO and the libraries it brings (mount tables, SELinux, block-device ids) are not part of the program's start:
 * the first call loads them, from any thread, and they stay loaded. When GIO cannot be loaded nothing is moved
 * and nothing is found, and the reason is given.
 */
class CGio {
 public:
  /** Moves the file or folder at `path` to the desktop's trash; false with GIO's reason in `error`. */
  static bool TrashFile(const std::string& path, std::string& error);
  /** The display name (else the id) of the desktop's default program for a MIME type; empty when there is none. */
  static std::string DefaultApplicationName(const std::string& mimeType);
};
