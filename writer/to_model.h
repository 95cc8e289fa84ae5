// Writer: a core `Ontology` as an ontology of the OWL 2 structural model
// (owl/model.h): the step every writer shares, the reverse of the loader's
// mapping.
//
//   auto model = to_model(ontology, {.annotate_inferred = true});
//   if (model) std::string text = trelvanic_owl::write_functional(*model);
//
// What the model receives:
//   - the ontology IRI, version IRI and prefix declarations the load kept
//     (core/parse_meta.h);
//   - a declaration of every named entity (both kinds of a pun; a datatype
//     and the parts of an object property punned with a class or an
//     individual only where an axiom names them, as the loader keeps no
//     other), anonymous
//     individuals as `AnonymousIndividual` nodes under their label (one a
//     reader gave them in the loaded document is kept, so the written text
//     reads back to the same individuals);
//   - every axiom of the DL store, then every live axiom of the axiom
//     store, told and inferred, a told class assertion of a named class
//     among the DL store's axioms where the load read it (core/parse_meta.h:
//     the RDF writers keep the model's order); an axiom held by both stores
//     (a snapshot written before class assertions of named classes,
//     inverse functionality and irreflexivity were kept told alone may hold
//     those in both) becomes one component, and told axioms the loader
//     splits off a DL axiom's intersection superclass are left to that
//     axiom;
//   - the SWRL rules, with variables as IRIs whose last segment is the
//     variable's name;
//   - the annotation assertions and the ontology's own annotations
//     (core/annotation_store.h);
//   - with `added`, the axioms of the ontology it keeps (above) followed by
//     the added ones, as a copy of the ontology given them would be
//     written;
//   - with `annotate_inferred`, each inferred axiom annotated
//     `oboInOwl:is_inferred "true"^^xsd:boolean`.
//
// Literals held as "text@tag" of rdf:langString become language-tagged
// literals again. Deep expressions are walked with explicit stacks. Errors:
// a core `Core` error for a dangling entity id or a cyclic expression;
// `Unwritable` for a facet over a data range that is not a datatype.
#pragma once

#include <string_view>
#include <vector>

#include "core/axiom.h"
#include "core/ontology.h"
#include "owl/model.h"
#include "writer/error.h"

namespace trelvanic_writer {

// The annotation that marks an inferred axiom: the property OBO tools
// (the `is_inferred` tag of the OBO format, and the reasoning steps of the
// OBO tool chain that add inferred axioms) write and filter on, with a
// boolean value since it is a flag.
inline constexpr std::string_view kInferredAnnotationProperty =
    "http://www.geneontology.org/formats/oboInOwl#is_inferred";

// The namespace of the IRIs written for SWRL variables.
inline constexpr std::string_view kSwrlVariableNamespace = "urn:swrl:var#";

// Axioms written beside (or instead of) the ontology's own, as if they were
// added to a copy of it: what an inferred ontology adds to the ontology it
// is drawn from, written without that copy being made.
struct AddedAxioms {
  std::vector<trelvanic_core::Axiom> axioms;
  // The ontology's own axioms (told and inferred, of both stores) and its
  // rules are left out: the added ones alone.
  bool only_added = false;
  // The ontology's inferred axioms are left out (its told ones stay).
  bool without_inferred = true;
  // The added axioms are inferred (annotated with `annotate_inferred`);
  // otherwise told. One equal to a told axiom written is that axiom.
  bool inferred = false;
};

struct ModelOptions {
  bool annotate_inferred = false;
  // Null: the ontology as it is.
  const AddedAxioms* added = nullptr;
};

[[nodiscard]] Result<trelvanic_owl::Ontology> to_model(const trelvanic_core::Ontology& ontology,
                                                       const ModelOptions& options = {});

}  // namespace trelvanic_writer
