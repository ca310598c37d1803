// The program's own version text, as the title bar, the About box and the update check show it.
#include "app/ProductVersion.h"

namespace {

// The ProductVersion entry of the program's version block, in the block's own notation.
constexpr std::string_view kProductVersionEntry = "1, 0, 0, 0";

}  // namespace

std::string NormalizeVersionText(std::string_view text) {
  std::string version;
  for (const char c : text) {
    if (c == ' ') continue;
    version += c == ',' ? '.' : c;
  }
  return version;
}

std::string GetProductVersion() { return NormalizeVersionText(kProductVersionEntry); }
