// Loads the XML parser module the first time a report is read.
#pragma once

#include <string>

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
  /** Where the module is looked for, in order. */
  static std::string BuiltPath();
  static std::string InstalledPath();
};
