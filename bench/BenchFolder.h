// A temporary folder for one benchmark or one run, removed with its contents when the object goes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

/** A new folder under the system's temporary folder, named after `stem`. */
class CBenchFolder {
 public:
  explicit CBenchFolder(const char* stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    m_path = pattern;
  }
  ~CBenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  CBenchFolder(const CBenchFolder&) = delete;
  CBenchFolder& operator=(const CBenchFolder&) = delete;

  /** The folder's path, without a trailing slash. */
  const std::string& Path() const { return m_path; }
  /** The path of a name inside the folder. */
  std::string operator/(const char* name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};
