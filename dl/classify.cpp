#include "dl/classify.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>
#include <fmt/format.h>

#include "alc/datatype_oracle.h"
#include "alc/limits.h"
#include "alc/tableau.h"
#include "core/cancel.h"
#include "el/engine.h"
#include "cb/classify.h"
#include "horn/classify.h"
#include "dl/horn_data.h"
#include "dl/data_values/consistency.h"
#include "core/dl.h"
#include "core/dl_expr.h"
#include "core/settings.h"
#include "core/progress.h"
#include "dl/bounded.h"
#include "dl/el_bound.h"
#include "dl/saturation.h"
#include "dl/subsumer_search.h"
#include "dl/tableau_thread.h"
#include "el/reasoner.h"

namespace trelvanic_dl {

using trelvanic_core::CeId;
using trelvanic_core::EntityId;
using trelvanic_core::EntityKind;
using trelvanic_core::Ontology;
using trelvanic_core::Taxonomy;

namespace {


using Clock = std::chrono::steady_clock;

struct Timings {
  bool on = false;
  Clock::time_point start;
  double detect_profile_s = 0, scan_constructs_s = 0, clausify_s = 0, saturation_s = 0, tableau_s = 0, el_classify_s = 0,
         taxonomy_post_s = 0, horn_classify_s = 0, cb_classify_s = 0;

  template <class F>
  auto timed(double& field, F&& f) {
    if (!on) return f();
    auto t0 = Clock::now();
    auto r = f();
    field = std::chrono::duration<double>(Clock::now() - t0).count();
    return r;
  }
  void print() const {
    if (!on) return;
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    std::fprintf(stderr,
                 "{\"detect_profile_s\":%g,\"scan_constructs_s\":%g,\"clausify_s\":%g,\"saturation_s\":%g,"
                 "\"tableau_s\":%g,\"cardinality_derive_s\":0,\"el_classify_s\":%g,\"defined_class_s\":0,"
                 "\"taxonomy_post_s\":%g,\"horn_classify_s\":%g,\"cb_classify_s\":%g,\"total_s\":%g}\n",
                 detect_profile_s, scan_constructs_s, clausify_s, saturation_s, tableau_s, el_classify_s, taxonomy_post_s,
                 horn_classify_s, cb_classify_s, total);
  }
};

// What the tableau proved about the named classes.
struct Verdicts {
  trelvanic_alc::Tableau::Classification classes;
  std::vector<EntityId> thing_equivalents;  // classes every element belongs to
};

// The classes whose complement is unsatisfiable (equivalent to owl:Thing).
// Only a class above every satisfiable class can be one, so only those are
// tested, each on the complement interned beforehand.
trelvanic_alc::Result<std::vector<EntityId>> thing_equivalents(
    trelvanic_alc::Tableau& tableau, const trelvanic_alc::Tableau::Classification& c,
    const std::vector<EntityId>& names, const absl::flat_hash_map<EntityId, CeId>& complement) {
  absl::flat_hash_set<EntityId> unsat(c.unsatisfiable.begin(), c.unsatisfiable.end());
  absl::flat_hash_map<EntityId, size_t> below;  // how many satisfiable classes each class is above
  for (const auto& [sub, sup] : c.subsumptions) ++below[sup];
  const size_t satisfiable = names.size() - unsat.size();
  std::vector<EntityId> out;
  for (EntityId a : names) {
    if (unsat.contains(a) || below[a] + 1 < satisfiable) continue;
    auto it = complement.find(a);
    if (it == complement.end()) continue;
    auto sat = tableau.is_class_expression_satisfiable(it->second);
    if (!sat) return std::unexpected(sat.error());
    if (!*sat) out.push_back(a);
  }
  return out;
}

trelvanic_alc::Result<Verdicts> run_tableau(trelvanic_alc::DlOntology& dl,
                                            const absl::flat_hash_map<EntityId, CeId>& complement,
                                            const Bounds& known, const trelvanic_core::Settings& settings) {
  trelvanic_alc::Tableau tableau(dl, settings);
  auto classes = classify_with_tests(tableau, dl, known);
  if (!classes) return std::unexpected(classes.error());
  Verdicts out{std::move(*classes), {}};
  if (out.classes.consistent) {
    auto top = thing_equivalents(tableau, out.classes, dl.named_classes(), complement);
    if (!top) return std::unexpected(top.error());
    out.thing_equivalents = std::move(*top);
  }
  return out;
}


Result<Verdicts> run_tableau_classify(trelvanic_alc::DlOntology& dl,
                                      const absl::flat_hash_map<EntityId, CeId>& complement, const Bounds& known,
                                      const trelvanic_core::Settings& settings) {
  return on_tableau_thread<Verdicts>(dl.named_classes().size() <= kInlineClassLimit,
                                     [&] { return run_tableau(dl, complement, known, settings); });
}

// Edges between the satisfiable classes (every proven pair; equivalent
// classes also as clusters), classes without a named superclass under
// owl:Thing, and the classes equivalent to owl:Thing in its cluster.
Taxonomy to_taxonomy(const Ontology& ontology, const trelvanic_core::StandardIds& standard,
                     const std::vector<EntityId>& names, const Verdicts& v) {
  auto thing = standard.thing;
  auto nothing = standard.nothing;
  std::vector<EntityId> unsat;
  if (!v.classes.consistent) {
    // Without a model every class is empty.
    unsat = names;
    if (thing) unsat.push_back(*thing);
  } else {
    unsat = v.classes.unsatisfiable;
  }
  if (nothing) unsat.push_back(*nothing);
  std::sort(unsat.begin(), unsat.end());
  unsat.erase(std::unique(unsat.begin(), unsat.end()), unsat.end());
  if (!v.classes.consistent) return Taxonomy::from_parts({}, {}, std::move(unsat));

  // The classes equivalent to owl:Thing join its cluster; an ontology that
  // does not name owl:Thing keeps them as ordinary classes, above every
  // other one and equivalent to each other, so that no subsumption is lost.
  absl::flat_hash_set<EntityId> top;
  if (thing) top.insert(v.thing_equivalents.begin(), v.thing_equivalents.end());
  absl::flat_hash_set<std::pair<EntityId, EntityId>> pairs;
  std::vector<trelvanic_core::SubsumptionEdge> edges;
  absl::flat_hash_set<EntityId> has_super;
  for (const auto& [a, b] : v.classes.subsumptions) {
    if (top.contains(a) || top.contains(b)) continue;
    pairs.insert({a, b});
    edges.push_back({a, b});
    has_super.insert(a);
  }
  // Clusters: classes that subsume each other, grouped by union-find.
  absl::flat_hash_map<EntityId, EntityId> parent;
  auto find = [&](EntityId x) {
    while (parent[x] != x) x = parent[x];
    return x;
  };
  for (const auto& [a, b] : pairs) {
    if (!(a < b) || !pairs.contains({b, a})) continue;
    parent.try_emplace(a, a);
    parent.try_emplace(b, b);
    EntityId ra = find(a), rb = find(b);
    if (ra != rb) parent[std::max(ra, rb)] = std::min(ra, rb);
  }
  absl::flat_hash_map<EntityId, std::vector<EntityId>> groups;
  for (const auto& [x, _] : parent) groups[find(x)].push_back(x);
  std::vector<std::vector<EntityId>> clusters;
  for (auto& [_, members] : groups) {
    std::sort(members.begin(), members.end());
    clusters.push_back(std::move(members));
  }
  if (thing) {
    absl::flat_hash_set<EntityId> unsat_set(unsat.begin(), unsat.end());
    for (EntityId a : names) {
      if (!unsat_set.contains(a) && !top.contains(a) && !has_super.contains(a)) edges.push_back({a, *thing});
    }
    if (!top.empty()) {
      std::vector<EntityId> members(top.begin(), top.end());
      members.push_back(*thing);
      std::sort(members.begin(), members.end());
      clusters.push_back(std::move(members));
    }
  }
  std::sort(clusters.begin(), clusters.end());
  Taxonomy t = Taxonomy::from_parts(std::move(edges), std::move(clusters), std::move(unsat));
  t.canonicalize_entity_aliases(ontology.iris(), ontology.entities());
  t.reduce_transitive_redundancy();
  return t;
}

}  // namespace

namespace {

// sub ⊑ sup in an ontology the clause engine decides whole, read off the
// saturation of sub's context alone; none where the run stopped.
std::optional<bool> cb_entails_subsumption(const Ontology& ontology, EntityId sub, EntityId sup,
                                           const trelvanic_core::Settings& settings) {
  const trelvanic_core::StandardIds standard = trelvanic_profile::standard_ids(ontology);
  if (sub == sup || standard.nothing == sub || standard.thing == sup) return true;
  const EntityId asked[] = {sub};
  auto cb = trelvanic_cb::cb_subsumers(ontology, asked, trelvanic_alc::clause_memory_limit(settings));
  if (!cb) return std::nullopt;
  if (cb->inconsistent || cb->unsatisfiable[0] != 0) return true;
  if (standard.nothing == sup) return false;
  const auto& above = standard.thing == sub ? cb->thing_equivalents : cb->subsumers[0];
  return std::find(above.begin(), above.end(), sup) != above.end();
}

}  // namespace

Result<bool> entails_subsumption(const Ontology& ontology, EntityId sub, EntityId sup, const trelvanic_core::Settings& settings) {
  // The clause engine answers both ways for what it decides whole.
  if (trelvanic_profile::Analysis(ontology).cb_engine_accepts()) {
    if (auto known = cb_entails_subsumption(ontology, sub, sup, settings)) return *known;
    if (trelvanic_core::cancel_requested())
      return std::unexpected(Error::incomplete("dl operation cancelled (budget exceeded)"));
  }
  auto dl = trelvanic_alc::DlOntology::from_ontology(ontology);
  if (!dl) return std::unexpected(Error::alc(std::move(dl.error())));
  auto answer = on_tableau_thread<bool>(dl->named_classes().size() <= kInlineClassLimit, [&] {
    trelvanic_alc::Tableau tableau(*dl, settings);
    return tableau.is_subsumed(sub, sup);
  });
  if (!answer && answer.error().is_budget_exhausted() && settings.consistency_trace)
    std::fprintf(stderr, "is_entailed: incomplete: %s\n", answer.error().alc_error()->reason.c_str());
  return answer;
}

Result<Taxonomy> DlClassifier::classify(const Ontology& ontology) const {
  return classify(ontology, trelvanic_profile::classify_facts(ontology, preview));
}

Result<Taxonomy> classify_bounded(Ontology ontology, bool preview, const trelvanic_core::Settings& settings) {
  return bounded::run_bounded(settings.budget, bounded::dl_max_workers(settings), [work = std::move(ontology), preview, settings] {
    return DlClassifier{.preview = preview, .settings = settings}.classify(work, trelvanic_profile::classify_facts(work, preview));
  });
}

Result<Taxonomy> DlClassifier::classify(const Ontology& ontology, trelvanic_profile::ClassifyFacts facts) const {
  Timings timings;
  timings.on = settings.dl_perf;
  const size_t threads = trelvanic_el::told_threads(settings);
  if (timings.on) timings.start = Clock::now();

  // The caller's analysis worked out the preview's refusal and the EL
  // engine's gate (detect_profile_s and scan_constructs_s stay 0: nothing
  // is scanned here). Facts made by hand without the closure get it here.
  if (!facts.told_roles) facts.told_roles = trelvanic_profile::Analysis(ontology).told_roles_held();
  if (preview && !facts.preview_refused.empty()) {
    std::string list;
    for (auto c : facts.preview_refused) {
      if (!list.empty()) list += ", ";
      list += trelvanic_core::owl_construct_name(c);
    }
    return std::unexpected(Error::dl_preview(fmt::format("DL preview does not support: [{}]", list)));
  }

  // An ontology the EL engine decides whole (every construct it holds is one
  // the EL saturation is sound and complete for) gets that engine's
  // taxonomy: the same answer the tableau would give, without a test per
  // class.
  if (facts.el_engine_accepts) {
    auto el = timings.timed(timings.el_classify_s,
                            [&] { return trelvanic_el::ElClassifier::classify_el_tbox(ontology, false, threads); });
    if (!el) return std::unexpected(Error::el(el.error().text()));
    timings.print();
    return std::move(el->taxonomy);
  }
  // So does one the Horn engine decides whole (Horn-SHIQ without
  // individuals): one saturation instead of a tableau test per class. A
  // hierarchy its automata cannot be built for (irregular, too large) goes
  // on to the tableau.
  if (facts.horn_engine_accepts) {
    auto horn = timings.timed(timings.horn_classify_s, [&] { return trelvanic_horn::classify_horn(ontology, threads, trelvanic_alc::memory_limit(settings)); });
    if (!horn && trelvanic_core::cancel_requested())
      return std::unexpected(Error::incomplete("dl operation cancelled (budget exceeded)"));
    if (horn) {
      timings.print();
      return std::move(horn->taxonomy);
    }
  }

  // So does one the clause engine decides whole (ALCHI without
  // individuals): one saturation of clauses, whose disjunctions a tableau
  // would branch on per test. A run stopped at the memory limit goes on to
  // the tableau.
  if (facts.cb_engine_accepts) {
    auto cb = timings.timed(timings.cb_classify_s,
                            [&] { return trelvanic_cb::classify_cb(ontology, trelvanic_alc::clause_memory_limit(settings)); });
    if (!cb && trelvanic_core::cancel_requested())
      return std::unexpected(Error::incomplete("dl operation cancelled (budget exceeded)"));
    if (cb) {
      timings.print();
      return std::move(cb->taxonomy);
    }
  }

  // Data under a Horn schema (horn/data.h): the schema's taxonomy from the
  // same saturation, the data's materialisation over it deciding whether
  // the ontology has a model at all.
  if (!facts.horn_engine_accepts && !facts.cb_engine_accepts) {
    auto data = timings.timed(timings.horn_classify_s, [&] {
      return horn_data(ontology, true, settings);
    });
    if (!data && trelvanic_core::cancel_requested())
      return std::unexpected(Error::incomplete("dl operation cancelled (budget exceeded)"));
    // An ill-typed literal leaves no model: the tableau's road says so.
    if (data && data->taxonomy && data_values::is_datatype_consistent(ontology)) {
      timings.print();
      return std::move(*data->taxonomy);
    }
  }

  // The complements of the named classes are interned before the clause
  // form is built, so the tableau can test them.
  Ontology work = ontology.clone();
  absl::flat_hash_map<EntityId, CeId> complement;
  {
    trelvanic_core::DlStore& dl = work.dl_mut();
    const auto records = work.entities().records();
    for (uint32_t i = 0; i < records.size(); ++i) {
      const EntityKind k = records[i].kind;
      if (k != EntityKind::Class && k != EntityKind::ClassIndividual && k != EntityKind::ClassObjectProperty) continue;
      const CeId atom = dl.intern_ce(trelvanic_core::ClassExpr::atomic(EntityId(i)));
      complement.emplace(EntityId(i), dl.intern_ce(trelvanic_core::ClassExpr::complement_of(atom)));
    }
  }
  auto dl = timings.timed(timings.clausify_s,
                          [&] { return trelvanic_alc::DlOntology::from_ontology(work, facts.standard); });
  if (!dl) return std::unexpected(Error::alc(std::move(dl.error())));
  // A value asked of a range the datatype library does not understand
  // leaves every test whose worlds reach it undecided, and the told
  // knowledge reaches it: the consistency check's answer (incomplete, for
  // the datatype), given before any test instead of at the search limit.
  if (auto why = trelvanic_alc::range_not_understood_reason(*dl)) {
    if (settings.consistency_trace) std::fprintf(stderr, "classify: incomplete: %s\n", why->c_str());
    return std::unexpected(Error::incomplete(std::move(*why)));
  }
  // Subsumptions the saturation proves, and those of the EL part, need no
  // tableau test.
  auto seed = timings.timed(timings.saturation_s, [&] { return saturation::saturate(work, *facts.told_roles); });
  ElBound el;
  if (facts.el_part) {
    el = timings.timed(timings.el_classify_s, [&] { return el_lower_bound(ontology, facts.standard, *facts.el_part, threads); });
    facts.el_part.reset();
  }
  Bounds known{std::move(seed.subsumptions), std::move(el.unsatisfiable)};
  known.subsumptions.insert(known.subsumptions.end(), el.subsumptions.begin(), el.subsumptions.end());
  auto verdicts = timings.timed(timings.tableau_s, [&] { return run_tableau_classify(*dl, complement, known, settings); });
  if (!verdicts) {
    // The trace of consistency answers names why a classification stopped too.
    if (verdicts.error().is_budget_exhausted() && settings.consistency_trace)
      std::fprintf(stderr, "classify: incomplete: %s\n", verdicts.error().alc_error()->reason.c_str());
    return std::unexpected(std::move(verdicts.error()));
  }
  auto taxonomy = timings.timed(timings.taxonomy_post_s,
                                [&] { return to_taxonomy(ontology, facts.standard, dl->named_classes(), *verdicts); });
  timings.print();
  return taxonomy;
}

}  // namespace trelvanic_dl
