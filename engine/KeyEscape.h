// Escaping of the text fields of a match key, so that any byte of a file name survives a run file.
#pragma once

#include <string>
#include <string_view>

/**
 * Appends `field` to `out` with "%", "|", line feed and carriage return written as "%25", "%7C", "%0A" and
 * "%0D". The escaped text never holds "|" or a line end, and equal fields stay equal.
 */
void AppendEscapedKeyField(std::string& out, std::string_view field);

/** Decodes an escaped field into `out`; false when an escape is malformed. */
bool UnescapeKeyField(std::string_view field, std::string& out);
