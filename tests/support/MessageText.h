// Looking at a message the way a reader of the program's language would: its Latin words, a name's repeats.
#pragma once

#include <string>
#include <vector>

/**
 * The Latin words (two letters or more) of `message`, separated by blanks, once the `named` texts (paths,
 * the parser's own detail) and the option names ("-project") are taken out: a message in the program's
 * language has none, so an empty answer.
 */
std::string LatinWords(std::string message, const std::vector<std::string>& named = {});

/** How often `part` occurs in `text` (not overlapping). */
size_t Occurrences(const std::string& text, const std::string& part);
