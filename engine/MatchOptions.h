// Which properties two files must share to count as duplicates, and the content hash to show.
#pragma once

#include "engine/ContentHash.h"

/** The match options of one scan, as the project settings give them. */
struct MatchOptions {
  bool names = true;
  bool sizes = true;
  bool lastMod = false;
  bool contents = true;
  HashType hashType = HASH_CRC32;

  /** The size leads the match key whenever sizes or contents are matched (equal content needs equal size). */
  bool SizeLeads() const { return sizes || contents; }
  /** False when no property is matched at all: such a scan would call every file a duplicate of every other. */
  bool HasCriterion() const { return names || sizes || lastMod || contents; }
};
