/*
 * Defines the Python `Taxonomy` type over a copied class hierarchy. Each query method takes a
 * class IRI, maps it to its node, raising KeyError when the IRI is absent, and lists the member
 * IRIs of the related nodes. Parents and children are sorted by IRI, while ancestors and
 * descendants keep the hierarchy's node order. Equivalents and the unsatisfiable classes leave out
 * the class asked about and owl:Nothing respectively. Iteration, len() and `in` are type slots
 * over the hierarchy's class list, and the type itself is created when the first object is
 * wrapped.
 */
#include "py/taxonomy.h"

#include <span>
#include <string>
#include <vector>

#include "binding/pycall.h"
#include "core/vocabulary.h"
#include "py/common.h"

namespace _trelvanic::taxonomy {

using trelvanic_binding::Access;
using trelvanic_binding::Args;
using trelvanic_binding::Error;
using trelvanic_binding::Ref;
using trelvanic_binding::Result;
using trelvanic_binding::Signature;
using trelvanic_facade::ClassHierarchy;

namespace {

constexpr Signature kOfClass{"class", {{"cls", true}}};

// Error::lazy takes the exception type as a function, as the module's own exceptions are passed;
// this one gives KeyError.
PyObject* key_error_type() { return PyExc_KeyError; }

// The node of the class named by argument 0, or KeyError naming it.
Result<uint32_t> node_argument(const ClassHierarchy& h, const Args& args) {
  auto iri = args.str(0);
  if (!iri) return std::unexpected(std::move(iri.error()));
  if (auto node = h.node_of(*iri)) return *node;
  return std::unexpected(Error::lazy(key_error_type, "no class <" + *iri + "> in this taxonomy"));
}

// A list of the IRIs of `nodes`' members, in node order, `leave_out` not
// listed.
Result<Ref> members_list(const ClassHierarchy& h, std::span<const uint32_t> nodes, std::string_view leave_out = {}) {
  auto list = trelvanic_binding::checked(PyList_New(0));
  if (!list) return list;
  for (uint32_t n : nodes) {
    // A node can hold several equivalent classes, and each of its members is listed.
    for (const std::string& iri : h.members(n)) {
      if (iri == leave_out) continue;
      auto item = trelvanic_binding::to_py_str(iri);
      if (!item) return item;
      if (PyList_Append(list->get(), item->get()) < 0) return std::unexpected(Error::fetch());
    }
  }
  return list;
}

// `members_list` in IRI order.
Result<Ref> sorted_members(const ClassHierarchy& h, std::span<const uint32_t> nodes) {
  auto list = members_list(h, nodes);
  // Sorting happens only when the list was built; otherwise the build error passes through
  // unchanged.
  if (list && PyList_Sort(list->get()) < 0) return std::unexpected(Error::fetch());
  return list;
}

// `answer(node)` for the node of the class named by argument 0.
template <class Answer>
Result<Ref> of_class(const ClassHierarchy& h, const Args& args, Answer answer) {
  auto node = node_argument(h, args);
  if (!node) return std::unexpected(std::move(node.error()));
  return answer(*node);
}

Result<Ref> parents(const PyTaxonomy& self, PyObject*, const Args& args) {
  const ClassHierarchy& h = self.hierarchy;
  return of_class(h, args, [&](uint32_t n) { return sorted_members(h, h.parents(n)); });
}

Result<Ref> children(const PyTaxonomy& self, PyObject*, const Args& args) {
  const ClassHierarchy& h = self.hierarchy;
  return of_class(h, args, [&](uint32_t n) { return sorted_members(h, h.children(n)); });
}

Result<Ref> ancestors(const PyTaxonomy& self, PyObject*, const Args& args) {
  const ClassHierarchy& h = self.hierarchy;
  // Ancestors and descendants keep the order the hierarchy gives them and are not sorted.
  return of_class(h, args, [&](uint32_t n) { return members_list(h, h.ancestors(n)); });
}

Result<Ref> descendants(const PyTaxonomy& self, PyObject*, const Args& args) {
  const ClassHierarchy& h = self.hierarchy;
  return of_class(h, args, [&](uint32_t n) { return members_list(h, h.descendants(n)); });
}

Result<Ref> equivalents(const PyTaxonomy& self, PyObject*, const Args& args) {
  const ClassHierarchy& h = self.hierarchy;
  return of_class(h, args, [&](uint32_t n) -> Result<Ref> {
    // The argument is read again so that the class asked about, which shares its node with its
    // equivalents, can be left out by IRI.
    auto iri = args.str(0);
    if (!iri) return std::unexpected(std::move(iri.error()));
    const uint32_t one[] = {n};
    return members_list(h, one, *iri);
  });
}

Result<Ref> unsatisfiable(const PyTaxonomy& self, PyObject*) {
  // The owl:Nothing node holds every unsatisfiable class; owl:Nothing itself is left out so only
  // the others are listed.
  const uint32_t nothing[] = {ClassHierarchy::kNothing};
  return members_list(self.hierarchy, nothing, trelvanic_core::kOwlNothing);
}

Result<Ref> classes_list(const ClassHierarchy& h) {
  const auto& classes = h.classes();
  // The list is sized up front and each slot is filled by PyList_SetItem, which steals the item's
  // reference.
  auto list = trelvanic_binding::checked(PyList_New(static_cast<Py_ssize_t>(classes.size())));
  if (!list) return list;
  for (size_t i = 0; i < classes.size(); ++i) {
    auto item = trelvanic_binding::to_py_str(classes[i]);
    if (!item) return item;
    PyList_SetItem(list->get(), static_cast<Py_ssize_t>(i), item->release());
  }
  return list;
}

// Iteration runs over a fresh list of every class IRI; if the object cannot be borrowed, the error
// is raised and NULL is returned.
PyObject* iterate(PyObject* self) {
  auto guard = NativeTaxonomy::borrow(self);
  if (!guard) return trelvanic_binding::raise(std::move(guard.error()));
  auto list = classes_list((*guard)->hierarchy);
  if (!list) return trelvanic_binding::raise(std::move(list.error()));
  return PyObject_GetIter(list->get());
}

// Following the length-slot convention, -1 is returned with an exception set when the object
// cannot be borrowed.
Py_ssize_t length(PyObject* self) {
  auto guard = NativeTaxonomy::borrow(self);
  if (!guard) {
    (void)trelvanic_binding::raise(std::move(guard.error()));
    return -1;
  }
  return static_cast<Py_ssize_t>((*guard)->hierarchy.classes().size());
}

int contains(PyObject* self, PyObject* item) {
  // A non-string is simply not contained: `in` gives False instead of raising TypeError.
  if (!PyUnicode_Check(item)) return 0;
  auto text = trelvanic_binding::from_py_str(item);
  if (!text) {
    (void)trelvanic_binding::raise(std::move(text.error()));
    return -1;
  }
  auto guard = NativeTaxonomy::borrow(self);
  if (!guard) {
    (void)trelvanic_binding::raise(std::move(guard.error()));
    return -1;
  }
  return (*guard)->hierarchy.node_of(*text).has_value() ? 1 : 0;
}

using namespace trelvanic_binding;

// Each query method takes the one `cls` argument through kOfClass and reads the object with shared
// access.
PyMethodDef kMethods[] = {
    method_def("parents", method<PyTaxonomy, kOfClass, parents, Access::Shared>,
               "parents($self, cls)\n--\n\n"
               "The classes directly above the class `cls` (an IRI): every member of each node just above "
               "its own, owl:Thing for a class with no other. Raises KeyError for a class the taxonomy "
               "does not hold."),
    method_def("children", method<PyTaxonomy, kOfClass, children, Access::Shared>,
               "children($self, cls)\n--\n\n"
               "The classes directly below `cls`, unsatisfiable ones left out (they are equivalent to "
               "owl:Nothing: `unsatisfiable`)."),
    method_def("ancestors", method<PyTaxonomy, kOfClass, ancestors, Access::Shared>,
               "ancestors($self, cls)\n--\n\n"
               "Every class above `cls`, nearest first, owl:Thing last; its equivalents left out."),
    method_def("descendants", method<PyTaxonomy, kOfClass, descendants, Access::Shared>,
               "descendants($self, cls)\n--\n\n"
               "Every satisfiable class below `cls`, nearest first; its equivalents left out."),
    method_def("equivalents", method<PyTaxonomy, kOfClass, equivalents, Access::Shared>,
               "equivalents($self, cls)\n--\n\n"
               "The classes equivalent to `cls`, `cls` left out (owl:Nothing and the other unsatisfiable "
               "classes for an unsatisfiable one)."),
    kMethodEnd,
};

PyGetSetDef kProperties[] = {
    getter_def("unsatisfiable", property_getter<PyTaxonomy, unsatisfiable>,
               "The unsatisfiable classes (equivalent to owl:Nothing), by IRI."),
    kGetSetEnd,
};

}  // namespace

// The type must exist before its first object, so it is created, or found, before wrapping.
Result<Ref> wrap_taxonomy(trelvanic_facade::ClassHierarchy hierarchy) {
  // The class is made at its first object: it is no name of the module.
  if (auto made = taxonomy_class(); !made) return std::unexpected(std::move(made.error()));
  return NativeTaxonomy::create(PyTaxonomy{std::move(hierarchy)});
}

// No constructor is given, so Python code cannot build a Taxonomy itself, and the iteration,
// length and membership slots are set on the spec before the type is made.
Result<PyObject*> taxonomy_class() {
  ClassSpec spec = class_spec<PyTaxonomy>(
      "A classification's class hierarchy (`Reasoner.hierarchy()`): iterating gives every class IRI, "
      "owl:Thing and owl:Nothing among them.",
      no_constructor<PyTaxonomy>, kMethods, kProperties);
  spec.iter = iterate;
  spec.length = length;
  spec.contains = contains;
  return native_class<PyTaxonomy>(spec);
}

}  // namespace _trelvanic::taxonomy
