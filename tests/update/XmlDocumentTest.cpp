// The XML reader on good texts (navigation, decoding) and on broken and hostile ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "update/XmlDocument.h"

namespace {

/** The data of the named children of the root, found one after the other. */
std::vector<std::string> ChildData(const std::string& text, const std::vector<std::string>& names) {
  // Makes the root, found by FindNextElem(0, 0, ""), the parent and then looks up each name under
  // it; a name not found yields "<missing>", and a text SetDoc refuses yields the single entry
  // "<failed>".
  CXmlDocument doc;
  std::vector<std::string> data;
  if (!doc.SetDoc(text)) return {"<failed>"};
  doc.SetParentPos(doc.FindNextElem(0, 0, ""));
  // FindElem resumes after the element it found last, so names must come in document order, as the
  // "earlier sibling" case shows.
  for (const std::string& name : names) data.push_back(doc.FindElem(name) ? doc.GetData() : "<missing>");
  return data;
}

}  // namespace

TEST(XmlDocumentTest, ExtractsChildData) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> children;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"text and empty child", "<a><b>1</b><c/></a>", {"b", "c"}, {"1", ""}},
      {"prolog and trailing junk",
       "<?xml version=\"1.0\"?>\n<!-- note -->\n<!DOCTYPE a [<!ENTITY e \"x>y\"> <!ELEMENT b ANY>]>\n"
       "<a><b>v</b></a><junk>&",
       {"b"},
       {"v"}},
      {"entities and references", "<a><b>x &lt; y &amp;&#65;&#x42;</b></a>", {"b"}, {"x < y &AB"}},
      {"unknown entity and upper-case X stay", "<a><b>&foo; &#X42;</b></a>", {"b"}, {"&foo; &#X42;"}},
      {"CDATA taken raw without the blanks", "<a><b> <![CDATA[<t>&amp;]]> </b></a>", {"b"}, {"<t>&amp;"}},
      {"blanks around text kept", "<a><b>  v  </b></a>", {"b"}, {"  v  "}},
      {"element with children has no data", "<a><b><c>1</c></b></a>", {"b"}, {""}},
      {"greater-than in an attribute ends the tag", "<a><b t=\"1>2\">v</b></a>", {"b"}, {"2\">v"}},
      {"indexed name finds the element", "<a><Item>v</Item></a>", {"Item[1]"}, {"v"}},
      {"names are case-sensitive", "<a><Item>v</Item></a>", {"item"}, {"<missing>"}},
      {"earlier sibling is not found after a later one", "<a><b>1</b><c>2</c></a>", {"c", "b"}, {"2", "<missing>"}},
      {"references beyond Unicode or surrogates stay", "<a><b>&#99999999;&#xD800;&#1114112;&#0;</b></a>", {"b"},
       {"&#99999999;&#xD800;&#1114112;&#0;"}},
      {"references with a sign or blank stay", "<a><b>&#-65;&# 65;</b></a>", {"b"}, {"&#-65;&# 65;"}},
      {"multibyte reference", "<a><b>&#x4E2D;&#128512;</b></a>", {"b"}, {"\xE4\xB8\xAD\xF0\x9F\x98\x80"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ChildData(c.text, c.children), c.expected) << c.name;
}

TEST(XmlDocumentTest, BrokenDocumentsAreRefused) {
  struct Case {
    std::string text;
    const char* fault;
  };
  const Case cases[] = {
      {"<a>text</b>", "end tag of another element"},
      {"<a>text", "no end tag"},
      {"<a", "start tag not closed"},
      {"<!-- x", "comment not closed"},
      {"<\"a\">", "tag beginning with a quote"},
      {"<a>1< ", "tag ending at once"},
      {"<a>1<b>", "inner element without end tag"},
      {"<a>x</ ", "end tag without a name"},
  };
  for (const Case& c : cases) {
    CXmlDocument doc;
    EXPECT_FALSE(doc.SetDoc(c.text)) << c.fault;
    // A refused text leaves no root, so even an empty name, which matches any element, finds
    // nothing.
    EXPECT_FALSE(doc.FindElem("")) << c.fault;
  }
}

TEST(XmlDocumentTest, EmptyTextHasNoRoot) {
  CXmlDocument doc;
  EXPECT_FALSE(doc.SetDoc(""));
  EXPECT_FALSE(doc.FindElem(""));
  EXPECT_EQ(doc.GetData(), "");
}

TEST(XmlDocumentTest, AFailedParseAfterAGoodOneLeavesNoTree) {
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDoc("<a><b>1</b></a>"));
  // The second text is unclosed and refused, and the tree of the first must not survive it:
  // FindNextElem answers 0 for "a", and the data at position 1 is empty.
  EXPECT_FALSE(doc.SetDoc("<a><b>1</b>"));
  EXPECT_EQ(doc.FindNextElem(0, 0, "a"), 0);
  EXPECT_EQ(doc.GetDataAt(1), "");
}

TEST(XmlDocumentTest, DeepNestingParsesWithoutRecursion) {
  const int depth = 1000000;
  std::string text;
  // Each level adds three characters for "<a>" and four for "</a>", hence seven per level.
  text.reserve(depth * 7);
  for (int i = 0; i < depth; ++i) text += "<a>";
  text += "x";
  for (int i = 0; i < depth; ++i) text += "</a>";
  CXmlDocument doc;
  EXPECT_TRUE(doc.SetDoc(text));
  // Dropping the last four characters removes the outermost "</a>" and leaves the root unclosed,
  // so the same depth must now be refused.
  text.resize(text.size() - 4);
  EXPECT_FALSE(doc.SetDoc(text));
}

TEST(XmlDocumentTest, HostileFragmentsAreRejectedOrReadSafely) {
  // Truncated or malformed pieces of each construct the reader knows; the last is built with an
  // explicit length of 8 so that its NUL byte stays in the text.
  const std::string fragments[] = {
      "<a b=\"unclosed>",  "<a>&#",        "<a>&#x",       "<a>&",           "<",
      "<a>\xFF",           "<a>x</a\xFF>", "<!DOCTYPE [",  "<!DOCTYPE a ]>", "<?pi",
      "<a><![CDATA[x</a>", "<a>x</a",      "<a>x</\"a\">", std::string("<a>\0</a>", 8),
  };
  for (const std::string& text : fragments) {
    CXmlDocument doc;
    // Nothing is asserted: a fragment passes when SetDoc, and on success the read of the root's
    // data, complete without crashing.
    if (doc.SetDoc(text)) doc.GetDataAt(doc.FindNextElem(0, 0, ""));
  }
}

TEST(XmlDocumentTest, MutatedVersionFilesNeverBreakTheReader) {
  const std::string good =
      "<?xml version=\"1.0\"?><!DOCTYPE v [<!ENTITY x 'y'>]><VersionInfo a='1'><CurrentVersion>1.2&amp;3"
      "</CurrentVersion><DownloadLink><![CDATA[http://e/d]]></DownloadLink><WhatsNewLink>&#x41;</WhatsNewLink>"
      "</VersionInfo>";
  // The characters an edit may write: each has a role in XML markup, except the blank and the NUL.
  const char replacements[] = {'<', '>', '/', '&', '"', '\'', '[', ']', '!', '?', '-', ';', '#', ' ', '\0'};
  uint32_t seed = 12345;
  // A fixed seed and a linear congruential step, so every run makes the same mutations and a
  // failure repeats; the uint32_t arithmetic wraps modulo 2^32.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  int parsed = 0;
  for (int round = 0; round < 10000; ++round) {
    std::string text = good;
    const int edits = 1 + static_cast<int>(next() % 3);
    for (int e = 0; e < edits; ++e) {
      const size_t at = next() % text.size();
      // One edit in four cuts the text after position `at`; resize(at + 1) keeps at least one
      // character, so `next() % text.size()` never divides by zero.
      if (next() % 4 == 0)
        text.resize(at + 1);
      else
        text[at] = replacements[next() % sizeof replacements];
    }
    CXmlDocument doc;
    // Only texts the reader accepts are walked; FindElem with an empty name then steps through
    // each child of the root until none is left.
    if (!doc.SetDoc(text)) continue;
    ++parsed;
    const int root = doc.FindNextElem(0, 0, "");
    doc.SetParentPos(root);
    while (doc.FindElem("")) doc.GetData();
  }
  EXPECT_GT(parsed, 0);
}
