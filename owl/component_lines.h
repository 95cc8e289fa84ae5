// OWL model: parts of a written ontology document shared by the writers: the
// prefixes in order of their names, and the body: each component rendered
// once into one buffer, then appended one per line in document order or,
// with `ComponentOrder::Sorted`, in order of (`document_group`, text).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "owl/kinds.h"
#include "owl/model.h"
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
// `buffer` and returns false to stop (the writer's error); then nothing is
// appended to `out` and the answer is false. The ontology's id and document
// IRI are header items and are passed over. Each component rendered counts
// one on the thread's progress (write_progress.h).
template <class Render>
bool append_component_lines(const Ontology& ontology, ComponentOrder order, std::string& out, Render&& render) {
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
    progress.step();
    const Kind kind = ontology.kind(c.node);
    const size_t begin = body.size();
    if (!render(c, body)) return false;
    lines.push_back(Line{document_group(kind), begin, body.size() - begin});
  }
  progress.finish();
  auto text = [&](const Line& l) { return std::string_view(body).substr(l.begin, l.size); };
  if (order == ComponentOrder::Sorted) {
    std::sort(lines.begin(), lines.end(), [&](const Line& a, const Line& b) {
      if (a.group != b.group) return a.group < b.group;
      return text(a) < text(b);
    });
  }
  out.reserve(out.size() + body.size() + lines.size());
  for (const Line& l : lines) {
    out.append(text(l));
    out.push_back('\n');
  }
  return true;
}

}  // namespace trelvanic_owl
