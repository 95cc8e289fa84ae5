#include "horn/normal_form.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include "core/axiom.h"
#include "core/characteristic.h"
#include "core/dl.h"
#include "core/entity_kind.h"
#include "core/logical_axioms.h"
#include "alc/role_hierarchy.h"
#include "core/standard_ids.h"
#include "profile/horn_capability.h"

namespace trelvanic_horn {

using trelvanic_core::CeId;
using trelvanic_core::CeKind;
using trelvanic_core::DirectedRole;
using trelvanic_core::DlAxiomKind;
using trelvanic_core::EntityId;
using trelvanic_core::EntityKind;
using trelvanic_core::Ontology;
using trelvanic_core::PropertyCharacteristic;
using trelvanic_core::RoleExpr;

namespace alc = trelvanic_alc;

namespace {

constexpr uint32_t kNone = UINT32_MAX;
// Nesting deeper than this is refused rather than walked (the walk
// recurses on the expression's structure).
constexpr uint32_t kMaxDepth = 2000;

using Refusal = std::unexpected<std::string>;

class Normalizer {
 public:
  explicit Normalizer(const Ontology& o, HornData* data = nullptr)
      : o_(o), standard_(trelvanic_core::StandardIds::of(o)), view_(o), data_(data) {}

  std::expected<HornNormalForm, std::string> run() {
    number_entities();
    read_roles();
    // Every logical axiom, told ones first, in the expression store's forms.
    view_.for_each([&](trelvanic_core::LogicalSource, const auto& ax) {
      axiom(ax);
      return !failed();
    });
    if (failed()) return Refusal(*error_);
    encode_complex_roles();
    // An element reaches an A when it is one or has a neighbour that
    // reaches one, over any role.
    for (UniversalLeft& u : nf_.universal_left) {
      u.reach = fresh();
      sub(u.filler, u.reach);
      for (uint32_t r = 0; r < nf_.role_count; ++r) nf_.universals.push_back({u.reach, r, u.reach});
    }
    nf_.concept_count = next_concept_;
    return std::move(nf_);
  }

 private:
  bool failed() const { return error_.has_value(); }
  void fail(std::string why) {
    if (!error_) error_ = std::move(why);
  }

  uint32_t fresh() { return next_concept_++; }

  void number_entities() {
    const auto records = o_.entities().records();
    class_index_.assign(records.size(), kNone);
    property_index_.assign(records.size(), kNone);
    for (uint32_t i = 0; i < records.size(); ++i) {
      const EntityId e(i);
      if (trelvanic_core::kind_satisfies(records[i].kind, EntityKind::Class) && e != standard_.thing &&
          e != standard_.nothing) {
        class_index_[i] = static_cast<uint32_t>(nf_.class_entity.size());
        nf_.class_entity.push_back(e);
      }
      if (data_ != nullptr && trelvanic_core::kind_satisfies(records[i].kind, EntityKind::Individual)) {
        individual_index_.resize(records.size(), kNone);
        individual_index_[i] = static_cast<uint32_t>(data_->individuals.size());
        data_->individuals.push_back(e);
      }
      if (data_ != nullptr && trelvanic_core::kind_satisfies(records[i].kind, EntityKind::DataProperty)) {
        data_index_.resize(records.size(), kNone);
        data_index_[i] = static_cast<uint32_t>(data_->data_properties.size());
        data_->data_properties.push_back(e);
      }
      if (trelvanic_core::kind_satisfies(records[i].kind, EntityKind::ObjectProperty)) {
        property_index_[i] = static_cast<uint32_t>(nf_.property_entity.size());
        nf_.property_entity.push_back(e);
      }
    }
    nf_.class_count = static_cast<uint32_t>(nf_.class_entity.size());
    nf_.role_count = 2 * static_cast<uint32_t>(nf_.property_entity.size());
    next_concept_ = kFirstClass + nf_.class_count;
  }

  std::optional<uint32_t> directed(DirectedRole r) const {
    if (r.property.value >= property_index_.size() || property_index_[r.property.value] == kNone) return std::nullopt;
    return 2 * property_index_[r.property.value] + (r.inverse ? 1u : 0u);
  }

  // The told hierarchy (inclusions with their inverses, equivalences,
  // inverses, symmetry, one-link chains) closed; the chains of two or more
  // links and the transitive properties (as r ∘ r ⊑ r) compiled into the
  // automata the tableau uses (alc/role_hierarchy.h), which must find the
  // hierarchy regular.
  void read_roles() {
    const trelvanic_core::RoleClosure told = trelvanic_core::RoleClosure::told(o_);
    std::vector<alc::RoleChain> chains;
    for (uint32_t p = 0; p < nf_.property_entity.size(); ++p) {
      for (bool inv : {false, true}) {
        const DirectedRole r{nf_.property_entity[p], inv};
        const uint32_t id = 2 * p + (inv ? 1u : 0u);
        if (!inv && told.is_transitive(r)) chains.push_back({{id, id}, id});
        for (const DirectedRole& s : told.up(r)) {
          const auto sid = directed(s);
          if (!sid) {
            fail("an inclusion into an unknown object property");
            continue;
          }
          if (*sid != id) nf_.role_inclusions.push_back({id, *sid});
        }
      }
    }
    for (const auto& chain : told.chains()) {
      alc::RoleChain c;
      for (const DirectedRole& link : chain.links) c.links.push_back(directed(link).value_or(0));
      c.sup = directed(chain.super).value_or(0);
      chains.push_back(std::move(c));
    }
    nf_.roles = trelvanic_core::DenseRoleClosure(nf_.role_count, nf_.role_inclusions,
                                                 trelvanic_core::DenseRoleClosure::Order::Ascending);
    std::vector<std::vector<alc::Role>> supers(nf_.role_count);
    for (const auto& i : nf_.role_inclusions) supers[i.sub].push_back(i.super);
    if (std::string why = automata_.build(nf_.role_count, supers, chains); !why.empty()) fail(why);
  }

  uint32_t role(EntityId p, bool inverse = false) {
    const auto id = directed({p, inverse});
    if (!id || p == standard_.top_object_property || p == standard_.bottom_object_property) {
      fail("the universal or the empty object property, or an unknown one");
      return 0;
    }
    return *id;
  }
  uint32_t role(RoleExpr r) { return role(r.property, r.is_inverse()); }
  bool universal_role(RoleExpr r) const { return r.property == standard_.top_object_property; }
  // The role of an existential on the right: the universal property's own
  // role included (it is its own inverse).
  uint32_t some_role(RoleExpr r) {
    if (!universal_role(r)) return role(r);
    const auto id = directed({r.property, false});
    if (!id) fail("an unknown object property");
    return id.value_or(0);
  }

  uint32_t named(EntityId e) {
    if (e == standard_.thing) return kTop;
    if (e == standard_.nothing) return kBottom;
    if (e.value >= class_index_.size() || class_index_[e.value] == kNone) {
      fail(fmt::format("{} used as a class", debug_text(e)));
      return kTop;
    }
    return HornNormalForm::class_concept(class_index_[e.value]);
  }

  void sub(uint32_t a, uint32_t b) {
    if (a != b && b != kTop) nf_.inclusions.push_back({a, b});
  }
  void conj(uint32_t a, uint32_t b, uint32_t super) { nf_.conjunctions.push_back({a, b, super}); }
  // Pairwise disjoint names: a few are a conjunction into ⊥ per pair; more
  // go up a binary tree of fresh names, each "one of the names below it":
  // two siblings x and y under v give x ⊑ v, y ⊑ v and x ⊓ y ⊑ ⊥, so two
  // names meet ⊥ where their paths meet. About 3n axioms, where the pairs
  // are n(n-1)/2, and log n names derived per name.
  static constexpr size_t kDisjointPairsUpTo = 4;
  void disjoint(std::vector<uint32_t> level) {
    if (level.size() <= kDisjointPairsUpTo) {
      for (size_t i = 0; i < level.size(); ++i)
        for (size_t j = i + 1; j < level.size(); ++j) conj(level[i], level[j], kBottom);
      return;
    }
    while (level.size() > 2) {
      std::vector<uint32_t> up;
      for (size_t i = 0; i + 1 < level.size(); i += 2) {
        const uint32_t v = fresh();
        sub(level[i], v);
        sub(level[i + 1], v);
        conj(level[i], level[i + 1], kBottom);
        up.push_back(v);
      }
      if (level.size() % 2 == 1) up.push_back(level.back());
      level = std::move(up);
    }
    conj(level[0], level[1], kBottom);
  }
  void universal(uint32_t a, uint32_t r, uint32_t c) {
    if (c != kTop) nf_.universals.push_back({a, r, c});
  }
  // ∃r.f ⊑ b; `named_for` when b is the fresh name made for ∃r.f.
  void exists_left(uint32_t r, uint32_t f, uint32_t b, bool named_for = false) {
    universal(f, HornNormalForm::inverse(r), b);
    if (named_for && f != kBottom) names_of_exists_.insert((uint64_t{HornNormalForm::inverse(r)} << 32) | b);
  }

  // Functionality of a property or of its inverse as an at-most
  // restriction; transitivity and symmetry are read with the role closure,
  // and the gate refuses the others.
  template <class Axiom>
  void characteristic(PropertyCharacteristic c, const Axiom& ax) {
    switch (c) {
      case PropertyCharacteristic::Functional:
        nf_.at_most_one.push_back({kTop, role(ax.property()), kTop});
        return;
      case PropertyCharacteristic::InverseFunctional:
        nf_.at_most_one.push_back({kTop, role(ax.property(), true), kTop});
        return;
      case PropertyCharacteristic::Transitive:
      case PropertyCharacteristic::Symmetric:
        return;
      case PropertyCharacteristic::Reflexive:
      case PropertyCharacteristic::Irreflexive:
      case PropertyCharacteristic::Asymmetric:
        fail(std::string(trelvanic_core::dl_axiom_kind_name(ax.kind)));
        return;
    }
  }

  // The inclusions between properties, their equivalences and inverses,
  // transitivity and symmetry are read with the role closure; the gate
  // admits no forms but those named here.
  template <class Axiom>
  void axiom(const Axiom& ax) {
    using K = DlAxiomKind;
    if (data_ != nullptr && trelvanic_profile::horn_data_takes_axiom(ax.kind)) {
      assertion(ax);
      return;
    }
    if (!trelvanic_profile::horn_engine_takes_axiom(ax.kind)) {
      fail(std::string(trelvanic_core::dl_axiom_kind_name(ax.kind)));
      return;
    }
    switch (ax.kind) {
      case K::SubClassOf: subclass(ax.sub(), ax.sup()); return;
      case K::EquivalentClasses: {
        const auto ops = ax.classes();
        for (size_t i = 0; i + 1 < ops.size(); ++i) {
          subclass(ops[i], ops[i + 1]);
          subclass(ops[i + 1], ops[i]);
        }
        return;
      }
      case K::DisjointClasses: {
        std::vector<uint32_t> names;
        for (CeId c : ax.classes()) names.push_back(left_name(c, 0));
        return disjoint(std::move(names));
      }
      case K::ObjectPropertyDomain: exists_left(role(ax.property()), kTop, right_name(ax.domain(), 0)); return;
      case K::ObjectPropertyRange: universal(kTop, role(ax.property()), right_name(ax.range(), 0)); return;
      TRELVANIC_DL_EDGE_CHARACTERISTIC_CASES
      TRELVANIC_DL_CONSTRAINT_CHARACTERISTIC_CASES
        return characteristic(*trelvanic_core::characteristic_of(ax.kind), ax);
      case K::SubObjectPropertyOf:
      case K::SubObjectPropertyChain:
      TRELVANIC_DL_ROLE_EQUIVALENCE_CASES return;  // read with the role closure
      // Refused by the gate above.
      case K::DisjointObjectProperties:
      case K::DisjointRoles:
      case K::HasKey:
      case K::SwrlRule:
      case K::DatatypeDefinition:
      TRELVANIC_DL_DATA_PROPERTY_AXIOM_CASES
      TRELVANIC_DL_ASSERTION_CASES
      TRELVANIC_DL_NEGATIVE_ASSERTION_CASES
      TRELVANIC_DL_INDIVIDUAL_EQUALITY_CASES
        fail(std::string(trelvanic_core::dl_axiom_kind_name(ax.kind)));
        return;
    }
  }

  // The data forms (horn_data_takes_axiom), into `data_`.
  template <class Axiom>
  void assertion(const Axiom& ax) {
    using K = DlAxiomKind;
    switch (ax.kind) {
      case K::ClassAssertion:
        data_->types.push_back({individual(ax.individual()), right_name(ax.class_expr(), 0)});
        return;
      case K::ObjectPropertyAssertion:
        data_->edges.push_back({individual(ax.subject()), role(ax.role()), individual(ax.object())});
        return;
      case K::DataPropertyAssertion:
        data_->data_values.push_back({individual(ax.subject()), data_property(ax.property())});
        return;
      case K::DataPropertyDomain:
        data_->data_domains.push_back({data_property(ax.property()), right_name(ax.domain(), 0)});
        return;
      case K::SubDataPropertyOf:
        data_->data_inclusions.push_back({data_property(ax.sub_data_property()), data_property(ax.sup_data_property())});
        return;
      case K::DifferentIndividuals: {
        std::vector<EntityId> ops;
        for (EntityId e : ax.entities()) ops.push_back(e);
        std::sort(ops.begin(), ops.end());
        if (std::adjacent_find(ops.begin(), ops.end()) != ops.end()) data_->different_from_itself = true;
        return;
      }
      // Not the data road's (horn_data_takes_axiom).
      case K::SameIndividual:
      case K::DataPropertyRange:
      case K::FunctionalDataProperty:
      case K::EquivalentDataProperties:
      case K::DisjointDataProperties:
      TRELVANIC_DL_CLASS_AXIOM_CASES
      TRELVANIC_DL_DOMAIN_RANGE_CASES
      TRELVANIC_DL_ROLE_INCLUSION_CASES
      TRELVANIC_DL_CHARACTERISTIC_CASES
      TRELVANIC_DL_ROLE_EQUIVALENCE_CASES
      TRELVANIC_DL_NEGATIVE_ASSERTION_CASES
      TRELVANIC_DL_OTHER_AXIOM_CASES
        fail(std::string(trelvanic_core::dl_axiom_kind_name(ax.kind)));
        return;
    }
  }

  uint32_t individual(EntityId e) {
    if (e.value >= individual_index_.size() || individual_index_[e.value] == kNone) {
      fail(fmt::format("{} used as an individual", debug_text(e)));
      return 0;
    }
    return individual_index_[e.value];
  }
  uint32_t data_property(EntityId e) {
    if (e.value >= data_index_.size() || data_index_[e.value] == kNone) {
      fail(fmt::format("{} used as a data property", debug_text(e)));
      return 0;
    }
    return data_index_[e.value];
  }

  // C ⊑ D. A complex C below a name is read into the name itself (C ⊑ N
  // with N ⊑ D would put one more concept in every context below C, the
  // left side of each definition A ≡ C among them).
  void subclass(CeId sub, CeId sup) {
    if (!is_name(sub) && is_name(sup)) {
      left_into(sub, left_name(sup, 0), 0);
    } else {
      right(left_name(sub, 0), sup, 0);
    }
  }

  // ⊤, ⊥ or a class.
  bool is_name(CeId id) const {
    if (!view_.has_ce(id)) return false;
    const CeKind kind = view_.ce(id).kind;
    return kind == CeKind::Top || kind == CeKind::Bottom || kind == CeKind::Atomic;
  }

  bool too_deep(uint32_t depth) {
    if (depth <= kMaxDepth) return false;
    fail("class expression nested too deeply");
    return true;
  }

  // A concept N with C ⊑ N (C itself when it is named).
  uint32_t left_name(CeId id, uint32_t depth) {
    return name_of(id, depth, left_memo_, [&](uint32_t n) { left_into(id, n, depth, true); });
  }

  // ⊤, ⊥ or the class a named expression is, else the fresh name kept for
  // it in `memo`, made and then defined by `define` on first ask.
  template <typename Define>
  uint32_t name_of(CeId id, uint32_t depth, std::vector<uint32_t>& memo, Define&& define) {
    if (too_deep(depth) || !view_.has_ce(id)) return kTop;
    // The view adds the expressions of told axioms as it presents them.
    if (memo.size() < view_.ce_count()) memo.resize(view_.ce_count(), kNone);
    const auto ce = view_.ce(id);
    if (ce.kind == CeKind::Top) return kTop;
    if (ce.kind == CeKind::Bottom) return kBottom;
    if (ce.kind == CeKind::Atomic) return named(ce.entity());
    if (memo[id.value] != kNone) return memo[id.value];
    const uint32_t n = fresh();
    memo[id.value] = n;
    define(n);
    return n;
  }

  // C ⊑ b, for C on the left; `named_for` when b is the fresh name made
  // for C (nothing else is below it).
  void left_into(CeId id, uint32_t b, uint32_t depth, bool named_for = false) {
    const auto ce = view_.ce(id);
    switch (ce.kind) {
      case CeKind::Top:
      case CeKind::Bottom:
      case CeKind::Atomic:
        sub(left_name(id, depth + 1), b);
        return;
      case CeKind::And: {
        std::vector<uint32_t> ops;
        for (CeId op : ce.operands()) ops.push_back(left_name(op, depth + 1));
        if (ops.empty()) {
          sub(kTop, b);
          return;
        }
        uint32_t acc = ops[0];
        for (size_t k = 1; k < ops.size(); ++k) {
          const uint32_t target = k + 1 == ops.size() ? b : fresh();
          conj(acc, ops[k], target);
          acc = target;
        }
        if (ops.size() == 1) sub(acc, b);
        return;
      }
      case CeKind::Or:
        for (CeId op : ce.operands()) sub(left_name(op, depth + 1), b);
        return;
      case CeKind::Some:
        if (universal_role(ce.role())) {
          if (b != kTop) nf_.universal_left.push_back({left_name(*ce.filler(), depth + 1), b, 0});
          return;
        }
        exists_left(role(ce.role()), left_name(*ce.filler(), depth + 1), b, named_for);
        return;
      case CeKind::MinCardinality:
        if (ce.n() == 0) {
          sub(kTop, b);
        } else if (ce.n() == 1) {
          exists_left(role(ce.role()), ce.filler() ? left_name(*ce.filler(), depth + 1) : kTop, b, named_for);
        } else {
          fail("at-least restriction above one on the left");
        }
        return;
      case CeKind::Not:
      case CeKind::All:
      case CeKind::OneOf:
      case CeKind::HasValue:
      case CeKind::HasSelf:
      case CeKind::MaxCardinality:
      case CeKind::ExactCardinality:
      TRELVANIC_CE_DATA_CASES
        fail(fmt::format("{} on the left side", trelvanic_core::ce_kind_name(ce.kind)));
        return;
    }
  }

  // A concept N with N ⊑ C (C itself when it is named).
  uint32_t right_name(CeId id, uint32_t depth) {
    return name_of(id, depth, right_memo_, [&](uint32_t n) { right(n, id, depth); });
  }

  // A concept N with N ≡ C: the filler of an at-most restriction of one.
  uint32_t both_name(std::optional<CeId> id, uint32_t depth) {
    if (!id) return kTop;
    const uint32_t n = left_name(*id, depth);
    if (n < kFirstClass + nf_.class_count) return n;  // ⊤, ⊥ or a named class
    if (both_done_.insert({id->value, n}).second) right(n, *id, depth);
    return n;
  }

  // a ⊑ C, for C on the right.
  void right(uint32_t a, CeId id, uint32_t depth) {
    if (too_deep(depth) || !view_.has_ce(id)) return;
    const auto ce = view_.ce(id);
    switch (ce.kind) {
      case CeKind::Top:
        return;
      case CeKind::Bottom:
        sub(a, kBottom);
        return;
      case CeKind::Atomic:
        sub(a, named(ce.entity()));
        return;
      case CeKind::And:
        for (CeId op : ce.operands()) right(a, op, depth + 1);
        return;
      case CeKind::Not:
        conj(a, left_name(ce.operand(), depth + 1), kBottom);
        return;
      case CeKind::Some:
        nf_.existentials.push_back({a, some_role(ce.role()), right_name(*ce.filler(), depth + 1)});
        return;
      case CeKind::All:
        universal(a, role(ce.role()), right_name(*ce.filler(), depth + 1));
        return;
      case CeKind::MinCardinality:
        if (ce.n() == 1) {
          nf_.existentials.push_back({a, role(ce.role()), ce.filler() ? right_name(*ce.filler(), depth + 1) : kTop});
        } else if (ce.n() > 1) {
          fail("at-least restriction above one on the right");
        }
        return;
      case CeKind::MaxCardinality:
      case CeKind::ExactCardinality: {
        const uint32_t r = role(ce.role());
        if (ce.n() == 0) {
          // a ⊓ ∃r.C ⊑ ⊥.
          const uint32_t z = fresh();
          exists_left(r, ce.filler() ? left_name(*ce.filler(), depth + 1) : kTop, z);
          conj(a, z, kBottom);
        } else if (ce.n() == 1) {
          const uint32_t f = both_name(ce.filler(), depth + 1);
          nf_.at_most_one.push_back({a, r, f});
          if (ce.kind == CeKind::ExactCardinality) nf_.existentials.push_back({a, r, f});
        } else {
          fail("at-most restriction above one");
        }
        return;
      }
      case CeKind::Or:
      case CeKind::OneOf:
      case CeKind::HasValue:
      case CeKind::HasSelf:
      TRELVANIC_CE_DATA_CASES
        fail(fmt::format("{} on the right side", trelvanic_core::ce_kind_name(ce.kind)));
        return;
    }
  }

  // A universal A ⊑ ∀S.C over a role S with chains (transitivity among
  // them) at or below it becomes the walk of S's automaton: one fresh X_q
  // per state q, standing for ∀(the words from q to a final state).C, with
  // X_q ⊑ ∀R.X_p for each transition q –R→ p and X_q ⊑ C for each final q;
  // one set of states per (S, C). A ⊑ X_0 is read as A ⊑ what X_0 stands
  // below (A ⊑ ∀R.X_p for each transition 0 –R→ p, A ⊑ C when 0 is final),
  // so X_0 takes no place among A's subsumers; it stays for the
  // transitions back into the first state.
  // The universal F ⊑ ∀R⁻.N of ∃R.F ⊑ N, N the fresh name made for ∃R.F,
  // over a role whose automaton is only R⁻ repeated (R transitive, no
  // chain else at or below it) needs no state: N may stand for exactly
  // ∃R.F, which R's transitivity closes under ∃R (∃R.N ⊑ N, i.e.
  // N ⊑ ∀R⁻.N), so N is its own final state; every context that reaches
  // an F over R holds N alone instead of N and a state.
  void encode_complex_roles() {
    std::vector<RoleForm> told;
    told.swap(nf_.universals);
    absl::flat_hash_map<uint64_t, uint32_t> first;  // (S, C) -> X_0
    for (const RoleForm& u : told) {
      const alc::RoleAutomaton* a = reduced_automaton(u.role);
      if (a == nullptr) {
        nf_.universals.push_back(u);
        continue;
      }
      if (repeats_only(*a, u.role) && names_of_exists_.contains((uint64_t{u.role} << 32) | u.filler)) {
        universal(u.sub, u.role, u.filler);
        universal(u.filler, u.role, u.filler);
        continue;
      }
      auto [it, made] = first.try_emplace((uint64_t{u.role} << 32) | u.filler, next_concept_);
      if (made) {
        const uint32_t base = next_concept_;
        next_concept_ += a->state_count();
        for (uint32_t q = 0; q < a->state_count(); ++q) {
          for (const alc::RoleTransition& t : a->from(q)) universal(base + q, t.label, base + t.to);
          if (a->final[q] != 0) sub(base + q, u.filler);
        }
      }
      const uint32_t base = it->second;
      for (const alc::RoleTransition& t : a->from(0)) universal(u.sub, t.label, base + t.to);
      if (a->final[0] != 0) sub(u.sub, u.filler);
    }
  }

  // The automaton of a role with chains, made smaller without changing the
  // words it accepts (null for a simple role): each state of the fresh
  // concepts above costs a concept per (S, C) and a universal per
  // transition in every context that holds it. The tableau's automaton of
  // a role with many transitive roles below it has a copy of each one's
  // automaton, all alike (GALEN with a few inverse properties added: 51
  // states of 50 transitions each for a transitive role above 49
  // transitive ones, where two states of one transition say the same).
  // Transitions to the same state over a role and over one above it: the
  // one above matches every edge the other does (an edge matches a
  // transition over a role above its own), so the other is dropped; then
  // states that are both final or both not and whose transitions reach
  // the same classes over the same roles are one (the coarsest
  // bisimulation, which keeps the language), state 0's class first.
  const alc::RoleAutomaton* reduced_automaton(uint32_t role) {
    const alc::RoleAutomaton* a = automata_.automaton(role);
    if (a == nullptr) return nullptr;
    auto [it, fresh] = reduced_.try_emplace(a);
    if (fresh) it->second = reduce(*a);
    return &it->second;
  }

  // The transitions (role, target) of a set, without those another one to
  // the same target over a role above theirs matches (of equivalent roles,
  // the least stays), sorted.
  void drop_dominated(std::vector<std::pair<uint32_t, uint32_t>>& moves) const {
    std::sort(moves.begin(), moves.end());
    moves.erase(std::unique(moves.begin(), moves.end()), moves.end());
    auto dominated = [&](const std::pair<uint32_t, uint32_t>& m) {
      return std::any_of(moves.begin(), moves.end(), [&](const std::pair<uint32_t, uint32_t>& o) {
        return o.second == m.second && o.first != m.first && nf_.roles.is_sub(m.first, o.first) &&
               (!nf_.roles.is_sub(o.first, m.first) || o.first < m.first);
      });
    };
    std::vector<std::pair<uint32_t, uint32_t>> kept;
    for (const auto& m : moves)
      if (!dominated(m)) kept.push_back(m);
    moves.swap(kept);
  }

  alc::RoleAutomaton reduce(const alc::RoleAutomaton& a) const {
    const uint32_t n = a.state_count();
    // Partition refinement: a state's class is its finality and the
    // (role, class) pairs of its transitions after dropping dominated ones.
    std::vector<uint32_t> cls(n);
    for (uint32_t q = 0; q < n; ++q) cls[q] = a.final[q] != 0 ? 1 : 0;
    uint32_t classes = 0;
    for (;;) {
      std::map<std::pair<uint32_t, std::vector<std::pair<uint32_t, uint32_t>>>, uint32_t> ids;
      std::vector<uint32_t> next(n);
      // State 0's class is numbered first.
      for (uint32_t q = 0; q < n; ++q) {
        std::vector<std::pair<uint32_t, uint32_t>> moves;
        for (const alc::RoleTransition& t : a.from(q)) moves.push_back({t.label, cls[t.to]});
        drop_dominated(moves);
        next[q] = ids.try_emplace({cls[q], std::move(moves)}, static_cast<uint32_t>(ids.size())).first->second;
      }
      const auto count = static_cast<uint32_t>(ids.size());
      cls.swap(next);
      if (count == classes) break;
      classes = count;
    }
    alc::RoleAutomaton out;
    out.final.assign(classes, 0);
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> moves(classes);
    std::vector<uint8_t> done(classes, 0);
    for (uint32_t q = 0; q < n; ++q) {
      if (done[cls[q]] != 0) continue;
      done[cls[q]] = 1;
      out.final[cls[q]] = a.final[q];
      for (const alc::RoleTransition& t : a.from(q)) moves[cls[q]].push_back({t.label, cls[t.to]});
      drop_dominated(moves[cls[q]]);
    }
    out.begin.push_back(0);
    for (uint32_t c = 0; c < classes; ++c) {
      for (const auto& [label, to] : moves[c]) out.transitions.push_back({label, to});
      out.begin.push_back(static_cast<uint32_t>(out.transitions.size()));
    }
    return out;
  }

  // Whether an automaton reads only `role`, once or more: 0 –role→ 1,
  // 1 –role→ 1, 1 final.
  static bool repeats_only(const alc::RoleAutomaton& a, uint32_t role) {
    if (a.state_count() != 2 || a.final[0] != 0 || a.final[1] == 0) return false;
    for (uint32_t q = 0; q < 2; ++q) {
      const auto from = a.from(q);
      if (from.size() != 1 || from[0].label != role || from[0].to != 1) return false;
    }
    return true;
  }

  const Ontology& o_;
  const trelvanic_core::StandardIds standard_;
  trelvanic_core::LogicalAxioms view_;
  HornNormalForm nf_;
  uint32_t next_concept_ = kFirstClass;
  std::vector<uint32_t> class_index_, property_index_;
  alc::RoleHierarchy automata_;  // the hierarchy's automata, by directed role
  absl::flat_hash_map<const alc::RoleAutomaton*, alc::RoleAutomaton> reduced_;  // reduced_automaton
  std::vector<uint32_t> left_memo_, right_memo_;
  absl::flat_hash_set<std::pair<uint32_t, uint32_t>> both_done_;
  // (S, N) for each F ⊑ ∀S.N read from ∃S⁻.F ⊑ N, N the fresh name made
  // for ∃S⁻.F (encode_complex_roles).
  absl::flat_hash_set<uint64_t> names_of_exists_;
  std::optional<std::string> error_;
  HornData* data_;  // the data forms go here; null: they are refused
  std::vector<uint32_t> individual_index_, data_index_;  // by entity (with data_)
};

}  // namespace

std::expected<HornNormalForm, std::string> normalize_horn(const Ontology& ontology) {
  return Normalizer(ontology).run();
}

std::expected<HornNormalForm, std::string> normalize_horn(const Ontology& ontology, HornData& data) {
  data = HornData{};
  return Normalizer(ontology, &data).run();
}

}  // namespace trelvanic_horn
