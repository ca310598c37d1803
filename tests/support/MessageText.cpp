// Looking at a message the way a reader of the program's language would: its Latin words, a name's repeats.
#include "tests/support/MessageText.h"

#include <regex>

std::string LatinWords(std::string message, const std::vector<std::string>& named) {
  for (const std::string& text : named) {
    if (text.empty()) continue;
    for (size_t at = message.find(text); at != std::string::npos; at = message.find(text, at))
      message.erase(at, text.size());
  }
  message = std::regex_replace(message, std::regex("-[A-Za-z]+"), "");
  std::string words;
  const std::regex word("[A-Za-z]{2,}");
  for (std::sregex_iterator it(message.begin(), message.end(), word), end; it != end; ++it) {
    if (!words.empty()) words += " ";
    words += it->str();
  }
  return words;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  if (part.empty()) return count;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}
