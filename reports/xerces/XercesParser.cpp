// The XML parser module: Xerces-C behind the report import's SAX interface, loaded when the first report is read.
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "reports/XmlParser.h"
#include "reports/xerces/XercesPlatform.h"

static_assert(std::is_same_v<XMLCh, char16_t>, "the import reads the library's texts as UTF-16");
static_assert(std::is_same_v<XMLSize_t, size_t>);

namespace {

// Entity expansions allowed in one document; a report of ours uses none.
constexpr XMLSize_t kEntityExpansionLimit = 1000;

// How much of the document the parser has read, and how much it had read when it last reported something (the
// document's start, an element, a text, a comment...). The library keeps a token in its buffers until it is whole
// and reports it then, so what lies between is the most it can be holding: the reads stop once that passes the
// limit, before the token is ever held whole.
class CReadWindow {
 public:
  /** Thrown from a read when the parser has read more than the limit since it last reported something. */
  struct TooLong {};

  explicit CReadWindow(uint64_t limit) : m_limit(limit) {}

  /** The document is read again from its start. */
  void Restart() { m_read = m_readWhenReported = 0; }
  /** The parser reported something: what it had read is used up. */
  void Reported() { m_readWhenReported = m_read; }
  /** Before a read: throws TooLong when the parser has read more than the limit since it last reported. */
  void CheckBeforeRead() const {
    if (m_read - m_readWhenReported > m_limit) throw TooLong{};
  }
  void AddRead(size_t bytes) { m_read += bytes; }
  uint64_t Read() const { return m_read; }

 private:
  uint64_t m_limit;
  uint64_t m_read = 0;
  uint64_t m_readWhenReported = 0;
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

  XMLFilePos curPos() const override { return m_window.Read() - (m_first.size() - m_firstTaken); }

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
    m_window.CheckBeforeRead();
    const size_t got = m_input.Read(buffer, size);
    m_window.AddRead(got);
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

  const char16_t* SystemId() const override { return m_locator != nullptr ? m_locator->getSystemId() : nullptr; }
  uint64_t Line() const override { return m_locator != nullptr ? m_locator->getLineNumber() : 0; }
  uint64_t Column() const override { return m_locator != nullptr ? m_locator->getColumnNumber() : 0; }

  /** The end of a parse whose token that began at the last event was too long. */
  XmlParseResult TooLongResult() const {
    XmlParseResult result;
    result.end = EXmlParseEnd::TooLong;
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
  // What was read is used up; the next token begins where the parser stands now.
  void Reported() {
    m_window.Reported();
    m_reportedLine = Line();
    m_reportedColumn = Column();
  }

  IXmlContentHandler& m_handler;
  CReadWindow& m_window;
  const xercesc::Locator* m_locator = nullptr;
  uint64_t m_reportedLine = 0;
  uint64_t m_reportedColumn = 0;
};

std::unique_ptr<xercesc::SAX2XMLReader> MakeHardenedReader(xercesc::SecurityManager& security) {
  std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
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
      CReadWindow window(maxTokenBytes);
      CInputSource source(input, window);
      CHandlerAdapter adapter(handler, window);
      xercesc::SecurityManager security;
      const std::unique_ptr<xercesc::SAX2XMLReader> reader = MakeHardenedReader(security);
      reader->setContentHandler(&adapter);
      reader->setErrorHandler(&adapter);
      reader->setLexicalHandler(&adapter);
      reader->setEntityResolver(&adapter);
      try {
        reader->parse(source);
      } catch (const CReadWindow::TooLong&) {
        return adapter.TooLongResult();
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

extern "C" __attribute__((visibility("default"))) IXmlParser* GeminorXmlParser2() {
  static CXercesParser parser;
  return &parser;
}
