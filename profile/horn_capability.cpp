#include "profile/horn_capability.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "core/axiom.h"
#include "core/dl.h"
#include "core/role_closure.h"
#include "profile/analysis.h"

namespace trelvanic_profile {

using trelvanic_core::AxiomId;
using trelvanic_core::AxiomKind;
using trelvanic_core::AxiomView;
using trelvanic_core::CeId;
using trelvanic_core::CeKind;
using trelvanic_core::DirectedRole;
using trelvanic_core::DlAxiomKind;
using trelvanic_core::DlAxiomView;
using trelvanic_core::EntityId;
using trelvanic_core::Ontology;
using trelvanic_core::RoleExpr;

namespace {

// Sides an expression must be read on: bit 0 left, bit 1 right.
constexpr uint8_t kLeft = 1;
constexpr uint8_t kRight = 2;

class Gate {
 public:
  explicit Gate(const Ontology& o, bool assertions = false)
      : o_(o), analysis_(o), standard_(analysis_.standard()), assertions_(assertions) {}

  std::optional<std::string> run() {
    const uint64_t admitted = assertions_ ? kHornEngineConstructs | kHornAssertionConstructs : kHornEngineConstructs;
    if (auto outside = detail::construct_outside(analysis_.constructs(), admitted)) return outside;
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
  bool built_in_role(EntityId p) const { return p == standard_.top_object_property || p == standard_.bottom_object_property; }

  std::optional<std::string> role(EntityId p) const {
    if (built_in_role(p)) return std::string("the universal or the empty object property");
    return std::nullopt;
  }

  // The object properties a told axiom names must be neither built-in one.
  std::optional<std::string> told(const AxiomView& ax) const {
    const AxiomKind k = ax.kind();
    if (assertions_ && horn_data_takes_told(k)) {
      if (k == AxiomKind::ObjectPropertyAssertion) return role(ax.property());
      return std::nullopt;
    }
    if (!horn_engine_takes_told(k)) return std::string(trelvanic_core::axiom_kind_name(k));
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
    if (k == AxiomKind::SubClassOfExistential && ax.property() == standard_.top_object_property) return std::nullopt;
    if (k == AxiomKind::FunctionalObjectProperty || k == AxiomKind::InverseFunctionalObjectProperty) {
      if (auto r = role(ax.property())) return r;
      return simple(ax.property());
    }
    return role(ax.property());
  }

  // A functional or inverse functional property counts its successors, so
  // it must be simple, as in an at-most restriction: over a transitive role
  // (or one with a transitive sub-role) the calculus is no longer complete.
  std::optional<std::string> simple(EntityId p) const {
    if (analysis_.told_roles().is_simple(DirectedRole{p, false})) return std::nullopt;
    return std::string("functional or inverse functional non-simple role");
  }

  std::optional<std::string> axiom(const DlAxiomView& ax) {
    using K = DlAxiomKind;
    if (assertions_ && horn_data_takes_axiom(ax.kind)) {
      // A class assertion says {a} ⊑ C, and a data property's domain
      // ∃P.⊤ ⊑ C: C on the right either way.
      if (ax.kind == K::ClassAssertion) return expression(ax.class_expr(), kRight);
      if (ax.kind == K::DataPropertyDomain) return expression(ax.domain(), kRight);
      if (ax.kind == K::ObjectPropertyAssertion) return role(ax.role().property);
      return std::nullopt;
    }
    if (!horn_engine_takes_axiom(ax.kind)) return std::string(trelvanic_core::dl_axiom_kind_name(ax.kind));
    if (ax.kind == K::SubClassOf) {
      if (auto r = expression(ax.sub(), kLeft)) return r;
      return expression(ax.sup(), kRight);
    }
    if (ax.kind == K::EquivalentClasses || ax.kind == K::DisjointClasses) {
      const uint8_t sides = ax.kind == K::EquivalentClasses ? kLeft | kRight : kLeft;
      for (CeId c : ax.classes())
        if (auto r = expression(c, sides)) return r;
      return std::nullopt;
    }
    if (ax.kind == K::ObjectPropertyDomain || ax.kind == K::ObjectPropertyRange) {
      if (auto r = role(ax.property())) return r;
      return expression(ax.kind == K::ObjectPropertyDomain ? ax.domain() : ax.range(), kRight);
    }
    if (ax.kind == K::SubObjectPropertyOf) {
      if (auto r = role(ax.sub_role().property)) return r;
      return role(ax.sup_role().property);
    }
    if (ax.kind == K::SubObjectPropertyChain) {
      // The engine reads chains through the automata of a regular
      // hierarchy (an irregular one is refused when they are built).
      if (auto r = role(ax.super_property().property)) return r;
      for (const RoleExpr& link : ax.chain().to_vector())
        if (auto r = role(link.property)) return r;
      return std::nullopt;
    }
    if (ax.kind == K::InverseFunctionalObjectProperty) {
      if (auto r = role(ax.property())) return r;
      return simple(ax.property());
    }
    // Transitive, symmetric.
    return role(ax.role().property);
  }

  // Walks the expression and everything in it with the sides each part
  // stands on, with an explicit stack; each (expression, side) once.
  std::optional<std::string> expression(CeId root, uint8_t sides) {
    const trelvanic_core::DlStore& dl = o_.dl();
    std::vector<std::pair<CeId, uint8_t>> stack{{root, sides}};
    while (!stack.empty()) {
      auto [id, want] = stack.back();
      stack.pop_back();
      if (!dl.has_ce(id)) return std::string("dangling class expression");
      want = static_cast<uint8_t>(want & ~seen_[id.value]);
      if (want == 0) continue;
      seen_[id.value] = static_cast<uint8_t>(seen_[id.value] | want);
      const auto ce = dl.ce(id);
      const HornForm& form = kHornForms[static_cast<size_t>(ce.kind)];
      const bool left = (want & kLeft) != 0, right = (want & kRight) != 0;
      auto refuse = [&](const char* where) {
        return fmt::format("{} on the {} side", trelvanic_core::ce_kind_name(ce.kind), where);
      };
      if (left && !form.left) return refuse("left");
      if (right && !form.right) return refuse("right");
      switch (ce.kind) {
        case CeKind::Top:
        case CeKind::Bottom:
        case CeKind::Atomic:
          break;
        case CeKind::And:
        case CeKind::Or:
          for (CeId op : ce.operands()) stack.push_back({op, want});
          break;
        case CeKind::Not:
          stack.push_back({ce.operand(), kLeft});
          break;
        case CeKind::Some:
          // ∃U.A over the universal property, on either side.
          if (ce.role().property != standard_.top_object_property)
            if (auto r = role(ce.role().property)) return r;
          stack.push_back({*ce.filler(), want});
          break;
        case CeKind::All:
          if (auto r = role(ce.role().property)) return r;
          stack.push_back({*ce.filler(), want});
          break;
        case CeKind::MinCardinality:
        case CeKind::MaxCardinality:
        case CeKind::ExactCardinality: {
          if (auto r = role(ce.role().property)) return r;
          if ((left && ce.n() > form.max_left) || (right && ce.n() > form.max_right))
            return fmt::format("{} of {}", trelvanic_core::ce_kind_name(ce.kind), ce.n());
          const DirectedRole r{ce.role().property, ce.role().is_inverse()};
          const bool at_most_one = ce.kind != CeKind::MinCardinality && ce.n() == 1;
          if (at_most_one && !analysis_.told_roles().is_simple(r)) return std::string("at-most restriction over a non-simple role");
          const auto filler = ce.filler();
          if (!filler) break;
          if (ce.kind == CeKind::MinCardinality) {
            if (ce.n() == 1) stack.push_back({*filler, want});
          } else {
            stack.push_back({*filler, at_most_one ? uint8_t(kLeft | kRight) : kLeft});
          }
          break;
        }
        case CeKind::OneOf:
        case CeKind::HasValue:
        case CeKind::HasSelf:
        TRELVANIC_CE_DATA_CASES
          return refuse(left ? "left" : "right");
      }
    }
    return std::nullopt;
  }

  const Ontology& o_;
  const Analysis analysis_;
  const trelvanic_core::StandardIds standard_;
  std::vector<uint8_t> seen_;  // sides already walked, by expression
  const bool assertions_;      // the data forms of horn_data_refusal admitted
};

}  // namespace

std::optional<std::string> horn_engine_refusal(const Ontology& ontology) { return Gate(ontology).run(); }

std::optional<std::string> horn_data_refusal(const Ontology& ontology) { return Gate(ontology, true).run(); }

}  // namespace trelvanic_profile
