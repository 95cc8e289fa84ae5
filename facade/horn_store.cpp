#include "facade/horn_store.h"

#include <algorithm>
#include <expected>
#include <string>
#include <utility>

#include "core/taxonomy.h"
#include "dl/data_values/consistency.h"
#include "dl/horn_data.h"
#include "facade/consistency.h"
#include "facade/route_taxonomy.h"
#include "core/vocabulary.h"
#include "horn/data.h"
#include "horn/normal_form.h"
#include "profile/analysis.h"
#include "profile/rules.h"
#include "rdf/vocab.h"

namespace trelvanic_facade {

using trelvanic_core::EntityId;
using trelvanic_core::EntityKind;
using trelvanic_rdf::TermId;

namespace {

constexpr uint32_t kAbsent = UINT32_MAX;

// The schema's entity of `iri` when it is of `kind` alone.
std::optional<EntityId> schema_entity(const trelvanic_core::Ontology& schema, std::string_view iri, EntityKind kind) {
  const auto id = schema.lookup_entity(iri);
  if (!id) return std::nullopt;
  const auto record = schema.entity(*id);
  if (!record || record->kind != kind) return std::nullopt;
  return id;
}

// Reads the split's data triples into the normal form's terms
// (horn/data.h: MoreData), numbering the individuals only the data names
// after the schema's, each graph term's individual in `of_term`.
class TripleData {
 public:
  // The edges the schema and the data assert, and the property of each
  // property index, go to `edges` and `properties`.
  TripleData(const trelvanic_core::Ontology& schema, const trelvanic_parser::SchemaAndData& split,
             std::vector<uint32_t>& of_term, std::vector<trelvanic_horn::HornData::Edge>& edges,
             std::vector<EntityId>& properties)
      : schema_(schema), split_(split), of_term_(of_term), edges_(edges), properties_(properties) {}

  std::expected<void, std::string> operator()(const trelvanic_horn::HornNormalForm& nf, trelvanic_horn::HornData& data) {
    const auto& terms = split_.graph.terms();
    of_term_.assign(terms.size(), kAbsent);
    concept_of_term_.assign(terms.size(), kUnread);
    predicate_of_term_.assign(terms.size(), kUnread);
    index_entities(nf, data);
    for (size_t i = 0; i < data.individuals.size(); ++i) {
      const auto iri = schema_.entity_iri(data.individuals[i]);
      if (!iri) continue;
      if (const auto t = terms.find_iri(*iri)) of_term_[t->value] = static_cast<uint32_t>(i);
    }
    for (const trelvanic_rdf::TripleIds& t : split_.data) {
      if (t.predicate == trelvanic_rdf::vocab::kOwlSameAs) return std::unexpected(std::string("owl:sameAs in the data"));
      const uint32_t a = individual(t.subject, data);
      if (t.predicate == trelvanic_rdf::vocab::kRdfType) {
        const uint32_t c = concept_of(t.object);
        if (c == kAbsent) return std::unexpected(std::string("a class assertion to a class outside the schema"));
        data.types.push_back({a, c});
        continue;
      }
      const uint32_t p = predicate_of(t.predicate);
      if (p == kAbsent) return std::unexpected(std::string("an assertion of a property outside the schema"));
      if (p & kData) {
        data.data_values.push_back({a, p & ~kData});
      } else {
        data.edges.push_back({a, p, individual(t.object, data)});
      }
    }
    edges_ = data.edges;
    properties_ = nf.property_entity;
    return {};
  }

 private:
  static constexpr uint32_t kUnread = kAbsent - 1;
  static constexpr uint32_t kData = 1u << 31;  // a data property's index, tagged

  void index_entities(const trelvanic_horn::HornNormalForm& nf, const trelvanic_horn::HornData& data) {
    const auto put = [](std::vector<uint32_t>& by, EntityId e, uint32_t v) {
      if (e.value >= by.size()) by.resize(e.value + 1, kAbsent);
      by[e.value] = v;
    };
    for (uint32_t i = 0; i < nf.class_entity.size(); ++i)
      put(class_of_entity_, nf.class_entity[i], trelvanic_horn::HornNormalForm::class_concept(i));
    for (uint32_t i = 0; i < nf.property_entity.size(); ++i) put(property_of_entity_, nf.property_entity[i], 2 * i);
    for (uint32_t i = 0; i < data.data_properties.size(); ++i) put(property_of_entity_, data.data_properties[i], i | kData);
  }

  static uint32_t at(const std::vector<uint32_t>& by, std::optional<EntityId> e) {
    return e && e->value < by.size() ? by[e->value] : kAbsent;
  }

  uint32_t concept_of(TermId t) {
    uint32_t& c = concept_of_term_[t.value];
    if (c == kUnread) c = at(class_of_entity_, schema_entity(schema_, split_.graph.terms().text(t), EntityKind::Class));
    return c;
  }

  uint32_t predicate_of(TermId t) {
    uint32_t& p = predicate_of_term_[t.value];
    if (p != kUnread) return p;
    const std::string_view iri = split_.graph.terms().text(t);
    p = at(property_of_entity_, schema_entity(schema_, iri, EntityKind::ObjectProperty));
    if (p == kAbsent) p = at(property_of_entity_, schema_entity(schema_, iri, EntityKind::DataProperty));
    return p;
  }

  uint32_t individual(TermId t, trelvanic_horn::HornData& data) {
    uint32_t& a = of_term_[t.value];
    if (a == kAbsent) {
      a = static_cast<uint32_t>(data.individuals.size());
      data.individuals.push_back(EntityId{});
    }
    return a;
  }

  const trelvanic_core::Ontology& schema_;
  const trelvanic_parser::SchemaAndData& split_;
  std::vector<uint32_t>& of_term_;
  std::vector<trelvanic_horn::HornData::Edge>& edges_;
  std::vector<EntityId>& properties_;
  std::vector<uint32_t> concept_of_term_, predicate_of_term_;  // by term, kUnread until read
  std::vector<uint32_t> class_of_entity_, property_of_entity_;  // by entity
};

}  // namespace

std::optional<HornStore> HornStore::open(trelvanic_parser::SchemaAndData split, const trelvanic_core::Settings& settings) {
  if (!split.imports.empty() || holds_less_than_source(split.schema)) return std::nullopt;
  std::vector<uint32_t> of_term;
  std::vector<trelvanic_horn::HornData::Edge> edges;
  std::vector<EntityId> properties;
  TripleData more(split.schema, split, of_term, edges, properties);
  auto report = trelvanic_dl::horn_data(split.schema, std::ref(more), false, settings);
  if (!report) return std::nullopt;
  HornStore out(std::move(split.schema), std::move(split.graph));
  // An ill-typed value of the schema's own leaves no model either.
  out.inconsistent_ = report->inconsistent || !trelvanic_dl::data_values::is_datatype_consistent(out.schema_);
  out.term_of_individual_.assign(report->individuals.size(), kAbsent);
  for (uint32_t t = 0; t < of_term.size(); ++t)
    if (of_term[t] != kAbsent) out.term_of_individual_[of_term[t]] = t;
  // The edges by subject.
  out.edge_start_.assign(report->individuals.size() + 1, 0);
  for (const auto& e : edges) ++out.edge_start_[e.subject + 1];
  for (size_t i = 1; i < out.edge_start_.size(); ++i) out.edge_start_[i] += out.edge_start_[i - 1];
  out.edges_.resize(edges.size());
  {
    std::vector<uint32_t> at(out.edge_start_.begin(), out.edge_start_.end() - 1);
    for (const auto& e : edges) out.edges_[at[e.subject]++] = {e.role, e.object};
  }
  std::vector<trelvanic_horn::HornData::Edge>().swap(edges);
  out.property_entity_ = std::move(properties);
  const trelvanic_profile::Analysis analysis(out.schema_);
  out.roles_ = analysis.told_roles_held();
  using trelvanic_core::OwlConstruct;
  using trelvanic_profile::construct_bit;
  out.edges_told_only_ =
      (analysis.constructs() & (construct_bit(OwlConstruct::ObjectHasSelf) | construct_bit(OwlConstruct::ReflexiveObjectProperty) |
                                construct_bit(OwlConstruct::ObjectHasValue) | construct_bit(OwlConstruct::ObjectOneOf))) == 0;
  out.data_ = std::move(split.data);
  out.individual_of_term_ = std::move(of_term);
  out.entity_of_individual_ = std::move(report->individuals);
  out.types_ = std::move(report->types);
  return out;
}

bool HornStore::only_data(uint32_t a) const {
  // The schema's individuals come first, in entity order: the null entity
  // after the first is one only the data names.
  const EntityId own = entity_of_individual_[a];
  if (own != EntityId{}) return false;
  if (a > 0) return true;
  const auto record = schema_.entity(own);
  return !record || !trelvanic_core::kind_satisfies(record->kind, EntityKind::Individual);
}

std::optional<uint32_t> HornStore::individual(std::string_view iri) const {
  if (!store_own_name(iri)) return std::nullopt;
  // One the schema names must be an individual alone there.
  if (schema_.lookup_entity(iri) && !schema_entity(schema_, iri, EntityKind::Individual)) return std::nullopt;
  const auto t = graph_.terms().find_iri(iri);
  if (!t || t->value >= individual_of_term_.size() || individual_of_term_[t->value] == kAbsent) return std::nullopt;
  return individual_of_term_[t->value];
}

std::optional<bool> HornStore::class_assertion(std::string_view individual, std::string_view cls) const {
  const auto a = this->individual(individual);
  const auto c = store_own_name(cls) ? schema_entity(schema_, cls, EntityKind::Class) : std::nullopt;
  if (!a || !c) return std::nullopt;
  // Everything follows from an inconsistent ontology.
  if (inconsistent_) return true;
  const auto& types = types_[*a];
  return std::binary_search(types.begin(), types.end(), *c);
}

std::optional<std::span<const uint32_t>> HornStore::members(std::string_view cls) const {
  const auto c = store_own_name(cls) ? schema_entity(schema_, cls, EntityKind::Class) : std::nullopt;
  if (!c || inconsistent_) return std::nullopt;
  if (member_start_.empty()) {
    // One pass to count each class's individuals, one to place them: the
    // rows come out ascending by individual.
    uint32_t classes = 0;
    for (const auto& types : types_)
      if (!types.empty()) classes = std::max(classes, types.back().value + 1);
    member_start_.assign(classes + 1, 0);
    for (const auto& types : types_)
      for (EntityId t : types) ++member_start_[t.value + 1];
    for (size_t i = 1; i < member_start_.size(); ++i) member_start_[i] += member_start_[i - 1];
    members_.resize(member_start_.back());
    std::vector<uint32_t> at(member_start_.begin(), member_start_.end() - 1);
    for (uint32_t a = 0; a < types_.size(); ++a)
      for (EntityId t : types_[a]) members_[at[t.value]++] = a;
  }
  if (c->value + 1 >= member_start_.size()) return std::span<const uint32_t>{};
  return std::span<const uint32_t>(members_).subspan(member_start_[c->value], member_start_[c->value + 1] - member_start_[c->value]);
}

std::string_view HornStore::individual_name(uint32_t a) const {
  if (term_of_individual_[a] != kAbsent) return graph_.terms().text(TermId{term_of_individual_[a]});
  const auto iri = schema_.entity_iri(entity_of_individual_[a]);
  return iri ? *iri : std::string_view{};
}

std::optional<std::vector<std::string_view>> HornStore::instances(std::string_view cls) const {
  const auto found = members(cls);
  if (!found) return std::nullopt;
  std::vector<std::string_view> out;
  out.reserve(found->size());
  for (uint32_t a : *found) {
    const std::string_view iri = individual_name(a);
    if (iri.empty()) return std::nullopt;
    out.push_back(iri);
  }
  return out;
}

bool HornStore::names_class_alone(std::string_view iri) const {
  if (!store_own_name(iri) || !schema_entity(schema_, iri, EntityKind::Class)) return false;
  const auto t = graph_.terms().find_iri(iri);
  return !t || t->value >= individual_of_term_.size() || individual_of_term_[t->value] == kAbsent;
}

std::optional<bool> HornStore::property_assertion(std::string_view subject, std::string_view property,
                                                  std::string_view object) const {
  const auto a = individual(subject);
  const auto b = individual(object);
  const auto p = store_own_name(property) ? schema_entity(schema_, property, EntityKind::ObjectProperty) : std::nullopt;
  if (!a || !b || !p) return std::nullopt;
  if (inconsistent_) return true;
  const trelvanic_core::DirectedRole r{*p, false};
  // S(x, y) asserted with S ⊑* R read from x to y (`inverse`: from y to x).
  const auto asserted = [&](uint32_t x, uint32_t y, bool inverse) {
    for (uint32_t i = edge_start_[x]; i < edge_start_[x + 1]; ++i) {
      const OutEdge& e = edges_[i];
      if (e.object != y || (e.role >> 1) >= property_entity_.size()) continue;
      const trelvanic_core::DirectedRole s{property_entity_[e.role >> 1], ((e.role & 1u) != 0) != inverse};
      if (roles_->is_sub(s, r)) return true;
    }
    return false;
  };
  if (asserted(*a, *b, false) || asserted(*b, *a, true)) return true;
  if (!edges_told_only_ || !roles_->is_simple(r)) return std::nullopt;
  return false;
}

namespace {

// The parts of an inferred ontology the store decides: the taxonomy's, and
// the named individuals' classes.
bool store_part(InferredPart part) {
  return part == InferredPart::SubClass || part == InferredPart::EquivalentClass ||
         part == InferredPart::Unsatisfiable || part == InferredPart::ClassAssertion;
}

// What `HornStore::inferred` writes beside the schema's inferred ontology,
// in the store's individuals and the slots of the named classes.
struct DataWrite {
  std::vector<std::string> class_iri;     // by slot
  std::vector<EntityId> class_entity;     // by slot: the entity of the session's schema
  std::vector<uint32_t> data_only;        // the individuals only the data names
  std::vector<std::pair<uint32_t, uint32_t>> types;  // (individual, class slot), each written
  bool told = false;                      // the data's own triples written
};

}  // namespace

std::optional<Result<StoreInferred>> HornStore::inferred(const trelvanic_core::Ontology& names,
                                                         const trelvanic_core::Taxonomy& taxonomy,
                                                         const InferredOptions& options, StoreWrite to) const {
  if (options.annotate_inferred || !std::all_of(options.include.begin(), options.include.end(), store_part))
    return std::nullopt;
  // The schema's part: its taxonomy's axioms (and, merged, its told ones).
  InferredOptions schema_part{.include = {}, .only_new = options.only_new, .closure = options.closure};
  bool types = false;
  for (InferredPart part : options.include) {
    if (part == InferredPart::ClassAssertion) {
      types = true;
    } else {
      schema_part.include.push_back(part);
    }
  }
  auto made = inferred_ontology(names, &taxonomy, false, schema_part);
  if (!made) return Result<StoreInferred>(std::unexpected(std::move(made.error())));

  auto plan = std::make_shared<DataWrite>();
  plan->told = !options.only_new;
  // The named classes by slot, and each store class's slot.
  const std::vector<EntityId> classes = named_classes(names);
  std::vector<uint32_t> slot_of_class;  // by entity of the store's schema
  for (EntityId c : classes) {
    const auto iri = names.entity_iri(c);
    if (!iri) return std::nullopt;
    const auto own = schema_entity(schema_, *iri, EntityKind::Class);
    if (!own) return std::nullopt;
    if (own->value >= slot_of_class.size()) slot_of_class.resize(own->value + 1, kAbsent);
    slot_of_class[own->value] = static_cast<uint32_t>(plan->class_iri.size());
    plan->class_iri.emplace_back(*iri);
    plan->class_entity.push_back(c);
  }
  const auto slot = [&](EntityId own) { return own.value < slot_of_class.size() ? slot_of_class[own.value] : kAbsent; };
  // Each named individual of the schema must be the store's.
  size_t schema_individuals = 0;
  for (const auto& record : names.entities().records()) {
    if (trelvanic_core::kind_satisfies(record.kind, EntityKind::Individual) && !record.anonymous) ++schema_individuals;
  }
  // What the file states each individual is: the schema's class assertions
  // and the data's, as (individual, slot), sorted.
  std::vector<std::pair<uint32_t, uint32_t>> stated;
  if (types && options.only_new) {
    for (const trelvanic_rdf::TripleIds& t : data_) {
      if (t.predicate != trelvanic_rdf::vocab::kRdfType) continue;
      const auto own = schema_entity(schema_, graph_.terms().text(t.object), EntityKind::Class);
      if (own && slot(*own) != kAbsent) stated.emplace_back(individual_of_term_[t.subject.value], slot(*own));
    }
  }
  const auto records = schema_.entities().records();
  // By individual: its entity of `names`, where the schema names it and
  // not as a blank node (`kind` 1), or only the data names it (2); 0 for
  // an anonymous one, which is written as no named individual.
  std::vector<EntityId> named_of(entity_of_individual_.size());
  std::vector<uint8_t> kind(entity_of_individual_.size(), 0);
  for (uint32_t a = 0; a < entity_of_individual_.size(); ++a) {
    if (only_data(a)) {
      plan->data_only.push_back(a);
      kind[a] = 2;
      continue;
    }
    const EntityId own = entity_of_individual_[a];
    if (records[own.value].anonymous) continue;
    kind[a] = 1;
    const auto iri = schema_.entity_iri(own);
    const auto named = iri ? names.lookup_entity(*iri) : std::nullopt;
    if (!named) return std::nullopt;
    named_of[a] = *named;
    --schema_individuals;
    if (!types || !options.only_new) continue;
    for (EntityId c : names.classes_of(*named)) {
      const auto c_iri = names.entity_iri(c);
      const auto c_own = c_iri ? schema_entity(schema_, *c_iri, EntityKind::Class) : std::nullopt;
      if (c_own && slot(*c_own) != kAbsent) stated.emplace_back(a, slot(*c_own));
    }
  }
  if (schema_individuals != 0) return std::nullopt;
  std::sort(stated.begin(), stated.end());
  if (types) {
    // Each individual's named classes, as the whole file's realisation
    // gives them: every class when the file has no model.
    const auto below = [&](uint32_t x, uint32_t y) {
      return taxonomy.is_subsumed(plan->class_entity[x], plan->class_entity[y]);
    };
    std::vector<uint32_t> of;
    for (uint32_t a = 0; a < types_.size(); ++a) {
      if (kind[a] == 0) continue;
      of.clear();
      if (inconsistent_) {
        for (uint32_t s = 0; s < plan->class_iri.size(); ++s) of.push_back(s);
      } else {
        for (EntityId t : types_[a]) {
          if (const uint32_t s = slot(t); s != kAbsent) of.push_back(s);
        }
      }
      for (uint32_t s : of) {
        if (!options.closure && !std::none_of(of.begin(), of.end(), [&](uint32_t u) { return u != s && below(u, s) && !below(s, u); }))
          continue;
        if (options.only_new && std::binary_search(stated.begin(), stated.end(), std::pair{a, s})) continue;
        plan->types.emplace_back(a, s);
      }
    }
  }

  StoreInferred out{.ontology = std::move(*made), .write = {}};
  if (to == StoreWrite::Rdf) {
    out.write.extra_triples = [this, plan](trelvanic_rdf::TermTable& terms, std::vector<trelvanic_rdf::TripleIds>& triples) {
      const trelvanic_rdf::TermTable& own = graph_.terms();
      // The document's term of each graph term, made at its first use.
      std::vector<TermId> written(own.size() + 1);
      const auto term = [&](TermId x) {
        TermId& known = written[x.value];
        if (known) return known;
        return known = own.is_literal(x) ? terms.literal(own.text(x)) : terms.iri(own.text(x));
      };
      std::vector<TermId> individual(types_.size());
      const auto named = [&](uint32_t a) {
        TermId& known = individual[a];
        return known ? known : (known = terms.iri(individual_name(a)));
      };
      // The standard vocabulary has the same ids in every term table.
      const TermId type = trelvanic_rdf::vocab::kRdfType;
      for (uint32_t a : plan->data_only) triples.push_back({named(a), type, trelvanic_rdf::vocab::kOwlNamedIndividual});
      if (plan->told) {
        for (const trelvanic_rdf::TripleIds& t : data_) triples.push_back({term(t.subject), term(t.predicate), term(t.object)});
      }
      std::vector<TermId> classes;
      classes.reserve(plan->class_iri.size());
      for (const std::string& iri : plan->class_iri) classes.push_back(terms.iri(iri));
      for (const auto& [a, s] : plan->types) triples.push_back({named(a), type, classes[s]});
    };
    return out;
  }
  // The data's individuals registered in the ontology, and their facts
  // written beside its axioms as if added.
  trelvanic_core::Ontology& ontology = out.ontology;
  // By individual: its entity, the schema's as `names` holds it, those
  // only the data names registered at their first use (`kind` 3 then).
  std::vector<EntityId>& entity = named_of;
  const auto entity_of = [&](uint32_t a) -> Result<EntityId> {
    if (kind[a] != 2) return entity[a];
    auto id = ontology.entity_id(individual_name(a), EntityKind::Individual);
    if (!id) return std::unexpected(Error::core(std::move(id.error())));
    kind[a] = 3;
    return entity[a] = *id;
  };
  // The data's values are of xsd:string, which the whole file's load
  // registers with them.
  const trelvanic_rdf::TermTable& own = graph_.terms();
  EntityId string_type;
  if (std::any_of(data_.begin(), data_.end(), [&](const trelvanic_rdf::TripleIds& t) { return own.is_literal(t.object); })) {
    auto id = ontology.entity_id(trelvanic_core::kXsdString, EntityKind::Datatype);
    if (!id) return Result<StoreInferred>(std::unexpected(Error::core(std::move(id.error()))));
    string_type = *id;
  }
  auto added = std::make_shared<trelvanic_writer::AddedAxioms>();
  for (uint32_t a : plan->data_only) {
    if (auto id = entity_of(a); !id) return Result<StoreInferred>(std::unexpected(std::move(id.error())));
  }
  if (plan->told) {
    for (const trelvanic_rdf::TripleIds& t : data_) {
      auto s = entity_of(individual_of_term_[t.subject.value]);
      if (!s) return Result<StoreInferred>(std::unexpected(std::move(s.error())));
      if (t.predicate == trelvanic_rdf::vocab::kRdfType) {
        const auto c = ontology.lookup_entity(own.text(t.object));
        if (!c) return std::nullopt;
        added->axioms.push_back(trelvanic_core::Axiom::class_assertion(*s, *c));
        continue;
      }
      const auto p = ontology.lookup_entity(own.text(t.predicate));
      if (!p) return std::nullopt;
      if (own.is_literal(t.object) && to == StoreWrite::Ontology) {
        // Where the whole file's load keeps a data value.
        trelvanic_core::DlStore& dl = ontology.dl_mut();
        dl.push_axiom(trelvanic_core::DlAxiom::data_property_assertion(*s, *p, dl.intern_literal(own.text(t.object), string_type)));
        continue;
      }
      if (own.is_literal(t.object)) {
        added->axioms.push_back(trelvanic_core::Axiom::data_property_assertion(
            *s, *p, trelvanic_core::DataLiteral{std::string(own.text(t.object)), std::string(trelvanic_core::kXsdString)}));
        continue;
      }
      auto o = entity_of(individual_of_term_[t.object.value]);
      if (!o) return Result<StoreInferred>(std::unexpected(std::move(o.error())));
      added->axioms.push_back(trelvanic_core::Axiom::object_property_assertion(*s, *p, *o));
    }
  }
  for (const auto& [a, s] : plan->types) {
    auto i = entity_of(a);
    if (!i) return Result<StoreInferred>(std::unexpected(std::move(i.error())));
    added->axioms.push_back(trelvanic_core::Axiom::class_assertion(*i, plan->class_entity[s]));
  }
  // The schema's part is the ontology's own axioms; the data's are
  // written beside them as if added, told.
  added->only_added = false;
  added->without_inferred = true;
  added->inferred = false;
  out.write.added = std::move(added);
  return out;
}

Result<trelvanic_core::Ontology> store_inferred_ontology(StoreInferred made) {
  trelvanic_core::Ontology out = std::move(made.ontology);
  if (!made.write.added) return out;
  std::vector<trelvanic_core::Axiom> told = made.write.added->axioms;
  for (auto& kept : out.add_axioms(told)) {
    if (!kept) return std::unexpected(Error::core(std::move(kept.error())));
  }
  return out;
}

namespace {

// owl:Thing below the class `b` of a consistent file. Without nominals and
// the universal property on the left (the gate admits neither) the
// disjoint union of two models of the schema's axioms is one, so the
// union of a model of the whole file with a model of the schema holding
// an element outside `b` is a model of the whole file: the data adds no
// class above owl:Thing, and the schema's classification decides it. The
// classification registers owl:Thing where the schema does not name it and
// keeps it only where some class is equivalent to it: where the schema
// holds none afterwards, no class is, unless the registration was refused
// at the entity limit (then the whole file answers).
std::optional<bool> thing_subsumed(const trelvanic_core::Ontology& schema, const trelvanic_core::Taxonomy& taxonomy,
                                   EntityId b) {
  if (const auto thing = trelvanic_profile::standard_ids(schema).thing) {
    return taxonomy.entails_subsumption(*thing, b, thing);
  }
  const auto& limits = schema.limits();
  if (limits && schema.entity_count() >= limits->max_entities) return std::nullopt;
  return false;
}

}  // namespace

std::optional<bool> horn_subsumed(const HornStore& store, const trelvanic_core::Ontology& schema,
                                  const trelvanic_core::Taxonomy& taxonomy, std::string_view sub, std::string_view sup) {
  using trelvanic_core::kOwlNothing;
  using trelvanic_core::kOwlThing;
  // A named class of the schema's, or nullopt.
  const auto named = [&](std::string_view iri) -> std::optional<EntityId> {
    if (!store.names_class_alone(iri)) return std::nullopt;
    return schema_entity(schema, iri, EntityKind::Class);
  };
  const auto a = named(sub);
  const auto b = named(sup);
  const bool sub_nothing = sub == kOwlNothing, sup_thing = sup == kOwlThing;
  if ((!a && !sub_nothing && sub != kOwlThing) || (!b && !sup_thing && sup != kOwlNothing)) return std::nullopt;
  // Everything follows from an inconsistent ontology.
  if (sub_nothing || sup_thing || taxonomy.inconsistent()) return true;
  // owl:Thing below owl:Nothing: only without a model.
  if (!a && !b) return false;
  if (!a) return thing_subsumed(schema, taxonomy, *b);
  if (!b) {
    const auto unsat = taxonomy.unsatisfiable();
    return std::find(unsat.begin(), unsat.end(), *a) != unsat.end();
  }
  return *a == *b || taxonomy.entails_subsumption(*a, *b, trelvanic_profile::standard_ids(schema).thing);
}

bool store_own_name(std::string_view iri) {
  return !trelvanic_rdf::vocab::in_reserved_namespace(iri) && iri.find("%23") == std::string_view::npos;
}

}  // namespace trelvanic_facade
