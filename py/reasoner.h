// The Python class `Reasoner`: a working ontology with reasoning settings,
// made from a file (`Reasoner(path=...)`, `Reasoner.load_in`) or linked to
// a shared `Ontology` (`Reasoner(ontology=...)`), with the one core
// reasoner its calls run on. Objects are bound to
// their creating thread; methods take an exclusive borrow, the properties a
// shared one.
#pragma once

#include <Python.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "binding/error.h"
#include "binding/native.h"
#include "core/reasoner.h"
#include "core/taxonomy.h"
#include "facade/answers.h"
#include "facade/shared.h"
#include "py/progress.h"

namespace _trelvanic::reasoner {

struct PyReasoner {
  static constexpr const char* kTypeName = "_trelvanic::reasoner::PyReasoner";
  static constexpr const char* kPythonName = "Reasoner";
  // The one core reasoner of this object: the working ontology, the
  // settings, and the engine state kept between calls (the session of an
  // incremental or materialising engine, the cached classification). Every
  // call runs on it in place; a run that does not finish leaves it as it
  // was (reasoner_sync.h: `run_on_core`).
  trelvanic_core::Reasoner reasoner;
  // The taxonomy of the last classification that gave one.
  std::optional<trelvanic_core::Taxonomy> taxonomy;
  // The shared ontology and the revision last in step with it; empty for
  // a reasoner made from a file.
  trelvanic_facade::SharedLink link;
  // What classifications and questions keep for the ontology they were
  // asked on.
  trelvanic_facade::EntailmentAnswers answers;
  // The `progress` callable's reporter (py/progress.h); null without one.
  std::shared_ptr<ProgressCallback> progress;
  // The file or files it was loaded from, as given (", " between several);
  // empty for one linked to an `Ontology`.
  std::string source;
};

using NativeReasoner = trelvanic_binding::Native<PyReasoner>;

inline constexpr const char* kUnsandboxedWarning =
    "Reasoner(path=...): unsandboxed path load; use load_in() or pass trusted=True for trusted "
    "local files";

// The core reasoner of a new `Reasoner`: `budget_secs` must not be 0, the
// profile name must be known (`convert::parse_profile`); parallelism 1,
// tracing off.
[[nodiscard]] trelvanic_binding::Result<trelvanic_core::Reasoner> build_reasoner(
    trelvanic_core::Ontology ontology, const std::optional<std::string>& profile, bool incremental,
    std::optional<double> budget_secs);

// Creates the class once per process (borrowed reference).
[[nodiscard]] trelvanic_binding::Result<PyObject*> reasoner_class();

}  // namespace _trelvanic::reasoner
