// The desktop's default program for a file, as GIO finds it in the desktop's MIME associations, cached by type.
#pragma once

#include <map>
#include <mutex>
#include <string>

/**
 * Finds the name of the program that opens a file: the file's MIME type by its name, then GIO's default
 * application for that type (the user's and the system's mimeapps.list, the desktop's own lists,
 * mimeinfo.cache and the type's parents, as every GIO program sees them). Nothing is run and the file is
 * not read. Answers are cached per MIME type. Safe on any thread.
 */
class COpensWithLookup {
 public:
  /** The process-wide lookup. */
  static COpensWithLookup& GetInstance();

  /** The program's name for the file at `path`; empty when no program is associated. */
  std::string ProgramForFile(const std::string& path);
  /** The program's name for one MIME type; empty when the desktop declares none. */
  std::string ProgramForMimeType(const std::string& mimeType);

 private:
  std::mutex m_mutex;
  std::map<std::string, std::string> m_cache;
};
