// Axioms as a person reads them: names by prefixes and labels, and the
// Manchester-like text, from the functional text the writer gives.
#include "explain/render.h"

#include <gtest/gtest.h>

#include <string>

#include "core/annotation_store.h"
#include "core/ontology.h"

namespace trelvanic_explain {
inline namespace TRELVANIC_TEST_LOCAL {

// This is the namespace the "pizza" prefix maps to in every case. The label annotations are keyed
// on IRIs inside it.
constexpr const char* kPizza = "http://www.co-ode.org/ontologies/pizza/pizza.owl#";

// Both the functional input and the expected text are written in the short <p# and <e# forms and
// are expanded before comparison.
struct Case {
  const char* functional;
  NameStyle style;
  AxiomSyntax syntax;
  const char* expected;
};

// <p#X> stands for the pizza namespace, <e#X> for one without a prefix.
std::string expand(std::string text) {
  // Each short form is three characters, so replacing three characters at the match turns "<p#A>"
  // into "<", then kPizza, then "A>". Searching on from at+1 cannot match again inside the
  // inserted text, because it starts "<h".
  for (auto [short_form, full] : {std::pair{"<p#", std::string("<") + kPizza}, std::pair{"<e#", std::string("<http://e.org/x#")}}) {
    for (size_t at = text.find(short_form); at != std::string::npos; at = text.find(short_form, at + 1)) {
      text.replace(at, 3, full);
    }
  }
  return text;
}

TEST(NameRenderer, NamesAndWritesAxiomsAsAskedFor) {
  trelvanic_core::Ontology o;
  // American gets a Portuguese and an English label, and the expected "American" shows the English
  // one is chosen. IceCream's label has no language tag.
  for (auto [local, label, language] : {std::tuple{"American", "Americana", "pt"},
                                         std::tuple{"American", "American", "en"},
                                         std::tuple{"IceCream", "Ice cream", ""},
                                         std::tuple{"hasTopping", "has topping", "en"}}) {
    o.annotations_mut().add({.subject = std::string(kPizza) + local,
                             .property = "http://www.w3.org/2000/01/rdf-schema#label",
                             .value = label,
                             .value_kind = trelvanic_core::AnnotationValueKind::Literal,
                             .language = language});
  }
  // The Iris case must come back unchanged, which shows the renderer only rewrites names when
  // another style is asked for.
  const std::vector<Case> cases{
      {"SubClassOf(<p#American> <p#Pizza>)", NameStyle::Iris, AxiomSyntax::Functional,
       "SubClassOf(<p#American> <p#Pizza>)"},
      {"SubClassOf(<p#American> <p#Pizza>)", NameStyle::Prefixes, AxiomSyntax::Functional,
       "SubClassOf(pizza:American pizza:Pizza)"},
      // English first; a label of several words quoted; no label: prefixed.
      {"SubClassOf(<p#American> <p#Pizza>)", NameStyle::Labels, AxiomSyntax::Functional,
       "SubClassOf(American pizza:Pizza)"},
      {"SubClassOf(<p#IceCream> ObjectSomeValuesFrom(<p#hasTopping> <p#Pizza>))", NameStyle::Labels,
       AxiomSyntax::Manchester, "'Ice cream' SubClassOf 'has topping' some pizza:Pizza"},
      // A namespace without a prefix, and an owl: name.
      {"SubClassOf(<e#A> <http://www.w3.org/2002/07/owl#Nothing>)", NameStyle::Prefixes, AxiomSyntax::Manchester,
       "<http://e.org/x#A> SubClassOf owl:Nothing"},
      {"EquivalentClasses(<p#A> ObjectIntersectionOf(<p#B> ObjectUnionOf(<p#C> ObjectComplementOf(<p#D>))))",
       NameStyle::Prefixes, AxiomSyntax::Manchester, "pizza:A EquivalentTo pizza:B and (pizza:C or (not pizza:D))"},
      {"SubClassOf(<p#A> ObjectAllValuesFrom(<p#r> ObjectOneOf(<p#i> <p#j>)))", NameStyle::Prefixes,
       AxiomSyntax::Manchester, "pizza:A SubClassOf pizza:r only {pizza:i, pizza:j}"},
      {"SubClassOf(<p#A> ObjectMinCardinality(3 ObjectInverseOf(<p#r>) <p#B>))", NameStyle::Prefixes,
       AxiomSyntax::Manchester, "pizza:A SubClassOf inverse pizza:r min 3 pizza:B"},
      {"DisjointClasses(<p#A> <p#B> <p#C>)", NameStyle::Prefixes, AxiomSyntax::Manchester,
       "pizza:A DisjointWith pizza:B, pizza:C"},
      {"ClassAssertion(<p#A> <p#i>)", NameStyle::Prefixes, AxiomSyntax::Manchester, "pizza:i Type pizza:A"},
      {"ObjectPropertyAssertion(<p#r> <p#i> <p#j>)", NameStyle::Prefixes, AxiomSyntax::Manchester,
       "pizza:i pizza:r pizza:j"},
      {"SubObjectPropertyOf(ObjectPropertyChain(<p#r> <p#s>) <p#t>)", NameStyle::Prefixes, AxiomSyntax::Manchester,
       "pizza:r o pizza:s SubPropertyOf pizza:t"},
      {"FunctionalObjectProperty(<p#r>)", NameStyle::Prefixes, AxiomSyntax::Manchester, "pizza:r Functional"},
      {"DataPropertyAssertion(<p#d> <p#i> \"4\"^^<http://www.w3.org/2001/XMLSchema#integer>)", NameStyle::Prefixes,
       AxiomSyntax::Manchester, "pizza:i pizza:d \"4\"^^xsd:integer"},
      // A form without a Manchester text keeps its functional one, renamed.
      {"HasKey(<p#A> (<p#r>) ())", NameStyle::Prefixes, AxiomSyntax::Manchester, "HasKey(pizza:A (pizza:r) ())"},
      // Annotations of an axiom are left out of the text.
      {"SubClassOf(Annotation(<http://www.w3.org/2000/01/rdf-schema#comment> \"c\") <p#A> <p#B>)",
       NameStyle::Prefixes, AxiomSyntax::Manchester, "pizza:A SubClassOf pizza:B"},
      // Unbalanced: renamed where each IRI stands.
      {"SubClassOf(<p#A> <p#B>", NameStyle::Prefixes, AxiomSyntax::Manchester, "SubClassOf(pizza:A pizza:B"},
  };
  // A fresh renderer per case knows only the pizza prefix and reads labels from the ontology, so
  // the e.org namespace has no prefix and stays a full IRI.
  for (const Case& c : cases) {
    const NameRenderer names(c.style, {{"pizza", kPizza}}, &o);
    EXPECT_EQ(names.render(expand(c.functional), c.syntax), expand(c.expected)) << c.functional;
  }
}

TEST(NameRenderer, DeepExpressionsAreWrittenWithoutRunningOutOfStack) {
  std::string text = "SubClassOf(<http://e.org/A> ";
  constexpr int kDepth = 100'000;
  for (int i = 0; i < kDepth; ++i) text += "ObjectComplementOf(";
  text += "<http://e.org/B>";
  // The closing string has one parenthesis per complement plus one for SubClassOf, so the input is
  // balanced at 100,000 levels.
  text += std::string(kDepth, ')') + ")";
  // This renderer is given no ontology, so names come only from the "e" prefix.
  const NameRenderer names(NameStyle::Prefixes, {{"e", "http://e.org/"}});
  const std::string out = names.render(text, AxiomSyntax::Manchester);
  // Only the start is checked for nested "not (" forms. The innermost complement is expected to
  // stay in functional text, renamed, while the call still returns a result.
  EXPECT_TRUE(out.starts_with("e:A SubClassOf not (not ")) << out.substr(0, 80);
  EXPECT_NE(out.find("ObjectComplementOf(e:B)"), std::string::npos);
}

TEST(NameRenderer, StylesAndSyntaxesReadFromTheirNames) {
  EXPECT_EQ(name_style_from("labels"), NameStyle::Labels);
  EXPECT_EQ(name_style_from("prefixes"), NameStyle::Prefixes);
  EXPECT_EQ(name_style_from("iris"), NameStyle::Iris);
  // Names are matched exactly and case-sensitively, and an unknown or differently cased name gives
  // an empty result.
  EXPECT_FALSE(name_style_from("Labels"));
  EXPECT_EQ(axiom_syntax_from("manchester"), AxiomSyntax::Manchester);
  EXPECT_EQ(axiom_syntax_from("functional"), AxiomSyntax::Functional);
  EXPECT_FALSE(axiom_syntax_from("md"));
}

}  // namespace
}  // namespace trelvanic_explain
