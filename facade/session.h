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
//   auto edited = session.add_subclass_of("http://ex.org/A", "http://ex.org/B");
//   auto rows = session.query("Type(?x, <http://ex.org/B>)", run);
//
// Each call goes: pull the shared ontology's newer revision into the
// working copy (what was kept for the replaced copy goes), answer from
// what is kept where that decides, else run the engines through the
// runner in a `RunScope` (shared.h: a run that does not finish leaves the
// session as it was), keep what the run proved, push a changed working
// copy back. A session made from a file has no link: the pull and the push
// do nothing.
//
// A session on the RL or RDFS route may hold its file's data in the rule
// engine's store instead (rl_data.h: `DataLoad`; open.h decides): its working
// ontology is then the schema's alone, check_consistency() and the class
// and object property assertions and subsumptions of is_entailed() read the store where it
// gives the answer the whole file's core model would, as does classify()
// (rl_data.h); on the automatic route check_consistency(), the class
// assertions, classify(), the subsumptions and the queries read the Horn
// road over the data instead (horn_store.h), the classification of a
// consistent file the schema's own (of an inconsistent one every class
// unsatisfiable), the answers of a query named by `query_names()`. Every
// other call, or a question the store leaves open,
// first loads the whole file into the core model (`load_whole`) and goes on
// from it as above. So do the
// accessors that show the working ontology (`ontology()`, `reasoner()`,
// `profile_name()`, `route_name()`); where that load fails they show the
// schema's, and the next call that can fail reports the load's error (a
// front end asks `shown_whole()` first and reports it at once). The file is
// read again only as it was when the session was opened (open.h), under the
// whole file's limits, which may be below the data road's: a limit that
// load meets is its error with that limit (`whole_error`).
#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include <absl/functional/function_ref.h>

#include "core/ontology.h"
#include "core/reasoner.h"
#include "core/session.h"
#include "core/taxonomy.h"
#include "explain/explain.h"
#include "facade/answers.h"
#include "facade/edits.h"
#include "facade/entailment.h"
#include "facade/error.h"
#include "facade/inferred_ontology.h"
#include "facade/justify.h"
#include "facade/lookup.h"
#include "facade/outcome.h"
#include "facade/profile_report.h"
#include "facade/query.h"
#include "facade/rl_data.h"
#include "facade/route_taxonomy.h"
#include "facade/shared.h"
#include "ql/query.h"
#include "writer/write.h"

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

// What classify() gives: the route's outcome, its taxonomy being the one
// the answers keep (shared, no copy), and, on the RL and RDFS routes, the
// taxonomy and consistency the materialisation decided (route_taxonomy.h;
// empty for a taxonomy outcome).
struct Classification {
  std::variant<std::shared_ptr<const trelvanic_core::Taxonomy>, RdfsOutcome, RlOutcome> outcome;
  MaterialisationTaxonomy decided;
  // The ontology whose entities the outcome names when it is not the
  // working one (a classification read from the data load's store:
  // rl_data.h), valid until the session's next call; null otherwise.
  const trelvanic_core::Ontology* names = nullptr;
  [[nodiscard]] bool materialised() const { return outcome.index() != 0; }
};

// What inferred_ontology() fails with beside the facade's error (of the
// classification or of the inferred ontology): the route left the taxonomy
// undecided and a taxonomy part was asked without `closure`.
struct TaxonomyUndecided {};
using InferredError = std::variant<Error, TaxonomyUndecided>;

// What a writer writes for an inferred ontology: the ontology, and the
// options to write it with (writer/write.h).
using InferredWrite = StoreInferred;

class Session {
 public:
  // `source`: the file or files the working ontology was loaded from, as
  // the front end names them; empty for a session on a shared ontology.
  explicit Session(trelvanic_core::Reasoner reasoner, SharedLink link = {}, std::string source = {});
  // A session whose `reasoner` holds the schema of `data`.
  Session(trelvanic_core::Reasoner reasoner, std::unique_ptr<DataLoad> data, std::string source);

  // The file's data waits in the store: the working ontology is the schema.
  [[nodiscard]] bool data_pending() const { return data_ != nullptr; }
  // Makes the whole file's core model the working ontology, the store let
  // go first; nothing when no data waits. After the load's error every call
  // loads the whole file again (and meets the error).
  [[nodiscard]] trelvanic_parser::Result<void> load_whole();
  // `load_whole` for a front end about to show the working ontology through
  // a const session (a property, a repr): the load's error, which it
  // reports rather than show the schema alone.
  [[nodiscard]] trelvanic_parser::Result<void> shown_whole() const {
    if (!data_) return {};
    return const_cast<Session*>(this)->load_whole();
  }

  [[nodiscard]] const trelvanic_core::Reasoner& reasoner() const {
    show_whole();
    return reasoner_;
  }
  // The settings of the call at hand (made afresh at its start), without
  // loading the whole file.
  [[nodiscard]] const trelvanic_core::Settings& call_settings() const { return reasoner_.call_settings(); }
  // The warnings of the load so far, without loading the whole file (on a
  // data load, the schema's: the store's own load notes none).
  [[nodiscard]] std::span<const std::string> load_warnings() const {
    const auto& meta = reasoner_.ontology().parse_meta();
    if (!meta) return {};
    return meta->warnings;
  }
  [[nodiscard]] const trelvanic_core::Ontology& ontology() const {
    show_whole();
    return reasoner_.ontology();
  }
  [[nodiscard]] const std::string& source() const { return source_; }
  // What classifications and questions keep for the working ontology.
  [[nodiscard]] EntailmentAnswers& answers() { return answers_; }
  // The taxonomy of the last classification that gave one, while no edit,
  // pull or question has replaced it; null otherwise. It is the one the
  // answers kept (answers.h: `kept_taxonomy`), shared, not a copy.
  [[nodiscard]] const trelvanic_core::Taxonomy* taxonomy() const { return shown_.get(); }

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
  // is kept, and the questions after it find what they read ready.
  [[nodiscard]] SessionResult<Classification> classify(Runner run);
  // The same, with the front end's `present(classification)` making its
  // result before the push (a change to the shared ontology meanwhile then
  // fails the push); the facade's error reaches it as `map(error)`.
  template <class R, class E, class Present, class Map>
  [[nodiscard]] SessionResult<R, E> classify(Runner run, Present&& present, Map&& map) {
    SessionResult<Classification> done = classify_unpushed(run);
    if (!done) return std::unexpected(rewrap<E>(std::move(done.error()), map));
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

  // An edit: `draft()` is a copy of the working ontology to change;
  // `commit` makes a changed copy the working ontology (the shown taxonomy
  // goes) and pushes it.
  [[nodiscard]] trelvanic_core::Ontology draft() const { return ontology().clone(); }
  [[nodiscard]] SyncResult<void> commit(trelvanic_core::Ontology edited);

  // The edits of edits.h, each after a pull, made on a draft and committed
  // only when it succeeds (a failed edit leaves nothing behind).
  // remove_subclass_of finds the axiom in the working ontology first.
  // `max_bytes`: the caller's limit of the text, else
  // TRELVANIC_MAX_JSON_BYTES's in the session's settings, else 16 MiB.
  [[nodiscard]] SessionResult<void, EditError> add_axiom_json(std::string_view text,
                                                              std::optional<uint64_t> max_bytes = std::nullopt);
  [[nodiscard]] SessionResult<void, EditError> add_subclass_of(std::string_view sub, std::string_view sup);
  [[nodiscard]] SessionResult<void, EditError> remove_subclass_of(std::string_view sub, std::string_view sup);

  // A taxonomy for a query: the shown one, else the one kept for the
  // unchanged ontology (which becomes the shown one); null when neither.
  [[nodiscard]] const trelvanic_core::Taxonomy* taxonomy_at_hand();

  // A conjunctive query (query.h) over the taxonomy at hand; without one,
  // classify() runs first (and pushes), and a route that gives no taxonomy
  // fails with the message "query requires taxonomy classification
  // outcome". A classification's error comes as the query error's
  // `engine`. The answering runs through `run`; it changes nothing.
  // `max_bytes`: the caller's limit of the query text (answer_query_text).
  [[nodiscard]] SessionResult<std::vector<trelvanic_ql::query::QueryAnswer>, QueryError> query(
      std::string_view text, Runner run, std::optional<uint64_t> max_bytes = std::nullopt);
  // The ontology whose entities the last query's answers name when it is
  // not the working one (a query the Horn road over the data answered:
  // the schema with the individuals the data names), valid until the
  // session's next call; null otherwise.
  [[nodiscard]] const trelvanic_core::Ontology* query_names() const {
    return data_ && data_->query_names ? &*data_->query_names : nullptr;
  }

  // The inferred ontology (inferred_ontology.h) of `options` (its
  // `instance_of` is the session's, asked within the call): classify()
  // first, or what it kept; on the RL and RDFS routes the taxonomy the
  // materialisation decided, which a taxonomy part needs unless it is a
  // `closure`. Built on the caller's thread after the classification's
  // push. On the automatic route while the data waits, where the Horn road
  // gives classify() and the parts asked, made from the schema and the road
  // without the whole file (`horn_inferred`), the data's facts held as the
  // whole file's load holds them (horn_store.h: store_inferred_ontology).
  [[nodiscard]] SessionResult<trelvanic_core::Ontology, InferredError> inferred_ontology(InferredOptions options,
                                                                                         Runner run);

  // `inferred_ontology(options)` for a writer, of an RDF syntax (`rdf`) or
  // another. On the automatic route, where the Horn road gives classify()
  // and the parts asked, it is written from the schema and the road
  // (horn_store.h: `HornStore::inferred`). While the data waits in the store and the store gives
  // classify(), `closure` is written from the store (rl_data.h:
  // `RlDataRun::inferred` for an RDF syntax, `RlDataRun::inferred_axioms`
  // for another; the classification is asked as `inferred_ontology` asks
  // it), the text of the whole file's inferred ontology without its core
  // model; elsewhere it is `inferred_ontology`'s
  // text, written from the working ontology and the axioms the inferred one
  // adds to it (inferred_ontology.h: `inferred_axioms`; the write options
  // carry them) without that ontology being made, or from the ontology
  // where only it holds what is written. The write options may read the
  // session's store: write before the session's next call.
  [[nodiscard]] SessionResult<InferredWrite, InferredError> inferred_for_writer(InferredOptions options, bool rdf,
                                                                               Runner run);

  // The profile report of the working ontology (profile_report.h), after
  // a pull, made through `run`.
  [[nodiscard]] SessionResult<ProfileReport> profile_report(Runner run);
  // The engine that answers for the reasoner's profile on the working
  // ontology, by its name (profile/routing.h); the detected profile's name.
  // Neither pulls (they show the working copy as it is); the first ask on
  // an ontology may take a while (a split into modules, a scan).
  [[nodiscard]] Result<std::string_view> route_name() const;
  [[nodiscard]] std::string_view profile_name() const;

  // The proof graph of the working ontology (explain()), on the caller's
  // thread between a pull and a push.
  [[nodiscard]] SessionResult<trelvanic_explain::ProofGraph, trelvanic_explain::Error> explain();
  // The proof of sub ⊑ sup (nullopt when it does not hold), through `run`:
  // the entailment question, the two classes' lookups and the proof from
  // the EL derivations' base kept with the answers. `map(error, ontology)`
  // maps the facade's errors, `map_explain(error)` the proof's. A question
  // about owl:Thing or owl:Nothing where the ontology does not register
  // them is proven on a copy that does (justify.h: with_standard_classes),
  // which `names` receives when given: the proof's entity ids are its.
  template <class E, class Map, class MapExplain>
  [[nodiscard]] SessionResult<std::optional<trelvanic_explain::ProofGraph>, E> explain_subsumption(
      std::string_view sub, std::string_view sup, Runner run, Map&& map, MapExplain&& map_explain,
      std::optional<trelvanic_core::Ontology>* names = nullptr);
  // The justifications of a question (justify.h), through `run`, with the
  // answers kept; `map(error, ontology)` maps the facade's error.
  template <class E, class Map>
  [[nodiscard]] SessionResult<JustifyOutcome, E> justify(const EntailmentCheck& check, const JustifyOptions& options,
                                                         Runner run, Map&& map);
  // The sets of axioms that make the working ontology inconsistent, the
  // same way.
  template <class E, class Map>
  [[nodiscard]] SessionResult<JustifyOutcome, E> justify_inconsistency(const JustifyOptions& options, Runner run,
                                                                       Map&& map);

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
  [[nodiscard]] SessionResult<Classification> classify_unpushed(Runner run);
  // What `inferred_ontology` does before it makes the ontology, then
  // `make(working, taxonomy, materialised, options)` in its place.
  using InferredMake = absl::FunctionRef<Result<void>(const trelvanic_core::Ontology&, const trelvanic_core::Taxonomy*, bool,
                                                      const InferredOptions&)>;
  [[nodiscard]] SessionResult<void, InferredError> inferred_by(InferredOptions options, Runner run, InferredMake make);
  // On the automatic route while the data waits: classify(), and where the
  // Horn road gives it, what `inferred_for_writer` gives from the road
  // (horn_store.h: `HornStore::inferred`, its facts made as `to` says);
  // nullopt where the whole file gives it.
  [[nodiscard]] std::optional<SessionResult<InferredWrite, InferredError>> horn_inferred(const InferredOptions& options,
                                                                                        StoreWrite to, Runner run);
  // A session error of one kind as one of another, the call's own error
  // made by `own`.
  template <class E, class From, class Own>
  static SessionError<E> rewrap(SessionError<From> from, Own&& own) {
    return std::visit(
        [&](auto& e) -> SessionError<E> {
          if constexpr (std::is_same_v<std::decay_t<decltype(e)>, From>) {
            return own(std::move(e));
          } else {
            return e;
          }
        },
        from);
  }
  // An edit of the working ontology: `edit(draft)` after a pull.
  template <class Edit>
  SessionResult<void, EditError> edit_working(Edit&& edit);
  // The answer kept for the working ontology, read without an engine run;
  // nullopt when an engine has to run.
  [[nodiscard]] std::optional<Result<bool>> kept_answer(const EntailmentCheck& check);
  // While data waits in the store: the store made through `run` if not yet
  // (null when that failed: the whole file answers then); false when the
  // runner stopped the call.
  [[nodiscard]] std::expected<const RlDataRun*, Stopped> data_store(Runner run);
  // The automatic route's Horn road over the data load, made on the first
  // call that asks (null where it does not decide the file).
  [[nodiscard]] std::expected<const HornStore*, Stopped> horn_store(Runner run);
  // classify() on the automatic route where the schema's route gives a
  // taxonomy: the schema's where the Horn road found the data consistent,
  // every class unsatisfiable where it found it inconsistent; made through
  // `run` at the first ask (null: the whole file classifies).
  [[nodiscard]] std::expected<std::shared_ptr<const trelvanic_core::Taxonomy>, Stopped> horn_classification(Runner run);
  // A query answered from the Horn road and that classification: nullopt
  // where the whole file answers (its error included).
  [[nodiscard]] std::optional<SessionResult<std::vector<trelvanic_ql::query::QueryAnswer>, QueryError>> store_query(
      std::string_view text, Runner run, std::optional<uint64_t> max_bytes);
  // The store's answer to a class or object property assertion, or to a
  // subsumption between named classes (read from the classification the
  // store gives, on the automatic route `horn_classification`'s): true or false, the route's refusal of a "no" it does not
  // prove (rl_data.h: StoreAnswer), or the runner's stop; nullopt where the
  // whole file's core model decides.
  [[nodiscard]] std::optional<SessionResult<bool>> store_answer(const EntailmentCheck& check, Runner run);
  // classify() read from the store (rl_data.h), made through `run` at the
  // first ask: null where the whole file classifies; an unexpected when the
  // runner stopped the call.
  [[nodiscard]] std::expected<StoreClassification*, Stopped> store_classification(Runner run);
  // `load_whole` for an accessor; a session is never a const object, only
  // seen through one.
  void show_whole() const {
    if (data_) (void)const_cast<Session*>(this)->load_whole();
  }
  // A failed load of the whole file as the facade's error: a limit the
  // load met as the load's error with that limit (a ParseError naming it),
  // anything else by its text.
  [[nodiscard]] static Error whole_error(const trelvanic_parser::Error& e);
  // The same for an edit: the load's error where a limit was met, else the
  // text.
  [[nodiscard]] static EditError whole_edit_error(Error e);
  // `load_whole` with the load run by `run` (the store's memory goes
  // first); the load's error, or the runner's stop.
  using WholeError = std::variant<trelvanic_parser::Error, Stopped>;
  [[nodiscard]] std::expected<void, WholeError> load_whole(Runner run);
  // The work run on the calling thread, for calls that take no runner.
  static bool run_on_caller(absl::FunctionRef<void()> work) {
    work();
    return true;
  }
  // `load_whole(run)`, its error made by `own(facade error)`.
  template <class E, class Own>
  [[nodiscard]] std::optional<SessionError<E>> whole_or(Runner run, Own&& own) {
    auto whole = load_whole(run);
    if (whole) return std::nullopt;
    if (const auto* e = std::get_if<trelvanic_parser::Error>(&whole.error())) return SessionError<E>(own(whole_error(*e)));
    return SessionError<E>(Stopped{});
  }

  trelvanic_core::Reasoner reasoner_;
  SharedLink link_;
  EntailmentAnswers answers_;
  std::shared_ptr<const trelvanic_core::Taxonomy> shown_;
  std::string source_;
  std::unique_ptr<DataLoad> data_;
};

template <class E, class Map>
SessionResult<bool, E> Session::is_entailed(const EntailmentCheck& check, Runner run, Map&& map) {
  if (auto pulled = pull(); !pulled) return std::unexpected(SessionError<E>(pulled.error()));
  if (data_) {
    if (auto stored = store_answer(check, run)) {
      if (*stored) return **stored;
      return std::unexpected(rewrap<E>(std::move(stored->error()),
                                       [&](Error e) { return map(std::move(e), reasoner_.ontology()); }));
    }
    if (auto failed = whole_or<E>(run, [&](Error e) { return map(std::move(e), reasoner_.ontology()); })) {
      return std::unexpected(std::move(*failed));
    }
  }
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
  shown_.reset();
  if (auto pushed = push(); !pushed) return std::unexpected(SessionError<E>(pushed.error()));
  return std::move(*done);
}

template <class Edit>
SessionResult<void, EditError> Session::edit_working(Edit&& edit) {
  if (auto failed = whole_or<EditError>(run_on_caller, whole_edit_error)) {
    return std::unexpected(std::move(*failed));
  }
  trelvanic_core::Ontology copy = draft();
  if (auto done = edit(copy); !done) return std::unexpected(SessionError<EditError>(std::move(done.error())));
  if (auto pushed = commit(std::move(copy)); !pushed) return std::unexpected(SessionError<EditError>(pushed.error()));
  return {};
}

template <class E, class Map, class MapExplain>
SessionResult<std::optional<trelvanic_explain::ProofGraph>, E> Session::explain_subsumption(std::string_view sub,
                                                                                           std::string_view sup,
                                                                                           Runner run, Map&& map,
                                                                                           MapExplain&& map_explain,
                                                                                           std::optional<trelvanic_core::Ontology>* names) {
  using Proof = std::optional<trelvanic_explain::ProofGraph>;
  const EntailmentCheck check = SubClassOfCheck{std::string(sub), std::string(sup)};
  if (auto failed = whole_or<E>(run, [&](Error e) { return map(std::move(e), reasoner_.ontology()); })) {
    return std::unexpected(std::move(*failed));
  }
  return call<Proof, E>(run, [&](trelvanic_core::Reasoner& core, EntailmentAnswers& answers) -> std::expected<Proof, E> {
    auto holds = is_entailed_axiom(core, check, &answers);
    if (!holds) return std::unexpected(map(holds.error(), core.ontology()));
    if (!*holds) return Proof{};
    std::optional<trelvanic_core::Reasoner> probe;
    if (names_missing_standard_class(core.ontology(), sub) || names_missing_standard_class(core.ontology(), sup)) {
      auto made = with_standard_classes(core);
      if (!made) return std::unexpected(map(made.error(), core.ontology()));
      probe.emplace(std::move(*made));
    }
    trelvanic_core::Reasoner& asked = probe ? *probe : core;
    auto a = lookup_class(asked.ontology(), sub);
    if (!a) return std::unexpected(map(a.error(), asked.ontology()));
    auto b = lookup_class(asked.ontology(), sup);
    if (!b) return std::unexpected(map(b.error(), asked.ontology()));
    auto graph = trelvanic_facade::explain_subsumption(asked, *a, *b, probe ? nullptr : &answers);
    if (graph && probe && names) *names = probe->ontology().clone();
    if (!graph) return std::unexpected(map_explain(graph.error()));
    return Proof(std::move(*graph));
  });
}

template <class E, class Map>
SessionResult<JustifyOutcome, E> Session::justify(const EntailmentCheck& check, const JustifyOptions& options,
                                                  Runner run, Map&& map) {
  if (auto failed = whole_or<E>(run, [&](Error e) { return map(std::move(e), reasoner_.ontology()); })) {
    return std::unexpected(std::move(*failed));
  }
  return call<JustifyOutcome, E>(
      run, [&](trelvanic_core::Reasoner& core, EntailmentAnswers& answers) -> std::expected<JustifyOutcome, E> {
        auto out = trelvanic_facade::justify(core, check, options, nullptr, &answers);
        if (!out) return std::unexpected(map(out.error(), core.ontology()));
        return std::move(*out);
      });
}

template <class E, class Map>
SessionResult<JustifyOutcome, E> Session::justify_inconsistency(const JustifyOptions& options, Runner run,
                                                                Map&& map) {
  if (auto failed = whole_or<E>(run, [&](Error e) { return map(std::move(e), reasoner_.ontology()); })) {
    return std::unexpected(std::move(*failed));
  }
  return call<JustifyOutcome, E>(
      run, [&](trelvanic_core::Reasoner& core, EntailmentAnswers&) -> std::expected<JustifyOutcome, E> {
        auto out = trelvanic_facade::justify_inconsistency(core, options);
        if (!out) return std::unexpected(map(out.error(), core.ontology()));
        return std::move(*out);
      });
}

}  // namespace trelvanic_facade
