// Python binding: the bodies of `Reasoner.hierarchy()` (the classification's
// hierarchy as a `Taxonomy`, py/taxonomy.h) and `Reasoner.entity_names()`
// (the prefixes, entities and labels a front end prints names by:
// facade/entity_names.h) and `Reasoner.load_warnings()` (what the load
// noted, read without loading more), called from the class's method table.
#pragma once

#include <Python.h>

#include "binding/error.h"
#include "binding/ref.h"
#include "py/reasoner.h"

namespace _trelvanic::reasoner {

[[nodiscard]] trelvanic_binding::Result<trelvanic_binding::Ref> hierarchy(PyReasoner& self, PyObject*);
[[nodiscard]] trelvanic_binding::Result<trelvanic_binding::Ref> entity_names(PyReasoner& self, PyObject*);
[[nodiscard]] trelvanic_binding::Result<trelvanic_binding::Ref> load_warnings(PyReasoner& self, PyObject*);

// Each warning of the session's load, through Python's `logging` (the
// logger "trelvanic", level WARNING), so that a program or notebook that
// configured nothing still sees them on standard error.
[[nodiscard]] trelvanic_binding::Result<void> log_load_warnings(const trelvanic_facade::Session& session);

inline constexpr const char* kHierarchyDoc =
    "hierarchy($self)\n--\n\n"
    "The class hierarchy of the classification (classifying first if needed) as a `Taxonomy`: "
    "parents(c), children(c), ancestors(c), descendants(c) and equivalents(c) of a class IRI, the "
    "unsatisfiable classes, and iteration over every class. Raises what classify() raises, and "
    "IncompleteReasoningError where the route does not decide the taxonomy (classify() says "
    "taxonomy_complete: False).";

inline constexpr const char* kEntityNamesDoc =
    "entity_names($self)\n--\n\n"
    "What names are printed by: {\"prefixes\": [(name, namespace), ...] the document declared, "
    "\"entities\": [IRI, ...] every named entity, \"anonymous\": [(IRI, \"_:label\"), ...] the "
    "anonymous individuals, \"labels\": [(IRI, text, language or None), ...] every rdfs:label in "
    "the order read}. trelvanic.names.Names prints and reads names from it.";

inline constexpr const char* kLoadWarningsDoc =
    "load_warnings($self)\n--\n\n"
    "The warnings the load noted (unresolved imports, skipped or odd input), as `parse_meta[\"warnings\"]` "
    "lists them, read without loading the rest of a file whose data waits in the rule engine's store.";

}  // namespace _trelvanic::reasoner
