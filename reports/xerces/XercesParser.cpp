// The XML parser module: Xerces-C behind the report import's SAX interface, loaded when the first report is read.
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "reports/XmlParser.h"
#include "reports/xerces/ParseMemory.h"
#include "reports/xerces/XercesPlatform.h"

static_assert(std::is_same_v<XMLCh, char16_t>, "the import reads the library's texts as UTF-16");
static_assert(std::is_same_v<XMLSize_t, size_t>);

namespace {

// Entity expansions allowed in one document; a report of ours uses none.
constexpr XMLSize_t kEntityExpansionLimit = 1000;

// Where the parser's token began and how much of the document it has been handed, so that a token longer than the
// limit ends the parse before the parser holds it whole: the library keeps a token in its buffers until it is whole
// and reports it then. And what the parser holds for the document from one token to the next, so that the parse ends
// once that passes the budget.
class CReadWindow {
 public:
  /** Thrown when a token is longer than the limit. */
  struct TooLong {};
  /** Thrown when the parser holds more than its budget. */
  struct TooMuchHeld {};

  CReadWindow(uint64_t limit, const CParseMemory& memory) : m_limit(limit), m_memory(memory) {}

  /** The document is read again from its start. */
  void Restart() { m_handed = m_tokenStart = 0; }
  /**
   * The parser reported something, standing at `offset` of the document: the token that ends there is whole and the
   * next begins. Throws TooLong when the token was longer than the limit, TooMuchHeld when the parser holds too much.
   */
  void Reported(uint64_t offset) {
    CheckHeld();
    if (offset > m_tokenStart && offset - m_tokenStart > m_limit) throw TooLong{};
    m_tokenStart = offset;
  }
  /**
   * Before a read: how many of `wanted` bytes the parser may be handed, at most the read-ahead past a token of the
   * limit. Throws TooLong when it may have none (its token is longer than the limit), TooMuchHeld when the parser
   * holds too much.
   */
  size_t Allowance(size_t wanted) const {
    CheckHeld();
    const uint64_t room = m_limit + kXmlReadAheadBytes;
    const uint64_t end = m_tokenStart > UINT64_MAX - room ? UINT64_MAX : m_tokenStart + room;
    if (m_handed >= end) throw TooLong{};
    return static_cast<size_t>(std::min<uint64_t>(wanted, end - m_handed));
  }
  void AddHanded(size_t bytes) { m_handed += bytes; }
  /** The bytes of the document the parser has been handed. */
  uint64_t Handed() const { return m_handed; }

 private:
  void CheckHeld() const {
    if (m_memory.IsOverBudget()) throw TooMuchHeld{};
  }

  uint64_t m_limit;
  const CParseMemory& m_memory;
  uint64_t m_handed = 0;
  uint64_t m_tokenStart = 0;
};

// The library reads its first block inside the constructor of its reader, which does not free what it has made when
// the read throws (the caller's cancel): that block is read before the reader exists, when the stream is made.
constexpr size_t kFirstBlockSize = 48 * 1024;

class CInputStream : public xercesc::BinInputStream {
 public:
  CInputStream(IXmlInput& input, CReadWindow& window) : m_input(input), m_window(window) {}

  /** Reads the document's first block ahead of the parser; may throw as the input's reads do. */
  void ReadFirstBlock() {
    m_first.resize(kFirstBlockSize);
    m_first.resize(Read(m_first.data(), m_first.size()));
  }

  XMLFilePos curPos() const override { return m_window.Handed() - (m_first.size() - m_firstTaken); }

  XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override {
    if (m_firstTaken < m_first.size()) {
      const size_t taken = std::min(maxToRead, m_first.size() - m_firstTaken);
      std::memcpy(toFill, m_first.data() + m_firstTaken, taken);
      m_firstTaken += taken;
      return taken;
    }
    return Read(toFill, maxToRead);
  }

  const XMLCh* getContentType() const override { return nullptr; }

 private:
  size_t Read(XMLByte* buffer, size_t size) {
    const size_t got = m_input.Read(buffer, m_window.Allowance(size));
    m_window.AddHanded(got);
    return got;
  }

  IXmlInput& m_input;
  CReadWindow& m_window;
  std::vector<XMLByte> m_first;
  size_t m_firstTaken = 0;
};

class CInputSource : public xercesc::InputSource {
 public:
  CInputSource(IXmlInput& input, CReadWindow& window) : m_input(input), m_window(window) {
    setSystemId(input.SystemId());
  }

  /** A stream from the document's first byte; null when the input cannot start again. */
  xercesc::BinInputStream* makeStream() const override {
    if (!m_input.Rewind()) return nullptr;
    m_window.Restart();
    auto stream = std::make_unique<CInputStream>(m_input, m_window);
    stream->ReadFirstBlock();
    return stream.release();
  }

 private:
  IXmlInput& m_input;
  CReadWindow& m_window;
};

// Hands the library's SAX2 events to the import's handler, and tells the read window of every event, the ones the
// handler does not take included; the entity resolver is the library's default, which resolves nothing once
// default entity resolution is off.
class CHandlerAdapter : public xercesc::DefaultHandler, public IXmlLocator {
 public:
  CHandlerAdapter(IXmlContentHandler& handler, CReadWindow& window) : m_handler(handler), m_window(window) {}

  /**
   * The reader whose position in the document's bytes each report is measured at; null when the library cannot tell
   * it (a transcoding service without source offsets), and then what the parser has been handed stands for it.
   */
  void SetReader(const xercesc::SAX2XMLReader* reader) { m_reader = reader; }

  const char16_t* SystemId() const override { return m_locator != nullptr ? m_locator->getSystemId() : nullptr; }
  uint64_t Line() const override { return m_locator != nullptr ? m_locator->getLineNumber() : 0; }
  uint64_t Column() const override { return m_locator != nullptr ? m_locator->getColumnNumber() : 0; }

  /** The end `end` of a parse at the last event: where the token that was too long began, or the parser stood. */
  XmlParseResult ResultAtLastEvent(EXmlParseEnd end) const {
    XmlParseResult result;
    result.end = end;
    result.line = m_reportedLine;
    result.column = m_reportedColumn;
    return result;
  }

  void setDocumentLocator(const xercesc::Locator* const locator) override {
    m_locator = locator;
    m_handler.SetLocator(this);
  }
  void startDocument() override { Reported(); }
  void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname,
                    const xercesc::Attributes&) override {
    Reported();
    m_handler.StartElement(qname);
  }
  void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override {
    Reported();
    m_handler.EndElement();
  }
  void characters(const XMLCh* const chars, const XMLSize_t length) override {
    Reported();
    m_handler.Characters(chars, length);
  }
  void ignorableWhitespace(const XMLCh* const, const XMLSize_t) override { Reported(); }
  void processingInstruction(const XMLCh* const, const XMLCh* const) override { Reported(); }
  void comment(const XMLCh* const, const XMLSize_t) override { Reported(); }
  void skippedEntity(const XMLCh* const) override { Reported(); }
  void startCDATA() override { m_handler.StartCData(); }
  void endCDATA() override { m_handler.EndCData(); }
  void startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const) override { m_handler.StartDtd(); }
  void warning(const xercesc::SAXParseException& exc) override { Forward(EXmlMessage::Warning, exc); }
  void error(const xercesc::SAXParseException& exc) override { Forward(EXmlMessage::Error, exc); }
  void fatalError(const xercesc::SAXParseException& exc) override { Forward(EXmlMessage::FatalError, exc); }

 private:
  void Forward(EXmlMessage kind, const xercesc::SAXParseException& exc) {
    m_handler.Message(kind, exc.getSystemId(), exc.getLineNumber(), exc.getColumnNumber(), exc.getMessage());
  }
  // The token that ends here is whole; the next begins where the parser stands now.
  void Reported() {
    m_window.Reported(Offset());
    m_reportedLine = Line();
    m_reportedColumn = Column();
  }
  // Where the parser stands in the document's bytes (what it has been handed when the library cannot tell).
  uint64_t Offset() const { return m_reader != nullptr ? m_reader->getSrcOffset() : m_window.Handed(); }

  IXmlContentHandler& m_handler;
  CReadWindow& m_window;
  const xercesc::SAX2XMLReader* m_reader = nullptr;
  const xercesc::Locator* m_locator = nullptr;
  uint64_t m_reportedLine = 0;
  uint64_t m_reportedColumn = 0;
};

std::unique_ptr<xercesc::SAX2XMLReader> MakeHardenedReader(xercesc::SecurityManager& security, CParseMemory& memory) {
  std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader(&memory));
  // The scanner for documents without a schema: unlike the default one, it keeps no list of an element's children
  // when it validates nothing, which would grow by a pointer with every element of a report's root.
  reader->setProperty(xercesc::XMLUni::fgXercesScannerName, const_cast<XMLCh*>(xercesc::XMLUni::fgDGXMLScanner));
  // Each report is measured where the parser stands in the document's bytes.
  reader->setFeature(xercesc::XMLUni::fgXercesCalculateSrcOfs, true);
  reader->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
  reader->setFeature(xercesc::XMLUni::fgXercesSchema, false);
  reader->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
  reader->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
  // A report uses no namespaces; elements are told apart by their names alone.
  reader->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, false);
  security.setEntityExpansionLimit(kEntityExpansionLimit);
  reader->setProperty(xercesc::XMLUni::fgXercesSecurityManager, &security);
  return reader;
}

XmlParseResult ExceptionResult(const xercesc::XMLException& exc) {
  XmlParseResult result;
  result.end = EXmlParseEnd::Exception;
  if (exc.getMessage() != nullptr) result.exceptionText = exc.getMessage();
  return result;
}

class CXercesParser final : public IXmlParser {
 public:
  bool Start() override { return EnsureXercesPlatform(); }

  XmlParseResult Parse(IXmlInput& input, IXmlContentHandler& handler, uint64_t maxTokenBytes) override {
    try {
      CParseMemory memory(XmlParserMemoryBudget(maxTokenBytes));
      CReadWindow window(maxTokenBytes, memory);
      CInputSource source(input, window);
      CHandlerAdapter adapter(handler, window);
      xercesc::SecurityManager security;
      const std::unique_ptr<xercesc::SAX2XMLReader> reader = MakeHardenedReader(security, memory);
      if (xercesc::XMLPlatformUtils::fgTransService->supportsSrcOfs()) adapter.SetReader(reader.get());
      reader->setContentHandler(&adapter);
      reader->setErrorHandler(&adapter);
      reader->setLexicalHandler(&adapter);
      reader->setEntityResolver(&adapter);
      try {
        reader->parse(source);
      } catch (const CReadWindow::TooLong&) {
        return adapter.ResultAtLastEvent(EXmlParseEnd::TooLong);
      } catch (const CReadWindow::TooMuchHeld&) {
        return adapter.ResultAtLastEvent(EXmlParseEnd::TooMuchHeld);
      } catch (const xercesc::OutOfMemoryException&) {
        return {EXmlParseEnd::OutOfMemory, {}};
      } catch (const xercesc::XMLException& exc) {
        return ExceptionResult(exc);
      }
    } catch (const xercesc::XMLException& exc) {
      return ExceptionResult(exc);
    }
    return {};
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) IXmlParser* GeminorXmlParser3() {
  static CXercesParser parser;
  return &parser;
}
