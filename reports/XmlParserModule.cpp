// Loads the XML parser module the first time a report is read.
#include "reports/XmlParserModule.h"

#include <dlfcn.h>

#include <filesystem>

#include "platform/FileUtil.h"
#include "platform/SharedLibrary.h"
#include "reports/XmlParser.h"

namespace {

struct LoadedParser {
  IXmlParser* parser = nullptr;
  std::string error;
};

LoadedParser LoadFromSearchPaths() {
  LoadedParser loaded;
  loaded.parser = CXmlParserModule::Load(CXmlParserModule::SearchPaths(), loaded.error);
  return loaded;
}

}  // namespace

IXmlParser* CXmlParserModule::Parser(std::string& error) {
  static const LoadedParser loaded = LoadFromSearchPaths();
  error = loaded.error;
  return loaded.parser;
}

IXmlParser* CXmlParserModule::Load(const std::vector<std::string>& paths, std::string& error) {
  const std::string* found = nullptr;
  for (const std::string& path : paths) {
    if (CFileUtil::FileExists(path)) {
      found = &path;
      break;
    }
  }
  if (found == nullptr) {
    // A partial copy or install of the program: say which file is missing and where it belongs.
    error = std::string("找不到 XML 解析模块 ") + kXmlParserModuleName + "，它应在以下位置之一：";
    for (size_t i = 0; i < paths.size(); ++i) error += (i == 0 ? "" : "、") + paths[i];
    error += "。请重新安装本程序。";
    return nullptr;
  }
  // Never unloaded: the library keeps process-wide state until the process ends.
  std::string reason;
  void* module = LoadSharedLibrary(*found, reason);
  if (module == nullptr) {
    error = "无法载入 XML 解析模块 " + *found + "：" + reason + "。请重新安装本程序。";
    return nullptr;
  }
  const auto entry = reinterpret_cast<XmlParserEntry>(::dlsym(module, kXmlParserEntryName));
  if (entry == nullptr) {
    error = "文件 " + *found + " 不是本程序的 XML 解析模块。请重新安装本程序。";
    return nullptr;
  }
  error.clear();
  return entry();
}

std::vector<std::string> CXmlParserModule::SearchPaths() {
  const std::string folder = CFileUtil::GetAppFolder();
  const std::string installed = std::filesystem::path(folder + GEMINOR_MODULE_DIR_FROM_BIN + "/" + kXmlParserModuleName)
                                    .lexically_normal()
                                    .string();
  return {folder + kXmlParserModuleName, installed};
}
