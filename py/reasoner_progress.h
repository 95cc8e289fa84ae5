// Python binding: the `progress` argument of `Reasoner` and
// `Reasoner.load_in`.
#pragma once

#include <cstddef>
#include <memory>

#include "binding/args.h"
#include "binding/error.h"
#include "py/progress.h"

namespace _trelvanic::reasoner {

// The reporter of argument `i`: null when it is absent or None; a TypeError
// naming the argument when it is not callable.
[[nodiscard]] trelvanic_binding::Result<std::shared_ptr<ProgressCallback>> progress_argument(
    const trelvanic_binding::Args& args, std::size_t i);

}  // namespace _trelvanic::reasoner
