// The properties of one file as text: English labels, sections apart by an empty line, CR LF ends.
#pragma once

#include <string>

#include "results/FileProperties.h"

/**
 * The properties text of a record: the sections General, Size, Date & Time, Attributes (only
 * when a named attribute is set and the attributes are known) and Version (only when the file
 * has a version resource), one empty line between sections, every line ending in CR LF.
 */
std::string BuildPropertiesText(const CFileProperties& record);
