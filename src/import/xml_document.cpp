/*
 * Parses XML with libxml2 and copies the result into a plain tree of XmlElement, so callers never
 * handle the library's own nodes. parseXml owns the library's document for the length of the call,
 * and copy walks it recursively down to a fixed depth.
 */
#include "import/xml_document.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <memory>

namespace {

// Lets unique_ptr free the document on every way out of parseXml.
struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

std::string asText(const xmlChar* text) { return text != nullptr ? reinterpret_cast<const char*>(text) : ""; }

// Deeper than any library export nests; past it a file is refused, not recursed into.
constexpr int kDeepest = 64;

// The root has depth 0, so 65 levels pass and the next is refused. On false `into` is only partly
// filled.
bool copy(const xmlNode* node, XmlElement& into, int depth) {
  if (depth > kDeepest) return false;
  into.name = asText(node->name);
  for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
    // libxml2 hands over a new string here, which has to be released with xmlFree after it is
    // copied.
    xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(a));
    into.attributes.emplace_back(asText(a->name), asText(value));
    xmlFree(value);
  }
  for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) {
      into.children.emplace_back();
      if (!copy(child, into.children.back(), depth + 1)) return false;
    } else if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
      // Text around child elements is joined: "a<b/>c" gives "ac", and the child's place in it is
      // lost.
      into.text += asText(child->content);
    }
  }
  return true;
}

void quiet(void*, const char*, ...) {}

}  // namespace

// An absent attribute and an empty one both give "".
std::string XmlElement::attribute(std::string_view key) const {
  for (const auto& [attributeName, value] : attributes) {
    if (attributeName == key) return value;
  }
  return "";
}

// xmlReadMemory takes the length as an int, so larger input is refused before the cast.
std::optional<XmlElement> parseXml(std::string_view bytes, std::string& error) {
  // libxml2's messages would go to standard error; the caller says what failed.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    error = "too large to read";
    return std::nullopt;
  }
  xmlSetGenericErrorFunc(nullptr, quiet);
  const std::unique_ptr<xmlDoc, DocFree> doc(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                                           nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR |
                                                                        XML_PARSE_NOWARNING));
  if (!doc) {
    const xmlError* last = xmlGetLastError();
    // The library's messages end in a line break, which is trimmed so that the text fits inside a
    // longer message.
    error = last != nullptr && last->message != nullptr ? asText(reinterpret_cast<const xmlChar*>(last->message))
                                                        : "not well-formed XML";
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    return std::nullopt;
  }
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (root == nullptr) {
    error = "no root element";
    return std::nullopt;
  }
  XmlElement tree;
  if (!copy(root, tree, 0)) {
    error = "nested deeper than a library export";
    return std::nullopt;
  }
  return tree;
}
