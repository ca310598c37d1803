// Command-line options, one per argument, and the project file named on its own.
#include "app/CmdLineParser.h"

#include "platform/AsciiText.h"

namespace {

// A value in double quotes loses them; an opening quote without a closing one takes the rest.
std::string UnquoteValue(const std::string& value) {
  if (value.empty() || value.front() != '"') return value;
  const size_t close = value.find('"', 1);
  return value.substr(1, close == std::string::npos ? std::string::npos : close - 1);
}

}  // namespace

CCmdLineParser::CCmdLineParser(NameCase nameCase) : m_nameCase(nameCase) {}

CCmdLineParser::CCmdLineParser(const std::vector<std::string>& args, NameCase nameCase) : m_nameCase(nameCase) {
  Parse(args);
}

void CCmdLineParser::Parse(const std::vector<std::string>& args) {
  m_args = args;
  m_options.clear();
  m_loneArgs.clear();
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    if (arg.empty()) continue;
    if (optionsEnded || arg.front() != '-') {
      m_loneArgs.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else {
      AddOption(arg);
    }
  }
}

void CCmdLineParser::Parse(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i)
    if (argv[i] != nullptr) args.emplace_back(argv[i]);
  Parse(args);
}

void CCmdLineParser::AddOption(const std::string& argument) {
  const size_t nameStart = argument.compare(0, 2, "--") == 0 ? 2 : 1;
  const size_t separator = argument.find_first_of(":=", nameStart);
  const std::string name = argument.substr(nameStart, separator == std::string::npos ? std::string::npos
                                                                                       : separator - nameStart);
  if (name.empty()) return;
  const std::string value = separator == std::string::npos ? std::string() : UnquoteValue(argument.substr(separator + 1));
  m_options.emplace(NormalizeName(name), value);
}

std::string CCmdLineParser::NormalizeName(const std::string& name) const {
  return m_nameCase == NameCase::Keep ? name : LowerAscii(name);
}

CCmdLineParser::OptionMap::const_iterator CCmdLineParser::Find(const std::string& name) const {
  return m_options.find(NormalizeName(name));
}

bool CCmdLineParser::HasOption(const std::string& name) const { return Find(name) != m_options.end(); }

bool CCmdLineParser::HasValue(const std::string& name) const {
  const auto it = Find(name);
  return it != m_options.end() && !it->second.empty();
}

const char* CCmdLineParser::GetOptionValue(const std::string& name) const {
  const auto it = Find(name);
  return it == m_options.end() ? nullptr : it->second.c_str();
}

std::string CCmdLineParser::GetFileToOpen() const { return m_loneArgs.empty() ? std::string() : m_loneArgs.front(); }
