// Loads the XML parser module the first time a report is read.
#include "reports/XmlParserModule.h"

#include <QLibrary>
#include <QString>

#include "platform/FileUtil.h"
#include "reports/XmlParser.h"

namespace {

struct LoadedParser {
  IXmlParser* parser = nullptr;
  std::string error;
};

LoadedParser Load() {
  LoadedParser loaded;
  std::string path = CXmlParserModule::BuiltPath();
  if (!CFileUtil::FileExists(path)) path = CXmlParserModule::InstalledPath();
  // Never unloaded: the library keeps process-wide state until the process ends.
  QLibrary module(QString::fromStdString(path));
  if (!module.load()) {
    loaded.error = module.errorString().toStdString();
    return loaded;
  }
  const auto entry = reinterpret_cast<XmlParserEntry>(module.resolve(kXmlParserEntryName));
  if (entry == nullptr) {
    loaded.error = module.errorString().toStdString();
    return loaded;
  }
  loaded.parser = entry();
  return loaded;
}

}  // namespace

IXmlParser* CXmlParserModule::Parser(std::string& error) {
  static const LoadedParser loaded = Load();
  error = loaded.error;
  return loaded.parser;
}

std::string CXmlParserModule::BuiltPath() { return CFileUtil::GetAppFolder() + kXmlParserModuleName; }

std::string CXmlParserModule::InstalledPath() {
  return CFileUtil::GetAppFolder() + GEMINOR_MODULE_DIR_FROM_BIN + "/" + kXmlParserModuleName;
}
