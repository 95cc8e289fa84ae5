/*
 * Builds the arena and axiom list that ElInput exposes: each expression constructor appends one
 * Expr to exprs_ and returns its position as its ExprId, and each axiom stores its expressions and
 * roles as a slice of two shared flat vectors, recorded by offset and count. Class and role counts
 * only rise, to one past the largest index used. ⊤ and ⊥ are created on first request and reused
 * afterwards. Expressions must be created before anything refers to them.
 */
#include "el/input.h"

namespace trelvanic_el {

ExprId ElInput::named(uint32_t class_index) {
  // Every call appends a fresh entry, so named(3) twice gives two distinct ids for one class; on
  // an empty input named(4) raises class_count to 5.
  reserve_classes(class_index + 1);
  exprs_.push_back({ExprKind::Named, class_index});
  return static_cast<ExprId>(exprs_.size() - 1);
}

ExprId ElInput::top() {
  // UINT32_MAX means not yet created, so every later top() returns the same id.
  if (top_ == UINT32_MAX) {
    exprs_.push_back({ExprKind::Top});
    top_ = static_cast<ExprId>(exprs_.size() - 1);
  }
  return top_;
}

ExprId ElInput::bottom() {
  if (bottom_ == UINT32_MAX) {
    exprs_.push_back({ExprKind::Bottom});
    bottom_ = static_cast<ExprId>(exprs_.size() - 1);
  }
  return bottom_;
}

ExprId ElInput::and_of(std::span<const ExprId> operands) {
  // An empty operand list appends nothing and returns the shared ⊤ id.
  if (operands.empty()) return top();
  Expr e{ExprKind::And};
  // The offset is taken before the insert: with 5 stored operands and 3 new ones, first is 5,
  // count 3, and operands(e) reads entries 5 to 7.
  e.first = static_cast<uint32_t>(operands_.size());
  e.count = static_cast<uint32_t>(operands.size());
  operands_.insert(operands_.end(), operands.begin(), operands.end());
  exprs_.push_back(e);
  return static_cast<ExprId>(exprs_.size() - 1);
}

ExprId ElInput::some(uint32_t role, ExprId filler) {
  use_role(role);
  exprs_.push_back({ExprKind::Some, role, filler});
  return static_cast<ExprId>(exprs_.size() - 1);
}

ExprId ElInput::self(uint32_t role) {
  use_role(role);
  exprs_.push_back({ExprKind::Self, role});
  return static_cast<ExprId>(exprs_.size() - 1);
}

uint32_t ElInput::add_axiom(InputAxiomKind kind, std::span<const ExprId> exprs,
                            std::span<const uint32_t> roles) {
  InputAxiom ax{kind};
  // Both offsets are read before anything is appended, so each axiom's slices are the tails that
  // this call adds.
  ax.expr_first = static_cast<uint32_t>(axiom_exprs_.size());
  ax.expr_count = static_cast<uint32_t>(exprs.size());
  ax.role_first = static_cast<uint32_t>(axiom_roles_.size());
  ax.role_count = static_cast<uint32_t>(roles.size());
  axiom_exprs_.insert(axiom_exprs_.end(), exprs.begin(), exprs.end());
  axiom_roles_.insert(axiom_roles_.end(), roles.begin(), roles.end());
  // Expression ids are stored unchecked, but every role raises role_count.
  for (uint32_t r : roles) use_role(r);
  axioms_.push_back(ax);
  return static_cast<uint32_t>(axioms_.size() - 1);
}

uint32_t ElInput::sub_class_of(ExprId sub, ExprId super) {
  ExprId e[2] = {sub, super};
  return add_axiom(InputAxiomKind::SubClassOf, e, {});
}

uint32_t ElInput::equivalent_classes(std::span<const ExprId> operands) {
  return add_axiom(InputAxiomKind::EquivalentClasses, operands, {});
}

uint32_t ElInput::disjoint_classes(std::span<const ExprId> operands) {
  return add_axiom(InputAxiomKind::DisjointClasses, operands, {});
}

uint32_t ElInput::sub_property_of(uint32_t sub, uint32_t super) {
  uint32_t r[2] = {sub, super};
  return add_axiom(InputAxiomKind::SubObjectPropertyOf, {}, r);
}

uint32_t ElInput::property_chain(std::span<const uint32_t> chain, uint32_t super) {
  // super goes last, matching the SubPropertyChain layout where roles[n-1] is the super-role.
  std::vector<uint32_t> r(chain.begin(), chain.end());
  r.push_back(super);
  return add_axiom(InputAxiomKind::SubPropertyChain, {}, r);
}

uint32_t ElInput::transitive(uint32_t role) {
  // The one-element span points at the parameter; add_axiom copies it into axiom_roles_ before
  // returning.
  return add_axiom(InputAxiomKind::TransitiveProperty, {}, {&role, 1});
}

uint32_t ElInput::reflexive(uint32_t role) {
  return add_axiom(InputAxiomKind::ReflexiveProperty, {}, {&role, 1});
}

uint32_t ElInput::domain(uint32_t role, ExprId cls) {
  return add_axiom(InputAxiomKind::PropertyDomain, {&cls, 1}, {&role, 1});
}

uint32_t ElInput::range(uint32_t role, ExprId cls) {
  return add_axiom(InputAxiomKind::PropertyRange, {&cls, 1}, {&role, 1});
}

uint32_t ElInput::individual_link(ExprId subject, uint32_t role, ExprId object) {
  ExprId e[2] = {subject, object};
  return add_axiom(InputAxiomKind::IndividualLink, e, {&role, 1});
}

uint32_t ElInput::has_key(ExprId cls, std::span<const uint32_t> roles) {
  return add_axiom(InputAxiomKind::HasKey, {&cls, 1}, roles);
}

uint32_t ElInput::negative_link(ExprId subject, uint32_t role, ExprId object) {
  ExprId e[2] = {subject, object};
  use_role(role);
  return add_axiom(InputAxiomKind::NegativeLink, e, {&role, 1});
}

}  // namespace trelvanic_el
