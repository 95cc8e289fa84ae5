// Character classes of XML text that every XML reader and text pass shares.
#pragma once

namespace trelvanic_owl {

// The XML white space characters (production S of XML 1.0).
[[nodiscard]] constexpr bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace trelvanic_owl
