#include "dl/model_check.h"

#include <algorithm>
#include <optional>
#include <span>

#include <absl/container/flat_hash_map.h>

#include "core/characteristic.h"
#include "core/dl.h"
#include "core/dl_expr.h"
#include "core/logical_axioms.h"
#include "core/vocabulary.h"
#include "dl/model_roles.h"
#include "profile/analysis.h"

namespace trelvanic_dl {

using trelvanic_core::CeId;
using trelvanic_core::CeKind;
using trelvanic_core::DlAxiomKind;
using trelvanic_core::LogicalSource;
using trelvanic_core::EntityId;
using trelvanic_core::EntityKind;
using trelvanic_core::Ontology;
using trelvanic_core::PropertyCharacteristic;
using trelvanic_core::characteristic_of;
using trelvanic_el::CanonicalModel;
using trelvanic_profile::LocalityIndex;

namespace {

// Deeper class expressions are not read (the axiom counts as failing).
constexpr uint32_t kMaxDepth = 64;
// Beyond this many evaluations of an axiom at an element the check gives up.
constexpr uint64_t kMaxEvaluations = 50'000'000;
// The closure of the properties under their inverses (model_roles.h) may
// hold this many times the model's strongest links, and this many more.
constexpr size_t kGrowthFactor = 2;
constexpr size_t kMaxExtraEdges = 20'000;

// Per entity id value, a list of elements (CSR).
struct ElementLists {
  std::vector<uint32_t> offsets, items;
  std::span<const uint32_t> of(uint32_t e) const {
    if (e + 1 >= offsets.size()) return {};
    return {items.data() + offsets[e], offsets[e + 1] - offsets[e]};
  }
  // From (entity, element) pairs.
  static ElementLists from(std::vector<std::pair<uint32_t, uint32_t>> pairs, size_t entity_count) {
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    ElementLists out;
    out.offsets.assign(entity_count + 1, 0);
    for (const auto& [e, _] : pairs) ++out.offsets[e + 1];
    for (size_t e = 0; e < entity_count; ++e) out.offsets[e + 1] += out.offsets[e];
    out.items.reserve(pairs.size());
    for (const auto& [_, x] : pairs) out.items.push_back(x);
    return out;
  }
};

class Checker {
 public:
  Checker(const Ontology& o, const LocalityIndex& ix, const CanonicalModel& m)
      : o_(o), ix_(ix), m_(m), dl_(o) {
    failing.assign(m.element_count, 0);
    lasting.assign(m.element_count, 0);
    const auto ids = trelvanic_profile::standard_ids(o);
    thing_ = ids.thing;
    nothing_ = ids.nothing;
    universal_ = ids.top_object_property;
    const size_t entities = o.entity_count();
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    for (uint32_t x = 0; x < m.element_count; ++x)
      for (uint32_t e : m.labels(x)) pairs.emplace_back(e, x);
    with_label_ = ElementLists::from(std::move(pairs), entities);
    pairs.clear();
    for (uint32_t x = 0; x < m.element_count; ++x)
      for (const auto& edge : m.links(x))
        if (edge.role != CanonicalModel::kNone && edge.role < entities) pairs.emplace_back(edge.role, x);
    with_role_ = ElementLists::from(std::move(pairs), entities);
    pred_offsets_.assign(m.element_count + 1, 0);
    for (uint32_t x = 0; x < m.element_count; ++x)
      for (const auto& edge : m.links(x)) ++pred_offsets_[edge.target + 1];
    for (uint32_t x = 0; x < m.element_count; ++x) pred_offsets_[x + 1] += pred_offsets_[x];
    preds_.resize(pred_offsets_[m.element_count]);
    std::vector<uint32_t> fill(pred_offsets_.begin(), pred_offsets_.end() - 1);
    for (uint32_t x = 0; x < m.element_count; ++x)
      for (const auto& edge : m.links(x)) preds_[fill[edge.target]++] = {edge.role, x};
  }

  // The edges the check read the model by: every edge from `x` (with the
  // properties closed under inverses) or its strongest links.
  template <class Visit>
  void for_each_edge(uint32_t x, Visit&& visit) const {
    if (ext_) {
      for (const auto& e : ext_->out(x)) visit(e.other);
    } else {
      for (const auto& e : m_.minimal(x)) visit(e.target);
    }
  }

  // False when some axiom is not read: nothing is taken as complete then.
  bool run() {
    if (!m_.exact) return false;
    const auto records = o_.entities().records();
    for (uint32_t n = 0; n < ix_.axiom_count(); ++n) {
      if (ix_.axiom(n).assertion) return false;
      for (uint32_t e : ix_.signature(n)) {
        const EntityKind k = records[e].kind;
        if (k == EntityKind::DataProperty || k == EntityKind::Datatype || (universal_ && e == universal_->value))
          return false;
      }
    }
    if (!prepare()) return false;
    for (uint32_t n = 0; n < ix_.axiom_count(); ++n) {
      if (ix_.axiom(n).el) continue;
      bool read = false;
      dl_.at(source(n), [&](const auto& a) { read = axiom(n, a); });
      if (!read || evaluations > kMaxEvaluations) return false;
    }
    // With inverse edges added, the EL axioms about the properties that got
    // them are checked again; role inclusions hold by construction, and so
    // do existentials ∃p.B of a named class under a named class.
    if (!reversed_) return true;
    for (uint32_t n = 0; n < ix_.axiom_count(); ++n) {
      if (!ix_.axiom(n).el || !mentions_affected(n)) continue;
      bool read = true;
      dl_.at(source(n), [&](const auto& a) {
        switch (a.kind) {
          case DlAxiomKind::SubClassOf:
            if (!named_existential(a.sub(), a.sup())) read = axiom(n, a);
            break;
          case DlAxiomKind::EquivalentClasses:
          case DlAxiomKind::DisjointClasses:
          TRELVANIC_DL_DOMAIN_RANGE_CASES read = axiom(n, a); break;
          TRELVANIC_DL_ROLE_INCLUSION_CASES
          TRELVANIC_DL_CHARACTERISTIC_CASES
          TRELVANIC_DL_ROLE_EQUIVALENCE_CASES
          TRELVANIC_DL_DATA_PROPERTY_AXIOM_CASES
          TRELVANIC_DL_ASSERTION_CASES
          TRELVANIC_DL_NEGATIVE_ASSERTION_CASES
          TRELVANIC_DL_INDIVIDUAL_EQUALITY_CASES
          TRELVANIC_DL_OTHER_AXIOM_CASES break;
        }
      });
      if (!read || evaluations > kMaxEvaluations) return false;
    }
    return true;
  }

  std::vector<uint8_t> failing;  // per element
  std::vector<uint8_t> lasting;  // per element: failing by an axiom no strengthening meets
  uint64_t evaluations = 0;

 private:
  // ---- inverse edges and copies -------------------------------------------

  LogicalSource source(uint32_t n) const { return {!ix_.axiom(n).in_dl_store, ix_.axiom(n).id}; }

  // A ⊑ ∃p.B of named classes and a property.
  bool named_existential(CeId sub, CeId sup) const {
    if (!dl_.named_class(sub) || !dl_.has_ce(sup)) return false;
    const auto e = dl_.ce(sup);
    return e.kind == CeKind::Some && !e.role().is_inverse() && e.filler() && dl_.named_class(*e.filler());
  }

  bool mentions_affected(uint32_t n) const {
    for (uint32_t e : ix_.signature(n))
      if (e < affected_.size() && affected_[e] != 0) return true;
    return false;
  }

  // Reads the properties the axioms outside EL count (at-most and exact
  // restrictions, functional properties) and their inverse pairs. Where
  // every edge (x, p, y) of a property p below r, with r and s inverses,
  // can be given its inverse (y, s, x) without a chain reading the new
  // edges (no property above s is a link of a chain) and without an
  // inverse of an inverse edge missing, the model gets those edges
  // (`reversed_`), and the axioms about the properties above s are read
  // over them. False when an expression is not read.
  bool prepare() {
    std::vector<std::pair<CeId, CeId>> at_most;  // SubClassOf(A, ≤n r.F) axioms, read last
    for (uint32_t n = 0; n < ix_.axiom_count(); ++n) {
      if (ix_.axiom(n).el) continue;
      bool ok = true;
      // The class expressions of the kinds the check reads; it refuses
      // every other kind when it comes to it (`axiom`). The properties
      // counted, and the inverse pairs.
      const bool present = dl_.at(source(n), [&](const auto& a) {
        switch (a.kind) {
          case DlAxiomKind::SubClassOf:
            if (counts_at_named(a.sub(), a.sup())) {
              at_most.emplace_back(a.sub(), a.sup());
            } else {
              ok = readable(a.sub()) && readable(a.sup());
            }
            break;
          case DlAxiomKind::EquivalentClasses:
          case DlAxiomKind::DisjointClasses:
            for (CeId c : a.classes()) ok = ok && readable(c);
            break;
          case DlAxiomKind::ObjectPropertyDomain: ok = readable(a.domain()); break;
          case DlAxiomKind::ObjectPropertyRange: ok = readable(a.range()); break;
          case DlAxiomKind::InverseObjectProperties:
            inverses_.emplace_back(a.first_property().value, a.second_property().value);
            inverses_.emplace_back(a.second_property().value, a.first_property().value);
            break;
          TRELVANIC_DL_CHARACTERISTIC_CASES {
            // A property symmetric is its own inverse; the store's
            // symmetry of an inverse is refused where it is read.
            const auto c = characteristic_of(a.kind);
            if (c == PropertyCharacteristic::Functional) mark_counted(a.property().value);
            if (c == PropertyCharacteristic::Symmetric && !a.role().is_inverse())
              inverses_.emplace_back(a.role().property.value, a.role().property.value);
            break;
          }
          case DlAxiomKind::EquivalentObjectProperties:
          TRELVANIC_DL_ROLE_INCLUSION_CASES
          TRELVANIC_DL_DATA_PROPERTY_AXIOM_CASES
          TRELVANIC_DL_ASSERTION_CASES
          TRELVANIC_DL_NEGATIVE_ASSERTION_CASES
          TRELVANIC_DL_INDIVIDUAL_EQUALITY_CASES
          TRELVANIC_DL_OTHER_AXIOM_CASES break;
        }
      });
      if (!present || !ok) return false;
    }
    // A ≤n r.F on the right of a named A counts r only at A's elements,
    // unless the same restriction also stands elsewhere (read above, it
    // counts r everywhere then).
    absl::flat_hash_map<uint32_t, bool> here;  // restrictions first read in this loop
    for (const auto& [sub, sup_id] : at_most) {
      const auto sup = dl_.ce(sup_id);
      if (readable_.contains(sup_id.value) && !here.contains(sup_id.value)) continue;  // counted everywhere
      if (sup.filler() && !readable(*sup.filler(), 1)) return false;
      if (!readable_role(sup.role())) return false;
      readable_.emplace(sup_id.value, true);
      here.emplace(sup_id.value, true);
      counted_at_.emplace_back(dl_.ce(sub).entity().value, sup.role().property.value);
    }
    std::vector<uint32_t> fresh;  // the properties that get inverse edges
    for (const auto& [r, s] : inverses_) {
      bool used = false;
      for (uint32_t p : subs_of(r)) used = used || !with_role_.of(p).empty();
      if (used) fresh.push_back(s);
    }
    // Best, the properties closed under their inverses and the chains: the
    // model then has every edge the role axioms ask for, and is read as it
    // stands.
    if (!fresh.empty()) {
      size_t minimal = 0;
      for (uint32_t x = 0; x < m_.element_count; ++x) minimal += m_.minimal(x).size();
      ext_ = RoleExtension::close(m_, inverses_, kGrowthFactor * minimal + kMaxExtraEdges);
    }
    if (ext_) {
      std::vector<std::pair<uint32_t, uint32_t>> pairs;
      for (uint32_t x = 0; x < m_.element_count; ++x)
        for (const auto& e : ext_->out(x))
          if (e.role != CanonicalModel::kNone && e.role < o_.entity_count()) pairs.emplace_back(e.role, x);
      with_role_ = ElementLists::from(std::move(pairs), o_.entity_count());
      affected_.assign(m_.simple.size(), 0);
      const auto& grown = ext_->grown();
      for (size_t r = 0; r < grown.size() && r < affected_.size(); ++r) affected_[r] = grown[r];
      reversed_ = true;
      return true;
    }
    bool ok = true;
    for (const auto& [r, s] : inverses_)
      for (const auto& [r2, s2] : inverses_)
        if (m_.is_sub_role(s, r2) && !m_.is_sub_role(r, s2)) ok = false;
    affected_.assign(m_.simple.size(), 0);
    for (uint32_t s : fresh) {
      if (s + 1 >= m_.super_offsets.size()) {
        ok = false;
        continue;
      }
      for (uint32_t k = m_.super_offsets[s]; k < m_.super_offsets[s + 1]; ++k) {
        const uint32_t t = m_.super_ids[k];
        if (t < m_.chained.size() && m_.chained[t] != 0) ok = false;
        if (t < affected_.size()) affected_[t] = 1;
      }
    }
    reversed_ = ok && !fresh.empty();
    if (!reversed_) affected_.assign(affected_.size(), 0);
    return true;
  }

  // SubClassOf(A, ≤n r.F) or (A, =n r.F) with a named A.
  bool counts_at_named(CeId sub, CeId sup) const {
    if (!dl_.has_ce(sub) || !dl_.has_ce(sup) || dl_.ce(sub).kind != CeKind::Atomic) return false;
    const CeKind k = dl_.ce(sup).kind;
    return k == CeKind::MaxCardinality || k == CeKind::ExactCardinality;
  }

  void mark_counted(uint32_t r) {
    if (counted_.size() <= r) counted_.resize(r + 1, 0);
    counted_[r] = 1;
  }
  // Some property at or above p is counted.
  bool counted(uint32_t p) const {
    if (p == CanonicalModel::kNone || p + 1 >= m_.super_offsets.size()) return true;
    for (uint32_t k = m_.super_offsets[p]; k < m_.super_offsets[p + 1]; ++k) {
      const uint32_t t = m_.super_ids[k];
      if (t < counted_.size() && counted_[t] != 0) return true;
    }
    return p < counted_.size() && counted_[p] != 0;
  }
  // y may stand for as many copies of itself as wanted among x's
  // successors: every edge from x to y is of a property nothing counts, and
  // no edge of y leads back to x. A copy has y's labels and y's edges
  // (copies included), so it satisfies what y does and changes no count
  // but x's. Not with inverse edges, whose copies would count at y's
  // successors.
  bool copies(uint32_t x, uint32_t y) const {
    if (reversed_) return false;
    for (const auto& e : m_.minimal(x)) {
      if (e.target != y) continue;
      if (counted(e.role)) return false;
      for (const auto& [a, r] : counted_at_)
        if ((e.role == CanonicalModel::kNone || m_.is_sub_role(e.role, r)) && m_.has_label(x, a)) return false;
    }
    for (const auto& e : m_.links(y))
      if (e.target == x) return false;
    return true;
  }

  // ---- properties -------------------------------------------------------

  // The named properties p with p ⊑* r.
  std::span<const uint32_t> subs_of(uint32_t r) const { return m_.subs(r); }
  bool simple(uint32_t r) const { return r < m_.simple.size() && m_.simple[r] != 0; }

  // The r-successors of x that are surely r-successors (`upper` false) or
  // every element that may be one (`upper` true), distinct.
  void successors(uint32_t x, uint32_t r, bool upper, std::vector<uint32_t>& out) const {
    out.clear();
    if (ext_) {
      for (const auto& e : ext_->out(x))
        if (e.role != CanonicalModel::kNone && m_.is_sub_role(e.role, r)) out.push_back(e.other);
      std::sort(out.begin(), out.end());
      out.erase(std::unique(out.begin(), out.end()), out.end());
      return;
    }
    const auto edges = upper && !simple(r) ? m_.links(x) : m_.minimal(x);
    for (const auto& e : edges)
      if (e.role != CanonicalModel::kNone && m_.is_sub_role(e.role, r)) out.push_back(e.target);
    // The inverse edges are not sure: their source may lie outside the
    // part reached from the class tested.
    if (upper && r < affected_.size() && affected_[r] != 0) {
      for (const auto& [a, b] : inverses_) {
        if (!m_.is_sub_role(b, r)) continue;
        for (uint32_t k = pred_offsets_[x]; k < pred_offsets_[x + 1]; ++k)
          if (preds_[k].first != CanonicalModel::kNone && m_.is_sub_role(preds_[k].first, a))
            out.push_back(preds_[k].second);
      }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }

  // ---- class expressions ------------------------------------------------

  bool readable_role(const trelvanic_core::RoleExpr& r) const {
    return !r.is_inverse() && !(universal_ && r.property == *universal_);
  }

  bool readable(CeId id, uint32_t depth = 0) {
    if (!dl_.has_ce(id) || depth > kMaxDepth) return false;
    if (auto it = readable_.find(id.value); it != readable_.end()) return it->second;
    const auto e = dl_.ce(id);
    bool ok = false;
    switch (e.kind) {
      case CeKind::Top:
      case CeKind::Bottom:
      case CeKind::Atomic: ok = true; break;
      case CeKind::Not: ok = readable(e.operand(), depth + 1); break;
      case CeKind::And:
      case CeKind::Or:
        ok = true;
        for (CeId c : e.operands()) ok = ok && readable(c, depth + 1);
        break;
      case CeKind::Some:
      case CeKind::All:
      case CeKind::MinCardinality:
      case CeKind::MaxCardinality:
      case CeKind::ExactCardinality:
        ok = readable_role(e.role()) && (!e.filler() || readable(*e.filler(), depth + 1));
        if (e.kind == CeKind::MaxCardinality || e.kind == CeKind::ExactCardinality)
          mark_counted(e.role().property.value);
        break;
      case CeKind::OneOf:
      case CeKind::HasValue:
      case CeKind::HasSelf:
      TRELVANIC_CE_DATA_CASES
        ok = false; break;
    }
    readable_.emplace(id.value, ok);
    return ok;
  }

  bool sure_named(EntityId c, uint32_t x, bool positive) const {
    if (thing_ && c == *thing_) return positive;
    if (nothing_ && c == *nothing_) return !positive;
    return m_.has_label(x, c.value) == positive;
  }

  // At least n distinct successors surely in F (`upper` false), or at least
  // n elements that may be successors in F (`upper` true).
  // A successor reached only over edges of properties nothing counts
  // stands for n copies of itself (`copies`).
  bool count_at_least(uint32_t x, uint32_t r, std::optional<CeId> filler, uint32_t n, bool upper, uint32_t d) {
    if (n == 0) return true;
    if (!simple(r)) return upper;  // not counted here: "may", never "surely"
    std::vector<uint32_t> ys, sure_ys;
    successors(x, r, upper, ys);
    if (upper) successors(x, r, false, sure_ys);
    uint32_t count = 0;
    for (uint32_t y : ys) {
      const bool in = !filler || (upper ? !sure(*filler, y, false, d) : sure(*filler, y, true, d));
      if (!in) continue;
      const bool original = !upper || std::binary_search(sure_ys.begin(), sure_ys.end(), y);
      count += original && copies(x, y) ? n : 1;
      if (count >= n) return true;
    }
    return false;
  }

  // x surely satisfies the expression (`positive`) or surely does not.
  bool sure(CeId id, uint32_t x, bool positive, uint32_t depth = 0) {
    if (depth > kMaxDepth) return false;
    const auto e = dl_.ce(id);
    const uint32_t d = depth + 1;
    switch (e.kind) {
      case CeKind::Top: return positive;
      case CeKind::Bottom: return !positive;
      case CeKind::Atomic: return sure_named(e.entity(), x, positive);
      case CeKind::Not: return sure(e.operand(), x, !positive, d);
      case CeKind::And:
      case CeKind::Or: {
        // ⊓ surely holds when every part does, and surely fails when one does.
        const bool every = (e.kind == CeKind::And) == positive;
        for (CeId c : e.operands())
          if (sure(c, x, positive, d) != every) return !every;
        return every;
      }
      case CeKind::Some:
      case CeKind::All: {
        // ∃ surely holds by a sure successor; ∀ surely holds when every
        // possible successor surely satisfies the filler.
        const bool exists = (e.kind == CeKind::Some) == positive;
        std::vector<uint32_t> ys;
        successors(x, e.role().property.value, !exists, ys);
        for (uint32_t y : ys)
          if (sure(*e.filler(), y, positive, d) == exists) return exists;
        return !exists;
      }
      case CeKind::MinCardinality:
      case CeKind::MaxCardinality:
      case CeKind::ExactCardinality: {
        const uint32_t r = e.role().property.value;
        const uint32_t n = e.n();
        // ≥n: surely n sure successors; surely not when fewer than n may be.
        auto at_least = [&](uint32_t k, bool pos) {
          return pos ? count_at_least(x, r, e.filler(), k, false, d) : !count_at_least(x, r, e.filler(), k, true, d);
        };
        if (e.kind == CeKind::MinCardinality) return at_least(n, positive);
        if (e.kind == CeKind::MaxCardinality) return at_least(n + 1, !positive);
        return positive ? at_least(n, true) && at_least(n + 1, false) : at_least(n, false) || at_least(n + 1, true);
      }
      case CeKind::OneOf:
      case CeKind::HasValue:
      case CeKind::HasSelf:
      TRELVANIC_CE_DATA_CASES
        return false;
    }
    return false;
  }

  // A named class every element of the expression holds, if it has one.
  std::optional<uint32_t> trigger(CeId id) const {
    const auto e = dl_.ce(id);
    if (e.kind == CeKind::Atomic && !(thing_ && e.entity() == *thing_)) return e.entity().value;
    if (e.kind == CeKind::And)
      for (CeId c : e.operands())
        if (dl_.ce(c).kind == CeKind::Atomic && !(thing_ && dl_.ce(c).entity() == *thing_))
          return dl_.ce(c).entity().value;
    return std::nullopt;
  }

  // ---- axioms -----------------------------------------------------------

  // Calls holds(x) at the elements `where` and marks those where it fails.
  template <class Holds>
  void check_at(std::span<const uint32_t> where, Holds&& holds) {
    for (uint32_t x : where) {
      ++evaluations;
      if (!holds(x)) failing[x] = 1;
    }
  }
  template <class Holds>
  void check_everywhere(Holds&& holds) {
    for (uint32_t x = 0; x < m_.element_count; ++x) {
      ++evaluations;
      if (!holds(x)) failing[x] = 1;
    }
  }
  // The elements with a link of a sub-property of r.
  std::vector<uint32_t> with_edges(uint32_t r) {
    std::vector<uint32_t> out;
    for (uint32_t p : subs_of(r)) {
      const auto xs = with_role_.of(p);
      out.insert(out.end(), xs.begin(), xs.end());
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }
  // An axiom about the properties `roles` alone that holds where none of
  // them has an edge.
  // A strengthening of the EL part keeps every edge, so these failures
  // stay (`lasting`).
  void fails_with_edges(std::span<const uint32_t> roles) {
    for (uint32_t r : roles)
      for (uint32_t x : with_edges(r)) failing[x] = lasting[x] = 1;
  }
  // Elements where the expressions may all hold: those with a trigger of
  // each when every one has a trigger, else all (empty optional).
  std::optional<std::vector<uint32_t>> candidates(std::span<const CeId> any_of) const {
    std::vector<uint32_t> out;
    for (CeId c : any_of) {
      const auto t = trigger(c);
      if (!t) return std::nullopt;
      const auto xs = with_label_.of(*t);
      out.insert(out.end(), xs.begin(), xs.end());
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }
  template <class Holds>
  void check_where(std::span<const CeId> any_of, Holds&& holds) {
    if (auto where = candidates(any_of)) {
      check_at(*where, holds);
    } else {
      check_everywhere(holds);
    }
  }

  // A characteristic of a named property.
  bool characteristic(uint32_t n, PropertyCharacteristic c, EntityId property) {
    switch (c) {
      case PropertyCharacteristic::Functional: {
        const uint32_t r = property.value;
        check_at(with_edges(r), [&](uint32_t x) { return !count_at_least(x, r, std::nullopt, 2, true, 0); });
        return true;
      }
      case PropertyCharacteristic::Transitive:
      case PropertyCharacteristic::Symmetric:
        // With the inverse edges added these hold by construction.
        if (!reversed_) fails_with_edges(ix_.signature(n));
        return true;
      case PropertyCharacteristic::InverseFunctional:
      case PropertyCharacteristic::Irreflexive:
      case PropertyCharacteristic::Asymmetric:
        fails_with_edges(ix_.signature(n));
        return true;
      case PropertyCharacteristic::Reflexive: return false;
    }
    return false;
  }

  // Checks an axiom in the model; false for a kind the check does not read
  // (keys, assertions, data axioms, rules, reflexivity): no verdict. The
  // axioms of named classes are read at the elements of their labels.
  template <class Axiom>
  bool axiom(uint32_t n, const Axiom& a) {
    switch (a.kind) {
      case DlAxiomKind::SubClassOf: {
        const auto sub = dl_.named_class(a.sub());
        const auto sup = dl_.named_class(a.sup());
        if (sub && sup) {
          check_at(with_label_.of(sub->value), [&](uint32_t x) { return sure_named(*sup, x, true); });
          return true;
        }
        if (!readable(a.sub()) || !readable(a.sup())) return false;
        const CeId subs[] = {a.sub()};
        check_where(subs, [&](uint32_t x) { return sure(a.sub(), x, false) || sure(a.sup(), x, true); });
        return true;
      }
      case DlAxiomKind::EquivalentClasses: return class_group(a.classes().to_vector(), false);
      case DlAxiomKind::DisjointClasses: return class_group(a.classes().to_vector(), true);
      case DlAxiomKind::ObjectPropertyDomain: return domain_range(a.property(), a.domain(), true);
      case DlAxiomKind::ObjectPropertyRange: return domain_range(a.property(), a.range(), false);
      case DlAxiomKind::SubObjectPropertyOf: {
        const uint32_t sub[] = {a.sub_role().property.value};
        fails_with_edges(sub);
        return true;
      }
      case DlAxiomKind::InverseObjectProperties:
        // With the inverse edges added this holds by construction.
        if (!reversed_) fails_with_edges(ix_.signature(n));
        return true;
      TRELVANIC_DL_EDGE_CHARACTERISTIC_CASES
      TRELVANIC_DL_CONSTRAINT_CHARACTERISTIC_CASES {
        const auto c = *characteristic_of(a.kind);
        // Transitivity and symmetry of an inverse (the store's forms).
        const bool of_inverse = (c == PropertyCharacteristic::Transitive || c == PropertyCharacteristic::Symmetric) &&
                                a.role().is_inverse();
        if (!of_inverse) return characteristic(n, c, a.property());
        fails_with_edges(ix_.signature(n));
        return true;
      }
      case DlAxiomKind::EquivalentObjectProperties:
      case DlAxiomKind::SubObjectPropertyChain:
      case DlAxiomKind::DisjointObjectProperties:
      case DlAxiomKind::DisjointRoles:
        fails_with_edges(ix_.signature(n));
        return true;
      TRELVANIC_DL_DATA_PROPERTY_AXIOM_CASES
      TRELVANIC_DL_ASSERTION_CASES
      TRELVANIC_DL_NEGATIVE_ASSERTION_CASES
      TRELVANIC_DL_INDIVIDUAL_EQUALITY_CASES
      TRELVANIC_DL_OTHER_AXIOM_CASES return false;
    }
    return false;
  }

  // Equivalent or disjoint classes: all named, read at every element by
  // their labels; else where a trigger of one holds.
  bool class_group(const std::vector<CeId>& cs, bool disjoint) {
    std::vector<EntityId> named;
    for (CeId c : cs)
      if (auto e = dl_.named_class(c)) named.push_back(*e);
    if (named.size() == cs.size()) {
      check_everywhere([&](uint32_t x) {
        size_t held = 0;
        for (EntityId c : named) held += sure_named(c, x, false) ? 0 : 1;
        return disjoint ? held <= 1 : held == 0 || held == named.size();
      });
      return true;
    }
    for (CeId c : cs)
      if (!readable(c)) return false;
    check_where(cs, [&](uint32_t x) {
      size_t maybe = 0, held = 0;
      for (CeId c : cs) {
        maybe += sure(c, x, false) ? 0 : 1;
        if (!disjoint) held += sure(c, x, true) ? 1 : 0;
      }
      return disjoint ? maybe <= 1 : maybe == 0 || held == cs.size();
    });
    return true;
  }

  // The domain (`domain`) or range of a property.
  bool domain_range(EntityId property, CeId c, bool domain) {
    if (!readable(c) || (universal_ && property == *universal_)) return false;
    const uint32_t r = property.value;
    std::vector<uint32_t> ys;
    check_at(with_edges(r), [&](uint32_t x) {
      if (domain) return sure(c, x, true);
      successors(x, r, true, ys);
      return std::all_of(ys.begin(), ys.end(), [&](uint32_t y) { return sure(c, y, true); });
    });
    return true;
  }

  const Ontology& o_;
  const LocalityIndex& ix_;
  const CanonicalModel& m_;
  trelvanic_core::LogicalAxioms dl_;  // the axioms and the expressions they name
  std::optional<EntityId> thing_, nothing_, universal_;
  ElementLists with_label_, with_role_;
  std::vector<uint32_t> pred_offsets_;
  std::vector<std::pair<uint32_t, uint32_t>> preds_;    // per element: (property, source) of every link in
  std::vector<std::pair<uint32_t, uint32_t>> inverses_;  // (r, s): s is the inverse of r
  bool reversed_ = false;
  std::optional<RoleExtension> ext_;  // the properties closed under inverses and chains
  std::vector<uint8_t> affected_;  // by property: gets inverse edges
  std::vector<uint8_t> counted_;   // by property: counted by an axiom outside EL
  std::vector<std::pair<uint32_t, uint32_t>> counted_at_;  // (A, r): counted at A's elements only
  absl::flat_hash_map<uint32_t, bool> readable_;
};

}  // namespace

ModelCheck check_el_model(const Ontology& ontology, const LocalityIndex& index, const CanonicalModel& model) {
  ModelCheck out;
  Checker checker(ontology, index, model);
  const bool applied = checker.run();
  out.evaluations = checker.evaluations;
  if (!applied) return out;
  // An element is not complete when it reaches a failing one: walk the
  // links backwards from every failing element.
  const uint32_t n = model.element_count;
  std::vector<uint32_t> pred_offsets(n + 1, 0), preds;
  for (uint32_t x = 0; x < n; ++x) checker.for_each_edge(x, [&](uint32_t y) { ++pred_offsets[y + 1]; });
  for (uint32_t x = 0; x < n; ++x) pred_offsets[x + 1] += pred_offsets[x];
  preds.resize(pred_offsets[n]);
  std::vector<uint32_t> fill(pred_offsets.begin(), pred_offsets.end() - 1);
  for (uint32_t x = 0; x < n; ++x) checker.for_each_edge(x, [&](uint32_t y) { preds[fill[y]++] = x; });
  // The failing elements and every element that reaches one.
  auto reaching = [&](std::vector<uint8_t> bad) {
    std::vector<uint32_t> stack;
    for (uint32_t x = 0; x < n; ++x)
      if (bad[x] != 0) stack.push_back(x);
    while (!stack.empty()) {
      const uint32_t x = stack.back();
      stack.pop_back();
      for (uint32_t k = pred_offsets[x]; k < pred_offsets[x + 1]; ++k) {
        const uint32_t p = preds[k];
        if (bad[p] != 0) continue;
        bad[p] = 1;
        stack.push_back(p);
      }
    }
    return bad;
  };
  for (uint32_t x = 0; x < n; ++x) out.failing_elements += checker.failing[x];
  const std::vector<uint8_t> bad = reaching(checker.failing);
  const std::vector<uint8_t> stuck = reaching(checker.lasting);
  out.applied = true;
  out.complete.assign(model.element_of_entity.size(), 0);
  out.repairable.assign(model.element_of_entity.size(), 0);
  for (uint32_t e = 0; e < model.element_of_entity.size(); ++e) {
    const uint32_t x = model.element_of_entity[e];
    if (x != CanonicalModel::kNone && bad[x] == 0) out.complete[e] = 1;
    if (x != CanonicalModel::kNone && stuck[x] == 0) out.repairable[e] = 1;
  }
  out.top_complete = model.top != CanonicalModel::kNone && bad[model.top] == 0;
  return out;
}

}  // namespace trelvanic_dl
