// Python binding: the bodies of `Reasoner.add_axiom_json`,
// `Reasoner.add_subclass_of` and `Reasoner.remove_subclass_of`, called from
// the class's method table: each converts its arguments and hands the edit
// to the object's session (facade/session.h, which pulls, edits a draft,
// commits it only on success and pushes; the forms and messages are
// facade/edits.h's).
//
// `add_axiom_json` takes any Python object that `json.dumps` writes as one
// of the single-axiom objects of facade/edits.h; texts over 16 MiB raise
// ParseError. An edit's message raises RuntimeError, with a note for an
// IRI that names nothing; a core error its own exception.
#pragma once

#include <Python.h>

#include "binding/args.h"
#include "binding/error.h"
#include "binding/ref.h"
#include "py/reasoner.h"

namespace _trelvanic::reasoner {

[[nodiscard]] trelvanic_binding::Result<trelvanic_binding::Ref> add_axiom_json(PyReasoner& self, PyObject*,
                                                                               const trelvanic_binding::Args& args);
[[nodiscard]] trelvanic_binding::Result<trelvanic_binding::Ref> add_subclass_of(
    PyReasoner& self, PyObject*, const trelvanic_binding::Args& args);
[[nodiscard]] trelvanic_binding::Result<trelvanic_binding::Ref> remove_subclass_of(
    PyReasoner& self, PyObject*, const trelvanic_binding::Args& args);

}  // namespace _trelvanic::reasoner
