// The lines of one INI section as the file holds them, lines without "=" included.
#include "engine/IniSectionLines.h"

#include "platform/AsciiText.h"
#include "platform/IniFile.h"

// Walks the text one line at a time with a three-state scan: Before the section's header, Inside
// it, and After, which ends the loop once the next header appears.
std::vector<std::string> ReadRawSectionLines(std::string_view text, std::string_view section) {
  std::vector<std::string> lines;
  text = WithoutByteOrderMark(text);
  enum class EState { Before, Inside, After } state = EState::Before;
  size_t pos = 0;
  while (pos < text.size() && state != EState::After) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(pos, end - pos), kWhiteSpace);
    pos = end + 1;
    // A header is any line that starts with "[" and holds a "]"; text after the "]" is ignored, so
    // "[ Paths ] x" matches "paths".
    if (!line.empty() && line.front() == '[' && line.find(']') != std::string_view::npos) {
      const bool match = EqualsNoCase(Trim(line.substr(1, line.find(']') - 1), kWhiteSpace), section);
      // While Inside, any header ends the section, even one with the same name, so only the first
      // matching section is read.
      if (state == EState::Inside) state = EState::After;
      else if (match) state = EState::Inside;
      continue;
    }
    // Only a leading ";" marks a comment; one later in the line is kept as part of the line.
    if (state == EState::Inside && !line.empty() && line.front() != ';') lines.emplace_back(line);
  }
  return lines;
}

std::string_view ValueOfSectionLine(std::string_view line) {
  const size_t eq = line.find('=');
  // The text after the first "=" is kept whole, so "a = b=c" yields "b=c".
  return eq == std::string_view::npos ? Trim(line, kWhiteSpace) : Trim(line.substr(eq + 1), kWhiteSpace);
}
