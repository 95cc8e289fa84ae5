// Python binding: the module's four exception classes, and the KeyError
// an unknown IRI raises (not one of the module's names).
//
// Each class is created once per process on first use, by CPython's
// exception factory, as "_trelvanic.<Name>" with base Exception and no
// docstring. The getters return it as a borrowed reference (null with a
// Python error set if it cannot be created) and have the shape of
// `trelvanic_binding::ExceptionType`, so lazy errors can name them:
// `Error::lazy(parse_error, text)`.
#pragma once

#include <Python.h>

#include <string_view>

#include "binding/error.h"
#include "core/env.h"
#include "core/error.h"
#include "core/ontology.h"
#include "explain/error.h"
#include "facade/edits.h"
#include "facade/error.h"
#include "facade/query.h"
#include "facade/shared.h"
#include "parser/error.h"

namespace _trelvanic::exceptions {

PyObject* parse_error();
PyObject* resource_limit_error();
PyObject* incomplete_reasoning_error();
PyObject* ontology_conflict_error();
// A KeyError whose str() is its message and whose `iri` is the IRI that
// names nothing in the ontology asked; named "_trelvanic.UnknownIriError"
// but not added to the module, whose names are the four classes above and
// the three classes of objects: callers catch it as KeyError.
PyObject* unknown_iri_error();
// The class of every engine and facade error that none of the above names
// (an axiom the core refuses, a usage error of `is_entailed`, a route that
// cannot answer): an Exception subclass named "_trelvanic.ReasoningError",
// not added to the module either; callers catch it as Exception.
PyObject* reasoning_error();

// The one place that maps the errors of the libraries to Python exception
// classes. The message is the error's display text, except for two DL
// cases of the facade error: a tableau stopped by a limit raises
// ResourceLimitError with the expansion count alone, an incomplete DL
// answer (a search stopped on a construct it does not decide, such as a
// non-simple property where OWL 2 DL asks for a simple one or an irregular
// property hierarchy) IncompleteReasoningError with the reason text alone.
// Every ResourceLimitError carries the limit's details (`limit_details`).
// The results are lazy errors, so the mappers may run without the
// interpreter lock.
//
//   core error            Parse, Serialization -> ParseError;
//                         ResourceLimitExceeded -> ResourceLimitError with
//                         the setting and value it carries;
//                         ConsistencyIncomplete -> IncompleteReasoningError;
//                         every other kind -> ReasoningError
//   facade error          Core through the core mapping; DL cases above;
//                         everything else -> ReasoningError
//   loader error          UnsupportedFormat, Parse, Io -> ParseError;
//                         a wrapped core error through the core mapping
//   shared-ontology sync  a conflict -> OntologyConflictError; a poisoned
//                         lock or a missing revision -> RuntimeError
//   edit error            a core error through the core mapping; a message
//                         -> RuntimeError (with the note below for an IRI
//                         that names nothing)
//   query error           the engine's through the facade mapping; a
//                         message -> RuntimeError (with the note)
[[nodiscard]] trelvanic_binding::Error map_core_py_err(const trelvanic_core::Error& error);
[[nodiscard]] trelvanic_binding::Error map_facade_py_err(const trelvanic_facade::Error& error);
// As `map_facade_py_err`, for the calls that look IRIs up (is_entailed,
// justify, explain(sub=, sup=)): an IRI that names nothing in `ontology`
// raises UnknownIriError (a KeyError, `iri` set) with the facade's message
// and a note naming it and the entities whose IRIs differ from it only by
// the namespace or by case (`with_unknown_iri_note`).
[[nodiscard]] trelvanic_binding::Error map_facade_py_err_keyed(const trelvanic_facade::Error& error,
                                                               const trelvanic_core::Ontology& ontology);
[[nodiscard]] trelvanic_binding::Error with_unknown_iri_note(trelvanic_binding::Error error,
                                                             const trelvanic_core::Ontology& ontology,
                                                             std::string_view iri);
[[nodiscard]] trelvanic_binding::Error map_parser_py_err(const trelvanic_parser::Error& error);
[[nodiscard]] trelvanic_binding::Error map_explain_py_err(const trelvanic_explain::Error& error);
[[nodiscard]] trelvanic_binding::Error map_sync_py_err(const trelvanic_facade::SyncError& error);
// `ontology`: the working ontology the edit or query was made on, for the note.
[[nodiscard]] trelvanic_binding::Error map_edit_py_err(const trelvanic_facade::EditError& error,
                                                       const trelvanic_core::Ontology& ontology);
[[nodiscard]] trelvanic_binding::Error map_query_py_err(const trelvanic_facade::QueryError& error,
                                                        const trelvanic_core::Ontology& ontology);

// A limit's error with its details: the attributes `reason`, `limit` (the
// keyword argument that sets it, else the variable), `value` (in force)
// and `setting` (the environment variable), and a note naming the
// argument that raises it. Every mapped error of ResourceLimitError and
// IncompleteReasoningError carries `reason` where one is known, and a note.
[[nodiscard]] trelvanic_binding::Error limit_details(trelvanic_binding::Error error, trelvanic_core::Setting setting,
                                                     uint64_t value, std::string reason = {});

// Adds ParseError, ResourceLimitError, IncompleteReasoningError and
// OntologyConflictError to the module, in that order.
[[nodiscard]] trelvanic_binding::Result<void> register_exceptions(PyObject* module);

}  // namespace _trelvanic::exceptions
