/*
 * Turns the ontology's data properties and data ranges into extra roles and classes for the EL
 * engine, numbered after the object ones. read_properties must run first, since it fills the told
 * hierarchy, told ranges and functional list that some() and ranges_of() read. Each ∃p.D read
 * through some() meets D with p's inherited ranges and files the result as one class per value key
 * or datatype. finish() must come last, because functional() can still create classes and finish()
 * then marks every class and adds the datatype inclusions.
 */
#include "el/data_input.h"

#include <algorithm>
#include <utility>

#include <absl/container/flat_hash_set.h>

#include "core/dl.h"
#include "core/role_closure.h"
#include "core/vocabulary.h"
#include "el/normal_form.h"

namespace trelvanic_el {

using trelvanic_core::DlAxiomKind;
using trelvanic_core::EntityId;
using trelvanic_core::Ontology;
using trelvanic_datatype::ElRange;

DataInput::DataInput(const Ontology& ontology, const trelvanic_core::StandardIds& standard, uint32_t first_class,
                     uint32_t first_role)
    : o_(ontology),
      el_ranges_(ontology),
      first_class_(first_class),
      first_role_(first_role),
      top_(standard.top_data_property),
      bottom_(standard.bottom_data_property) {}

// Fails at the first range with no EL form, or at owl:topDataProperty made functional; what was
// read before it stays recorded.
std::expected<void, std::string> DataInput::read_properties() {
  const auto& dl = o_.dl();
  for (size_t i = 0; i < dl.axiom_count(); ++i) {
    const auto a = dl.axiom(i);
    // The data property axioms the translation leaves to this reader
    // (el/ontology_input.cpp): inclusions, functionality and ranges.
    if (a.kind == DlAxiomKind::SubDataPropertyOf) {
      supers_[a.sub_data_property().value].push_back(a.sup_data_property());
    } else if (a.kind == DlAxiomKind::EquivalentDataProperties) {
      const auto ps = a.entities();
      // Each member is linked to the next and back, so every member reaches every other; for {a,
      // b, c} this records a→b, b→a, b→c and c→b.
      for (size_t k = 0; k + 1 < ps.size(); ++k) {
        supers_[ps[k].value].push_back(ps[k + 1]);
        supers_[ps[k + 1].value].push_back(ps[k]);
      }
    } else if (a.kind == DlAxiomKind::FunctionalDataProperty) {
      const EntityId p = a.property();
      if (is_universal(p)) return std::unexpected("owl:topDataProperty beyond inclusions and assertions");
      // The empty property has no value to share.
      if (bottom_ && p == *bottom_) continue;
      if (std::find(functional_.begin(), functional_.end(), p) == functional_.end()) functional_.push_back(p);
    } else if (a.kind == DlAxiomKind::DataPropertyRange) {
      auto r = el_ranges_.of(a.data_range());
      if (!r) return std::unexpected("a data range outside OWL 2 EL");
      auto [it, fresh] = told_range_.try_emplace(a.property().value, *r);
      // Several told ranges of one property are kept as one meet.
      if (!fresh) it->second = trelvanic_datatype::el_range_meet(it->second, *r);
    }
  }
  return {};
}

// The meet of the told ranges of p and of every super-property (a walk up
// the told hierarchy, cycles of equivalences included).
const ElRange& DataInput::ranges_of(EntityId p) {
  // The memo is never cleared, so this must not run before read_properties has seen every axiom.
  if (auto it = range_memo_.find(p.value); it != range_memo_.end()) return it->second;
  // The meet starts from rdfs:Literal, so a property with no told range above it gets the whole
  // literal range.
  ElRange out = trelvanic_datatype::el_type_range(trelvanic_datatype::Dt::Literal);
  // The seen set stops the walk on the two-way edges that equivalences add.
  absl::flat_hash_set<uint32_t> seen{p.value};
  std::vector<uint32_t> todo{p.value};
  while (!todo.empty()) {
    const uint32_t q = todo.back();
    todo.pop_back();
    if (auto r = told_range_.find(q); r != told_range_.end()) out = trelvanic_datatype::el_range_meet(out, r->second);
    if (auto s = supers_.find(q); s != supers_.end()) {
      for (EntityId sup : s->second) {
        if (seen.insert(sup.value).second) todo.push_back(sup.value);
      }
    }
  }
  return range_memo_.emplace(p.value, std::move(out)).first->second;
}

std::expected<uint32_t, std::string> DataInput::role(EntityId p) {
  if (is_universal(p)) return std::unexpected("owl:topDataProperty beyond inclusions and assertions");
  // A new property takes the next role, first_role_ plus the count so far, so properties_[role -
  // first_role_] names it; repeated calls return the same role.
  auto [it, fresh] = role_of_.try_emplace(p.value, first_role_ + static_cast<uint32_t>(properties_.size()));
  if (fresh) properties_.push_back(p);
  return it->second;
}

uint32_t DataInput::class_of(const ElRange& r) {
  // A fresh class takes the index just past the current ones, e.g. 102 with first_class_ 100 and
  // two ranges held; ranges_ grows only for a new key, keeping indices in step.
  const uint32_t next = class_end();
  if (r.kind == ElRange::Kind::Value) {
    auto [it, fresh] = value_class_.try_emplace(r.key, next);
    if (fresh) ranges_.push_back(r);
    return it->second;
  }
  auto [it, fresh] = type_class_.try_emplace(static_cast<uint8_t>(r.type), next);
  if (fresh) ranges_.push_back(r);
  return it->second;
}

std::expected<ExprId, std::string> DataInput::some(ElInput& in, EntityId p, const ElRange& d) {
  auto r = role(p);
  if (!r) return std::unexpected(r.error());
  const ElRange met = trelvanic_datatype::el_range_meet(d, ranges_of(p));
  // An empty meet leaves no value fitting both D and p's ranges, so no class is made.
  if (met.kind == ElRange::Kind::Empty) return in.bottom();
  const uint32_t filler = class_of(met);
  // functional_ is complete after read_properties, so fillers are only recorded when functional()
  // will read them.
  if (!functional_.empty()) fillers_[*r].insert(filler);
  return in.some(*r, in.named(filler));
}

ExprId DataInput::value(ElInput& in, const ElRange& v) { return in.named(class_of(v)); }

void DataInput::domain(ElInput& in, uint32_t role, ExprId cls) {
  // ∃p.rdfs:Literal ⊑ C: every value lies in rdfs:Literal (finish), and
  // none of them in ⊤, so the object domain rule (∃p.⊤ ⊑ C) would miss.
  in.sub_class_of(in.some(role, in.named(class_of(trelvanic_datatype::el_type_range(trelvanic_datatype::Dt::Literal)))),
                  cls);
}

void DataInput::functional(ElInput& in) {
  if (functional_.empty()) return;
  // The hierarchy turned over: what lies above f in it lies below f.
  absl::flat_hash_map<EntityId, std::vector<EntityId>> told_subs;
  // Inverting supers_ lets the forward closure from f list f and the properties below it.
  for (const auto& [q, sups] : supers_) {
    for (EntityId s : sups) told_subs[s].push_back(EntityId(q));
  }
  const auto below_of = trelvanic_core::RoleClosure::forward(told_subs);
  struct Below {
    EntityId f;
    std::vector<EntityId> props;          // q ⊑* f with a role, f included
    absl::flat_hash_set<uint32_t> takes;  // classes an f-value can lie in
  };
  std::vector<Below> below;
  for (EntityId f : functional_) {
    Below g{f, {}, {}};
    for (EntityId q : below_of.up_forward(f)) {
      if (role_of_.contains(q.value)) g.props.push_back(q);
    }
    // A functional property with no roled property below it yields no axioms.
    if (!g.props.empty()) below.push_back(std::move(g));
  }
  // What an f-value can lie in grows with what a sub-property's value is
  // told to lie in, which grows with every functional property above it.
  for (bool grew = true; grew;) {
    // Each pass meets the takes with each sub-property's ranges and stops once no sub-property
    // gains a filler; class_of may append to ranges_ meanwhile, which c - first_class_ indexes.
    grew = false;
    for (Below& g : below) {
      for (EntityId q : g.props) {
        if (auto it = fillers_.find(role_of_.at(q.value)); it != fillers_.end()) g.takes.insert(it->second.begin(), it->second.end());
      }
      for (EntityId q : g.props) {
        if (q == g.f) continue;
        const ElRange range = ranges_of(q);
        for (uint32_t c : g.takes) {
          const ElRange met = trelvanic_datatype::el_range_meet(ranges_[c - first_class_], range);
          if (met.kind == ElRange::Kind::Empty) continue;
          if (fillers_[role_of_.at(q.value)].insert(class_of(met)).second) grew = true;
        }
      }
    }
  }
  const uint32_t literal = class_of(trelvanic_datatype::el_type_range(trelvanic_datatype::Dt::Literal));
  for (Below& g : below) {
    // role() cannot fail here, since read_properties rejected owl:topDataProperty as functional;
    // it also gives f a role if only its sub-properties had one.
    const uint32_t rf = *role(g.f);
    std::vector<uint32_t> takes(g.takes.begin(), g.takes.end());
    // Sorting fixes the order of the stated axioms independently of hash-set iteration.
    std::sort(takes.begin(), takes.end());
    absl::flat_hash_map<uint32_t, ExprId> has;  // class -> ∃f.class
    auto f_in = [&](uint32_t c) {
      // The 0 is overwritten on first insertion, so each ∃f.c is built once per property.
      auto [it, fresh] = has.try_emplace(c, 0);
      if (fresh) it->second = in.some(rf, in.named(c));
      return it->second;
    };
    auto range = [&](uint32_t c) -> const ElRange& { return ranges_[c - first_class_]; };
    std::vector<ExprId> values;
    for (uint32_t c : takes) {
      if (range(c).kind == ElRange::Kind::Value) values.push_back(f_in(c));
    }
    // Distinct value classes hold distinct data values, so any two ∃f over them are disjoint.
    if (values.size() > 1) in.disjoint_classes(values);
    for (size_t i = 0; i < takes.size(); ++i) {
      if (range(takes[i]).kind != ElRange::Kind::Type) continue;
      std::vector<ExprId> apart{f_in(takes[i])};
      for (uint32_t v : takes) {
        // A type clashes with each value outside it and, below, with each later type whose meet
        // with it is empty.
        if (range(v).kind == ElRange::Kind::Value && !trelvanic_datatype::el_range_within(range(v), range(takes[i]))) {
          apart.push_back(f_in(v));
        }
      }
      if (apart.size() > 1) in.disjoint_classes(apart);
      for (size_t j = i + 1; j < takes.size(); ++j) {
        if (range(takes[j]).kind == ElRange::Kind::Type &&
            trelvanic_datatype::el_range_meet(range(takes[i]), range(takes[j])).kind == ElRange::Kind::Empty) {
          const ExprId pair[2] = {f_in(takes[i]), f_in(takes[j])};
          in.disjoint_classes(pair);
        }
      }
    }
    for (EntityId q : g.props) {
      if (q == g.f) continue;
      const ExprId valued = in.some(role_of_.at(q.value), in.named(literal));
      for (uint32_t c : takes) {
        const ElRange d = range(c);
        const ExprId both[2] = {f_in(c), valued};
        // some() meets d with q's ranges, so the right side is ⊥ when c misses them.
        in.sub_class_of(in.and_of(both), *some(in, q, d));
      }
    }
  }
}

void DataInput::finish(ElInput& in) {
  // functional() runs first because it can add classes that the loop below must mark.
  functional(in);
  if (bottom_) {
    // owl:bottomDataProperty is stated empty only if some expression gave it a role.
    if (auto it = role_of_.find(bottom_->value); it != role_of_.end()) domain(in, it->second, in.bottom());
  }
  for (uint32_t i = 0; i < ranges_.size(); ++i) {
    const ElRange& a = ranges_[i];
    in.mark_data(first_class_ + i);
    if (a.kind == ElRange::Kind::Value) in.mark_individual(first_class_ + i);
    // Only datatype classes serve as supers: range i goes under each other type class whose range
    // contains it.
    for (const auto& [type, j] : type_class_) {
      const uint32_t k = j - first_class_;
      if (k != i && trelvanic_datatype::el_range_within(a, ranges_[k])) {
        in.sub_class_of(in.named(first_class_ + i), in.named(j));
      }
    }
  }
}

bool data_classes_apart(uint32_t first_class, uint32_t class_end, const CompletionGraph& graph) {
  for (uint32_t i = first_class; i < class_end; ++i) {
    const uint32_t c = NormalForm::class_concept(i);
    // A class past the graph's concept count has no context to check and is passed over.
    if (c < graph.concept_count() && !graph.context(c).nominals().empty()) return false;
  }
  return true;
}

}  // namespace trelvanic_el
