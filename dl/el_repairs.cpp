#include "dl/el_repairs.h"

#include <algorithm>
#include <optional>

#include "core/characteristic.h"
#include "core/dl.h"
#include "core/dl_expr.h"
#include "core/logical_axioms.h"
#include "core/vocabulary.h"
#include "profile/analysis.h"

namespace trelvanic_dl {

using trelvanic_core::Axiom;
using trelvanic_core::CeId;
using trelvanic_core::CeKind;
using trelvanic_core::DlAxiomKind;
using trelvanic_core::EntityId;
using trelvanic_el::CanonicalModel;

namespace {


// The named class an expression is, if it is one other than owl:Thing and
// owl:Nothing.
std::optional<EntityId> named(const trelvanic_core::LogicalAxioms& view, CeId id, std::optional<EntityId> thing,
                              std::optional<EntityId> nothing) {
  const auto e = view.named_class(id);
  if (!e || e == thing || e == nothing) return std::nullopt;
  return e;
}

}  // namespace

ElRepairs ElRepairs::read(const trelvanic_core::Ontology& ontology, const trelvanic_profile::LocalityIndex& index) {
  ElRepairs out;
  trelvanic_core::LogicalAxioms view(ontology);
  const auto ids = trelvanic_profile::standard_ids(ontology);
  const auto thing = ids.thing;
  const auto nothing = ids.nothing;
  // A ⊑ C of a named A, by the form of C.
  auto subclass = [&](EntityId named_sub, CeId sup_id) {
    const std::optional<EntityId> sub = named_sub;
    const auto sup = view.ce(sup_id);
    switch (sup.kind) {
      case CeKind::Not:
        if (auto b = named(view, sup.operand(), thing, nothing)) out.implied.push_back(Axiom::disjoint_classes({*sub, *b}));
        break;
      case CeKind::MinCardinality:
      case CeKind::ExactCardinality: {
        if (sup.n() == 0 || sup.role().is_inverse()) break;
        std::optional<EntityId> f = thing;
        if (sup.filler()) f = named(view, *sup.filler(), thing, nothing);
        if (f) out.implied.push_back(Axiom::sub_class_of_existential(*sub, sup.role().property, *f));
        break;
      }
      case CeKind::Or: {
        Union u{sub->value, {}, true};
        for (CeId c : sup.operands()) {
          if (auto b = named(view, c, thing, nothing)) {
            u.ops.push_back(b->value);
          } else {
            u.all_named = false;
          }
        }
        std::sort(u.ops.begin(), u.ops.end());
        u.ops.erase(std::unique(u.ops.begin(), u.ops.end()), u.ops.end());
        if (u.ops.empty()) break;
        if (u.ops.size() > 1) out.variants_ = 2;
        out.unions_.push_back(std::move(u));
        break;
      }
      case CeKind::MaxCardinality: {
        if (sup.n() != 1 || sup.role().is_inverse()) break;
        uint32_t f = kAny;
        if (sup.filler()) {
          const auto named_filler = named(view, *sup.filler(), thing, nothing);
          if (!named_filler) break;
          f = named_filler->value;
        }
        out.at_most_.push_back({sub->value, sup.role().property.value, f});
        break;
      }
      case CeKind::All:
        if (sup.role().is_inverse()) break;
        if (auto f = named(view, *sup.filler(), thing, nothing))
          out.universals_.push_back({sub->value, sup.role().property.value, f->value});
        break;
      TRELVANIC_CE_LEAF_CASES
      TRELVANIC_CE_DATA_CASES
      case CeKind::And:
      case CeKind::Some: break;
    }
  };
  for (uint32_t n = 0; n < index.axiom_count(); ++n) {
    const auto& ax = index.axiom(n);
    if (ax.el) continue;
    view.at({!ax.in_dl_store, ax.id}, [&](const auto& a) {
      switch (a.kind) {
        case DlAxiomKind::SubClassOf: {
          const auto sub = named(view, a.sub(), thing, nothing);
          if (sub && view.has_ce(a.sup())) subclass(*sub, a.sup());
          break;
        }
        TRELVANIC_DL_CONSTRAINT_CHARACTERISTIC_CASES
          if (trelvanic_core::characteristic_of(a.kind) == trelvanic_core::PropertyCharacteristic::Functional)
            out.at_most_.push_back({kAny, a.property().value, kAny});
          break;
        TRELVANIC_DL_EDGE_CHARACTERISTIC_CASES
        case DlAxiomKind::EquivalentClasses:
        case DlAxiomKind::DisjointClasses:
        TRELVANIC_DL_DOMAIN_RANGE_CASES
        TRELVANIC_DL_ROLE_INCLUSION_CASES
        TRELVANIC_DL_ROLE_EQUIVALENCE_CASES
        TRELVANIC_DL_DATA_PROPERTY_AXIOM_CASES
        TRELVANIC_DL_ASSERTION_CASES
        TRELVANIC_DL_NEGATIVE_ASSERTION_CASES
        TRELVANIC_DL_INDIVIDUAL_EQUALITY_CASES
        TRELVANIC_DL_OTHER_AXIOM_CASES break;
      }
    });
  }
  std::sort(out.universals_.begin(), out.universals_.end(),
            [](const Universal& l, const Universal& r) { return l.sub < r.sub; });
  return out;
}

std::vector<Axiom> ElRepairs::chosen(uint32_t v) const {
  std::vector<Axiom> out;
  for (const Union& u : unions_) out.push_back(Axiom::sub_class_of(EntityId(u.sub), EntityId(u.ops[v % u.ops.size()])));
  return out;
}

ElRepairs::Needs ElRepairs::from_model(const CanonicalModel& m) {
  Needs out;
  // A model that is not exact is not read (model_check.h refuses it too);
  // only an exact one has an element at the end of every link.
  if (!m.exact || (universals_.empty() && at_most_.empty())) return out;
  // A named class of each element (the least entity id naming it), owl:Thing's excluded.
  std::vector<uint32_t> name_of(m.element_count, CanonicalModel::kNone);
  for (uint32_t e = 0; e < m.element_of_entity.size(); ++e) {
    const uint32_t x = m.element_of_entity[e];
    if (x != CanonicalModel::kNone && x != m.top && name_of[x] == CanonicalModel::kNone) name_of[x] = e;
  }
  auto simple = [&](uint32_t r) { return r < m.simple.size() && m.simple[r] != 0; };
  // The universals by their named class (sorted by it in `read`).
  auto by_sub = [&](uint32_t a) {
    return std::equal_range(universals_.begin(), universals_.end(), Universal{a, 0, 0},
                            [](const Universal& l, const Universal& r) { return l.sub < r.sub; });
  };
  std::vector<std::pair<uint32_t, uint32_t>> fresh;
  std::vector<Merge> merges;
  for (uint32_t x = 0; x < m.element_count; ++x) {
    const uint32_t c = name_of[x];
    for (uint32_t a : m.labels(x)) {
      const auto [first, last] = by_sub(a);
      for (auto u = first; u != last; ++u) {
        const bool merge = simple(u->role) && c != CanonicalModel::kNone;
        for (const auto& edge : merge ? m.minimal(x) : m.links(x)) {
          if (edge.role == CanonicalModel::kNone || !m.is_sub_role(edge.role, u->role)) continue;
          const uint32_t d = name_of[edge.target];
          if (d == CanonicalModel::kNone || m.has_label(edge.target, u->filler)) continue;
          if (merge) {
            merges.push_back({c, edge.role, {std::min(d, u->filler), std::max(d, u->filler)}});
          } else {
            fresh.emplace_back(d, u->filler);
          }
        }
      }
    }
    if (c == CanonicalModel::kNone) continue;
    for (const AtMost& q : at_most_) {
      if (q.sub != kAny && !m.has_label(x, q.sub)) continue;
      if (!simple(q.role)) continue;
      Merge g{c, CanonicalModel::kNone, {}};
      bool one_role = true;
      for (const auto& edge : m.minimal(x)) {
        if (edge.role == CanonicalModel::kNone || !m.is_sub_role(edge.role, q.role)) continue;
        if (q.filler != kAny && !m.has_label(edge.target, q.filler)) continue;
        if (g.role != CanonicalModel::kNone && g.role != edge.role) one_role = false;
        g.role = edge.role;
        const uint32_t d = name_of[edge.target];
        if (d == CanonicalModel::kNone) one_role = false;
        g.fillers.push_back(d);
      }
      if (!one_role || g.fillers.size() < 2) continue;
      std::sort(g.fillers.begin(), g.fillers.end());
      g.fillers.erase(std::unique(g.fillers.begin(), g.fillers.end()), g.fillers.end());
      if (g.fillers.size() >= 2) merges.push_back(std::move(g));
    }
  }
  std::sort(fresh.begin(), fresh.end());
  fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());
  std::vector<std::pair<uint32_t, uint32_t>> given;
  for (const auto& p : fresh) {
    if (std::binary_search(given_.begin(), given_.end(), p)) continue;
    out.axioms.push_back(Axiom::sub_class_of(EntityId(p.first), EntityId(p.second)));
    given.push_back(p);
  }
  given.insert(given.end(), given_.begin(), given_.end());
  std::sort(given.begin(), given.end());
  given_ = std::move(given);
  std::sort(merges.begin(), merges.end());
  merges.erase(std::unique(merges.begin(), merges.end()), merges.end());
  std::vector<Merge> merged;
  for (auto& g : merges) {
    if (std::binary_search(merged_.begin(), merged_.end(), g)) continue;
    out.merges.push_back(g);
    merged.push_back(std::move(g));
  }
  merged.insert(merged.end(), merged_.begin(), merged_.end());
  std::sort(merged.begin(), merged.end());
  merged_ = std::move(merged);
  return out;
}

}  // namespace trelvanic_dl
