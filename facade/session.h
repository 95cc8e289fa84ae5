// Facade layer: the session of one reasoner — everything a front end's
// reasoner object keeps between calls, and the order of each call's steps.
//
// A session owns the core reasoner (the working ontology, its settings and
// the engine state kept between calls), the link to a shared ontology when
// it works on one, the answers kept for the ontology they were asked on
// (answers.h), and the taxonomy of the last classification that gave one.
// A front end converts arguments and results and maps errors; it hands
// every call to its session with a `Runner`, the way it runs engine work
// (off its interpreter lock, heeding its interrupt, reporting progress):
//
//   Session session(std::move(reasoner), std::move(link));
//   auto done = session.classify(run);          // facade Error, SyncError or Stopped
//   const Taxonomy* shown = session.taxonomy();
//
// Each call goes: pull the shared ontology's newer revision into the
// working copy (what was kept for the replaced copy goes), answer from
// what is kept where that decides, else run the engines through the
// runner in a `RunScope` (shared.h: a run that does not finish leaves the
// session as it was), keep what the run proved, push a changed working
// copy back. A session made from a file has no link: the pull and the push
// do nothing.
#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include <absl/functional/function_ref.h>

#include "core/ontology.h"
#include "core/reasoner.h"
#include "core/session.h"
#include "core/taxonomy.h"
#include "facade/answers.h"
#include "facade/entailment.h"
#include "facade/error.h"
#include "facade/outcome.h"
#include "facade/shared.h"

namespace trelvanic_facade {

// How a front end runs the engine part of a call: `run(work)` calls
// `work()` once, on the thread and under the cancellation and progress
// reporting it chooses, and returns true; false when the front end stopped
// the call itself (it holds its own error then) — nothing of the call is
// kept.
using Runner = absl::FunctionRef<bool(absl::FunctionRef<void()>)>;

// The front end's runner stopped the call.
struct Stopped {};

// What a session call fails with: the call's own error (`E`), the shared
// ontology's, or the runner's stop.
template <class E>
using SessionError = std::variant<E, SyncError, Stopped>;
template <class T, class E = Error>
using SessionResult = std::expected<T, SessionError<E>>;

class Session {
 public:
  // `source`: the file or files the working ontology was loaded from, as
  // the front end names them; empty for a session on a shared ontology.
  explicit Session(trelvanic_core::Reasoner reasoner, SharedLink link = {}, std::string source = {});

  [[nodiscard]] const trelvanic_core::Reasoner& reasoner() const { return reasoner_; }
  [[nodiscard]] const trelvanic_core::Ontology& ontology() const { return reasoner_.ontology(); }
  [[nodiscard]] const std::string& source() const { return source_; }
  // What classifications and questions keep for the working ontology.
  [[nodiscard]] EntailmentAnswers& answers() { return answers_; }
  // The taxonomy of the last classification that gave one, while no edit,
  // pull or question has replaced it; null otherwise.
  [[nodiscard]] const trelvanic_core::Taxonomy* taxonomy() const { return taxonomy_ ? &*taxonomy_ : nullptr; }

  // The steps every call is made of.
  //   pull  reads the settings' environment variables afresh (core/env.h),
  //         and replaces the working copy by a newer shared ontology; what
  //         was kept for the replaced one goes (the taxonomy, the kept
  //         answers, the core reasoner's engine state and cache);
  //   push  writes a changed working copy back, or fails with the conflict.
  [[nodiscard]] SyncResult<void> pull();
  [[nodiscard]] SyncResult<void> push();

  // `body(reasoner, answers)` between a pull and a push, run by `run` on the
  // core reasoner in a `RunScope`; `body` returns `std::expected<T, E>`.
  template <class T, class E, class Body>
  [[nodiscard]] SessionResult<T, E> call(Runner run, Body&& body) {
    if (auto pulled = pull(); !pulled) return std::unexpected(SessionError<E>(pulled.error()));
    auto out = run_scoped<T, E>(run, std::forward<Body>(body));
    if (!out) return out;
    if (auto pushed = push(); !pushed) return std::unexpected(SessionError<E>(pushed.error()));
    return out;
  }

  // `body(reasoner)` between a pull and a push, on the caller's thread: for
  // what only reads the reasoner.
  template <class T, class E, class Body>
  [[nodiscard]] SessionResult<T, E> read(Body&& body) {
    if (auto pulled = pull(); !pulled) return std::unexpected(SessionError<E>(pulled.error()));
    std::expected<T, E> out = body(static_cast<const trelvanic_core::Reasoner&>(reasoner_));
    if (!out) return std::unexpected(SessionError<E>(std::move(out.error())));
    if (auto pushed = push(); !pushed) return std::unexpected(SessionError<E>(pushed.error()));
    return std::move(*out);
  }

  // classify(): the taxonomy kept for the unchanged ontology, a
  // materialisation known without a run, or the route's run; what it gives
  // is kept, and the questions after it find what they read ready. The
  // front end's `present(outcome)` makes its result before the push (a
  // change to the shared ontology meanwhile then fails the push); the
  // facade's error reaches it as `map(error)`.
  template <class R, class E, class Present, class Map>
  [[nodiscard]] SessionResult<R, E> classify(Runner run, Present&& present, Map&& map) {
    SessionResult<ClassifyOutcome> done = classify_unpushed(run);
    if (!done) {
      return std::unexpected(std::visit(
          [&](auto& e) -> SessionError<E> {
            if constexpr (std::is_same_v<std::decay_t<decltype(e)>, Error>) {
              return map(e);
            } else {
              return e;
            }
          },
          done.error()));
    }
    std::expected<R, E> shown = present(*done);
    if (!shown) return std::unexpected(SessionError<E>(std::move(shown.error())));
    if (auto pushed = push(); !pushed) return std::unexpected(SessionError<E>(pushed.error()));
    return std::move(*shown);
  }
  // The consistency verdict kept for the unchanged ontology, else the
  // engine's, kept unless incomplete under a time budget (another run may
  // finish).
  [[nodiscard]] SessionResult<trelvanic_core::ConsistencyResult> check_consistency(Runner run);
  // An entailment question: answered from what is kept where that decides
  // (on the caller's thread, no engine run), else by the engines through
  // `run`. `E` is what the front end maps the facade's error to, by
  // `map(error, working ontology)`.
  template <class E, class Map>
  [[nodiscard]] SessionResult<bool, E> is_entailed(const EntailmentCheck& check, Runner run, Map&& map);

  // An entailment question asked inside another call (pulled already), on
  // the caller's thread: no runner, no scope, no push.
  [[nodiscard]] Result<bool> is_entailed_within_call(const EntailmentCheck& check) {
    return is_entailed_axiom(reasoner_, check, &answers_);
  }

  // An edit: `draft()` is a copy of the working ontology to change;
  // `commit` makes a changed copy the working ontology (the shown taxonomy
  // goes) and pushes it.
  [[nodiscard]] trelvanic_core::Ontology draft() const { return reasoner_.ontology().clone(); }
  [[nodiscard]] SyncResult<void> commit(trelvanic_core::Ontology edited);

  // A taxonomy for a query: the shown one, else the one kept for the
  // unchanged ontology (which becomes the shown one); null when neither.
  [[nodiscard]] const trelvanic_core::Taxonomy* taxonomy_at_hand();

 private:
  template <class T, class E, class Body>
  SessionResult<T, E> run_scoped(Runner run, Body&& body) {
    RunScope scope(reasoner_);
    std::optional<std::expected<T, E>> got;
    if (!run([&] { got.emplace(body(reasoner_, answers_)); }) || !got) {
      return std::unexpected(SessionError<E>(Stopped{}));
    }
    if (!*got) return std::unexpected(SessionError<E>(std::move(got->error())));
    scope.keep();
    return std::move(**got);
  }
  // classify() up to the push.
  [[nodiscard]] SessionResult<ClassifyOutcome> classify_unpushed(Runner run);
  // The answer kept for the working ontology, read without an engine run;
  // nullopt when an engine has to run.
  [[nodiscard]] std::optional<Result<bool>> kept_answer(const EntailmentCheck& check);

  trelvanic_core::Reasoner reasoner_;
  SharedLink link_;
  EntailmentAnswers answers_;
  std::optional<trelvanic_core::Taxonomy> taxonomy_;
  std::string source_;
};

template <class E, class Map>
SessionResult<bool, E> Session::is_entailed(const EntailmentCheck& check, Runner run, Map&& map) {
  if (auto pulled = pull(); !pulled) return std::unexpected(SessionError<E>(pulled.error()));
  std::optional<SessionResult<bool, E>> done;
  if (auto kept = kept_answer(check)) {
    if (*kept) {
      done.emplace(**kept);
    } else {
      done.emplace(std::unexpected(SessionError<E>(map(kept->error(), reasoner_.ontology()))));
    }
  } else {
    done.emplace(run_scoped<bool, E>(
        run, [&](trelvanic_core::Reasoner& core, EntailmentAnswers& answers) -> std::expected<bool, E> {
          auto out = is_entailed_axiom(core, check, &answers);
          if (!out) return std::unexpected(map(out.error(), core.ontology()));
          return *out;
        }));
  }
  if (!*done) return std::move(*done);
  taxonomy_.reset();
  if (auto pushed = push(); !pushed) return std::unexpected(SessionError<E>(pushed.error()));
  return std::move(*done);
}

}  // namespace trelvanic_facade
