/*
 * Python methods of Reasoner that edit the session's ontology: each one reads its arguments, hands
 * them to the session's matching edit and passes the outcome through `edited`. The subclass pair
 * share `two_strings` for their two IRIs, while `add_axiom_json` first turns its argument into
 * JSON text.
 */
#include "py/reasoner_edits.h"

#include <array>
#include <string>

#include "binding/pycall.h"
#include "py/load_args.h"
#include "py/reasoner_sync.h"

namespace _trelvanic::reasoner {

using trelvanic_binding::Args;
using trelvanic_binding::Ref;
using trelvanic_binding::Result;

namespace {

// Reads positions 0 and 1 as strings and stops at the first one that fails, so that error is the
// one returned.
Result<std::array<std::string, 2>> two_strings(const Args& args) {
  auto a = args.str(0);
  if (!a) return std::unexpected(std::move(a.error()));
  auto b = args.str(1);
  if (!b) return std::unexpected(std::move(b.error()));
  return std::array<std::string, 2>{std::move(*a), std::move(*b)};
}

// None, or the edit's failure as Python's.
Result<Ref> edited(PyReasoner& self, trelvanic_facade::SessionResult<void, trelvanic_facade::EditError> done) {
  // `SessionCall(self)` turns the session's EditError into the error raised in Python.
  if (!done) return std::unexpected(SessionCall(self).error(std::move(done.error())));
  return Ref::none();
}

}  // namespace

Result<Ref> add_axiom_json(PyReasoner& self, PyObject*, const Args& args) {
  // Serialisation runs before the limit is read, so a value that cannot be dumped fails before a
  // bad limit does.
  auto text = trelvanic_binding::json_dumps(args.get(0));
  if (!text) return std::unexpected(std::move(text.error()));
  auto max_bytes = read_limit(args, 1, "max_json_bytes");
  if (!max_bytes) return std::unexpected(std::move(max_bytes.error()));
  return edited(self, self.session.add_axiom_json(*text, *max_bytes));
}

Result<Ref> add_subclass_of(PyReasoner& self, PyObject*, const Args& args) {
  auto iris = two_strings(args);
  if (!iris) return std::unexpected(std::move(iris.error()));
  // The two IRIs go to the session in the caller's order, position 0 then position 1.
  return edited(self, self.session.add_subclass_of((*iris)[0], (*iris)[1]));
}

Result<Ref> remove_subclass_of(PyReasoner& self, PyObject*, const Args& args) {
  auto iris = two_strings(args);
  if (!iris) return std::unexpected(std::move(iris.error()));
  return edited(self, self.session.remove_subclass_of((*iris)[0], (*iris)[1]));
}

}  // namespace _trelvanic::reasoner
