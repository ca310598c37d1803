// A small in-memory XML reader: element records hold offsets into the text and tree links.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/** Reads one XML text into a tree of offsets and walks it by element name. Only the five
 *  predefined entities and numeric references are decoded; declarations are passed over, never
 *  expanded. Parsing is iterative, so deep nesting cannot exhaust the stack. */
class CXmlDocument {
 public:
  CXmlDocument();

  /** Parses `text` (its first top-level element); true when a root element was read. Resets the
   *  navigation to the document. */
  bool SetDoc(std::string_view text);
  /** Finds the next sibling after the current element (or the parent's first child when there is
   *  none) named `name`; on success it becomes current. An empty name matches any element. */
  bool FindElem(std::string_view name);
  /** The search of FindElem from the given parent and current positions, without moving;
   *  0 when not found. `name` may go on after a blank, '=', '/' or '[' (e.g. "Item[1]"). */
  int FindNextElem(int parent, int current, std::string_view name) const;
  /** Makes `position` the parent with no current element (0 = the document). */
  void SetParentPos(int position);
  /** Text of the current element (see GetDataAt). */
  std::string GetData() const;
  /** Text of the element at `position`: empty when it has children or is empty; a leading CDATA
   *  section is given raw; anything else is entity-decoded, surrounding white space kept. */
  std::string GetDataAt(int position) const;

 private:
  struct ElemRecord {
    int tagStart = 0;
    int tagEnd = 0;
    int contentEnd = 0;
    int elemEnd = 0;
    int parent = 0;
    int firstChild = 0;
    int nextSibling = 0;
  };
  struct Token {
    int start = 0;
    int end = -1;
    int next = 0;
    bool quoted = false;
  };
  int Length() const { return static_cast<int>(m_strText.size()); }
  bool NextToken(Token& token) const;
  std::string_view TokenText(const Token& token) const;
  int FindChar(int from, char c) const;
  int FindText(int from, std::string_view what) const;
  std::string_view ElementName(int position) const;
  bool NameMatches(int position, std::string_view name) const;
  int SkipSpecialNode(int lessThan) const;
  int ParseStartTag(int parent);
  bool CheckEndTag(int position);
  int ParseDocument();
  std::string DecodeText(int first, int last) const;

  std::string m_strText;
  std::vector<ElemRecord> m_aElems;
  int m_iParent = 0;
  int m_iCurrent = 0;
};
