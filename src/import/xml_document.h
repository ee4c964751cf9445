// xml_document.h - an XML file read whole into a small tree of our own:
// elements with their attributes, text and children. The one file pair that
// sees libxml2; no DTD is loaded, no entity of one expanded, no network used.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;  // UTF-8, in order
  std::string text;  // the element's own text, its children's left out (UTF-8)
  std::vector<XmlElement> children;

  // An attribute's value, or empty.
  std::string attribute(std::string_view key) const;
};

// The root element, or nothing with `error` (libxml2's first complaint).
std::optional<XmlElement> parseXml(std::string_view bytes, std::string& error);
