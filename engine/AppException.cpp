// The program's exception and the text that shows it to the user.
#include "engine/AppException.h"

#include <utility>

#include "platform/SystemError.h"

CAppException::CAppException(std::string text, uint32_t errorCode, bool hasCode)
    : m_text(std::move(text)), m_errorCode(errorCode), m_hasCode(hasCode) {}

CAppException CAppException::FromLastError(std::string text) {
  return CAppException(std::move(text), static_cast<uint32_t>(GetLastError()), true);
}

std::string CAppException::FullText() const {
  std::string full = "在程序执行时发生错误。\n程序错误描述：" + m_text;
  if (m_hasCode && m_errorCode != 0) {
    const int code = static_cast<int>(m_errorCode);
    if (IsErrnoOnlyCode(code)) {
      // Windows has no code for this failure (a file past the size limit): the system's own number stands.
      full += "\n系统错误代码：" + std::to_string(ErrnoFromWinError(code));
      full += "\n系统错误代码描述：" + GetSystemErrorText(code);
    } else {
      full += "\nWindows 错误代码：" + std::to_string(m_errorCode);
      full += "\nWindows 错误代码描述：" + GetSystemErrorText(code);
    }
  }
  return full;
}
