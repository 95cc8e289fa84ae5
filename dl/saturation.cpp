#include "dl/saturation.h"

#include <algorithm>
#include <type_traits>

#include "core/cancel.h"
#include "core/dl.h"
#include "core/dl_expr.h"
#include "core/logical_axioms.h"
#include "core/role_closure.h"

namespace trelvanic_dl::saturation {

using trelvanic_core::CeId;
using trelvanic_core::CeKind;
using trelvanic_core::ClassExpr;
using trelvanic_core::DlAxiomKind;
using trelvanic_core::DlStore;
using trelvanic_core::EntityId;
using trelvanic_core::Ontology;
using trelvanic_core::RoleExpr;

namespace {

using Pair = std::pair<CeId, CeId>;

// The implications of an ontology's told axioms.
class Clauses {
 public:
  explicit Clauses(DlStore& dl) : dl_(dl) {}

  std::vector<Pair> implications;

  // The implications read are those of class inclusions, definitions,
  // existential superclasses, domains and ranges; the seed is what follows
  // from them alone, so any other axiom only leaves it smaller. `a` is a
  // copy: the store grows while its axioms are read.
  void axiom(const trelvanic_core::DlAxiom& a) {
    switch (a.kind) {
      case DlAxiomKind::SubClassOf: return imply(a.sub(), a.sup());
      case DlAxiomKind::EquivalentClasses: return equivalent(a.classes().to_vector());
      case DlAxiomKind::ObjectPropertyDomain: return domain(RoleExpr::atomic(a.property()), a.domain());
      case DlAxiomKind::ObjectPropertyRange: return domain(RoleExpr::inverse(a.property()), a.range());
      case DlAxiomKind::DisjointClasses:
      TRELVANIC_DL_ROLE_INCLUSION_CASES
      TRELVANIC_DL_CHARACTERISTIC_CASES
      TRELVANIC_DL_ROLE_EQUIVALENCE_CASES
      TRELVANIC_DL_DATA_PROPERTY_AXIOM_CASES
      TRELVANIC_DL_ASSERTION_CASES
      TRELVANIC_DL_NEGATIVE_ASSERTION_CASES
      TRELVANIC_DL_INDIVIDUAL_EQUALITY_CASES
      TRELVANIC_DL_OTHER_AXIOM_CASES return;
    }
  }

 private:
  void imply(CeId s, CeId t) {
    if (!dl_.has_ce(s) || !dl_.has_ce(t)) return;
    implications.emplace_back(s, t);
    // C1 ⊔ … ⊔ Cn ⊑ t is Ci ⊑ t for each i.
    const auto view = dl_.ce(s);
    if (view.kind != CeKind::Or) return;
    const auto ops = view.operands().to_vector();
    for (CeId op : ops)
      if (dl_.has_ce(op)) implications.emplace_back(op, t);
  }
  void equivalent(const std::vector<CeId>& ops) {
    for (size_t i = 1; i < ops.size(); ++i) {
      imply(ops[0], ops[i]);
      imply(ops[i], ops[0]);
    }
  }
  void domain(RoleExpr r, CeId c) { imply(dl_.intern_ce(ClassExpr::some(r, dl_.intern_ce(ClassExpr::top()))), c); }

  DlStore& dl_;
};

struct PairHash {
  size_t operator()(const Pair& p) const { return (uint64_t{p.first.value} << 32 | p.second.value) * 0x9E3779B97F4A7C15ull >> 7; }
};

// Beyond this many processed pairs the run stops with what it found: the
// seed only spares tableau tests, and a long told chain would otherwise
// cost memory quadratic in its length.
constexpr size_t kMaxPairs = size_t{1} << 20;

uint64_t role_filler_key(EntityId p, CeId filler) { return uint64_t{p.value} << 32 | filler.value; }

class Saturator {
 public:
  Saturator(const DlStore& dl, const Clauses& clauses, const trelvanic_core::RoleClosure& roles)
      : dl_(dl), roles_(roles) {
    for (const auto& [s, t] : clauses.implications) {
      pending_.emplace_back(s, t);
      if (s != t) told_[s.value].push_back(t);
    }
    // ∃p.C over a named property by (p, C), the lowest id first.
    for (uint32_t i = 0; i < dl_.ce_count(); ++i) {
      const auto e = dl_.ce(CeId(i));
      if (e.kind != CeKind::Some || e.role().is_inverse()) continue;
      some_.try_emplace(role_filler_key(e.role().property, *e.filler()), CeId(i));
      if (dl_.ce(*e.filler()).kind == CeKind::Top) some_top_.try_emplace(e.role().property, CeId(i));
    }
  }

  Saturation run() {
    Saturation out;
    absl::flat_hash_set<std::pair<EntityId, EntityId>> named_seen;
    trelvanic_core::CancelPoll cancelled;
    while (!pending_.empty()) {
      if (cancelled()) {
        out.cancelled = true;
        break;
      }
      if (processed_.size() >= kMaxPairs) {
        out.truncated = true;
        break;
      }
      const auto [x, y] = pending_.back();
      pending_.pop_back();
      if (!dl_.has_ce(x) || !dl_.has_ce(y) || !processed_.insert({x, y}).second) continue;
      const auto xe = dl_.ce(x);
      const auto ye = dl_.ce(y);
      if (xe.kind == CeKind::Atomic && ye.kind == CeKind::Atomic && named_seen.insert({xe.entity(), ye.entity()}).second)
        out.subsumptions.emplace_back(xe.entity(), ye.entity());
      if (ye.kind == CeKind::And) {
        for (CeId z : ye.operands().to_vector()) push(x, z);
      }
      if (ye.kind == CeKind::Some && !ye.role().is_inverse()) along_role(x, ye.role().property, *ye.filler());
      if (auto it = told_.find(y.value); it != told_.end()) {
        for (CeId z : it->second)
          if (z != x) push(x, z);
      }
    }
    return out;
  }

 private:
  void push(CeId x, CeId y) {
    if (!processed_.contains({x, y})) pending_.emplace_back(x, y);
  }

  // x ⊑ ∃R.C: x is below every existing ∃S.C with R below S, and below
  // ∃S.⊤ for S = R or above it.
  void along_role(CeId x, EntityId r, CeId filler) {
    auto follow = [&](EntityId s) {
      if (s != r) {
        if (auto it = some_.find(role_filler_key(s, filler)); it != some_.end()) push(x, it->second);
      }
      if (auto it = some_top_.find(s); it != some_top_.end()) push(x, it->second);
    };
    follow(r);
    // up() lists r itself first, then the roles above it; ∃S.C here is
    // over a named S, so an inverse above r says nothing of it.
    const auto above = roles_.up({r, false});
    for (size_t i = 1; i < above.size(); ++i)
      if (!above[i].inverse) follow(above[i].property);
  }

  const DlStore& dl_;
  const trelvanic_core::RoleClosure& roles_;
  std::vector<Pair> pending_;
  absl::flat_hash_set<Pair, PairHash> processed_;
  absl::flat_hash_map<uint32_t, std::vector<CeId>> told_;
  absl::flat_hash_map<uint64_t, CeId> some_;
  absl::flat_hash_map<EntityId, CeId> some_top_;
};

}  // namespace

Saturation saturate(Ontology& work, const trelvanic_core::RoleClosure& roles) {
  DlStore& dl = work.dl_mut();
  Clauses clauses(dl);
  // The view interns the expressions of told axioms into `work`, where the
  // clauses intern theirs.
  auto view = trelvanic_core::LogicalAxioms::interning(work);
  view.for_each([&](trelvanic_core::LogicalSource, const auto& ax) {
    if constexpr (std::is_same_v<std::decay_t<decltype(ax)>, trelvanic_core::DlAxiom>) {
      clauses.axiom(ax);
    } else {
      clauses.axiom(trelvanic_core::DlAxiom::from_view(ax));
    }
    return true;
  });
  return Saturator(dl, clauses, roles).run();
}

}  // namespace trelvanic_dl::saturation
