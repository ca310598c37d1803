// A temporary folder for one test, removed with its contents when the object goes.
#pragma once

#include <string>

class TempDir {
 public:
  /** Makes the folder in the system's temporary folder ($TMPDIR, else /tmp). */
  TempDir();
  /** A folder made inside `parent` instead of the temporary folder (a test that needs it in a certain tree). */
  explicit TempDir(const std::string& parent);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  /** The folder's absolute path, without a trailing slash. */
  const std::string& Path() const { return m_path; }
  /** The path of a name inside the folder. */
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }
  /** Writes a file (creating its parent folders) and answers its path. */
  std::string WriteFile(const std::string& name, const std::string& content) const;
  /** Reads a whole file; an empty text when it cannot be read. */
  static std::string ReadFile(const std::string& path);

 private:
  std::string m_path;
};
