// What the report import and the XML parser module tell each other: a document's bytes in, SAX events out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/**
 * The bytes of one document as the parser reads them. The import opens the file; the parser only reads.
 */
class IXmlInput {
 public:
  /** The document's name in the parser's messages (its path), zero-terminated UTF-16. */
  virtual const char16_t* SystemId() const = 0;
  /** Goes back to the first byte; false when that is not possible. */
  virtual bool Rewind() = 0;
  /**
   * Reads at most `size` bytes into `buffer`; 0 at the end of the document and after a read error. It may end the
   * parse at once by throwing an exception of its own (the caller's cancel): it leaves the parser's Parse untouched.
   */
  virtual size_t Read(uint8_t* buffer, size_t size) = 0;

 protected:
  ~IXmlInput() = default;
};

/** Where the parser stands in the document while it calls a handler. */
class IXmlLocator {
 public:
  /** The document's name, zero-terminated UTF-16 (may be null). */
  virtual const char16_t* SystemId() const = 0;
  /** The line and the column of the parser, counted from 1 (0 when unknown). */
  virtual uint64_t Line() const = 0;
  virtual uint64_t Column() const = 0;

 protected:
  ~IXmlLocator() = default;
};

/** How serious a message of the parser is. */
enum class EXmlMessage { Warning, Error, FatalError };

/**
 * The SAX events of one parse, in document order. Element names are the qualified names as written
 * (the parser reads without namespaces); texts are UTF-16 and valid only during the call. A handler
 * ends the parse at once by throwing an exception of its own: it leaves the parser's Parse untouched.
 */
class IXmlContentHandler {
 public:
  /** The parser's position, valid until the parse ends (called before the first other event). */
  virtual void SetLocator(const IXmlLocator* locator) = 0;
  virtual void StartElement(const char16_t* qname) = 0;
  virtual void EndElement() = 0;
  /** A piece of character data; one text may come in several pieces. */
  virtual void Characters(const char16_t* chars, size_t length) = 0;
  virtual void StartCData() = 0;
  virtual void EndCData() = 0;
  /** The document has a document type declaration. */
  virtual void StartDtd() = 0;
  /** A warning, error or fatal error of the parser, at the position it names. */
  virtual void Message(EXmlMessage kind, const char16_t* systemId, uint64_t line, uint64_t column,
                       const char16_t* text) = 0;

 protected:
  ~IXmlContentHandler() = default;
};

/** How a parse ended when the handler did not end it. */
enum class EXmlParseEnd {
  Completed,    ///< the document was read to its end (errors were reported to the handler)
  OutOfMemory,  ///< the parser ran out of memory
  Exception,    ///< the parser stopped with an exception of its own (text in XmlParseResult)
  TooLong,      ///< one token was longer than the parse allows (where it begins in XmlParseResult)
  TooMuchHeld,  ///< the parser held more for the document than the parse allows (where it stood in XmlParseResult)
};

/** The end of one parse. */
struct XmlParseResult {
  EXmlParseEnd end = EXmlParseEnd::Completed;
  /** The parser's exception text, UTF-16; empty unless the end is Exception. */
  std::u16string exceptionText;
  /**
   * Counted from 1: where the token that was too long begins (TooLong), or where the parser stood when it last
   * reported something before it held too much (TooMuchHeld); 0 for the other ends.
   */
  uint64_t line = 0;
  uint64_t column = 0;
};

/** How far the parser may read beyond a token as long as the limit before it can tell where the token ends. */
inline constexpr uint64_t kXmlReadAheadBytes = 1024;

/**
 * The most the parser may hold for one document whose tokens are at most `maxTokenBytes` long: room for its own
 * reader and tables (about 0.2 MiB), for the buffers of its longest tokens (a few bytes a byte of the document
 * each) and for the few names of a report, with a wide margin.
 */
constexpr uint64_t XmlParserMemoryBudget(uint64_t maxTokenBytes) { return 2 * 1024 * 1024 + 16 * maxTokenBytes; }

/**
 * A hardened SAX parser: it validates nothing, reads no DTD and no external entity, limits entity
 * expansion and reads without namespaces. One object serves the whole process, from any thread.
 */
class IXmlParser {
 public:
  /** Starts the XML library once per process; false when it cannot start. */
  virtual bool Start() = 0;
  /**
   * Parses the document, calling the handler. The handler's and the input's own exceptions, and std::bad_alloc,
   * pass through.
   *
   * A parser holds each token in memory until it is whole: a text, a CDATA section, a comment, a tag with its
   * names and attribute values, a processing instruction. A token is what the document holds from where the
   * parser stood when the handler last heard of something (the document's start, an element, a piece of text, a
   * comment, a processing instruction) to where it stands at the next, measured in the document's bytes whatever
   * its encoding. A token of at most `maxTokenBytes` bytes is always read; a longer one ends the parse TooLong,
   * and the parser is never handed more than kXmlReadAheadBytes of the document beyond the limit, so it never
   * holds such a token whole.
   *
   * What the parser keeps from one token to the next (the distinct names of elements and attributes, the
   * attributes of one tag, its buffers) is bounded as well: once it holds more than
   * XmlParserMemoryBudget(maxTokenBytes) for the document, the parse ends TooMuchHeld at its next read of the
   * document or report to the handler, whichever comes first. Elements, texts and whatever a document repeats
   * hold nothing from one to the next.
   */
  virtual XmlParseResult Parse(IXmlInput& input, IXmlContentHandler& handler, uint64_t maxTokenBytes) = 0;

 protected:
  ~IXmlParser() = default;
};

/**
 * The module's file name, and the function it exports: `IXmlParser* GeminorXmlParser3()`. The number changes
 * with this interface, so that a module of another build is refused as no module of the program's rather than
 * called the wrong way.
 */
inline constexpr const char* kXmlParserModuleName = "libgeminor_xmlparser.so";
inline constexpr const char* kXmlParserEntryName = "GeminorXmlParser3";
using XmlParserEntry = IXmlParser* (*)();
