// OWL model: putting many texts in the order of their bytes, for the
// writers that sort components and terms by their text.
//
//   std::vector<uint32_t> order = text_order(texts);   // texts: span of string_view
//   for (uint32_t i : order) write(texts[i]);           // as std::stable_sort by text
//
// The order is the one `std::string_view`'s `<` gives (bytes as unsigned),
// equal texts in the order they were given. The texts are compared eight
// bytes at a time as numbers in a flat vector of keys, one level of eight
// bytes after another, each level sorting only the runs the level before
// left equal: no comparison reads a text from where it lies, so a million
// texts spread over tens of megabytes cost what sorting their keys costs,
// not a cache miss a comparison.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace trelvanic_owl {

// The indexes of `texts` in their order (above).
[[nodiscard]] std::vector<uint32_t> text_order(std::span<const std::string_view> texts);

// Sorts `order`, a list of indexes into `texts`, into the order of their
// texts, equal texts keeping the order they had.
void sort_by_text(std::span<const std::string_view> texts, std::span<uint32_t> order);

}  // namespace trelvanic_owl
