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

#include <memory>
#include <type_traits>

#include "reports/XmlParser.h"
#include "reports/xerces/XercesPlatform.h"

static_assert(std::is_same_v<XMLCh, char16_t>, "the import reads the library's texts as UTF-16");
static_assert(std::is_same_v<XMLSize_t, size_t>);

namespace {

// Entity expansions allowed in one document; a report of ours uses none.
constexpr XMLSize_t kEntityExpansionLimit = 1000;

class CInputStream : public xercesc::BinInputStream {
 public:
  explicit CInputStream(IXmlInput& input) : m_input(input) {}

  XMLFilePos curPos() const override { return m_pos; }

  XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override {
    const size_t got = m_input.Read(toFill, maxToRead);
    m_pos += got;
    return got;
  }

  const XMLCh* getContentType() const override { return nullptr; }

 private:
  IXmlInput& m_input;
  XMLFilePos m_pos = 0;
};

class CInputSource : public xercesc::InputSource {
 public:
  explicit CInputSource(IXmlInput& input) : m_input(input) { setSystemId(input.SystemId()); }

  /** A stream from the document's first byte; null when the input cannot start again. */
  xercesc::BinInputStream* makeStream() const override {
    return m_input.Rewind() ? new CInputStream(m_input) : nullptr;
  }

 private:
  IXmlInput& m_input;
};

// Hands the library's SAX2 events to the import's handler; the entity resolver is the library's default,
// which resolves nothing once default entity resolution is off.
class CHandlerAdapter : public xercesc::DefaultHandler, public IXmlLocator {
 public:
  explicit CHandlerAdapter(IXmlContentHandler& handler) : m_handler(handler) {}

  const char16_t* SystemId() const override { return m_locator != nullptr ? m_locator->getSystemId() : nullptr; }
  uint64_t Line() const override { return m_locator != nullptr ? m_locator->getLineNumber() : 0; }
  uint64_t Column() const override { return m_locator != nullptr ? m_locator->getColumnNumber() : 0; }

  void setDocumentLocator(const xercesc::Locator* const locator) override {
    m_locator = locator;
    m_handler.SetLocator(this);
  }
  void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname,
                    const xercesc::Attributes&) override {
    m_handler.StartElement(qname);
  }
  void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override { m_handler.EndElement(); }
  void characters(const XMLCh* const chars, const XMLSize_t length) override { m_handler.Characters(chars, length); }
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

  IXmlContentHandler& m_handler;
  const xercesc::Locator* m_locator = nullptr;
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

  XmlParseResult Parse(IXmlInput& input, IXmlContentHandler& handler) override {
    try {
      CInputSource source(input);
      CHandlerAdapter adapter(handler);
      xercesc::SecurityManager security;
      const std::unique_ptr<xercesc::SAX2XMLReader> reader = MakeHardenedReader(security);
      reader->setContentHandler(&adapter);
      reader->setErrorHandler(&adapter);
      reader->setLexicalHandler(&adapter);
      reader->setEntityResolver(&adapter);
      try {
        reader->parse(source);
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

extern "C" __attribute__((visibility("default"))) IXmlParser* GeminorXmlParser() {
  static CXercesParser parser;
  return &parser;
}
