// Explanations: axioms as a person reads them: each entity named by the
// ontology's prefixes or by its label instead of its full IRI, in OWL
// functional syntax or in a Manchester-like text.
//
//   const NameRenderer names = NameRenderer::of(ontology, NameStyle::Labels);
//   names.name("http://www.co-ode.org/ontologies/pizza/pizza.owl#American");   // Americana
//   names.render("SubClassOf(<http://x/A> <http://x/B>)", AxiomSyntax::Manchester);  // A SubClassOf B
//
// Names, by style:
//   Iris      <iri>, as the functional writer gives it
//   Prefixes  prefix:local by the longest namespace of the document's own
//             prefix declarations (and owl:, rdf:, rdfs:, xsd:) whose local
//             part reads as a name; <iri> where none does
//   Labels    the entity's rdfs:label (English first, then one without a
//             language, then the first), quoted 'so' when it is not one word;
//             the prefixed name where it has none
// `render` reads the functional text the writer gives (IRIs in angle
// brackets, literals in double quotes, prefixed names, parentheses) and
// writes it again: in functional syntax with each <iri> renamed, or in the
// Manchester-like text (A SubClassOf B, r some C, A and B, a Type C, ...)
// where the form has one, falling back to the functional form of that part.
// A text it cannot read (unbalanced parentheses) is given back renamed
// token by token. Depth is bounded by an explicit stack: deep expressions
// cannot overflow the C stack.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ontology.h"

namespace trelvanic_explain {

enum class NameStyle : unsigned char { Iris, Prefixes, Labels };
enum class AxiomSyntax : unsigned char { Functional, Manchester };

// "iris", "prefixes", "labels" and back (none for another text).
[[nodiscard]] std::optional<NameStyle> name_style_from(std::string_view text);
// "functional", "manchester" and back.
[[nodiscard]] std::optional<AxiomSyntax> axiom_syntax_from(std::string_view text);

class NameRenderer {
 public:
  // The names of `ontology`: its prefix declarations (parse metadata) and
  // its labels (annotation assertions), read as they are asked for.
  [[nodiscard]] static NameRenderer of(const trelvanic_core::Ontology& ontology, NameStyle style);
  // Names by prefixes alone, for a caller without an ontology.
  NameRenderer(NameStyle style, std::vector<std::pair<std::string, std::string>> prefixes,
               const trelvanic_core::Ontology* labels = nullptr);

  [[nodiscard]] std::string name(std::string_view iri) const;
  [[nodiscard]] std::string render(std::string_view functional, AxiomSyntax syntax) const;

 private:
  [[nodiscard]] std::string prefixed(std::string_view iri) const;
  [[nodiscard]] std::optional<std::string> label(std::string_view iri) const;

  NameStyle style_;
  std::vector<std::pair<std::string, std::string>> prefixes_;  // (name, namespace), longest namespace first
  const trelvanic_core::Ontology* ontology_ = nullptr;         // for labels
};

}  // namespace trelvanic_explain
