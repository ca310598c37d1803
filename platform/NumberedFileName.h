// The free-name candidates of a file name: "name (2).ext", "name (3).ext", ...
#pragma once

#include <string>

/** The n-th free-name candidate of a file name: "name (n).ext"; the name itself for n below 2. */
std::string NumberedFileName(const std::string& fileName, int n);
