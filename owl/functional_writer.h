// OWL model: writer of the OWL 2 functional-style syntax.
//
// `write_component` renders one component in a canonical form: full IRIs in
// angle brackets, entities bare except inside `Declaration`, literals as
// "text", "text"@tag or "text"^^<datatype>, anonymous individuals as _:label,
// annotations first. `write_functional` renders a whole ontology document
// that `read_functional` reads back to the same component set: prefixes by
// name, then the components in document order or, with
// `ComponentOrder::Sorted`, imports, ontology annotations, declarations and
// the other components, each group sorted by its text, so that one
// component set always gives one document. With `IriForm::Prefixed` the
// IRIs the declared prefixes cover are written as prefixed names
// (prefixed_names.h) in the body. The walk uses
// an explicit stack, so deep expressions cost no recursion.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "owl/model.h"
#include "owl/prefixed_names.h"
#include "owl/text_pieces.h"

namespace trelvanic_owl {

[[nodiscard]] std::string write_component(const Ontology& ontology, Component component);
// The texts `write_component` gives of each of `components`, appended to
// `body` one after another: the i-th ends at `ends[i]` (appended to `ends`).
void write_components(const Ontology& ontology, std::span<const Component> components, std::string& body,
                      std::vector<size_t>& ends);
[[nodiscard]] std::string write_functional(const Ontology& ontology,
                                           ComponentOrder order = ComponentOrder::Document,
                                           IriForm form = IriForm::Full);
// The same document handed to `sink` a piece at a time (text_pieces.h); the
// components' texts are held, the document is not. False when the sink
// stopped the writing.
[[nodiscard]] bool write_functional_to(const Ontology& ontology, ComponentOrder order, IriForm form, TextSink sink);

}  // namespace trelvanic_owl
