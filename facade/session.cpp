#include "facade/session.h"

#include <type_traits>

#include "facade/classify.h"
#include "facade/consistency.h"
#include "facade/rl_run.h"

namespace trelvanic_facade {

using trelvanic_core::ConsistencyResult;
using trelvanic_core::Profile;
using trelvanic_core::Reasoner;
using trelvanic_core::Taxonomy;

Session::Session(Reasoner reasoner, SharedLink link, std::string source)
    : reasoner_(std::move(reasoner)), link_(std::move(link)), source_(std::move(source)) {}

SyncResult<void> Session::pull() {
  reasoner_.set_environment(trelvanic_core::Environment::read());
  answers_.set_environment(reasoner_.environment());
  auto pulled = sync_from_shared(link_, reasoner_);
  if (!pulled) return std::unexpected(pulled.error());
  if (*pulled) {
    taxonomy_.reset();
    answers_.clear();
  }
  return {};
}

SyncResult<void> Session::push() {
  auto pushed = sync_to_shared(link_, reasoner_);
  if (!pushed) return std::unexpected(pushed.error());
  return {};
}

SyncResult<void> Session::commit(trelvanic_core::Ontology edited) {
  reasoner_.ontology_mut() = std::move(edited);
  taxonomy_.reset();
  return push();
}

SessionResult<ClassifyOutcome> Session::classify_unpushed(Runner run) {
  if (auto pulled = pull(); !pulled) return std::unexpected(SessionError<Error>(pulled.error()));
  const Profile profile = reasoner_.profile();
  // An unchanged ontology keeps its classification.
  if (const Taxonomy* kept = answers_.taxonomy(profile, reasoner_.ontology())) {
    taxonomy_ = *kept;
    return ClassifyOutcome(*taxonomy_);
  }
  // A materialisation run again on what it left, as when nothing changed
  // since the last classification, is known without the run.
  SessionResult<ClassifyOutcome> done = [&]() -> SessionResult<ClassifyOutcome> {
    if (const ClassifyOutcome* again = answers_.classification(profile, reasoner_.ontology())) return *again;
    return run_scoped<ClassifyOutcome, Error>(run, [](Reasoner& core, EntailmentAnswers& answers) -> Result<ClassifyOutcome> {
      auto outcome = trelvanic_facade::classify(core);
      if (!outcome) return outcome;
      // The questions after a classification find what they read ready.
      prepare_answers_from_run(core, answers, *outcome);
      return outcome;
    });
  }();
  if (!done) return done;
  const trelvanic_core::Ontology& working = reasoner_.ontology();
  if (const auto* taxonomy = std::get_if<Taxonomy>(&*done)) {
    answers_.keep_taxonomy(profile, working, *taxonomy);
    taxonomy_ = *taxonomy;
  } else {
    if (auto again = classification_again(*done)) answers_.keep_classification(profile, working, std::move(*again));
    taxonomy_.reset();
  }
  return done;
}

SessionResult<ConsistencyResult> Session::check_consistency(Runner run) {
  if (auto pulled = pull(); !pulled) return std::unexpected(SessionError<Error>(pulled.error()));
  const Profile profile = reasoner_.profile();
  if (auto kept = answers_.consistency(profile, reasoner_.ontology())) return *kept;
  auto verdict = run_scoped<ConsistencyResult, Error>(
      run, [](Reasoner& core, EntailmentAnswers&) { return trelvanic_facade::check_consistency(core); });
  if (!verdict) return verdict;
  if (verdict->complete || !reasoner_.budget_secs()) answers_.keep_consistency(profile, reasoner_.ontology(), *verdict);
  if (auto pushed = push(); !pushed) return std::unexpected(SessionError<Error>(pushed.error()));
  return verdict;
}

std::optional<Result<bool>> Session::kept_answer(const EntailmentCheck& check) {
  if (!answers_.holds_for(reasoner_.profile(), reasoner_.ontology())) return std::nullopt;
  // Read-only for this question alone, also when it leaves by an exception.
  struct ReadOnly {
    EntailmentAnswers& answers;
    explicit ReadOnly(EntailmentAnswers& a) : answers(a) { answers.set_read_only(true); }
    ~ReadOnly() { answers.set_read_only(false); }
  };
  Result<bool> out = false;
  bool needs_engine = false;
  {
    ReadOnly scope(answers_);
    out = is_entailed_axiom(reasoner_, check, &answers_);
    needs_engine = answers_.needed_engine();
  }
  if (needs_engine) return std::nullopt;
  return out;
}

const Taxonomy* Session::taxonomy_at_hand() {
  if (const Taxonomy* kept = answers_.taxonomy(reasoner_.profile(), reasoner_.ontology()); kept && !taxonomy_) {
    taxonomy_ = *kept;
  }
  return taxonomy();
}

}  // namespace trelvanic_facade
