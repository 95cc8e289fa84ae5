// Python binding: the class `Taxonomy`, a classification's hierarchy to
// walk (facade/class_hierarchy.h), made by `Reasoner.hierarchy()`:
//
//   t = reasoner.hierarchy()
//   t.parents(c), t.children(c)          # direct, each a sorted list of IRIs
//   t.ancestors(c), t.descendants(c)     # all, nearest first
//   t.equivalents(c)                     # the classes equivalent to c, c left out
//   t.unsatisfiable                      # the classes equivalent to owl:Nothing
//   for c in t: ...; len(t); c in t      # every class, by IRI
//
// Objects hold their own copy of the hierarchy: later edits or
// classifications of the reasoner do not change them.
#pragma once

#include <Python.h>

#include "binding/error.h"
#include "binding/native.h"
#include "binding/ref.h"
#include "facade/class_hierarchy.h"

namespace _trelvanic::taxonomy {

struct PyTaxonomy {
  static constexpr const char* kTypeName = "_trelvanic::taxonomy::PyTaxonomy";
  static constexpr const char* kPythonName = "Taxonomy";
  trelvanic_facade::ClassHierarchy hierarchy;
};

using NativeTaxonomy = trelvanic_binding::Native<PyTaxonomy>;

[[nodiscard]] trelvanic_binding::Result<trelvanic_binding::Ref> wrap_taxonomy(trelvanic_facade::ClassHierarchy hierarchy);

// Creates the class once per process (borrowed reference); it is not a
// name of the module.
[[nodiscard]] trelvanic_binding::Result<PyObject*> taxonomy_class();

}  // namespace _trelvanic::taxonomy
