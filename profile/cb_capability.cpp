#include "profile/cb_capability.h"

#include <fmt/format.h>

#include <vector>

#include "core/axiom.h"
#include "core/dl.h"
#include "profile/analysis.h"

namespace trelvanic_profile {

using trelvanic_core::AxiomId;
using trelvanic_core::AxiomKind;
using trelvanic_core::AxiomView;
using trelvanic_core::CeId;
using trelvanic_core::CeKind;
using trelvanic_core::DlAxiomKind;
using trelvanic_core::DlAxiomView;
using trelvanic_core::EntityId;
using trelvanic_core::Ontology;

namespace {

class CbGate {
 public:
  explicit CbGate(const Ontology& o) : o_(o), analysis_(o), standard_(analysis_.standard()) {}

  std::optional<std::string> run() {
    if (auto outside = detail::construct_outside(analysis_.constructs(), kCbEngineConstructs)) return outside;
    std::optional<std::string> why;
    const auto& store = o_.axioms();
    store.for_each_live([&](AxiomId id, const AxiomView& ax) {
      if (why || store.is_inferred(id)) return;
      why = told(ax);
    });
    if (why) return why;
    const trelvanic_core::DlStore& dl = o_.dl();
    seen_.assign(dl.ce_count(), 0);
    for (size_t i = 0; i < dl.axiom_count() && !why; ++i) why = axiom(dl.axiom(i));
    return why;
  }

 private:
  std::optional<std::string> role(EntityId p) const {
    if (p == standard_.top_object_property || p == standard_.bottom_object_property)
      return std::string("the universal or the empty object property");
    return std::nullopt;
  }

  std::optional<std::string> told(const AxiomView& ax) const {
    const AxiomKind k = ax.kind();
    if (!cb_engine_takes_told(k)) return std::string(trelvanic_core::axiom_kind_name(k));
    if (k == AxiomKind::SubClassOf || k == AxiomKind::EquivalentClasses || k == AxiomKind::DisjointClasses)
      return std::nullopt;
    if (k == AxiomKind::EquivalentObjectProperties) {
      for (EntityId e : ax.operands())
        if (auto r = role(e)) return r;
      return std::nullopt;
    }
    if (k == AxiomKind::SubObjectPropertyOf || k == AxiomKind::InverseObjectProperties) {
      if (auto r = role(ax.sub_property())) return r;
      return role(ax.super_property());
    }
    return role(ax.property());
  }

  std::optional<std::string> axiom(const DlAxiomView& ax) {
    using K = DlAxiomKind;
    if (!cb_engine_takes_axiom(ax.kind)) return std::string(trelvanic_core::dl_axiom_kind_name(ax.kind));
    switch (ax.kind) {
      case K::SubClassOf:
        if (auto r = expression(ax.sub())) return r;
        return expression(ax.sup());
      case K::EquivalentClasses:
      case K::DisjointClasses:
        for (CeId c : ax.classes())
          if (auto r = expression(c)) return r;
        return std::nullopt;
      case K::ObjectPropertyDomain:
        if (auto r = role(ax.property())) return r;
        return expression(ax.domain());
      case K::ObjectPropertyRange:
        if (auto r = role(ax.property())) return r;
        return expression(ax.range());
      case K::SubObjectPropertyOf:
        if (auto r = role(ax.sub_role().property)) return r;
        return role(ax.sup_role().property);
      case K::SubObjectPropertyChain:
      case K::DisjointObjectProperties:
      case K::DisjointRoles:
      TRELVANIC_DL_CHARACTERISTIC_CASES
      TRELVANIC_DL_ROLE_EQUIVALENCE_CASES
      TRELVANIC_DL_DATA_PROPERTY_AXIOM_CASES
      TRELVANIC_DL_ASSERTION_CASES
      TRELVANIC_DL_NEGATIVE_ASSERTION_CASES
      TRELVANIC_DL_INDIVIDUAL_EQUALITY_CASES
      TRELVANIC_DL_OTHER_AXIOM_CASES
        // Refused above unless the engine takes them (symmetry, inverses and
        // equivalences of properties), whose properties the told axioms
        // named.
        return std::nullopt;
    }
    return std::string(trelvanic_core::dl_axiom_kind_name(ax.kind));  // a kind unknown here is refused
  }

  // Walks the expression and everything in it, each expression once.
  std::optional<std::string> expression(CeId root) {
    const trelvanic_core::DlStore& dl = o_.dl();
    std::vector<CeId> stack{root};
    while (!stack.empty()) {
      const CeId id = stack.back();
      stack.pop_back();
      if (!dl.has_ce(id)) return std::string("dangling class expression");
      if (seen_[id.value] != 0) continue;
      seen_[id.value] = 1;
      const auto ce = dl.ce(id);
      const CbForm& form = kCbForms[static_cast<size_t>(ce.kind)];
      if (!form.allowed) return std::string(trelvanic_core::ce_kind_name(ce.kind));
      switch (ce.kind) {
        case CeKind::And:
        case CeKind::Or:
          for (CeId op : ce.operands()) stack.push_back(op);
          break;
        case CeKind::Not:
          stack.push_back(ce.operand());
          break;
        case CeKind::Some:
        case CeKind::All:
          if (auto r = role(ce.role().property)) return r;
          stack.push_back(*ce.filler());
          break;
        case CeKind::MinCardinality:
        case CeKind::MaxCardinality:
        case CeKind::ExactCardinality:
          if (auto r = role(ce.role().property)) return r;
          if (ce.n() > form.max_n) return fmt::format("{} of {}", trelvanic_core::ce_kind_name(ce.kind), ce.n());
          if (ce.filler()) stack.push_back(*ce.filler());
          break;
        default:
          break;
      }
    }
    return std::nullopt;
  }

  const Ontology& o_;
  const Analysis analysis_;
  const trelvanic_core::StandardIds standard_;
  std::vector<uint8_t> seen_;
};

}  // namespace

std::optional<std::string> cb_engine_refusal(const Ontology& ontology) { return CbGate(ontology).run(); }

}  // namespace trelvanic_profile
