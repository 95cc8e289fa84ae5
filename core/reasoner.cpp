#include "core/reasoner.h"

#include <fmt/format.h>

namespace trelvanic_core {

Result<Reasoner> ReasonerBuilder::build(Ontology ontology) const {
  if (parallelism == 0 || parallelism > kMaxParallelism) {
    return std::unexpected(Error::message_text(
        fmt::format("parallelism must be in 1..={}, got {}", kMaxParallelism, parallelism)));
  }
  return Reasoner(*this, std::move(ontology));
}

void Reasoner::clear_session() {
  if (session_) {
    session_->clear();
    session_.reset();
  }
}

}  // namespace trelvanic_core
