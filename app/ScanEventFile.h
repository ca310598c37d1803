// The event file: every scan event as one line of text, written in one piece.
#pragma once

#include <string>
#include <vector>

#include "engine/ScanErrorLog.h"

/** Builds and writes the text file of scan events the events dialog saves. */
class CScanEventFile {
 public:
  /** The file's content: one "severity - event text" line per event, each ended by CR LF; empty without events. */
  static std::string Build(const std::vector<CScanErrorEntry>& entries);
  /**
   * Writes the events to `path`, replacing the file as a whole: a failure leaves any earlier file
   * as it was. False with the reason in `error` when the file cannot be written.
   */
  static bool Write(const std::string& path, const std::vector<CScanErrorEntry>& entries, std::string* error);
};
