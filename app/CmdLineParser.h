// Splits the program's arguments into named options and the project file named on its own.
#pragma once

#include <map>
#include <string>
#include <vector>

/**
 * Command-line options of the form `-name`, `-name:value` or `-name=value`, one per argument.
 * Only an argument that begins with "-" is an option ("--name" is taken like "-name"); "/" never
 * begins one, since it begins every absolute path. A lone "--" ends the options. Every other
 * argument stands on its own; the first of them is the project file to open. Names are folded to
 * lower case; the first occurrence of an option wins.
 */
class CCmdLineParser {
 public:
  using OptionMap = std::map<std::string, std::string>;

  /** A parser filled from `args` (the arguments after the program name). */
  explicit CCmdLineParser(const std::vector<std::string>& args);
  virtual ~CCmdLineParser() = default;

  /** True when the option was given, with or without a value. */
  bool HasOption(const std::string& name) const;
  /** True when the option was given with a value that is not empty. */
  bool HasValue(const std::string& name) const;
  /** The option's value; null when the option is absent, an empty text when it has no value. */
  const char* GetOptionValue(const std::string& name) const;

  /** Every option, ordered by name. */
  const OptionMap& GetOptions() const { return m_options; }
  /** The project file named on its own (the first lone argument), or an empty text. */
  const std::string& GetFileToOpen() const { return m_fileToOpen; }

 private:
  OptionMap::const_iterator Find(const std::string& name) const;
  void AddOption(const std::string& argument);

  OptionMap m_options;
  std::string m_fileToOpen;
};
