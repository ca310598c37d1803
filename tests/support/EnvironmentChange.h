// Environment variables changed for one test and put back after it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

/** Sets or removes environment variables for its lifetime; each comes back as it was when the object goes. */
class CEnvironmentChange {
 public:
  CEnvironmentChange() = default;
  ~CEnvironmentChange();
  CEnvironmentChange(const CEnvironmentChange&) = delete;
  CEnvironmentChange& operator=(const CEnvironmentChange&) = delete;

  /** Gives `name` the value `value`. */
  void Set(const std::string& name, const std::string& value);
  /** Removes `name` from the environment. */
  void Unset(const std::string& name);

 private:
  void Remember(const std::string& name);

  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};
