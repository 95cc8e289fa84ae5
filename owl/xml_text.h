// OWL model: character classes of XML text that every XML reader and text
// pass shares, and the escaping every XML writer shares.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace trelvanic_owl {

// The XML white space characters (production S of XML 1.0).
[[nodiscard]] constexpr bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether XML 1.0 can carry the byte `c` of a UTF-8 text (tab, line feed,
// carriage return and everything from the space up; multi-byte characters
// are the business of whoever checked the text's UTF-8).
[[nodiscard]] constexpr bool is_xml_byte(unsigned char c) { return c >= 0x20 || c == '\t' || c == '\n' || c == '\r'; }

// The character XML 1.0 cannot carry that begins at offset `i` of a UTF-8
// text: a control character other than tab, line feed and carriage return,
// or U+FFFE and U+FFFF (EF BF BE, EF BF BF); nothing for any other.
[[nodiscard]] constexpr std::optional<unsigned> xml_forbidden_at(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (!is_xml_byte(c)) return c;
  if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
      (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
    return 0xFFFE + (static_cast<unsigned char>(text[i + 2]) & 1u);
  }
  return std::nullopt;
}

// The first offset at or after `pos` holding `a`, `b` or `c`, or npos
// (`find_any(text, pos, a, b, b)` for two bytes). Sixteen bytes are
// compared at a time, so long runs of other bytes cost about what memchr
// costs.
[[nodiscard]] std::size_t find_any(std::string_view text, std::size_t pos, char a, char b, char c);

// The offset just past the '>' that ends the tag begun at `from`: the first
// '>' outside quoted attribute values (a value is stepped over with one
// search for its closing quote); npos when the tag never ends.
[[nodiscard]] std::size_t xml_tag_end(std::string_view text, std::size_t from);

// Where text is written: between tags, or as an attribute value between
// double quotes.
enum class XmlPlace : unsigned char { Content, Attribute };

// Appends `text` escaped for `place`: '&', '<' and '>' as entities and a
// carriage return as a character reference everywhere (XML would read it as
// a line feed); in an attribute also '"' as an entity, and tab and line feed
// as references (XML would turn them into spaces). Stops at the first byte
// XML cannot carry (xml_forbidden_at) and returns its offset in `text`; npos
// when all of it was written.
inline std::size_t append_xml_escaped(std::string& out, std::string_view text, XmlPlace place) {
  const bool attribute = place == XmlPlace::Attribute;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '&': out.append("&amp;"); break;
      case '<': out.append("&lt;"); break;
      case '>': out.append("&gt;"); break;
      case '\r': out.append("&#13;"); break;
      case '"': out.append(attribute ? "&quot;" : "\""); break;
      case '\t': out.append(attribute ? "&#9;" : "\t"); break;
      case '\n': out.append(attribute ? "&#10;" : "\n"); break;
      default:
        if (xml_forbidden_at(text, i)) return i;
        out.push_back(c);
    }
  }
  return std::string_view::npos;
}

}  // namespace trelvanic_owl
