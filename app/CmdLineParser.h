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
 * lower case unless the parser keeps case; the first occurrence of an option wins.
 */
class CCmdLineParser {
 public:
  using OptionMap = std::map<std::string, std::string>;
  /** Whether option names are folded to lower case on insert and look-up, or kept as typed. */
  enum class NameCase { Fold, Keep };

  /** An empty parser. */
  explicit CCmdLineParser(NameCase nameCase = NameCase::Fold);
  /** A parser filled from `args` (the arguments after the program name). */
  explicit CCmdLineParser(const std::vector<std::string>& args, NameCase nameCase = NameCase::Fold);
  virtual ~CCmdLineParser() = default;

  /** Replaces the stored arguments, options and lone arguments with those of `args`. */
  void Parse(const std::vector<std::string>& args);
  /** Parses the arguments of main(), skipping the program name in argv[0]. */
  void Parse(int argc, const char* const* argv);

  /** The option's position in the option map, or the map's end when it is absent. */
  OptionMap::const_iterator Find(const std::string& name) const;
  /** True when the option was given, with or without a value. */
  bool HasOption(const std::string& name) const;
  /** True when the option was given with a value that is not empty. */
  bool HasValue(const std::string& name) const;
  /** The option's value; null when the option is absent, an empty text when it has no value. */
  const char* GetOptionValue(const std::string& name) const;

  /** Every option, ordered by name. */
  const OptionMap& GetOptions() const { return m_options; }
  /** The arguments that are not options, in the order given. */
  const std::vector<std::string>& GetLoneArguments() const { return m_loneArgs; }
  /** The project file named on its own (the first lone argument), or an empty text. */
  std::string GetFileToOpen() const;
  /** The arguments last parsed, as given. */
  const std::vector<std::string>& GetArguments() const { return m_args; }

 private:
  std::string NormalizeName(const std::string& name) const;
  void AddOption(const std::string& argument);

  std::vector<std::string> m_args;
  OptionMap m_options;
  std::vector<std::string> m_loneArgs;
  NameCase m_nameCase;
};
