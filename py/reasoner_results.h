// Python binding: result dictionaries of `Reasoner` calls beyond the
// engines' own reports.
//
//   auto dict = with_route_taxonomy(convert::rl_classify_dict(working, report), working, decided);
#pragma once

#include "binding/args.h"
#include "binding/error.h"
#include "binding/ref.h"
#include "core/ontology.h"
#include "facade/route_taxonomy.h"
#include "py/reasoner.h"

namespace _trelvanic::reasoner {

// A materialisation report (RL or RDFS route) with the taxonomy keys where
// the route decided the taxonomy (`decided`, facade/route_taxonomy.h:
// "subsumption_count", "subsumptions", "equivalences", "unsatisfiable"),
// "consistent" where the run proved it, and "taxonomy_complete".
[[nodiscard]] trelvanic_binding::Result<trelvanic_binding::Ref> with_route_taxonomy(
    trelvanic_binding::Result<trelvanic_binding::Ref> report, const trelvanic_core::Ontology& working,
    const trelvanic_facade::MaterialisationTaxonomy& decided);

// `Reasoner.inferred_ontology(*, include=("SubClass", "EquivalentClass"),
// only_new=True, annotate_inferred=False, closure=False)`, made by the
// session (facade/session.h: classify() first, or what it kept); a
// classification's failure is raised as classify() raises it. A name not
// among facade/inferred_ontology.h's raises ValueError; a taxonomy part on
// a route that left the taxonomy undecided raises IncompleteReasoningError,
// as the other routes' classify() does, unless `closure` reads it from a
// materialisation (what the rules drew); a part the route does not give
// raises RuntimeError.
[[nodiscard]] trelvanic_binding::Result<trelvanic_binding::Ref> inferred_ontology(PyReasoner& self, PyObject*,
                                                                                  const trelvanic_binding::Args& args);

// `Reasoner.serialize_inferred(format, *, include=..., only_new=True,
// annotate_inferred=False, closure=False)` and `Reasoner.save_inferred(path,
// format=None, *, ...)`: the inferred ontology of those keywords as
// `inferred_ontology` gives it, written as `Ontology.serialize` and
// `Ontology.save` write it; from a data load's store where the session
// gives it so (facade/session.h: `inferred_for_writer`). The writer runs
// with the interpreter lock released.
[[nodiscard]] trelvanic_binding::Result<trelvanic_binding::Ref> serialize_inferred(PyReasoner& self, PyObject*,
                                                                                   const trelvanic_binding::Args& args);
[[nodiscard]] trelvanic_binding::Result<trelvanic_binding::Ref> save_inferred(PyReasoner& self, PyObject*,
                                                                              const trelvanic_binding::Args& args);

}  // namespace _trelvanic::reasoner
