#include "cb/normal_form.h"

#include <absl/container/flat_hash_map.h>
#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "core/dl.h"
#include "core/entity_kind.h"
#include "core/logical_axioms.h"
#include "core/standard_ids.h"
#include "profile/cb_capability.h"

namespace trelvanic_cb {

using trelvanic_core::CeId;
using trelvanic_core::CeKind;
using trelvanic_core::DirectedRole;
using trelvanic_core::DlAxiomKind;
using trelvanic_core::EntityId;
using trelvanic_core::EntityKind;
using trelvanic_core::Ontology;
using trelvanic_core::RoleExpr;

namespace {

constexpr uint32_t kUnnamed = UINT32_MAX;
// Nesting deeper than this is refused rather than walked (the walk
// recurses on the expression's structure).
constexpr uint32_t kMaxNesting = 2000;

// A clause under construction: what the left side puts in the body (and,
// through complements, in the head), what the right side puts in the head.
struct Draft {
  std::vector<uint32_t> body;
  std::vector<uint32_t> head;
  bool tautology = false;
};

class ClauseNormalizer {
 public:
  explicit ClauseNormalizer(const Ontology& o)
      : o_(o), standard_(trelvanic_core::StandardIds::of(o)), view_(o) {}

  std::expected<CbNormalForm, std::string> run() {
    number_entities();
    read_roles();
    view_.for_each([&](trelvanic_core::LogicalSource, const auto& ax) {
      axiom(ax);
      return !error_;
    });
    if (error_) return std::unexpected(*error_);
    encode_transitivity();
    nf_.concept_count = next_concept_;
    return std::move(nf_);
  }

 private:
  void fail(std::string why) {
    if (!error_) error_ = std::move(why);
  }
  uint32_t fresh() { return next_concept_++; }

  void number_entities() {
    const auto records = o_.entities().records();
    class_index_.assign(records.size(), kUnnamed);
    property_index_.assign(records.size(), kUnnamed);
    for (uint32_t i = 0; i < records.size(); ++i) {
      const EntityId e(i);
      if (trelvanic_core::kind_satisfies(records[i].kind, EntityKind::Class) && e != standard_.thing &&
          e != standard_.nothing) {
        class_index_[i] = static_cast<uint32_t>(nf_.class_entity.size());
        nf_.class_entity.push_back(e);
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
    if (r.property.value >= property_index_.size() || property_index_[r.property.value] == kUnnamed)
      return std::nullopt;
    return 2 * property_index_[r.property.value] + (r.inverse ? 1u : 0u);
  }

  // The told hierarchy (inclusions with their inverses, equivalences,
  // inverse pairs, symmetry), closed.
  void read_roles() {
    const trelvanic_core::RoleClosure told = trelvanic_core::RoleClosure::told(o_);
    for (uint32_t p = 0; p < nf_.property_entity.size(); ++p) {
      for (bool inv : {false, true}) {
        const uint32_t id = 2 * p + (inv ? 1u : 0u);
        for (const DirectedRole& s : told.up(DirectedRole{nf_.property_entity[p], inv})) {
          const auto sid = directed(s);
          if (!sid) {
            fail("an inclusion into an unknown object property");
            continue;
          }
          if (*sid != id) nf_.role_inclusions.push_back({id, *sid});
        }
        if (told.is_transitive(DirectedRole{nf_.property_entity[p], inv})) transitive_.push_back(id);
      }
    }
    nf_.roles = trelvanic_core::DenseRoleClosure(nf_.role_count, nf_.role_inclusions,
                                                 trelvanic_core::DenseRoleClosure::Order::Ascending);
  }

  // A universal A ⊑ ∀S.C over a role S with a transitive role T at or
  // below it also holds along every chain of T: A ⊑ ∀T.Q, Q ⊑ ∀T.Q and
  // Q ⊑ C, with one fresh Q per (T, C). An S-pair of a model is an edge
  // whose role is below S or a chain of edges below some transitive T ⊑* S
  // (T⁻ is transitive with T); Q walks the chain one edge at a time, so the
  // saturation sees transitivity only through its universals.
  // Of the transitive roles below S only the greatest are walked: a chain
  // of a transitive T1 ⊑* T2 is a chain of T2 (of equivalent ones the
  // least stays). No walk is needed where C is carried along the chain
  // already: C ⊑ ∀S'.C with T ⊑* S' (its first step is A ⊑ ∀S.C), A = C,
  // or C = ⊥ (no S-edge, so no chain). The name N of a left ∃R.F over a
  // transitive R may stand for exactly ∃R.F, which R's transitivity closes
  // under ∃R: N ⊑ ∀R⁻.N, so the universal F ⊑ ∀R⁻.N needs no walk.
  void encode_transitivity() {
    if (transitive_.empty()) return;
    std::sort(transitive_.begin(), transitive_.end());
    for (const auto& [role, n] : names_of_exists_)
      if (std::binary_search(transitive_.begin(), transitive_.end(), role)) universal(n, role, n);
    absl::flat_hash_map<uint32_t, std::vector<uint32_t>> loops;  // C -> S' with C ⊑ ∀S'.C
    for (const Universal& u : nf_.universals)
      if (u.sub == u.filler) loops[u.filler].push_back(u.role);
    auto walked = [&](uint32_t c, uint32_t t) {
      if (c == kBottom) return true;  // no S-edge at all, so no chain
      auto it = loops.find(c);
      return it != loops.end() &&
             std::any_of(it->second.begin(), it->second.end(), [&](uint32_t s) { return nf_.roles.is_sub(t, s); });
    };
    absl::flat_hash_map<uint64_t, uint32_t> walk;  // (T, C) -> Q
    const size_t told = nf_.universals.size();
    for (size_t i = 0; i < told; ++i) {
      const Universal u = nf_.universals[i];
      if (u.sub == u.filler) continue;
      for (uint32_t t : greatest_transitive(u.role)) {
        if (walked(u.filler, t)) continue;
        auto [it, made] = walk.try_emplace((uint64_t{t} << 32) | u.filler, 0);
        if (made) {
          it->second = fresh();
          universal(it->second, t, it->second);
          Draft d;
          d.body.push_back(it->second);
          d.head.push_back(u.filler);
          emit(std::move(d));
        }
        universal(u.sub, t, it->second);
      }
    }
  }

  // The transitive roles T ⊑* S that no other transitive role below S lies
  // above (of equivalent ones, the least), worked out once per S.
  const std::vector<uint32_t>& greatest_transitive(uint32_t s) {
    auto [it, made] = greatest_.try_emplace(s);
    if (!made) return it->second;
    std::vector<uint32_t> below;
    for (uint32_t t : transitive_)
      if (nf_.roles.is_sub(t, s)) below.push_back(t);
    for (uint32_t t : below) {
      const bool dominated = std::any_of(below.begin(), below.end(), [&](uint32_t o) {
        return o != t && nf_.roles.is_sub(t, o) && (!nf_.roles.is_sub(o, t) || o < t);
      });
      if (!dominated) it->second.push_back(t);
    }
    return it->second;
  }

  uint32_t role(RoleExpr r) {
    const auto id = directed({r.property, r.is_inverse()});
    if (!id || r.property == standard_.top_object_property || r.property == standard_.bottom_object_property) {
      fail("the universal or the empty object property, or an unknown one");
      return 0;
    }
    return *id;
  }

  uint32_t named(EntityId e) {
    if (e == standard_.thing) return kTop;
    if (e == standard_.nothing) return kBottom;
    if (e.value >= class_index_.size() || class_index_[e.value] == kUnnamed) {
      fail(fmt::format("{} used as a class", debug_text(e)));
      return kTop;
    }
    return CbNormalForm::class_concept(class_index_[e.value]);
  }

  uint32_t existential(uint32_t r, uint32_t filler) {
    const Existential e{r, filler};
    auto it = std::find(existential_keys_.begin(), existential_keys_.end(), (uint64_t{r} << 32) | filler);
    if (it != existential_keys_.end()) return kExistential | static_cast<uint32_t>(it - existential_keys_.begin());
    existential_keys_.push_back((uint64_t{r} << 32) | filler);
    nf_.existentials.push_back(e);
    return kExistential | static_cast<uint32_t>(nf_.existentials.size() - 1);
  }

  void universal(uint32_t sub, uint32_t r, uint32_t filler) {
    if (sub == kBottom || filler == kTop) return;
    nf_.universals.push_back({sub, r, filler});
  }

  // Files a finished draft: duplicates gone, ⊤ out of the body (⊤ alone
  // when nothing else is there), ⊥ out of the head; a clause with ⊥ in the
  // body, ⊤ in the head or one concept on both sides says nothing.
  void emit(Draft d) {
    if (d.tautology) return;
    std::sort(d.body.begin(), d.body.end());
    d.body.erase(std::unique(d.body.begin(), d.body.end()), d.body.end());
    std::sort(d.head.begin(), d.head.end());
    d.head.erase(std::unique(d.head.begin(), d.head.end()), d.head.end());
    if (std::binary_search(d.body.begin(), d.body.end(), kBottom)) return;
    if (std::binary_search(d.head.begin(), d.head.end(), kTop)) return;
    std::erase(d.head, kBottom);
    if (d.body.size() > 1) std::erase(d.body, kTop);
    if (d.body.empty()) d.body.push_back(kTop);
    for (uint32_t b : d.body)
      if (std::binary_search(d.head.begin(), d.head.end(), b)) return;
    nf_.clauses.push_back({std::move(d.body), std::move(d.head)});
  }

  bool too_deep(uint32_t depth) {
    if (depth <= kMaxNesting) return false;
    fail("class expression nested too deeply");
    return true;
  }

  // C as the left side of the draft's inclusion: C ⊑ (the rest).
  void left(CeId id, Draft& d, uint32_t depth) {
    if (too_deep(depth)) return;
    const auto ce = view_.ce(id);
    switch (ce.kind) {
      case CeKind::Top:
        return;
      case CeKind::Bottom:
        d.tautology = true;
        return;
      case CeKind::Atomic:
        d.body.push_back(named(ce.entity()));
        return;
      case CeKind::And:
        for (CeId op : ce.operands()) left(op, d, depth + 1);
        return;
      case CeKind::Not:
        right(ce.operand(), d, depth + 1);
        return;
      case CeKind::All: {
        // ∀R.F ⊑ X is ⊤ ⊑ ∃R.¬F ⊔ X.
        const uint32_t n = negated_name(*ce.filler(), depth + 1);
        if (n != kBottom) d.head.push_back(existential(role(ce.role()), n));
        return;
      }
      case CeKind::MinCardinality:
        if (ce.n() == 0) return;
        d.body.push_back(left_name(id, depth));
        return;
      case CeKind::MaxCardinality:
      case CeKind::ExactCardinality: {
        // ≤0 R.F is ¬∃R.F.
        const uint32_t n = ce.filler() ? right_name(*ce.filler(), depth + 1) : kTop;
        if (n != kBottom) d.head.push_back(existential(role(ce.role()), n));
        return;
      }
      case CeKind::Or:
      case CeKind::Some:
        d.body.push_back(left_name(id, depth));
        return;
      case CeKind::OneOf:
      case CeKind::HasValue:
      case CeKind::HasSelf:
      TRELVANIC_CE_DATA_CASES
        fail(std::string(trelvanic_core::ce_kind_name(ce.kind)));
        return;
    }
  }

  // C as the right side of the draft's inclusion: (the rest) ⊑ C.
  void right(CeId id, Draft& d, uint32_t depth) {
    if (too_deep(depth)) return;
    const auto ce = view_.ce(id);
    switch (ce.kind) {
      case CeKind::Top:
        d.tautology = true;
        return;
      case CeKind::Bottom:
        return;
      case CeKind::Atomic:
        d.head.push_back(named(ce.entity()));
        return;
      case CeKind::Or:
        for (CeId op : ce.operands()) right(op, d, depth + 1);
        return;
      case CeKind::Not:
        left(ce.operand(), d, depth + 1);
        return;
      case CeKind::Some: {
        const uint32_t n = right_name(*ce.filler(), depth + 1);
        if (n != kBottom) d.head.push_back(existential(role(ce.role()), n));
        return;
      }
      case CeKind::MinCardinality: {
        if (ce.n() == 0) {
          d.tautology = true;
          return;
        }
        const uint32_t n = ce.filler() ? right_name(*ce.filler(), depth + 1) : kTop;
        if (n != kBottom) d.head.push_back(existential(role(ce.role()), n));
        return;
      }
      case CeKind::And:
      case CeKind::All:
      case CeKind::MaxCardinality:
      case CeKind::ExactCardinality:
        d.head.push_back(right_name(id, depth));
        return;
      case CeKind::OneOf:
      case CeKind::HasValue:
      case CeKind::HasSelf:
      TRELVANIC_CE_DATA_CASES
        fail(std::string(trelvanic_core::ce_kind_name(ce.kind)));
        return;
    }
  }

  // ⊤, ⊥ or the class a named expression is; else the fresh name kept in
  // `memo`, made and defined by `define` on first ask.
  template <typename Define>
  uint32_t name_of(CeId id, uint32_t depth, std::vector<uint32_t>& memo, Define&& define) {
    if (too_deep(depth) || !view_.has_ce(id)) return kTop;
    if (memo.size() < view_.ce_count()) memo.resize(view_.ce_count(), kUnnamed);
    const auto ce = view_.ce(id);
    if (ce.kind == CeKind::Top) return kTop;
    if (ce.kind == CeKind::Bottom) return kBottom;
    if (ce.kind == CeKind::Atomic) return named(ce.entity());
    if (memo[id.value] != kUnnamed) return memo[id.value];
    const uint32_t n = fresh();
    memo[id.value] = n;
    define(n);
    return n;
  }

  // N with N ⊑ C.
  uint32_t right_name(CeId id, uint32_t depth) {
    return name_of(id, depth, right_memo_, [&](uint32_t n) { define_right(n, id, depth); });
  }

  // N with C ⊑ N.
  uint32_t left_name(CeId id, uint32_t depth) {
    return name_of(id, depth, left_memo_, [&](uint32_t n) { define_left(n, id, depth); });
  }

  // N with N ⊑ ¬C (⊥ for C = ⊤, ⊤ for C = ⊥).
  uint32_t negated_name(CeId id, uint32_t depth) {
    if (too_deep(depth) || !view_.has_ce(id)) return kTop;
    if (negated_memo_.size() < view_.ce_count()) negated_memo_.resize(view_.ce_count(), kUnnamed);
    const auto ce = view_.ce(id);
    if (ce.kind == CeKind::Top) return kBottom;
    if (ce.kind == CeKind::Bottom) return kTop;
    if (negated_memo_[id.value] != kUnnamed) return negated_memo_[id.value];
    const uint32_t n = fresh();
    negated_memo_[id.value] = n;
    Draft d;
    d.body.push_back(n);
    left(id, d, depth + 1);
    emit(std::move(d));
    return n;
  }

  void define_right(uint32_t n, CeId id, uint32_t depth) {
    const auto ce = view_.ce(id);
    switch (ce.kind) {
      case CeKind::And:
        for (CeId op : ce.operands()) {
          Draft d;
          d.body.push_back(n);
          right(op, d, depth + 1);
          emit(std::move(d));
        }
        return;
      case CeKind::All:
        universal(n, role(ce.role()), right_name(*ce.filler(), depth + 1));
        return;
      case CeKind::MaxCardinality:
      case CeKind::ExactCardinality:
        if (ce.n() == 0) {
          universal(n, role(ce.role()), ce.filler() ? negated_name(*ce.filler(), depth + 1) : kBottom);
          return;
        }
        break;
      default:
        break;
    }
    Draft d;
    d.body.push_back(n);
    right(id, d, depth + 1);
    emit(std::move(d));
  }

  void define_left(uint32_t n, CeId id, uint32_t depth) {
    const auto ce = view_.ce(id);
    switch (ce.kind) {
      case CeKind::Or:
        for (CeId op : ce.operands()) {
          Draft d;
          left(op, d, depth + 1);
          d.head.push_back(n);
          emit(std::move(d));
        }
        return;
      case CeKind::Some:
      case CeKind::MinCardinality: {
        // ∃R.F ⊑ N is F ⊑ ∀R⁻.N (≥1 R.F likewise; the gate admits no
        // greater number).
        const uint32_t back = CbNormalForm::inverse(role(ce.role()));
        universal(ce.filler() ? left_name(*ce.filler(), depth + 1) : kTop, back, n);
        names_of_exists_.emplace_back(back, n);
        return;
      }
      default:
        break;
    }
    Draft d;
    left(id, d, depth + 1);
    d.head.push_back(n);
    emit(std::move(d));
  }

  void subclass(CeId sub, CeId sup) {
    if (!view_.has_ce(sub) || !view_.has_ce(sup)) {
      fail("dangling class expression");
      return;
    }
    const auto l = view_.ce(sub);
    const auto r = view_.ce(sup);
    // Unions on the left and intersections on the right split the axiom.
    if (l.kind == CeKind::Or) {
      for (CeId op : l.operands()) subclass(op, sup);
      return;
    }
    if (r.kind == CeKind::And) {
      for (CeId op : r.operands()) subclass(sub, op);
      return;
    }
    // A ⊑ ∀R.C and ∃R.C ⊑ B straight into universals.
    if (l.kind == CeKind::Atomic && r.kind == CeKind::All) {
      universal(named(l.entity()), role(r.role()), right_name(*r.filler(), 1));
      return;
    }
    if (l.kind == CeKind::Some && r.kind == CeKind::Atomic) {
      universal(left_name(*l.filler(), 1), CbNormalForm::inverse(role(l.role())), named(r.entity()));
      return;
    }
    Draft d;
    left(sub, d, 0);
    right(sup, d, 0);
    emit(std::move(d));
  }

  template <class Axiom>
  void axiom(const Axiom& ax) {
    using K = DlAxiomKind;
    if (!trelvanic_profile::cb_engine_takes_axiom(ax.kind)) {
      fail(std::string(trelvanic_core::dl_axiom_kind_name(ax.kind)));
      return;
    }
    if (ax.kind == K::SubClassOf) {
      subclass(ax.sub(), ax.sup());
    } else if (ax.kind == K::EquivalentClasses) {
      const auto ops = ax.classes();
      for (size_t i = 0; i + 1 < ops.size(); ++i) {
        subclass(ops[i], ops[i + 1]);
        subclass(ops[i + 1], ops[i]);
      }
    } else if (ax.kind == K::DisjointClasses) {
      const auto ops = ax.classes();
      for (size_t i = 0; i < ops.size(); ++i) {
        for (size_t j = i + 1; j < ops.size(); ++j) {
          Draft d;
          left(ops[i], d, 0);
          left(ops[j], d, 0);
          emit(std::move(d));
        }
      }
    } else if (ax.kind == K::ObjectPropertyDomain) {
      // ∃R.⊤ ⊑ C is ⊤ ⊑ ∀R⁻.C.
      universal(kTop, CbNormalForm::inverse(role(RoleExpr::atomic(ax.property()))), right_name(ax.domain(), 0));
    } else if (ax.kind == K::ObjectPropertyRange) {
      universal(kTop, role(RoleExpr::atomic(ax.property())), right_name(ax.range(), 0));
    }
    // Inclusions, equivalences, inverses, symmetry and transitivity of
    // properties are read with the role closure.
  }

  const Ontology& o_;
  const trelvanic_core::StandardIds standard_;
  trelvanic_core::LogicalAxioms view_;
  CbNormalForm nf_;
  std::optional<std::string> error_;
  uint32_t next_concept_ = kFirstClass;
  std::vector<uint32_t> class_index_, property_index_;
  std::vector<uint32_t> transitive_;  // directed roles told transitive (both ways)
  absl::flat_hash_map<uint32_t, std::vector<uint32_t>> greatest_;  // greatest_transitive, by S
  // (R⁻, N) for each left ∃R.F, N its fresh name (encode_transitivity).
  std::vector<std::pair<uint32_t, uint32_t>> names_of_exists_;
  std::vector<uint32_t> left_memo_, right_memo_, negated_memo_;
  std::vector<uint64_t> existential_keys_;
};

}  // namespace

std::expected<CbNormalForm, std::string> normalize_cb(const Ontology& ontology) {
  if (auto refused = trelvanic_profile::cb_engine_refusal(ontology)) return std::unexpected(std::move(*refused));
  return ClauseNormalizer(ontology).run();
}

}  // namespace trelvanic_cb
