// Python binding: the class `Reasoner`, a front end to one facade session
// (facade/session.h), made from a file (`Reasoner(path=...)`,
// `Reasoner.load_in`) or linked to a shared `Ontology`
// (`Reasoner(ontology=...)`). Its methods convert arguments and results and
// map errors; the session keeps the state and orders the steps. Objects are
// bound to their creating thread; methods take an exclusive borrow, the
// properties a shared one.
#pragma once

#include <Python.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "binding/error.h"
#include "binding/native.h"
#include "core/reasoner.h"
#include "facade/session.h"
#include "py/progress.h"

namespace _trelvanic::reasoner {

struct PyReasoner {
  static constexpr const char* kTypeName = "_trelvanic::reasoner::PyReasoner";
  static constexpr const char* kPythonName = "Reasoner";
  // Everything the object keeps between calls (facade/session.h): the core
  // reasoner with the working ontology and its settings, the shared
  // ontology's link, the kept answers and the last taxonomy. Every call
  // runs on it; a run that does not finish leaves it as it was.
  trelvanic_facade::Session session;
  // The `progress` callable's reporter (py/progress.h); null without one.
  std::shared_ptr<ProgressCallback> progress;
};

using NativeReasoner = trelvanic_binding::Native<PyReasoner>;

inline constexpr const char* kUnsandboxedWarning =
    "Reasoner(path=...): unsandboxed path load; use load_in() or pass trusted=True for trusted "
    "local files";

// Creates the class once per process (borrowed reference).
[[nodiscard]] trelvanic_binding::Result<PyObject*> reasoner_class();

}  // namespace _trelvanic::reasoner
