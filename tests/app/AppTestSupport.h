// Argument storage for an application object made in a test, as main() would pass it.
#pragma once

#include <string>
#include <vector>

/** Keeps argc and argv (with the program name first) alive as long as the application object. */
class CArguments {
 public:
  explicit CArguments(std::vector<std::string> args) : m_args(std::move(args)) {
    m_args.insert(m_args.begin(), "geminor");
    for (std::string& arg : m_args) m_pointers.push_back(arg.data());
    m_pointers.push_back(nullptr);
    m_count = static_cast<int>(m_args.size());
  }
  int& Count() { return m_count; }
  char** Values() { return m_pointers.data(); }

 private:
  std::vector<std::string> m_args;
  std::vector<char*> m_pointers;
  int m_count = 0;
};
