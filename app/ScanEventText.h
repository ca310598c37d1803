// How a scan event reads in the events dialog and in the event file.
#pragma once

#include <string>

#include "engine/ScanErrorLog.h"

/** The texts and the image of one scan event. */
class CScanEventText {
 public:
  /** The list's image of a severity. */
  enum EImage { kImageError = 0, kImageWarning = 1, kImageInformation = 2 };

  /** "信息", "警告", "错误", or "未知" for any other severity. */
  static std::string SeverityText(int16_t severity);
  /** The image of a severity; an unknown one shows the error image. */
  static EImage SeverityImage(int16_t severity);
  /** The event's text, followed by its error code and the system's reason for it when it has a code that is not 0. */
  static std::string EventText(const CScanErrorEntry& entry);
  /** One line of the event file without its line end: "severity - event text". */
  static std::string FileLine(const CScanErrorEntry& entry);
};
