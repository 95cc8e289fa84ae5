// Python binding: the body of `Reasoner.justify`, called from the class's
// method table: the keyword groups of `is_entailed` and `k`, handed to the
// object's session (facade/session.h: `justify`, the facade's justification
// search run with the interpreter lock released).
//
// With k = 1 the result is one justification: a list of axioms, each
// {"functional": text, "json": dict or None} (the JSON axiom form that
// `add_axiom_json` reads, for axioms that have one). With k > 1 it is a
// list of up to k such lists, and with k=None a list of every one (an
// IncompleteReasoningError when the time limit stopped the search before
// the last). `on_found(set)` is called with each set as it is found, from
// the searching thread with the interpreter lock taken; an exception it
// raises ends the call with that exception. `time_limit` (seconds, else
// TRELVANIC_JUSTIFY_TIME_LIMIT_SECS) bounds the search. An entailment that
// does not hold raises ValueError "not entailed: {axiom}"; an undecided
// test raises the engine's IncompleteReasoningError or ResourceLimitError.
// `render` ("iris", "prefixes", "labels") and `syntax` ("functional",
// "manchester") add to each axiom its "text" for a person to read
// (explain/render.h); another value raises ValueError.
//
// `justify_inconsistency` is the body of the method of that name: the sets
// of axioms, assertions among them, that make the ontology inconsistent,
// with the same keywords; ValueError "not entailed: the ontology is
// consistent" for a consistent one.
//
// `explain_subsumption` is the body of `explain(sub=..., sup=...)`: the
// proof of that one subsumption (explain/explain.h: explain_subsumption),
// in the shape `explain()` gives the whole graph; the same ValueError when
// the subsumption does not hold, the route's and the lookups' errors as
// `is_entailed` and `explain()` raise them.
#pragma once

#include <Python.h>

#include <string>

#include "binding/args.h"
#include "binding/error.h"
#include "binding/ref.h"
#include "py/reasoner.h"

namespace _trelvanic::reasoner {

inline constexpr trelvanic_binding::Signature kJustify{"justify",
                                                       {{"sub"},
                                                        {"sup"},
                                                        {"individual", false, true},
                                                        {"class_", false, true},
                                                        {"subject", false, true},
                                                        {"property", false, true},
                                                        {"object", false, true},
                                                        {"k", false, true},
                                                        {"on_found", false, true},
                                                        {"time_limit", false, true},
                                                        {"render", false, true},
                                                        {"syntax", false, true}}};
inline constexpr trelvanic_binding::Signature kJustifyInconsistency{"justify_inconsistency",
                                                                    {{"k", false, true},
                                                                     {"on_found", false, true},
                                                                     {"time_limit", false, true},
                                                                     {"render", false, true},
                                                                     {"syntax", false, true}}};

[[nodiscard]] trelvanic_binding::Result<trelvanic_binding::Ref> justify(PyReasoner& self, PyObject*,
                                                                        const trelvanic_binding::Args& args);
[[nodiscard]] trelvanic_binding::Result<trelvanic_binding::Ref> justify_inconsistency(
    PyReasoner& self, PyObject*, const trelvanic_binding::Args& args);
[[nodiscard]] trelvanic_binding::Result<trelvanic_binding::Ref> explain_subsumption(PyReasoner& self,
                                                                                    const std::string& sub,
                                                                                    const std::string& sup);

}  // namespace _trelvanic::reasoner
