// Command-line options, one per argument, and the project file named on its own.
#include "app/CmdLineParser.h"

#include "platform/AsciiText.h"

namespace {

// A value in double quotes loses them; an opening quote without a closing one takes the rest.
std::string UnquoteValue(const std::string& value) {
  // A value in quotes such as "a b"c gives a b, and "a b without a closing quote also gives a b; a
  // value that does not start with a quote is kept as it is.
  if (value.empty() || value.front() != '"') return value;
  const size_t close = value.find('"', 1);
  return value.substr(1, close == std::string::npos ? std::string::npos : close - 1);
}

}  // namespace

CCmdLineParser::CCmdLineParser(const std::vector<std::string>& args) {
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    if (arg.empty()) continue;
    // Empty arguments are skipped. After "--" every argument counts as lone, and only the first
    // lone argument is kept.
    if (optionsEnded || arg.front() != '-') {
      if (m_fileToOpen.empty()) m_fileToOpen = arg;
    } else if (arg == "--") {
      optionsEnded = true;
    } else {
      AddOption(arg);
    }
  }
}

void CCmdLineParser::AddOption(const std::string& argument) {
  const size_t nameStart = argument.compare(0, 2, "--") == 0 ? 2 : 1;
  // The first ':' or '=' after the dashes ends the name: -a:b=c gives name a and value b=c. In -:x
  // the name is empty, so the option is dropped.
  const size_t separator = argument.find_first_of(":=", nameStart);
  const std::string name = argument.substr(nameStart, separator == std::string::npos ? std::string::npos
                                                                                       : separator - nameStart);
  if (name.empty()) return;
  const std::string value = separator == std::string::npos ? std::string() : UnquoteValue(argument.substr(separator + 1));
  // emplace leaves an existing entry alone, so the first occurrence of a name wins.
  m_options.emplace(LowerAscii(name), value);
}

CCmdLineParser::OptionMap::const_iterator CCmdLineParser::Find(const std::string& name) const {
  // The name asked for is folded too, so lookups ignore ASCII case.
  return m_options.find(LowerAscii(name));
}

bool CCmdLineParser::HasOption(const std::string& name) const { return Find(name) != m_options.end(); }

bool CCmdLineParser::HasValue(const std::string& name) const {
  const auto it = Find(name);
  return it != m_options.end() && !it->second.empty();
}

const char* CCmdLineParser::GetOptionValue(const std::string& name) const {
  const auto it = Find(name);
  // The pointer refers into the map's own string.
  return it == m_options.end() ? nullptr : it->second.c_str();
}
