// How a scan event reads in the events dialog and in the event file.
#include "app/ScanEventText.h"

#include "platform/SystemError.h"

std::string CScanEventText::SeverityText(int16_t severity) {
  switch (severity) {
    case CScanErrorEntry::kInformation:
      return "信息";
    case CScanErrorEntry::kWarning:
      return "警告";
    case CScanErrorEntry::kError:
      return "错误";
    default:
      return "未知";
  }
}

CScanEventText::EImage CScanEventText::SeverityImage(int16_t severity) {
  switch (severity) {
    case CScanErrorEntry::kInformation:
      return kImageInformation;
    case CScanErrorEntry::kWarning:
      return kImageWarning;
    default:
      return kImageError;
  }
}

std::string CScanEventText::EventText(const CScanErrorEntry& entry) {
  if (!entry.hasCode || entry.errorCode == 0) return entry.text;
  const int code = static_cast<int>(entry.errorCode);
  // A failure that Windows has no code for (a file past the size limit) is shown by the system's own number.
  const std::string number = IsErrnoOnlyCode(code) ? "系统错误代码：" + std::to_string(ErrnoFromWinError(code))
                                                   : "Win32 错误代码：" + std::to_string(code);
  return entry.text + " (" + number + "，" + GetSystemErrorText(code) + ")";
}

std::string CScanEventText::FileLine(const CScanErrorEntry& entry) {
  return SeverityText(entry.severity) + " - " + EventText(entry);
}
