// File-name masks with "*" and "?": anchored, byte-wise, in linear-backtracking time.
#pragma once

#include <string_view>

/**
 * 0 when the whole `text` matches `mask`, -1 when it does not. "*" stands for any run of bytes
 * (also none), "?" for exactly one byte; every other byte stands for itself. The mask "*.*"
 * matches every name, with or without a dot.
 */
int WildcardMatch(std::string_view mask, std::string_view text);

/** As WildcardMatch, with ASCII letters compared without regard to case. */
int WildcardMatchNoCase(std::string_view mask, std::string_view text);

/**
 * The matcher behind both functions, without the "*.*" rule; `fold` compares ASCII letters
 * without regard to case. The walk backtracks only to the last "*" seen, so it takes at most
 * mask times text steps, and it allocates nothing.
 */
bool MatchWildcardBytes(std::string_view mask, std::string_view text, bool fold);
