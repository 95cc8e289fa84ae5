// Python binding: the body of `Reasoner.profile_report`, called from the
// class's method table: the detected OWL 2 profile of the working ontology
// and, for each of EL, QL and RL, what keeps the ontology out of it
// (facade/profile_report.h), as
//   {"profile": "EL" | "QL" | "RL" | "DL",
//    "constructs": [name, ...],
//    "outside": {"EL": [{"construct": name, "axiom": text or None}, ...],
//                "QL": [...], "RL": [...]}}
// An empty list: the ontology is in that profile.
//
// Also the properties `route` (the engine that answers for the reasoner's
// profile on the working ontology: "El", "Rdfs", "Rl", "Dl", "Swrl" or
// "Hybrid", as the explanation's refusal names it) and `profile` (the
// detected profile, as the report's "profile"), and the object's repr:
//   <Reasoner file='a.ofn' route='El' profile='EL' axioms=12 entities=9>
// with "<memory>" for a reasoner made from an `Ontology`.
#pragma once

#include <Python.h>

#include "binding/error.h"
#include "binding/ref.h"
#include "py/reasoner.h"

namespace _trelvanic::reasoner {

[[nodiscard]] trelvanic_binding::Result<trelvanic_binding::Ref> profile_report(PyReasoner& self, PyObject*);
[[nodiscard]] trelvanic_binding::Result<trelvanic_binding::Ref> route_property(const PyReasoner& self, PyObject*);
[[nodiscard]] trelvanic_binding::Result<trelvanic_binding::Ref> profile_property(const PyReasoner& self, PyObject*);
// `tp_repr`; a reasoner busy in a call shows its class and file alone.
PyObject* reasoner_repr(PyObject* self);

}  // namespace _trelvanic::reasoner
