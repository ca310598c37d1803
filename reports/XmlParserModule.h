// Loads the XML parser module the first time a report is read.
#pragma once

#include <string>
#include <vector>

class IXmlParser;

/**
 * The XML library and the many libraries it brings are not part of the program's start: they are in a
 * module of their own that the first import loads, from the program's folder (a build) or from the
 * program's library folder (an installed program). The module stays loaded until the process ends.
 */
class CXmlParserModule {
 public:
  /** The parser of the module, loaded on first use (from any thread); null with the reason in `error`. */
  static IXmlParser* Parser(std::string& error);
  /**
   * Loads the module from the first of `paths` that exists and gives its parser; null with the reason, in
   * words a user can act on, when no path holds the module or the file found is not a module that loads. The
   * file is looked at before it is loaded (LoadSharedLibrary): a truncated copy, a FIFO or a folder in its
   * place is such a reason, never a crash or a wait.
   */
  static IXmlParser* Load(const std::vector<std::string>& paths, std::string& error);
  /** Where the program looks for the module, in order: beside itself, then in its library folder. */
  static std::vector<std::string> SearchPaths();
};
