// Environment variables changed for one test and put back after it.
#include "tests/support/EnvironmentChange.h"

#include <cstdlib>

CEnvironmentChange::~CEnvironmentChange() {
  // Latest change first, so that a variable changed twice ends with the value it had before the first change.
  for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
    if (it->second)
      ::setenv(it->first.c_str(), it->second->c_str(), 1);
    else
      ::unsetenv(it->first.c_str());
  }
}

void CEnvironmentChange::Remember(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  m_saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
}

void CEnvironmentChange::Set(const std::string& name, const std::string& value) {
  Remember(name);
  ::setenv(name.c_str(), value.c_str(), 1);
}

void CEnvironmentChange::Unset(const std::string& name) {
  Remember(name);
  ::unsetenv(name.c_str());
}
