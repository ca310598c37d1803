// Chinese for the few texts of Qt's own widgets that Qt's Chinese catalog lacks.
#include "app/QtTextsSupplement.h"

#include <cstring>

namespace {

struct SuppliedText {
  const char* context;
  const char* source;
  const char* chinese;
};

// The type column of the file dialogs: QAbstractFileIconProvider::type on this platform (files show the
// description of their MIME type, which the MIME database gives in Chinese).
constexpr SuppliedText kTexts[] = {
    {"QAbstractFileIconProvider", "Folder", "文件夹"},
    {"QAbstractFileIconProvider", "Drive", "驱动器"},
    {"QAbstractFileIconProvider", "Shortcut", "快捷方式"},
    {"QAbstractFileIconProvider", "Unknown", "未知"},
};

}  // namespace

QString CQtTextsSupplement::translate(const char* context, const char* sourceText, const char*, int) const {
  if (context == nullptr || sourceText == nullptr) return QString();
  for (const SuppliedText& text : kTexts)
    if (std::strcmp(context, text.context) == 0 && std::strcmp(sourceText, text.source) == 0)
      return QString::fromUtf8(text.chinese);
  return QString();
}
