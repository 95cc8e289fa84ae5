#include "materializer/join_plan.h"

#include <algorithm>
#include <utility>

#include <absl/container/flat_hash_map.h>

#include "datatype/vocabulary.h"
#include "materializer/engine.h"
#include "materializer/vocabulary.h"

namespace trelvanic_materializer {

namespace {

// Vocabulary predicates whose triples the schema rules read (the engine's
// schema sides, its list and restriction readers and its consistency
// checks): a data triple of one of them changes the plan.
constexpr TermId kSchemaPredicates[] = {
    vocab::rdfs_subClassOf,        vocab::rdfs_subPropertyOf,      vocab::rdfs_domain,
    vocab::rdfs_range,             vocab::owl_equivalentClass,     vocab::owl_equivalentProperty,
    vocab::owl_inverseOf,          vocab::owl_disjointWith,        vocab::owl_complementOf,
    vocab::owl_propertyDisjointWith, vocab::owl_intersectionOf,    vocab::owl_unionOf,
    vocab::owl_oneOf,              vocab::owl_propertyChainAxiom,  vocab::owl_hasKey,
    vocab::owl_onProperty,         vocab::owl_someValuesFrom,      vocab::owl_allValuesFrom,
    vocab::owl_hasValue,           vocab::owl_maxCardinality,      vocab::owl_maxQualifiedCardinality,
    vocab::owl_onClass,            vocab::owl_onDataRange,         vocab::rdf_first,
    vocab::rdf_rest,               vocab::owl_members,             vocab::owl_distinctMembers,
    vocab::owl_sourceIndividual,   vocab::owl_assertionProperty,   vocab::owl_targetIndividual,
    vocab::owl_targetValue,
};

// Classes whose typings the engine reads as schema (declarations, property
// characteristics, the n-ary axiom nodes).
constexpr TermId kSchemaClasses[] = {
    vocab::owl_Class,           vocab::rdfs_Class,             vocab::rdfs_Datatype,
    vocab::owl_Restriction,     vocab::rdf_Property,           vocab::owl_ObjectProperty,
    vocab::owl_DatatypeProperty, vocab::owl_FunctionalProperty, vocab::owl_InverseFunctionalProperty,
    vocab::owl_SymmetricProperty, vocab::owl_TransitiveProperty, vocab::owl_IrreflexiveProperty,
    vocab::owl_AsymmetricProperty, vocab::owl_AllDifferent,     vocab::owl_AllDisjointClasses,
    vocab::owl_AllDisjointProperties,
};

// Of the schema classes, those a derived typing would make the engine fire
// more rules on (the declarations only give it tautologies, which it never
// writes out).
constexpr TermId kRuleClasses[] = {
    vocab::owl_FunctionalProperty, vocab::owl_InverseFunctionalProperty, vocab::owl_SymmetricProperty,
    vocab::owl_TransitiveProperty, vocab::owl_IrreflexiveProperty,      vocab::owl_AsymmetricProperty,
    vocab::owl_AllDifferent,       vocab::owl_AllDisjointClasses,       vocab::owl_AllDisjointProperties,
};

template <std::size_t N>
bool listed(const TermId (&list)[N], TermId t) {
  return std::find(std::begin(list), std::end(list), t) != std::end(list);
}

}  // namespace

// Reads the engine's compiled schema (a friend of Materializer and Engine).
struct JoinPlanReader {
  const Engine& e;
  const Dictionary& d;
  JoinPlan plan;
  // Rules by name, so that rows of one shape share one rule.
  absl::flat_hash_map<std::string, std::size_t> by_name;

  explicit JoinPlanReader(const Materializer& m) : e(*m.engine_), d(*m.dict_) {}

  std::string text(TermId t) const { return d.display(t); }
  const std::string& type() {
    static const std::string t = d.display(vocab::rdf_type);
    return t;
  }

  void reason(std::string why) {
    if (std::find(plan.reasons.begin(), plan.reasons.end(), why) == plan.reasons.end())
      plan.reasons.push_back(std::move(why));
  }

  // The rule `name`, made with this shape the first time it is asked for.
  PlanRule& rule(const std::string& name, PlanRuleKind kind, std::vector<std::string> params,
                 std::vector<std::array<std::string, 3>> body, std::vector<std::array<std::string, 3>> head) {
    auto [it, fresh] = by_name.try_emplace(name, plan.rules.size());
    if (fresh) {
      PlanRule r;
      r.name = name.substr(0, name.find('/'));
      r.kind = kind;
      r.params = std::move(params);
      r.body = std::move(body);
      r.head = std::move(head);
      plan.rules.push_back(std::move(r));
    }
    return plan.rules[it->second];
  }

  // A class the engine also finds literals in by their value (a datatype of
  // the datatype map): a join over stored typings misses those.
  void literal_class(TermId c, const char* where) {
    if (d.datatype_named(c) != trelvanic_datatype::Dt::Unknown)
      reason(std::string(where) + " over the datatype " + text(c) +
             ": a literal's membership is decided by its value, which the joins do not compute");
  }

  // A head the engine would read as schema: the plan would change with the data.
  bool schema_head(TermId predicate, TermId object) {
    if (listed(kSchemaPredicates, predicate) || (predicate == vocab::rdf_type && listed(kRuleClasses, object))) {
      reason("the schema derives schema triples from data (" + text(predicate) + " " + text(object) +
             "): the plan would change as the data is read");
      return true;
    }
    return false;
  }

  void pairs(const char* name, TermId schema_predicate, bool (*keep)(TermId, TermId, std::uint8_t),
             std::vector<std::array<std::string, 3>> body, std::vector<std::array<std::string, 3>> head, bool typing) {
    e.store_.for_predicate(schema_predicate, [&](std::uint32_t i) {
      const Triple& t = e.store_.at(i);
      if (!keep(t.subject, t.object, e.store_.flags(i))) return;
      if (typing ? schema_head(vocab::rdf_type, t.object) : schema_head(t.object, TermId{})) return;
      if (!typing && d.kind(t.object) != TermKind::Iri) return;  // derive keeps IRI predicates only
      rule(name, PlanRuleKind::kDerive, {"?a", "?b"}, body, head).rows.push_back({text(t.subject), text(t.object)});
    });
  }

  void hierarchy_rules() {
    const std::string& ty = type();
    // cax-sco over the closed hierarchy: one step reaches every superclass.
    // owl:Thing conclusions are tautologies the engine never writes out, and
    // an instance typed owl:Thing meets owl:Thing's superclasses directly.
    pairs("cax-sco", vocab::rdfs_subClassOf,
          [](TermId c, TermId sup, std::uint8_t) { return c != sup && sup != vocab::owl_Thing; },
          {{"?x", ty, "?a"}}, {{"?x", ty, "?b"}}, true);
    // Domains and ranges derived by scm-dom/rng type nothing that cax-sco
    // and prp-spo1 do not (the engine skips them too).
    pairs("prp-dom", vocab::rdfs_domain,
          [](TermId, TermId c, std::uint8_t f) { return !(f & kCovered) && c != vocab::owl_Thing; },
          {{"?x", "?a", "?y"}}, {{"?x", ty, "?b"}}, true);
    pairs("prp-rng", vocab::rdfs_range,
          [](TermId, TermId c, std::uint8_t f) { return !(f & kCovered) && c != vocab::owl_Thing; },
          {{"?x", "?a", "?y"}}, {{"?y", ty, "?b"}}, true);
    pairs("prp-spo1", vocab::rdfs_subPropertyOf, [](TermId p, TermId q, std::uint8_t) { return p != q; },
          {{"?x", "?a", "?y"}}, {{"?x", "?b", "?y"}}, false);
    // prp-inv1/2: each declaration both ways (the rows are a set).
    absl::flat_hash_map<std::pair<std::uint32_t, std::uint32_t>, bool> inverse_rows;
    e.store_.for_predicate(vocab::owl_inverseOf, [&](std::uint32_t i) {
      const Triple& t = e.store_.at(i);
      for (auto [p, q] : {std::pair{t.subject, t.object}, std::pair{t.object, t.subject}}) {
        if (d.kind(q) != TermKind::Iri || schema_head(q, TermId{})) continue;
        if (!inverse_rows.try_emplace(std::pair{p.value, q.value}, true).second) continue;
        rule("prp-inv", PlanRuleKind::kDerive, {"?a", "?b"}, {{"?x", "?a", "?y"}}, {{"?y", "?b", "?x"}})
            .rows.push_back({text(p), text(q)});
      }
    });
  }

  void characteristic_rules() {
    auto each = [&](TermId characteristic, auto&& add) {
      e.store_.for_subjects(vocab::rdf_type, characteristic, [&](TermId p) {
        if (d.kind(p) == TermKind::Iri) add(p);
      });
    };
    each(vocab::owl_SymmetricProperty, [&](TermId p) {
      if (schema_head(p, TermId{})) return;
      rule("prp-symp", PlanRuleKind::kDerive, {"?a"}, {{"?x", "?a", "?y"}}, {{"?y", "?a", "?x"}}).rows.push_back({text(p)});
    });
    each(vocab::owl_TransitiveProperty, [&](TermId p) {
      if (schema_head(p, TermId{})) return;
      rule("prp-trp", PlanRuleKind::kDerive, {"?a"}, {{"?x", "?a", "?y"}, {"?y", "?a", "?z"}}, {{"?x", "?a", "?z"}})
          .rows.push_back({text(p)});
    });
    // prp-fp and prp-ifp conclude equality; values (literals) are never united.
    each(vocab::owl_FunctionalProperty, [&](TermId p) {
      PlanRule& r = rule("prp-fp", PlanRuleKind::kSameAs, {"?a"}, {{"?x", "?a", "?y"}, {"?x", "?a", "?z"}},
                         {{"?y", text(vocab::owl_sameAs), "?z"}});
      if (r.rows.empty()) {
        r.distinct = {{"?y", "?z"}};
        r.not_literal = {"?y", "?z"};
      }
      r.rows.push_back({text(p)});
    });
    each(vocab::owl_InverseFunctionalProperty, [&](TermId p) {
      PlanRule& r = rule("prp-ifp", PlanRuleKind::kSameAs, {"?a"}, {{"?x", "?a", "?y"}, {"?z", "?a", "?y"}},
                         {{"?x", text(vocab::owl_sameAs), "?z"}});
      if (r.rows.empty()) r.distinct = {{"?x", "?z"}};
      r.rows.push_back({text(p)});
    });
  }

  // Variables ?c1..?cn / ?u0..?un.
  static std::string var(const char* stem, std::size_t i) { return std::string("?") + stem + std::to_string(i); }

  void list_rules() {
    const std::string& ty = type();
    // cls-int1, one rule per number of operands; owl:Thing operands hold
    // for every individual (the engine never looks them up).
    for (const Engine::ListConstruct& in : e.intersections_) {
      std::vector<TermId> ops;
      for (TermId c : in.items)
        if (c != vocab::owl_Thing) ops.push_back(c);
      if (ops.empty()) ops.push_back(vocab::owl_Thing);
      if (schema_head(vocab::rdf_type, in.owner)) continue;
      std::vector<std::string> params{"?c"};
      std::vector<std::array<std::string, 3>> body;
      std::vector<std::string> row{text(in.owner)};
      for (std::size_t k = 0; k < ops.size(); ++k) {
        literal_class(ops[k], "an intersection");
        params.push_back(var("c", k + 1));
        body.push_back({"?x", ty, var("c", k + 1)});
        row.push_back(text(ops[k]));
      }
      rule("cls-int1/" + std::to_string(ops.size()), PlanRuleKind::kDerive, params, body, {{"?x", ty, "?c"}})
          .rows.push_back(std::move(row));
    }
    // prp-spo2, one rule per chain length.
    for (const Engine::ListConstruct& ch : e.chains_) {
      if (ch.items.empty() || d.kind(ch.owner) != TermKind::Iri || schema_head(ch.owner, TermId{})) continue;
      std::vector<std::string> params{"?q"};
      std::vector<std::array<std::string, 3>> body;
      std::vector<std::string> row{text(ch.owner)};
      for (std::size_t k = 0; k < ch.items.size(); ++k) {
        params.push_back(var("p", k + 1));
        body.push_back({var("u", k), var("p", k + 1), var("u", k + 1)});
        row.push_back(text(ch.items[k]));
      }
      rule("prp-spo2/" + std::to_string(ch.items.size()), PlanRuleKind::kDerive, params, body,
           {{"?u0", "?q", var("u", ch.items.size())}})
          .rows.push_back(std::move(row));
    }
    // prp-key, one rule per number of key properties: two named instances
    // of the keyed class that share a value of every key property are
    // equal. The joins compare values as written; an evaluator checks that
    // the values it met under the key properties compare so (see `key_properties`).
    for (const Engine::ListConstruct& key : e.keys_) {
      if (key.items.empty()) continue;
      std::vector<std::string> params{"?c"};
      std::vector<std::array<std::string, 3>> body{{"?x", ty, "?c"}};
      std::vector<std::string> row{text(key.owner)};
      for (std::size_t k = 0; k < key.items.size(); ++k) {
        params.push_back(var("p", k + 1));
        body.push_back({"?x", var("p", k + 1), var("z", k + 1)});
        row.push_back(text(key.items[k]));
        plan.key_properties.push_back(text(key.items[k]));
      }
      // ?y's values before its class: a join in this order meets the
      // instances that share a value, not every pair of instances.
      for (std::size_t k = 0; k < key.items.size(); ++k) body.push_back({"?y", var("p", k + 1), var("z", k + 1)});
      body.push_back({"?y", ty, "?c"});
      PlanRule& r = rule("prp-key/" + std::to_string(key.items.size()), PlanRuleKind::kSameAs, params, body,
                         {{"?x", text(vocab::owl_sameAs), "?y"}});
      if (r.rows.empty()) {
        r.distinct = {{"?x", "?y"}};
        r.named = {"?x", "?y"};
      }
      r.rows.push_back(std::move(row));
    }
    std::sort(plan.key_properties.begin(), plan.key_properties.end());
    plan.key_properties.erase(std::unique(plan.key_properties.begin(), plan.key_properties.end()),
                              plan.key_properties.end());
  }

  void restriction_rules() {
    const std::string& ty = type();
    const std::string same = text(vocab::owl_sameAs);
    for (const Engine::Restriction& r : e.restrictions_) {
      const std::string node = text(r.node), p = text(r.property), f = text(r.filler);
      switch (r.kind) {
        case Engine::RestrictionKind::kSome:
          if (schema_head(vocab::rdf_type, r.node)) break;
          if (r.filler == vocab::owl_Thing) {
            rule("cls-svf2", PlanRuleKind::kDerive, {"?r", "?p"}, {{"?u", "?p", "?v"}}, {{"?u", ty, "?r"}})
                .rows.push_back({node, p});
          } else {
            literal_class(r.filler, "owl:someValuesFrom");
            rule("cls-svf1", PlanRuleKind::kDerive, {"?r", "?p", "?f"}, {{"?u", "?p", "?v"}, {"?v", ty, "?f"}},
                 {{"?u", ty, "?r"}})
                .rows.push_back({node, p, f});
          }
          break;
        case Engine::RestrictionKind::kAll:
          if (schema_head(vocab::rdf_type, r.filler)) break;
          rule("cls-avf", PlanRuleKind::kDerive, {"?r", "?p", "?f"}, {{"?u", ty, "?r"}, {"?u", "?p", "?v"}},
               {{"?v", ty, "?f"}})
              .rows.push_back({node, p, f});
          break;
        case Engine::RestrictionKind::kHasValue:
          if (d.is_literal(r.filler))
            reason("owl:hasValue " + f + ": the engine also matches the value written otherwise, the joins only as written");
          if (d.kind(r.property) == TermKind::Iri && !schema_head(r.property, r.filler))
            rule("cls-hv1", PlanRuleKind::kDerive, {"?r", "?p", "?v"}, {{"?u", ty, "?r"}}, {{"?u", "?p", "?v"}})
                .rows.push_back({node, p, f});
          if (!schema_head(vocab::rdf_type, r.node))
            rule("cls-hv2", PlanRuleKind::kDerive, {"?r", "?p", "?v"}, {{"?u", "?p", "?v"}}, {{"?u", ty, "?r"}})
                .rows.push_back({node, p, f});
          break;
        case Engine::RestrictionKind::kMax: {
          if (r.max != 1) break;  // max 0 concludes an inconsistency only
          // cls-maxc2 / cls-maxqc3 (cls-maxqc4 for owl:Thing): equality.
          if (r.filler == vocab::owl_Thing) {
            PlanRule& rr = rule("cls-maxc2", PlanRuleKind::kSameAs, {"?r", "?p"},
                                {{"?u", ty, "?r"}, {"?u", "?p", "?y"}, {"?u", "?p", "?z"}}, {{"?y", same, "?z"}});
            rr.distinct = {{"?y", "?z"}};
            rr.not_literal = {"?y", "?z"};
            rr.rows.push_back({node, p});
          } else {
            literal_class(r.filler, "owl:maxQualifiedCardinality");
            PlanRule& rr = rule("cls-maxqc3", PlanRuleKind::kSameAs, {"?r", "?p", "?f"},
                                {{"?u", ty, "?r"}, {"?u", "?p", "?y"}, {"?y", ty, "?f"}, {"?u", "?p", "?z"},
                                 {"?z", ty, "?f"}},
                                {{"?y", same, "?z"}});
            rr.distinct = {{"?y", "?z"}};
            rr.not_literal = {"?y", "?z"};
            rr.rows.push_back({node, p, f});
          }
          break;
        }
      }
    }
  }

  void frame() {
    for (TermId p : kSchemaPredicates) plan.schema_predicates.push_back(text(p));
    for (TermId c : kSchemaClasses) plan.schema_classes.push_back(text(c));
    plan.literal_subject_predicates = {type()};
    plan.hidden_when_derived = {{"", type(), text(vocab::owl_Thing)}};
    plan.same_as = text(vocab::owl_sameAs);
    plan.type = type();
    std::vector<Triple> closure;
    e.output(closure);
    plan.schema_closure.reserve(closure.size());
    for (const Triple& t : closure) plan.schema_closure.push_back({text(t.subject), text(t.predicate), text(t.object)});
  }

  JoinPlan read() {
    if (!e.eq_.trivial())
      reason("the schema unites terms with owl:sameAs: rewriting the data through equality is not run as joins");
    if (e.values_undecided())
      reason("the schema holds data values the datatype checks cannot compare");
    hierarchy_rules();
    characteristic_rules();
    list_rules();
    restriction_rules();
    frame();
    return std::move(plan);
  }
};

JoinPlan join_plan_of(const Materializer& materializer) { return JoinPlanReader(materializer).read(); }

}  // namespace trelvanic_materializer
