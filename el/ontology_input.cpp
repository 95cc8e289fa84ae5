/*
 * Translates a core Ontology into the EL engine's ElInput, with the tables that map engine class
 * and role indices back to entities. A one-shot Translator first numbers the named classes, then
 * individuals and object properties, and hands those counts to a DataInput, which numbers the data
 * classes and roles after them. It then walks every logical axiom through a LogicalAxioms view,
 * emits engine axioms, and records which told or DL-store axiom each came from. Class expressions
 * go through a memoised, stack-driven walk. Any construct it does not handle ends the run with an
 * UnsupportedAxiom naming it.
 */
#include "el/ontology_input.h"

#include <optional>

#include <fmt/format.h>

#include "core/axiom.h"
#include "core/characteristic.h"
#include "core/dl.h"
#include "core/entity_kind.h"
#include "core/logical_axioms.h"
#include "core/standard_ids.h"
#include "core/vocabulary.h"
#include "datatype/el_range.h"
#include "datatype/literal.h"
#include "datatype/vocabulary.h"
#include "el/data_input.h"

namespace trelvanic_el {

using trelvanic_core::AxiomId;
using trelvanic_core::CeId;
using trelvanic_core::CeKind;
using trelvanic_core::DlAxiomKind;
using trelvanic_core::EntityId;
using trelvanic_core::EntityKind;
using trelvanic_core::LogicalAxioms;
using trelvanic_core::Ontology;
using trelvanic_core::RoleExpr;

namespace {

using trelvanic_core::kind_satisfies;
using trelvanic_core::kTopObjectProperty;
// In the index tables, marks an entity with no index of that kind; in memo_, marks an expression
// whose translation is still in progress.
constexpr uint32_t kNone = UINT32_MAX;
// memo_ value for an expression not yet visited, kept apart from kNone so that meeting an
// expression again during its own walk can be told from a first visit.
constexpr ExprId kUnmade = UINT32_MAX - 1;


using Refusal = std::unexpected<UnsupportedAxiom>;

// Wraps a message as the error side of an expected, so any function returning std::expected<...,
// UnsupportedAxiom> can return it directly.
Refusal refuse(std::string what) { return std::unexpected(UnsupportedAxiom{std::move(what)}); }

// Holds all state for one translation; run moves out_ away, so each instance serves one call.
class Translator {
 public:
  explicit Translator(const Ontology& o) : o_(o), standard_(trelvanic_core::StandardIds::of(o)), view_(o) {}

  std::expected<OntologyInput, UnsupportedAxiom> run() {
    // Numbering must come first: DataInput is given the first free class index (data_first) and
    // the object role count, and numbers its own classes and roles after them.
    number_entities();
    out_.data_first = static_cast<uint32_t>(out_.entity_of_index.size());
    data_.emplace(o_, standard_, out_.data_first, static_cast<uint32_t>(out_.entity_of_role.size()));
    if (auto read = data_->read_properties(); !read) return refuse(read.error());
    if (auto read = translate(); !read) return std::unexpected(read.error());
    // Called only after every axiom is read, because functional data properties are stated once
    // every filler is known.
    data_->finish(out_.input);
    out_.data_end = data_->class_end();
    out_.object_role_count = static_cast<uint32_t>(out_.entity_of_role.size());
    // Data property roles are appended after the object properties, so role indices below
    // object_role_count are always object properties and HasKey can mix both kinds in one list.
    out_.entity_of_role.insert(out_.entity_of_role.end(), data_->properties().begin(), data_->properties().end());
    out_.input.reserve_classes(static_cast<uint32_t>(out_.entity_of_index.size()));
    // Every index from class_count to the end of entity_of_index is marked as an individual, which
    // makes individuals nominal-like classes.
    for (uint32_t i = out_.class_count; i < out_.entity_of_index.size(); ++i) out_.input.mark_individual(i);
    out_.input.reserve_roles(static_cast<uint32_t>(out_.entity_of_role.size()));
    // owl:bottomObjectProperty relates nothing: ∃bottom.⊤ ⊑ ⊥, for its
    // sub-properties and chains too.
    for (uint32_t r = 0; r < out_.object_role_count; ++r) {
      if (out_.entity_of_role[r] == standard_.bottom_object_property) out_.input.domain(r, out_.input.bottom());
    }
    return std::move(out_);
  }

 private:
  // Two passes keep class indices contiguous. For example, records [A:Class, a:Individual,
  // owl:Thing, r:ObjectProperty, B:Class] give A=0 and B=1, class_count=2, then a=2 and role r=0.
  // An entity of several kinds can receive an index in more than one table.
  void number_entities() {
    auto records = o_.entities().records();
    class_index_.assign(records.size(), kNone);
    individual_index_.assign(records.size(), kNone);
    role_index_.assign(records.size(), kNone);
    for (uint32_t i = 0; i < records.size(); ++i) {
      if (!kind_satisfies(records[i].kind, EntityKind::Class)) continue;
      // owl:Thing and owl:Nothing get no class index; cls maps them to ⊤ and ⊥ instead.
      if (EntityId(i) == standard_.thing) {
        out_.thing = EntityId(i);
      } else if (EntityId(i) == standard_.nothing) {
        out_.nothing = EntityId(i);
      } else {
        class_index_[i] = static_cast<uint32_t>(out_.entity_of_index.size());
        out_.entity_of_index.push_back(EntityId(i));
      }
    }
    out_.class_count = static_cast<uint32_t>(out_.entity_of_index.size());
    for (uint32_t i = 0; i < records.size(); ++i) {
      if (kind_satisfies(records[i].kind, EntityKind::Individual)) {
        individual_index_[i] = static_cast<uint32_t>(out_.entity_of_index.size());
        out_.entity_of_index.push_back(EntityId(i));
      }
      if (kind_satisfies(records[i].kind, EntityKind::ObjectProperty)) {
        role_index_[i] = static_cast<uint32_t>(out_.entity_of_role.size());
        out_.entity_of_role.push_back(EntityId(i));
      }
    }
  }

  // Falls back to debug_text when the registry has no record, so error messages can still name the
  // entity.
  std::string name(EntityId e) const {
    auto r = o_.entity(e);
    if (!r) return debug_text(e);
    return std::string(o_.iris().text(r->iri));
  }

  std::expected<ExprId, UnsupportedAxiom> cls(EntityId e) {
    if (out_.thing && e == *out_.thing) return out_.input.top();
    if (out_.nothing && e == *out_.nothing) return out_.input.bottom();
    // The bound check also covers ids beyond the registry, which are refused instead of indexing
    // past the table.
    if (e.value >= class_index_.size() || class_index_[e.value] == kNone) {
      return refuse(fmt::format("{} used as a class", name(e)));
    }
    return out_.input.named(class_index_[e.value]);
  }

  std::expected<ExprId, UnsupportedAxiom> individual(EntityId e) {
    if (e.value >= individual_index_.size() || individual_index_[e.value] == kNone) {
      return refuse(fmt::format("{} used as an individual", name(e)));
    }
    return out_.input.named(individual_index_[e.value]);
  }

  std::expected<uint32_t, UnsupportedAxiom> role(EntityId e) {
    if (e.value >= role_index_.size() || role_index_[e.value] == kNone) {
      return refuse(fmt::format("{} used as an object property", name(e)));
    }
    // Checked after the index lookup, so a top property that is not registered as an object
    // property gets the plainer 'used as an object property' message.
    if (is_top(e)) return refuse(fmt::format("the universal object property {}", kTopObjectProperty));
    return role_index_[e.value];
  }

  // owl:topObjectProperty relates any two elements: the engine takes it only
  // where that says nothing (as a super-property, in an assertion) or
  // contradicts (a negative assertion).
  bool is_top(EntityId e) const {
    // Requires the entity to hold an object property index, so every caller that passes is_top may
    // use role_index_ for it directly.
    return e.value < role_index_.size() && role_index_[e.value] != kNone && e == standard_.top_object_property;
  }

  std::expected<uint32_t, UnsupportedAxiom> role(RoleExpr r) {
    // Inverses are refused here, so every role index this translator produces names a plain
    // property.
    if (r.is_inverse()) return refuse(fmt::format("inverse object property of {}", name(r.property)));
    return role(r.property);
  }

  // The role of an existential restriction, owl:topObjectProperty
  // included: the engine reads ∃U.A as ElInput::mark_universal_role says.
  std::expected<uint32_t, UnsupportedAxiom> existential_role(RoleExpr r) {
    // An inverse of the top property falls through to role and is refused as an inverse.
    if (!r.is_inverse() && is_top(r.property)) {
      out_.input.mark_universal_role(role_index_[r.property.value]);
      return role_index_[r.property.value];
    }
    return role(r);
  }

// Passes the error on unchanged; var is bound to the unwrapped value, and each use needs a var
// name not already used in that scope.
#define EL_TRY(var, expr)                                  \
  auto var##_r = (expr);                                   \
  if (!var##_r) return std::unexpected(var##_r.error());   \
  auto var = *var##_r;
// The same for DataInput calls, whose error is wrapped with refuse.
#define EL_DATA(var, expr)                                 \
  auto var##_r = (expr);                                   \
  if (!var##_r) return refuse(var##_r.error());            \
  auto var = *var##_r;

  // r(s, o) as a link of individuals; ¬r(s, o) as a negative one.
  std::expected<void, UnsupportedAxiom> link_axiom(bool negative, EntityId subject, EntityId property,
                                                   EntityId object) {
    // Both arguments are still checked as individuals so that misuse is refused. A positive top
    // assertion adds nothing, while a negative one adds ⊤ ⊑ ⊥, making the input inconsistent.
    if (is_top(property)) {
      EL_TRY(s, individual(subject));
      EL_TRY(o, individual(object));
      (void)s, (void)o;
      if (negative) out_.input.sub_class_of(out_.input.top(), out_.input.bottom());
      return {};
    }
    // The order of the checks decides which misuse is reported first: subject, then property, then
    // object.
    EL_TRY(s, individual(subject));
    EL_TRY(r, role(property));
    EL_TRY(o, individual(object));
    if (negative) {
      out_.input.negative_link(s, r, o);
    } else {
      out_.input.individual_link(s, r, o);
    }
    return {};
  }

  // The one value of an assertion's literal, read through the view (a told
  // literal is the view's own, its datatype by its IRI, registered or not).
  std::optional<trelvanic_datatype::ElRange> literal_range(trelvanic_core::DeId v) const {
    // Values that the view does not present as a literal are resolved through the data ranges.
    if (!view_.has_de(v) || view_.de(v).kind != trelvanic_core::DeKind::Literal) return data_->ranges().of(v);
    return trelvanic_datatype::el_literal_as_range(view_.de(v).lexical(),
                                                   trelvanic_datatype::datatype_of_iri(view_.literal_datatype_iri(v)));
  }

  // p(s, v) as s ⊑ ∃p.{v} (read with p's ranges); ¬p(s, v) as a negative
  // link to the value's nominal.
  std::expected<void, UnsupportedAxiom> data_assertion(bool negative, EntityId subject, EntityId property,
                                                       std::optional<trelvanic_datatype::ElRange> value) {
    // A value with no EL range is refused before the subject is checked.
    if (!value) return refuse("a literal without a known data value");
    EL_TRY(s, individual(subject));
    if (data_->is_universal(property)) {
      // True of every individual and value; its negation of none.
      if (negative) out_.input.sub_class_of(out_.input.top(), out_.input.bottom());
      return {};
    }
    if (negative) {
      // The negative form links the subject to the nominal that DataInput makes for the value.
      EL_DATA(r, data_->role(property));
      out_.input.negative_link(s, r, data_->value(out_.input, *value));
    } else {
      EL_DATA(e, data_->some(out_.input, property, *value));
      out_.input.sub_class_of(s, e);
    }
    return {};
  }

  // Each role below the next and the next below it.
  void equivalent_roles(const std::vector<uint32_t>& roles) {
    // Chains neighbours both ways, which is enough for mutual subsumption through transitivity.
    // For roles [a,b,c] it adds a⊑b, b⊑a, b⊑c and c⊑b; fewer than two roles add nothing.
    for (size_t k = 0; k + 1 < roles.size(); ++k) {
      out_.input.sub_property_of(roles[k], roles[k + 1]);
      out_.input.sub_property_of(roles[k + 1], roles[k]);
    }
  }

  // Individuals are nominals: sameAs makes them equivalent, difference
  // disjoint (a nominal disjoint with itself is a contradiction).
  template <typename List>
  std::expected<void, UnsupportedAxiom> individuals_axiom(bool same, const List& individuals) {
    // Every individual is checked before anything is emitted, so a refusal leaves no partial
    // axiom.
    std::vector<ExprId> ops;
    for (EntityId e : individuals) {
      EL_TRY(x, individual(e));
      ops.push_back(x);
    }
    if (same) {
      out_.input.equivalent_classes(ops);
    } else {
      out_.input.disjoint_classes(ops);
    }
    return {};
  }

  // Class expressions, translated bottom-up with an explicit
  // stack; each expression once.
  // The translations of a list of class expressions, in order.
  template <class List>
  std::expected<std::vector<ExprId>, UnsupportedAxiom> exprs(const List& classes) {
    // Stops at the first refusal; expressions already translated stay memoised.
    std::vector<ExprId> ops;
    for (CeId c : classes) {
      EL_TRY(x, expr(c));
      ops.push_back(x);
    }
    return ops;
  }

  // Each stack entry is visited twice. The first visit marks the expression as in progress and
  // pushes its operands; the second, once those operands sit below it in memo_, builds the
  // expression. Meeting an in-progress expression on a first visit can only come from one of its
  // own descendants, so it is reported as a cycle.
  std::expected<ExprId, UnsupportedAxiom> expr(CeId root) {
    const LogicalAxioms& dl = view_;
    if (!dl.has_ce(root)) return refuse(fmt::format("dangling {}", debug_text(root)));
    // The view adds the expressions of told axioms as it presents them.
    if (memo_.size() < dl.ce_count()) memo_.resize(dl.ce_count(), kUnmade);
    if (const ExprId known = memo_[root.value]; known != kUnmade) {
      if (known == kNone) return refuse("cyclic class expression");
      return known;
    }
    // A member vector is reused so that repeated calls keep its capacity.
    std::vector<std::pair<CeId, bool>>& stack = stack_;
    stack.assign(1, {root, false});
    while (!stack.empty()) {
      auto [id, expanded] = stack.back();
      if (!dl.has_ce(id)) return refuse(fmt::format("dangling {}", debug_text(id)));
      auto ce = dl.ce(id);
      if (!expanded) {
        // A shared subexpression pushed again after it was made is popped without being walked a
        // second time.
        if (const ExprId known = memo_[id.value]; known != kUnmade) {
          if (known == kNone) return refuse("cyclic class expression");
          stack.pop_back();
          continue;
        }
        memo_[id.value] = kNone;  // in progress
        stack.back().second = true;
        switch (ce.kind) {
          case CeKind::And:
            for (CeId op : ce.operands()) stack.push_back({op, false});
            break;
          case CeKind::Some:
            if (!ce.filler()) return refuse("existential restriction without filler");
            stack.push_back({*ce.filler(), false});
            break;
          // These kinds have no operands to walk; they are built, or refused, on the second visit.
          TRELVANIC_CE_LEAF_CASES
          TRELVANIC_CE_CARDINALITY_CASES
          TRELVANIC_CE_DATA_CASES
          case CeKind::Not:
          case CeKind::Or:
          case CeKind::All:
            break;
        }
        continue;
      }
      // Operands were pushed above this entry, so by now they have all been popped and memoised.
      stack.pop_back();
      ElInput& in = out_.input;
      ExprId made;
      switch (ce.kind) {
        case CeKind::Top: made = in.top(); break;
        case CeKind::Bottom: made = in.bottom(); break;
        case CeKind::Atomic: {
          EL_TRY(x, cls(ce.entity()));
          made = x;
          break;
        }
        case CeKind::And: {
          std::vector<ExprId> ops;
          for (CeId op : ce.operands()) {
            const ExprId made_op = memo_[op.value];
            // An operand with no translation at this point is reported as a cycle.
            if (made_op == kUnmade || made_op == kNone) return refuse("cyclic class expression");
            ops.push_back(made_op);
          }
          made = in.and_of(ops);
          break;
        }
        case CeKind::Some: {
          // Unlike other role positions, an existential may use the universal role.
          EL_TRY(r, existential_role(ce.role()));
          const ExprId filler = memo_[ce.filler()->value];
          if (filler == kUnmade || filler == kNone) return refuse("cyclic class expression");
          made = in.some(r, filler);
          break;
        }
        case CeKind::OneOf: {
          // {a} is the nominal of a; an enumeration of more is a union.
          if (ce.individuals().size() != 1) return refuse("ObjectOneOf with more than one individual");
          EL_TRY(x, individual(ce.individuals()[0]));
          made = x;
          break;
        }
        case CeKind::HasSelf: {
          EL_TRY(r, role(ce.entity()));
          made = in.self(r);
          break;
        }
        case CeKind::HasValue: {
          EL_TRY(r, role(ce.role()));
          EL_TRY(x, individual(ce.individual()));
          // HasValue(r, a) is read as ∃r.{a}, using a's nominal as the filler.
          made = in.some(r, x);
          break;
        }
        case CeKind::DataSome:
        case CeKind::DataHasValue: {
          // DataSome reads its range, while DataHasValue reads its single value as a range.
          const auto range = data_->ranges().of(ce.kind == CeKind::DataSome ? *ce.range() : ce.value());
          if (!range) return refuse("a data range outside OWL 2 EL");
          EL_DATA(x, data_->some(in, ce.property(), *range));
          made = x;
          break;
        }
        default:
          // Reached by every kind without a case above, including Not, Or and All, which were
          // passed over on the first visit.
          return refuse(fmt::format("class expression {}", trelvanic_core::ce_kind_name(ce.kind)));
      }
      memo_[id.value] = made;
    }
    return memo_[root.value];
  }

  // Every logical axiom, told ones first, through the one view that
  // presents them all in the expression store's forms.
  std::expected<void, UnsupportedAxiom> translate() {
    // A default-constructed expected<void> holds success, so an empty view translates cleanly.
    std::expected<void, UnsupportedAxiom> result;
    bool dl_started = false;
    view_.for_each([&](trelvanic_core::LogicalSource from, const auto& ax) {
      // Told axioms come first, so at the first DL-store axiom every input axiom so far is a told
      // one and gets no DL source.
      if (!from.told && !dl_started) {
        dl_started = true;
        out_.dl_source.assign(out_.input.axioms().size(), std::nullopt);
      }
      result = axiom(ax);
      // Returning false stops the view's iteration at the first refusal.
      if (!result) return false;
      if (from.told) {
        // The vector grows to the current axiom count, giving every axiom just emitted the same
        // source. For example, a told axiom 5 that raises the count from 3 to 5 sets entries 3 and
        // 4 to AxiomId(5). An axiom that emits nothing adds no entry.
        out_.told_source.resize(out_.input.axioms().size(), AxiomId(from.index));
      } else {
        out_.dl_source.resize(out_.input.axioms().size(), from.index);
      }
      return true;
    });
    // Without any DL-store axioms, dl_source still gets one empty entry per axiom.
    if (result && !dl_started) out_.dl_source.assign(out_.input.axioms().size(), std::nullopt);
    return result;
  }

  // Emits zero or more engine axioms for one source axiom; the caller attributes all of them to
  // that axiom.
  template <class Axiom>
  std::expected<void, UnsupportedAxiom> axiom(const Axiom& ax) {
    ElInput& in = out_.input;
    switch (ax.kind) {
      case DlAxiomKind::SubClassOf: {
        EL_TRY(a, expr(ax.sub()));
        EL_TRY(b, expr(ax.sup()));
        in.sub_class_of(a, b);
        break;
      }
      case DlAxiomKind::EquivalentClasses: {
        const auto ops = exprs(ax.classes());
        if (!ops) return std::unexpected(ops.error());
        in.equivalent_classes(*ops);
        break;
      }
      case DlAxiomKind::DisjointClasses: {
        const auto ops = exprs(ax.classes());
        if (!ops) return std::unexpected(ops.error());
        in.disjoint_classes(*ops);
        break;
      }
      case DlAxiomKind::ObjectPropertyDomain: {
        EL_TRY(r, role(ax.property()));
        EL_TRY(c, expr(ax.domain()));
        in.domain(r, c);
        break;
      }
      case DlAxiomKind::ObjectPropertyRange: {
        EL_TRY(r, role(ax.property()));
        EL_TRY(c, expr(ax.range()));
        in.range(r, c);
        break;
      }
      case DlAxiomKind::SubObjectPropertyOf: {
        // A plain r ⊑ owl:topObjectProperty says nothing and is skipped. If the sub-property is
        // also the top property, it is refused by role.
        if (!ax.sub_role().is_inverse() && !ax.sup_role().is_inverse() && is_top(ax.sup_role().property) &&
            !is_top(ax.sub_role().property))
          break;
        EL_TRY(a, role(ax.sub_role()));
        EL_TRY(b, role(ax.sup_role()));
        in.sub_property_of(a, b);
        break;
      }
      case DlAxiomKind::SubObjectPropertyChain: {
        // Chains whose ranges the normal forms cannot carry are caught
        // after normalisation (NormalForm::incomplete), not dropped here.
        std::vector<uint32_t> chain;
        auto links = ax.chain();
        for (size_t k = 0; k < links.size(); ++k) {
          EL_TRY(r, role(links[k]));
          chain.push_back(r);
        }
        // Every link is checked before an empty chain is refused.
        if (chain.empty()) return refuse("empty property chain");
        // A chain into the top property says nothing and is skipped, but only after its links have
        // been checked.
        if (!ax.super_property().is_inverse() && is_top(ax.super_property().property)) break;
        EL_TRY(sup, role(ax.super_property()));
        in.property_chain(chain, sup);
        break;
      }
      case DlAxiomKind::TransitiveObjectProperty: {
        EL_TRY(r, role(ax.role()));
        in.transitive(r);
        break;
      }
      case DlAxiomKind::ReflexiveObjectProperty: {
        EL_TRY(r, role(ax.property()));
        in.reflexive(r);
        break;
      }
      case DlAxiomKind::EquivalentObjectProperties: {
        std::vector<uint32_t> roles;
        for (EntityId e : ax.entities()) {
          EL_TRY(r, role(e));
          roles.push_back(r);
        }
        equivalent_roles(roles);
        break;
      }
      case DlAxiomKind::ClassAssertion: {
        EL_TRY(ind, individual(ax.individual()));
        EL_TRY(c, expr(ax.class_expr()));
        in.sub_class_of(ind, c);
        break;
      }
      case DlAxiomKind::ObjectPropertyAssertion: {
        // The positive assertion carries a role expression, so inverses are refused here; the
        // negative one passes a bare property.
        if (ax.role().is_inverse()) return refuse(fmt::format("inverse object property of {}", name(ax.role().property)));
        auto r = link_axiom(false, ax.subject(), ax.role().property, ax.object());
        if (!r) return r;
        break;
      }
      case DlAxiomKind::NegativeObjectPropertyAssertion: {
        auto r = link_axiom(true, ax.subject(), ax.property(), ax.object());
        if (!r) return r;
        break;
      }
      case DlAxiomKind::HasKey: {
        // Object and data role indices share one list; this works because data roles are numbered
        // after the object roles.
        EL_TRY(c, expr(ax.class_expr()));
        std::vector<uint32_t> roles;
        for (EntityId e : ax.object_properties()) {
          EL_TRY(r, role(e));
          roles.push_back(r);
        }
        for (EntityId e : ax.data_properties()) {
          EL_DATA(r, data_->role(e));
          roles.push_back(r);
        }
        in.has_key(c, roles);
        break;
      }
      case DlAxiomKind::SameIndividual: {
        auto r = individuals_axiom(true, ax.entities());
        if (!r) return r;
        break;
      }
      case DlAxiomKind::DifferentIndividuals: {
        auto r = individuals_axiom(false, ax.entities());
        if (!r) return r;
        break;
      }
      case DlAxiomKind::SubDataPropertyOf: {
        // Anything is a sub-property of the universal one.
        if (data_->is_universal(ax.sup_data_property())) break;
        EL_DATA(a, data_->role(ax.sub_data_property()));
        EL_DATA(b, data_->role(ax.sup_data_property()));
        in.sub_property_of(a, b);
        break;
      }
      case DlAxiomKind::EquivalentDataProperties: {
        std::vector<uint32_t> roles;
        for (EntityId e : ax.entities()) {
          EL_DATA(r, data_->role(e));
          roles.push_back(r);
        }
        equivalent_roles(roles);
        break;
      }
      case DlAxiomKind::DataPropertyDomain: {
        EL_DATA(r, data_->role(ax.property()));
        EL_TRY(c, expr(ax.domain()));
        data_->domain(in, r, c);
        break;
      }
      case DlAxiomKind::FunctionalDataProperty:
        // Read with the hierarchy (DataInput::read_properties), stated
        // once every filler is known (DataInput::finish).
        break;
      case DlAxiomKind::DataPropertyRange: {
        // Read with every ∃p.D (read_properties); a range that leaves p
        // no value makes every p-value a contradiction.
        EL_DATA(r, data_->role(ax.property()));
        (void)r;
        break;
      }
      case DlAxiomKind::DataPropertyAssertion: {
        auto r = data_assertion(false, ax.subject(), ax.property(), literal_range(ax.value()));
        if (!r) return r;
        break;
      }
      case DlAxiomKind::NegativeDataPropertyAssertion: {
        auto r = data_assertion(true, ax.subject(), ax.property(), literal_range(ax.value()));
        if (!r) return r;
        break;
      }
      case DlAxiomKind::DatatypeDefinition:
        // Read where the datatype is used: it stands for its definition.
        if (!data_->ranges().takes_definition(ax.datatype())) return refuse("a data range outside OWL 2 EL");
        break;
      TRELVANIC_DL_CONSTRAINT_CHARACTERISTIC_CASES
      case DlAxiomKind::InverseObjectProperties:
      case DlAxiomKind::DisjointDataProperties:
      case DlAxiomKind::DisjointObjectProperties:
      case DlAxiomKind::SymmetricObjectProperty:
      case DlAxiomKind::SwrlRule:
      case DlAxiomKind::DisjointRoles:
        // Refuses the listed kinds, naming the kind in the message.
        return refuse(std::string(trelvanic_core::dl_axiom_kind_name(ax.kind)));
    }
    return {};
  }
#undef EL_TRY
#undef EL_DATA

  const Ontology& o_;
  const trelvanic_core::StandardIds standard_;
  trelvanic_core::LogicalAxioms view_;
  OntologyInput out_;
  // Indexed by entity id value; an entry is kNone where the entity has no index of that kind.
  std::vector<uint32_t> class_index_, individual_index_, role_index_;
  // Class expression id -> its translation; kNone while in progress,
  // kUnmade before. Sized on first use.
  std::vector<ExprId> memo_;
  // Each entry pairs an expression with whether its operands have already been pushed.
  std::vector<std::pair<CeId, bool>> stack_;  // expr's walk, kept for its room
  // Optional because it can only be built in run, once the numbering is known.
  std::optional<DataInput> data_;
};

}  // namespace

// Builds a fresh Translator on every call, since a translator serves only one run.
std::expected<OntologyInput, UnsupportedAxiom> build_ontology_input(const Ontology& ontology) {
  return Translator(ontology).run();
}

}  // namespace trelvanic_el
