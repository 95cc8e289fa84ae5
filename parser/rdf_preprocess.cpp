#include "parser/rdf_preprocess.h"

#include "parser/rdfxml_passes/scan.h"
#include "parser/rdfxml_passes/walk.h"

namespace trelvanic_parser {

namespace rdfxml {

std::optional<Edit> root_tag_edit(std::string_view text) {
  const auto root = find_rdf_root_tag(text);
  if (!root) return std::nullopt;
  const std::string_view tag = text.substr(root->begin, root->end - root->begin);
  if (tag.find_first_of("\r\n") == std::string_view::npos) return std::nullopt;
  // Runs of white space between attributes become one blank; quoted values
  // are kept as written.
  std::string flat;
  flat.reserve(tag.size());
  char quote = 0;
  for (size_t i = 0; i < tag.size(); ++i) {
    const char c = tag[i];
    if (quote == 0 && is_xml_space(c)) {
      if (!is_xml_space(tag[i - 1])) flat.push_back(' ');
      continue;
    }
    if (quote != 0 && c == quote) {
      quote = 0;
    } else if (quote == 0 && (c == '"' || c == '\'')) {
      quote = c;
    }
    flat.push_back(c);
  }
  return Edit{.begin = root->begin, .end = root->end, .with = std::move(flat)};
}

}  // namespace rdfxml

std::string normalize_multiline_rdf_root_tag(std::string text) {
  auto edit = rdfxml::root_tag_edit(text);
  if (!edit) return text;
  text.replace(edit->begin, edit->end - edit->begin, edit->with);
  return text;
}

}  // namespace trelvanic_parser
