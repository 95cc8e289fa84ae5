#include "facade/session.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "bridge/materializer_session.h"
#include "core/limits.h"
#include "core/vocabulary.h"
#include "facade/classify.h"
#include "facade/consistency.h"
#include "facade/rl_run.h"
#include "profile/analysis.h"
#include "profile/routing.h"

namespace trelvanic_facade {

using trelvanic_core::ConsistencyResult;
using trelvanic_core::Profile;
using trelvanic_core::Reasoner;
using trelvanic_core::Taxonomy;

Session::Session(Reasoner reasoner, SharedLink link, std::string source)
    : reasoner_(std::move(reasoner)), link_(std::move(link)), source_(std::move(source)) {}

Session::Session(Reasoner reasoner, std::unique_ptr<DataLoad> data, std::string source)
    : reasoner_(std::move(reasoner)), source_(std::move(source)), data_(std::move(data)) {}

trelvanic_parser::Result<void> Session::load_whole() {
  auto whole = load_whole(run_on_caller);
  if (whole) return {};
  // The caller's thread runs it to the end.
  return std::unexpected(std::get<trelvanic_parser::Error>(std::move(whole.error())));
}

std::expected<void, Session::WholeError> Session::load_whole(Runner run) {
  if (!data_) return {};
  // The store's memory goes before the whole file's load; without them the
  // questions go to the whole file, also after a failed load.
  data_->split.reset();
  data_->store.reset();
  data_->horn.reset();
  std::optional<trelvanic_parser::Result<trelvanic_core::Ontology>> whole;
  if (!run([&] { whole.emplace(data_->whole(reasoner_.call_settings())); }) || !whole) return std::unexpected(WholeError(Stopped{}));
  if (!*whole) return std::unexpected(WholeError(std::move(whole->error())));
  // The Horn road's classification is the whole file's (horn_store.h): the
  // later questions read it over the whole file's ids, as after its own
  // classification, rather than run an engine each.
  std::optional<Taxonomy> classified;
  if (data_->horn_classified && *data_->horn_classified) {
    // The classification keeps owl:Thing registered where a class is
    // equivalent to it, as the whole file's own would.
    if (trelvanic_profile::standard_ids(reasoner_.ontology()).thing && !trelvanic_profile::standard_ids(**whole).thing) {
      (void)(*whole)->entity_id(trelvanic_core::kOwlThing, trelvanic_core::EntityKind::Class);
    }
    classified = taxonomy_over(**data_->horn_classified, reasoner_.ontology(), **whole);
  }
  data_.reset();
  reasoner_.clear_session();
  reasoner_.ontology_mut() = std::move(**whole);
  answers_.clear();
  shown_.reset();
  if (classified) answers_.keep_taxonomy(reasoner_.profile(), reasoner_.ontology(), std::move(*classified));
  return {};
}

Error Session::whole_error(const trelvanic_parser::Error& e) {
  // A limit the load met stays a load's error, naming the limit.
  if (e.limit() && e.kind() == trelvanic_parser::ErrorKind::Parse) {
    return Error::core(trelvanic_core::Error::parse(e.detail()).with_limit(*e.limit(), e.limit_value()));
  }
  return Error::core(trelvanic_core::Error::message_text(e.message()));
}

EditError Session::whole_edit_error(Error e) {
  if (e.core_error() && e.core_error()->limit_setting()) return EditError(*e.core_error());
  return EditError(e.message());
}

std::expected<const RlDataRun*, Stopped> Session::data_store(Runner run) {
  // The rules' store is the RL and RDFS routes' alone.
  const Profile profile = reasoner_.profile();
  if (profile != Profile::Rl && profile != Profile::Rdfs) return nullptr;
  if (!data_->store && data_->split) {
    std::optional<Result<RlDataRun>> made;
    const uint32_t threads = trelvanic_core::u32_or(reasoner_.call_settings().rl_threads, 0);
    const bool finished = run([&] {
      trelvanic_parser::SchemaAndData split = std::move(*data_->split);
      data_->split.reset();
      made.emplace(RlDataRun::open(std::move(split), reasoner_.profile(), threads,
                                   reasoner_.call_settings().rl_max_memory_bytes,
                                   reasoner_.call_settings().bridge_perf));
    });
    if (!finished || !made) return std::unexpected(Stopped{});
    if (*made) data_->store.emplace(std::move(**made));
  }
  return data_->store ? &*data_->store : nullptr;
}

std::expected<const HornStore*, Stopped> Session::horn_store(Runner run) {
  if (reasoner_.profile() != Profile::Auto) return nullptr;
  if (!data_->horn && data_->split) {
    std::optional<std::optional<HornStore>> made;
    const bool finished = run([&] {
      trelvanic_parser::SchemaAndData split = std::move(*data_->split);
      data_->split.reset();
      made.emplace(HornStore::open(std::move(split), reasoner_.call_settings()));
    });
    if (!finished || !made) return std::unexpected(Stopped{});
    data_->horn.emplace(std::move(*made));
  }
  return data_->horn && *data_->horn ? &**data_->horn : nullptr;
}

std::expected<std::shared_ptr<const Taxonomy>, Stopped> Session::horn_classification(Runner run) {
  if (!data_->horn_classified) {
    auto horn = horn_store(run);
    if (!horn) return std::unexpected(Stopped{});
    std::shared_ptr<const Taxonomy> made;
    // The schema's route must give a taxonomy as the whole file's does
    // (its data adds assertions of every profile alone); the rules'
    // report would count the data's axioms.
    const auto route = trelvanic_profile::resolve_route(reasoner_.profile(), reasoner_.ontology());
    using trelvanic_profile::RouteEngine;
    const bool taxonomy_route = route && (route->engine == RouteEngine::El || route->engine == RouteEngine::Dl ||
                                          route->engine == RouteEngine::Hybrid);
    if (*horn && !(*horn)->consistent() && taxonomy_route) {
      // The road proved the file has no model: every route that gives a
      // taxonomy lists every named class unsatisfiable then, owl:Thing too
      // where the file names it (the data names no class the schema does
      // not), and marks it inconsistent.
      std::vector<trelvanic_core::EntityId> all = named_classes(reasoner_.ontology());
      if (const auto thing = trelvanic_profile::standard_ids(reasoner_.ontology()).thing) {
        all.insert(std::lower_bound(all.begin(), all.end(), *thing), *thing);
      }
      made = std::make_shared<const Taxonomy>(Taxonomy::of_inconsistent(std::move(all)));
    } else if (*horn && taxonomy_route) {
      auto done = run_scoped<ClassifyOutcome, Error>(
          run, [](Reasoner& core, EntailmentAnswers&) { return trelvanic_facade::classify(core); });
      if (!done && std::holds_alternative<Stopped>(done.error())) return std::unexpected(Stopped{});
      // An error of the schema's classification is left to the whole file.
      if (done) {
        if (auto* taxonomy = std::get_if<Taxonomy>(&*done)) made = std::make_shared<const Taxonomy>(std::move(*taxonomy));
      }
    }
    data_->horn_classified.emplace(std::move(made));
  }
  return *data_->horn_classified;
}

std::optional<SessionResult<std::vector<trelvanic_ql::query::QueryAnswer>, QueryError>> Session::store_query(
    std::string_view text, Runner run, std::optional<uint64_t> max_bytes) {
  auto taxonomy = horn_classification(run);
  if (!taxonomy) return std::unexpected(SessionError<QueryError>(Stopped{}));
  if (!*taxonomy) return std::nullopt;
  const HornStore& store = **data_->horn;
  // The answers name the data's individuals: the schema's copy takes them
  // as entities, its own keeping their ids (those the taxonomy names).
  if (!data_->query_names) data_->query_names.emplace(reasoner_.ontology().clone());
  trelvanic_core::Ontology& names = *data_->query_names;
  // Each store individual's entity in that copy, registered at its first
  // answer (UINT32_MAX until then).
  std::vector<uint32_t>& entity_of = data_->query_individuals;
  bool undecided = false;
  const trelvanic_ql::query::InstanceSource members =
      [&](trelvanic_core::EntityId cls) -> trelvanic_ql::Result<std::vector<trelvanic_core::EntityId>> {
    std::vector<trelvanic_core::EntityId> out;
    const auto iri = names.entity_iri(cls);
    const auto found = iri ? store.members(*iri) : std::nullopt;
    if (found) {
      out.reserve(found->size());
      for (uint32_t a : *found) {
        if (a >= entity_of.size()) entity_of.resize(a + 1, UINT32_MAX);
        if (entity_of[a] == UINT32_MAX) {
          const std::string_view name = store.individual_name(a);
          if (name.empty()) break;
          const auto id = names.entity_id(name, trelvanic_core::EntityKind::Individual);
          if (!id) break;
          entity_of[a] = id->value;
        }
        out.push_back(trelvanic_core::EntityId{entity_of[a]});
      }
    }
    if (!found || out.size() != found->size()) {
      undecided = true;
      return std::unexpected(trelvanic_ql::Error::parse("the store does not answer for the class"));
    }
    return out;
  };
  auto answered = answer_query_with(names, **taxonomy, text, reasoner_.call_settings(), max_bytes, members);
  if (undecided || !answered) return std::nullopt;
  return std::move(*answered);
}

std::optional<SessionResult<bool>> Session::store_answer(const EntailmentCheck& check, Runner run) {
  if (const auto* c = std::get_if<ClassAssertionCheck>(&check); c && reasoner_.profile() == Profile::Auto) {
    auto horn = horn_store(run);
    if (!horn) return std::unexpected(SessionError<Error>(Stopped{}));
    if (!*horn) return std::nullopt;
    const std::optional<bool> answer = (*horn)->class_assertion(c->individual, c->cls);
    if (!answer) return std::nullopt;
    return *answer;
  }
  if (const auto* p = std::get_if<ObjectPropertyAssertionCheck>(&check); p && reasoner_.profile() == Profile::Auto) {
    auto horn = horn_store(run);
    if (!horn) return std::unexpected(SessionError<Error>(Stopped{}));
    if (!*horn) return std::nullopt;
    const std::optional<bool> answer = (*horn)->property_assertion(p->subject, p->property, p->object);
    if (!answer) return std::nullopt;
    return *answer;
  }
  if (const auto* c = std::get_if<SubClassOfCheck>(&check); c && reasoner_.profile() == Profile::Auto) {
    // Read from the schema's classification where the Horn road found the
    // data consistent, made for it if need be.
    auto taxonomy = horn_classification(run);
    if (!taxonomy) return std::unexpected(SessionError<Error>(Stopped{}));
    if (!*taxonomy) return std::nullopt;
    const std::optional<bool> answer = horn_subsumed(**data_->horn, reasoner_.ontology(), **taxonomy, c->sub, c->sup);
    if (!answer) return std::nullopt;
    return *answer;
  }
  if (const auto* c = std::get_if<SubClassOfCheck>(&check)) {
    // Read from the classification the store gives, made for it if need be.
    auto stored = store_classification(run);
    if (!stored) return std::unexpected(SessionError<Error>(Stopped{}));
    if (!*stored) return std::nullopt;
    const std::optional<bool> answer = (*stored)->subsumed(c->sub, c->sup);
    if (!answer) return std::nullopt;
    return *answer;
  }
  auto store = data_store(run);
  if (!store) return std::unexpected(SessionError<Error>(Stopped{}));
  if (!*store) return std::nullopt;
  StoreAnswer answer;
  if (const auto* c = std::get_if<ClassAssertionCheck>(&check)) {
    answer = (*store)->class_assertion(c->individual, c->cls);
  } else if (const auto* p = std::get_if<ObjectPropertyAssertionCheck>(&check)) {
    answer = (*store)->property_assertion(p->subject, p->property, p->object);
  }
  if (!answer) return std::nullopt;
  // A refused "no" is the whole file's error, and the store stays.
  if (!*answer) return std::unexpected(SessionError<Error>(std::move(answer->error())));
  return **answer;
}

std::expected<StoreClassification*, Stopped> Session::store_classification(Runner run) {
  // A split whose run gives no classification is not run for one: the
  // whole file's classification runs the rules once.
  if (!data_->classified && !data_->store && data_->split && !RlDataRun::may_classify(*data_->split)) {
    data_->classified.emplace(std::nullopt);
  }
  if (!data_->classified) {
    auto store = data_store(run);
    if (!store) return std::unexpected(Stopped{});
    std::optional<std::optional<StoreClassification>> made;
    if (*store && !run([&] { made.emplace((*store)->classification(reasoner_.call_settings())); })) return std::unexpected(Stopped{});
    data_->classified.emplace(made ? std::move(*made) : std::nullopt);
  }
  return *data_->classified ? &**data_->classified : nullptr;
}

SyncResult<void> Session::pull() {
  // The keywords were checked when the session opened: only the variables
  // change here, and a variable's budget is never refused.
  reasoner_.set_call_settings(*trelvanic_core::settings_of(trelvanic_core::Environment::read(), reasoner_.keywords()));
  answers_.set_settings(reasoner_.call_settings());
  auto pulled = sync_from_shared(link_, reasoner_);
  if (!pulled) return std::unexpected(pulled.error());
  if (*pulled) {
    shown_.reset();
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
  shown_.reset();
  return push();
}

SessionResult<Classification> Session::classify_unpushed(Runner run) {
  if (auto pulled = pull(); !pulled) return std::unexpected(SessionError<Error>(pulled.error()));
  if (data_ && reasoner_.profile() == Profile::Auto) {
    auto horn = horn_classification(run);
    if (!horn) return std::unexpected(SessionError<Error>(Stopped{}));
    // Named by the schema, the working ontology while the data waits.
    if (*horn) return Classification{*horn, {}, &reasoner_.ontology()};
  }
  if (data_) {
    auto stored = store_classification(run);
    if (!stored) return std::unexpected(SessionError<Error>(Stopped{}));
    if (StoreClassification* kept = *stored) {
      Classification out{{}, kept->decided, &kept->names};
      if (const auto* rdfs = std::get_if<RdfsOutcome>(&kept->outcome)) {
        out.outcome = *rdfs;
      } else {
        out.outcome = std::get<RlOutcome>(kept->outcome);
      }
      // The next classify() reports a run again on what this one left, as
      // on the whole file.
      if (auto again = classification_again(kept->outcome)) kept->outcome = std::move(*again);
      return out;
    }
  }
  if (auto failed = whole_or<Error>(run, [](Error e) { return e; })) return std::unexpected(std::move(*failed));
  const Profile profile = reasoner_.profile();
  // An unchanged ontology keeps its classification.
  if (auto kept = answers_.kept_taxonomy(profile, reasoner_.ontology())) {
    shown_ = std::move(kept);
    return Classification{shown_, {}};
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
  if (!done) return std::unexpected(std::move(done.error()));
  const trelvanic_core::Ontology& working = reasoner_.ontology();
  if (auto* taxonomy = std::get_if<Taxonomy>(&*done)) {
    shown_ = answers_.keep_taxonomy(profile, working, std::move(*taxonomy));
    return Classification{shown_, {}};
  }
  if (auto again = classification_again(*done)) answers_.keep_classification(profile, working, std::move(*again));
  shown_.reset();
  // What the materialisation decided, read from what was kept for it.
  Classification out{{}, materialisation_taxonomy(answers_, profile, working, *done)};
  if (auto* rdfs = std::get_if<RdfsOutcome>(&*done)) {
    out.outcome = std::move(*rdfs);
  } else {
    out.outcome = std::move(std::get<RlOutcome>(*done));
  }
  return out;
}

SessionResult<Classification> Session::classify(Runner run) {
  auto done = classify_unpushed(run);
  if (!done) return done;
  if (auto pushed = push(); !pushed) return std::unexpected(SessionError<Error>(pushed.error()));
  return done;
}

SessionResult<ConsistencyResult> Session::check_consistency(Runner run) {
  if (auto pulled = pull(); !pulled) return std::unexpected(SessionError<Error>(pulled.error()));
  if (data_) {
    auto horn = horn_store(run);
    if (!horn) return std::unexpected(SessionError<Error>(Stopped{}));
    if (*horn) return (*horn)->consistency();
    auto store = data_store(run);
    if (!store) return std::unexpected(SessionError<Error>(Stopped{}));
    if (*store) {
      if (auto verdict = (*store)->consistency()) return *verdict;
    }
    if (auto failed = whole_or<Error>(run, [](Error e) { return e; })) return std::unexpected(std::move(*failed));
  }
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
  if (!shown_) shown_ = answers_.kept_taxonomy(reasoner_.profile(), reasoner_.ontology());
  return taxonomy();
}

SessionResult<void, EditError> Session::add_axiom_json(std::string_view text, std::optional<uint64_t> max_bytes) {
  if (auto pulled = pull(); !pulled) return std::unexpected(SessionError<EditError>(pulled.error()));
  const size_t limit = trelvanic_core::json_bytes_limit(max_bytes, reasoner_.call_settings());
  return edit_working([&](trelvanic_core::Ontology& o) { return trelvanic_facade::add_axiom_json(o, text, limit); });
}

SessionResult<void, EditError> Session::add_subclass_of(std::string_view sub, std::string_view sup) {
  if (auto pulled = pull(); !pulled) return std::unexpected(SessionError<EditError>(pulled.error()));
  return edit_working([&](trelvanic_core::Ontology& o) { return trelvanic_facade::add_subclass_of(o, sub, sup); });
}

SessionResult<void, EditError> Session::remove_subclass_of(std::string_view sub, std::string_view sup) {
  if (auto pulled = pull(); !pulled) return std::unexpected(SessionError<EditError>(pulled.error()));
  if (auto failed = whole_or<EditError>(run_on_caller, whole_edit_error)) {
    return std::unexpected(std::move(*failed));
  }
  auto found = told_subclass_axiom(reasoner_.ontology(), sub, sup);
  if (!found) return std::unexpected(SessionError<EditError>(std::move(found.error())));
  return edit_working([&](trelvanic_core::Ontology& o) { return remove_told_axiom(o, *found); });
}

SessionResult<std::vector<trelvanic_ql::query::QueryAnswer>, QueryError> Session::query(
    std::string_view text, Runner run, std::optional<uint64_t> max_bytes) {
  using Answers = std::vector<trelvanic_ql::query::QueryAnswer>;
  if (auto pulled = pull(); !pulled) return std::unexpected(SessionError<QueryError>(pulled.error()));
  // On the automatic route the Horn road answers what it decides; the rest
  // is the whole file's.
  const bool horn_road = data_ && reasoner_.profile() == Profile::Auto;
  if (horn_road) {
    if (auto answered = store_query(text, run, max_bytes)) {
      if (!*answered) return std::move(*answered);
      if (auto pushed = push(); !pushed) return std::unexpected(SessionError<QueryError>(pushed.error()));
      return std::move(*answered);
    }
  }
  // While the data waits in the RL or RDFS store nothing is kept, and those
  // routes give no taxonomy: classify() below loads the whole file where it
  // needs to, and the query fails as on the whole file.
  if (auto failed = data_ && !horn_road ? std::nullopt : whole_or<QueryError>(run, [](Error e) { return QueryError{.engine = std::move(e), .message = {}}; })) {
    return std::unexpected(std::move(*failed));
  }
  // A classification kept for the unchanged ontology serves as it is; only
  // without one does classify() run.
  if (!taxonomy_at_hand()) {
    auto classified = classify(run);
    if (!classified) {
      return std::unexpected(rewrap<QueryError>(std::move(classified.error()), [](Error e) {
        return QueryError{.engine = std::move(e), .message = {}};
      }));
    }
    if (!taxonomy()) {
      return std::unexpected(
          SessionError<QueryError>(QueryError{.engine = std::nullopt, .message = "query requires taxonomy classification outcome"}));
    }
  }
  std::optional<std::expected<Answers, QueryError>> answered;
  if (!run([&] { answered.emplace(answer_query_text(reasoner_, *taxonomy(), text, &answers_, max_bytes)); }) || !answered) {
    return std::unexpected(SessionError<QueryError>(Stopped{}));
  }
  if (!*answered) return std::unexpected(SessionError<QueryError>(std::move(answered->error())));
  if (auto pushed = push(); !pushed) return std::unexpected(SessionError<QueryError>(pushed.error()));
  return std::move(**answered);
}

SessionResult<trelvanic_core::Ontology, InferredError> Session::inferred_ontology(InferredOptions options,
                                                                                  Runner run) {
  if (auto written = horn_inferred(options, StoreWrite::Ontology, run)) {
    if (!*written) return std::unexpected(std::move(written->error()));
    auto made = store_inferred_ontology(std::move(**written));
    if (!made) return std::unexpected(SessionError<InferredError>(InferredError(std::move(made.error()))));
    return std::move(*made);
  }
  std::optional<trelvanic_core::Ontology> out;
  auto made = inferred_by(std::move(options), run,
                          [&](const trelvanic_core::Ontology& working, const Taxonomy* taxonomy, bool materialised,
                              const InferredOptions& ready) -> Result<void> {
                            auto made = trelvanic_facade::inferred_ontology(working, taxonomy, materialised, ready);
                            if (!made) return std::unexpected(std::move(made.error()));
                            out.emplace(std::move(*made));
                            return {};
                          });
  if (!made) return std::unexpected(std::move(made.error()));
  return std::move(*out);
}

SessionResult<void, InferredError> Session::inferred_by(InferredOptions options, Runner run, InferredMake make) {
  using Out = SessionResult<void, InferredError>;
  // The inferred ontology is made from the whole file's core model.
  if (auto failed = whole_or<InferredError>(run, [](Error e) { return InferredError(std::move(e)); })) {
    return Out(std::unexpected(std::move(*failed)));
  }
  auto classified = classify(run);
  if (!classified) {
    return Out(std::unexpected(
        rewrap<InferredError>(std::move(classified.error()), [](Error e) { return InferredError(std::move(e)); })));
  }
  const trelvanic_core::Ontology& working = reasoner_.ontology();
  const Taxonomy* taxonomy = this->taxonomy();
  const bool materialised = classified->materialised();
  if (materialised) {
    taxonomy = classified->decided.taxonomy ? &*classified->decided.taxonomy : nullptr;
    const bool wants_taxonomy = std::any_of(options.include.begin(), options.include.end(), [](InferredPart p) {
      return p == InferredPart::SubClass || p == InferredPart::EquivalentClass || p == InferredPart::Unsatisfiable;
    });
    // The closure of a materialisation is what the rules drew, each axiom
    // proved: it needs no decided taxonomy.
    if (!taxonomy && wants_taxonomy && !options.closure) {
      return Out(std::unexpected(SessionError<InferredError>(InferredError(TaxonomyUndecided{}))));
    }
  }
  // Every named individual's classes are asked: where the route realises
  // (DL, hybrid) it does so at the first question, and the rest are read
  // from that realisation.
  const bool all_types =
      !materialised && std::find(options.include.begin(), options.include.end(), InferredPart::ClassAssertion) !=
                           options.include.end();
  if (all_types) answers_.realise_at_first_question(reasoner_.profile(), working);
  options.instance_of = [&](trelvanic_core::EntityId a, trelvanic_core::EntityId c) -> Result<bool> {
    if (auto known = answers_.kept_instance_of(reasoner_.profile(), working, a, c)) return *known;
    auto individual = working.entity_iri(a);
    auto cls = working.entity_iri(c);
    if (!individual || !cls) return std::unexpected(Error::core(individual ? cls.error() : individual.error()));
    return is_entailed_axiom(reasoner_, ClassAssertionCheck{std::string(*individual), std::string(*cls)}, &answers_);
  };
  auto made = make(working, taxonomy, materialised, options);
  if (!made) return Out(std::unexpected(SessionError<InferredError>(InferredError(std::move(made.error())))));
  return {};
}

std::optional<SessionResult<InferredWrite, InferredError>> Session::horn_inferred(const InferredOptions& options, StoreWrite to,
                                                                                 Runner run) {
  using Out = SessionResult<InferredWrite, InferredError>;
  if (!data_ || reasoner_.profile() != Profile::Auto) return std::nullopt;
  // The classification the whole file's inferred ontology asks for, as it
  // asks it; where the Horn road gives it, the road writes the rest.
  auto classified = classify(run);
  if (!classified) {
    return Out(std::unexpected(
        rewrap<InferredError>(std::move(classified.error()), [](Error e) { return InferredError(std::move(e)); })));
  }
  const auto* taxonomy = std::get_if<std::shared_ptr<const Taxonomy>>(&classified->outcome);
  if (!data_ || !data_->horn || !*data_->horn || !taxonomy || !*taxonomy) return std::nullopt;
  const HornStore& store = **data_->horn;
  std::optional<std::optional<Result<StoreInferred>>> made;
  if (!run([&] { made.emplace(store.inferred(reasoner_.ontology(), **taxonomy, options, to)); }) || !made) {
    return Out(std::unexpected(SessionError<InferredError>(Stopped{})));
  }
  if (!*made) return std::nullopt;
  if (!**made) return Out(std::unexpected(SessionError<InferredError>(InferredError(std::move((*made)->error())))));
  return std::move(**made);
}

SessionResult<InferredWrite, InferredError> Session::inferred_for_writer(InferredOptions options, bool rdf,
                                                                        Runner run) {
  using Out = SessionResult<InferredWrite, InferredError>;
  if (auto written = horn_inferred(options, rdf ? StoreWrite::Rdf : StoreWrite::Axioms, run)) return std::move(*written);
  if (options.closure && data_) {
    if (auto pulled = pull(); !pulled) return Out(std::unexpected(SessionError<InferredError>(pulled.error())));
    auto stored = store_classification(run);
    if (!stored) return Out(std::unexpected(SessionError<InferredError>(Stopped{})));
    if (*stored && data_->store) {
      std::optional<std::optional<Result<RlDataRun::Inferred>>> made;
      if (!run([&] {
            made.emplace(rdf ? data_->store->inferred(**stored, options) : data_->store->inferred_axioms(**stored, options));
          }) || !made) {
        return Out(std::unexpected(SessionError<InferredError>(Stopped{})));
      }
      if (*made) {
        if (!**made) return Out(std::unexpected(SessionError<InferredError>(InferredError(std::move((*made)->error())))));
        // The classification the whole file's inferred ontology asks for, as
        // it asks it (a next classify() reports a run again).
        auto classified = classify(run);
        if (!classified) {
          return Out(std::unexpected(
              rewrap<InferredError>(std::move(classified.error()), [](Error e) { return InferredError(std::move(e)); })));
        }
        return InferredWrite{.ontology = std::move((*made)->value().ontology), .write = std::move((*made)->value().write)};
      }
    }
  }
  const bool annotate = options.annotate_inferred;
  // The working ontology is written with what the inferred one adds, that
  // ontology not made (nor the copy of the working one it starts from).
  std::optional<InferredWrite> out;
  auto made = inferred_by(std::move(options), run,
                          [&](const trelvanic_core::Ontology& working, const Taxonomy* taxonomy, bool materialised,
                              const InferredOptions& ready) -> Result<void> {
                            auto added = inferred_axioms(working, taxonomy, materialised, ready);
                            if (!added) return std::unexpected(std::move(added.error()));
                            if (*added) {
                              out.emplace(InferredWrite{.ontology = working.clone(), .write = {}});
                              out->write.added =
                                  std::make_shared<const trelvanic_writer::AddedAxioms>(std::move(**added));
                              return {};
                            }
                            auto whole = trelvanic_facade::inferred_ontology(working, taxonomy, materialised, ready);
                            if (!whole) return std::unexpected(std::move(whole.error()));
                            out.emplace(InferredWrite{.ontology = std::move(*whole), .write = {}});
                            return {};
                          });
  if (!made) return Out(std::unexpected(std::move(made.error())));
  out->write.annotate_inferred = annotate;
  return std::move(*out);
}

SessionResult<ProfileReport> Session::profile_report(Runner run) {
  if (auto pulled = pull(); !pulled) return std::unexpected(SessionError<Error>(pulled.error()));
  if (auto failed = whole_or<Error>(run, [](Error e) { return e; })) return std::unexpected(std::move(*failed));
  std::optional<Result<ProfileReport>> made;
  if (!run([&] { made.emplace(trelvanic_facade::profile_report(reasoner_.ontology())); }) || !made) {
    return std::unexpected(SessionError<Error>(Stopped{}));
  }
  if (!*made) return std::unexpected(SessionError<Error>(std::move(made->error())));
  return std::move(**made);
}

Result<std::string_view> Session::route_name() const {
  show_whole();
  auto route = trelvanic_profile::resolve_route(reasoner_.profile(), reasoner_.ontology());
  if (!route) return std::unexpected(Error::el_profile(route.error()));
  return trelvanic_profile::route_engine_name(route->engine);
}

std::string_view Session::profile_name() const {
  show_whole();
  return detected_profile(reasoner_.ontology());
}

SessionResult<trelvanic_explain::ProofGraph, trelvanic_explain::Error> Session::explain() {
  if (auto failed = whole_or<trelvanic_explain::Error>(
          run_on_caller, [](Error e) { return trelvanic_explain::Error::core(trelvanic_core::Error::message_text(e.message())); })) {
    return std::unexpected(std::move(*failed));
  }
  return read<trelvanic_explain::ProofGraph, trelvanic_explain::Error>(
      [](const Reasoner& core) { return trelvanic_facade::explain(core); });
}

}  // namespace trelvanic_facade
