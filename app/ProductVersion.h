// The program's own version text, as the title bar, the About box and the update check show it.
#pragma once

#include <string>
#include <string_view>

/** The product version of the program's version block, written as four numbers separated by full stops. */
std::string GetProductVersion();

/** Removes every blank and turns every comma into a full stop ("1, 2, 0, 15" gives "1.2.0.15"). */
std::string NormalizeVersionText(std::string_view text);
