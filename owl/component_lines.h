// OWL model: parts of a written ontology document shared by the writers: the
// prefixes in order of their names, and the body: each component rendered
// once into one buffer, then handed on one per line in document order or,
// with `ComponentOrder::Sorted`, in order of (`document_group`, text).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "owl/kinds.h"
#include "owl/model.h"
#include "owl/text_order.h"
#include "owl/text_pieces.h"
#include "owl/write_progress.h"

namespace trelvanic_owl {

// The prefix declarations of the ontology by name (name, namespace IRI).
inline std::vector<std::pair<std::string_view, std::string_view>> sorted_prefixes(const Ontology& ontology) {
  std::vector<std::pair<std::string_view, std::string_view>> out;
  for (const auto& [name, iri] : ontology.prefixes()) out.emplace_back(ontology.text(name), ontology.iri(iri));
  std::sort(out.begin(), out.end());
  return out;
}

// `render(component, buffer)` appends the text of one component to
// `buffer` and returns false to stop (the writer's error); then no line is
// put and the answer is false. Once every component is rendered, `put(line)`
// is called for each line (without its line end) in order, and false from
// it stops there (the answer false). The ontology's id and document IRI are
// header items and are passed over. Each line put counts one component on
// the thread's progress (write_progress.h) once `put` took it: the count is
// what has been handed on, so a sink sees it stand between none and the
// total while the lines go.
template <class Render, class Put>
bool put_component_lines(const Ontology& ontology, ComponentOrder order, Render&& render, Put&& put) {
  struct Line {
    int group;
    size_t begin;
    size_t size;
  };
  std::string body;
  std::vector<Line> lines;
  lines.reserve(ontology.component_count());
  const auto is_header = [&](const Component& c) {
    const Kind kind = ontology.kind(c.node);
    return kind == Kind::OntologyId || kind == Kind::DocumentIri;
  };
  const auto components = ontology.components();
  WriteProgress progress(ontology.component_count() -
                         static_cast<size_t>(std::count_if(components.begin(), components.end(), is_header)));
  for (const Component& c : components) {
    if (is_header(c)) continue;
    const Kind kind = ontology.kind(c.node);
    const size_t begin = body.size();
    if (!render(c, body)) return false;
    lines.push_back(Line{document_group(kind), begin, body.size() - begin});
  }
  auto text = [&](const Line& l) { return std::string_view(body).substr(l.begin, l.size); };
  // The lines' order: as rendered, or by group (counted out, four groups)
  // and within each group by text (text_order.h), the texts compared by
  // keys and never where they lie.
  std::vector<uint32_t> at(lines.size());
  if (order == ComponentOrder::Sorted) {
    constexpr int kGroups = 4;
    std::array<size_t, kGroups + 1> begin{};
    for (const Line& l : lines) ++begin[l.group + 1];
    for (int g = 0; g < kGroups; ++g) begin[g + 1] += begin[g];
    std::array<size_t, kGroups> next{};
    std::copy(begin.begin(), begin.end() - 1, next.begin());
    for (size_t i = 0; i < lines.size(); ++i) at[next[lines[i].group]++] = static_cast<uint32_t>(i);
    std::vector<std::string_view> texts;
    texts.reserve(lines.size());
    for (const Line& l : lines) texts.push_back(text(l));
    for (int g = 0; g < kGroups; ++g) {
      sort_by_text(texts, std::span<uint32_t>(at).subspan(begin[g], begin[g + 1] - begin[g]));
    }
  } else {
    for (size_t i = 0; i < at.size(); ++i) at[i] = static_cast<uint32_t>(i);
  }
  for (const uint32_t i : at) {
    if (!put(text(lines[i]))) return false;
    progress.step();
  }
  progress.finish();
  return true;
}

// The lines handed on through `pieces` (text_pieces.h), each ended by a
// line end; false when rendering or the sink stopped.
template <class Render>
bool write_component_lines(const Ontology& ontology, ComponentOrder order, TextPieces& pieces, Render&& render) {
  return put_component_lines(ontology, order, render, [&](std::string_view line) {
    pieces.text().append(line);
    pieces.text().push_back('\n');
    return pieces.pass();
  });
}

}  // namespace trelvanic_owl
