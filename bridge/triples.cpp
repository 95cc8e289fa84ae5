#include "bridge/triples.h"

#include <algorithm>

#include <fmt/format.h>

#include <absl/container/flat_hash_set.h>

#include "core/characteristic.h"
#include "core/dirty.h"
#include "core/siphash.h"
#include "core/vocabulary.h"
#include "materializer/vocabulary.h"
#include "rdf/axiom_vocab.h"
#include "rdf/characteristic.h"
#include "rdf/term.h"

namespace trelvanic_bridge {

namespace v = trelvanic_materializer::vocab;
using trelvanic_core::AxiomId;
using trelvanic_core::AxiomKind;
using trelvanic_core::AxiomRdfShape;
using trelvanic_core::AxiomView;
using trelvanic_core::EntityId;
using trelvanic_core::EntityKind;
using trelvanic_core::Ontology;

namespace {

using trelvanic_core::kXsdString;

using trelvanic_core::kOwlNegativePropertyAssertion;

Result<void> check_iri(std::string_view text) {
  if (auto problem = trelvanic_rdf::iri_problem(text))
    return std::unexpected(Error::message_text(fmt::format("invalid IRI {}: {}", text, *problem)));
  return {};
}

// The entity's IRI, read straight from the registry and the pool when both
// know it, else through the checked lookup and its error.
Result<std::string_view> registered_iri(const Ontology& ontology, EntityId id) {
  const auto& registry = ontology.entities();
  if (registry.contains(id)) {
    const auto iri = registry.record(id).iri;
    if (iri.value != 0 && iri.value <= ontology.iris().size()) return ontology.iris().text(iri);
  }
  return TRELVANIC_BRIDGE_TRY_CORE(ontology.entity_iri(id));
}

std::vector<TermTriple> as_texts(const Dictionary& dict, std::span<const Triple> triples) {
  std::vector<TermTriple> out;
  out.reserve(triples.size());
  for (const Triple& t : triples) out.push_back(TermTriple{dict.term(t.subject), dict.term(t.predicate), dict.term(t.object)});
  return out;
}

}  // namespace

TripleExporter::TripleExporter(const Ontology& ontology, Dictionary& dict, std::vector<Triple>& out)
    : ontology_(ontology), dict_(dict), out_(out), rl_(ontology) {}

Result<TermId> TripleExporter::first_entity(EntityId id) {
  const std::string_view text = TRELVANIC_BRIDGE_TRY(registered_iri(ontology_, id));
  // Entity IRIs come from the ontology's IRI pool, which takes a text only
  // after the same syntax check under a length limit of its own: only a
  // text longer than the export's limit is left to fail here.
  if (text.size() > trelvanic_core::kDefaultMaxIriLen) TRELVANIC_BRIDGE_TRY(check_iri(text));
  const TermId term = dict_.iri(text);
  if (id.value >= entity_terms_.size()) entity_terms_.resize(std::max<size_t>(id.value + 1, ontology_.entity_count()), 0);
  entity_terms_[id.value] = term.value;
  // A lookup by the text finds this entity again when it reads the text as
  // it is (no "%23" to rewrite, within the lookup's length limit, which the
  // pool's checks then pass) and the registry names this entity for its
  // IRI. One IRI names one entity at most, so no two entities claim a term.
  const auto& registry = ontology_.entities();
  if (text.size() <= trelvanic_core::kDefaultMaxIriLen && text.find("%23") == std::string_view::npos &&
      registry.contains(id) && registry.find(registry.record(id).iri) == id) {
    if (term.value >= entity_of_term_.size())
      entity_of_term_.resize(std::max<size_t>(size_t{term.value} + 1, 2 * entity_of_term_.size()), 0);
    entity_of_term_[term.value] = id.value + 1;
  }
  return term;
}

Result<void> TripleExporter::declaration(EntityId id, bool with_data_properties) {
  const auto& registry = ontology_.entities();
  const EntityKind kind =
      registry.contains(id) ? registry.record(id).kind : TRELVANIC_BRIDGE_TRY_CORE(ontology_.entity(id)).kind;
  TermId type;
  switch (kind) {
    case EntityKind::Class: type = v::owl_Class; break;
    case EntityKind::Individual: type = v::owl_NamedIndividual; break;
    case EntityKind::ObjectProperty: type = v::owl_ObjectProperty; break;
    case EntityKind::DataProperty:
      if (with_data_properties) type = v::owl_DatatypeProperty;
      break;
    case EntityKind::AnnotationProperty:
    case EntityKind::Datatype:
    case EntityKind::ClassIndividual:
    case EntityKind::ClassObjectProperty:
    case EntityKind::ObjectPropertyIndividual:
      break;
  }
  if (!type) return {};
  const TermId e = TRELVANIC_BRIDGE_TRY(entity(id));
  emit(e, v::rdf_type, type);
  return {};
}

Result<void> TripleExporter::pairs(std::span<const EntityId> ops, TermId predicate) {
  for (size_t i = 0; i < ops.size(); ++i) {
    const TermId a = TRELVANIC_BRIDGE_TRY(entity(ops[i]));
    for (size_t j = i + 1; j < ops.size(); ++j) {
      const TermId b = TRELVANIC_BRIDGE_TRY(entity(ops[j]));
      emit(a, predicate, b);
    }
  }
  return {};
}

Result<void> TripleExporter::chain(std::span<const EntityId> ops, TermId predicate) {
  TermId previous = TRELVANIC_BRIDGE_TRY(entity(ops[0]));
  for (size_t i = 1; i < ops.size(); ++i) {
    const TermId next = TRELVANIC_BRIDGE_TRY(entity(ops[i]));
    emit(previous, predicate, next);
    previous = next;
  }
  return {};
}

bool TripleExporter::plain_individuals(std::span<const EntityId> ops) const {
  return std::all_of(ops.begin(), ops.end(), [&](EntityId e) {
    auto record = ontology_.entity(e);
    return record && record->kind == trelvanic_core::EntityKind::Individual;
  });
}

Result<void> TripleExporter::all_members(std::span<const EntityId> ops, uint64_t number, TermId type) {
  std::vector<TermId> items;
  items.reserve(ops.size());
  for (EntityId e : ops) items.push_back(TRELVANIC_BRIDGE_TRY(entity(e)));
  const std::string label = "told_" + std::to_string(number);
  const TermId x = blank(label);
  emit(x, v::rdf_type, type);
  emit(x, v::owl_members, list(items, label + "_l"));
  return {};
}

Result<TermId> TripleExporter::literal(std::string_view lexical, std::string_view datatype) {
  // Literals come in runs of one datatype: its check and term are kept
  // for the next literal.
  if (!last_datatype_term_ || datatype != last_datatype_) {
    TRELVANIC_BRIDGE_TRY(check_iri(datatype));
    last_datatype_.assign(datatype);
    last_datatype_term_ = datatype == kXsdString ? v::xsd_string : dict_.iri(datatype);
  }
  return dict_.literal(lexical, last_datatype_term_);
}

Result<void> TripleExporter::told_axiom(const AxiomView& a, uint64_t number) {
  auto one = [&](EntityId x, TermId p, EntityId y) -> Result<void> {
    const TermId s = TRELVANIC_BRIDGE_TRY(entity(x));
    const TermId o = TRELVANIC_BRIDGE_TRY(entity(y));
    emit(s, p, o);
    return {};
  };
  const TermId predicate = trelvanic_rdf::axiom_kind_predicate(a.kind());
  switch (trelvanic_core::axiom_kind_rdf(a.kind()).shape) {
    case AxiomRdfShape::Triple: return one(a.id(0), predicate, a.id(1));
    case AxiomRdfShape::Pairs:
      if (a.operands().size() > 2 && a.kind() == AxiomKind::DifferentIndividuals)
        return all_members(a.operands(), number, v::owl_AllDifferent);
      if (a.operands().size() > 2 && a.kind() == AxiomKind::DisjointClasses)
        return all_members(a.operands(), number, v::owl_AllDisjointClasses);
      if (a.operands().size() > 2 && a.kind() == AxiomKind::SameIndividual && plain_individuals(a.operands()))
        return chain(a.operands(), predicate);
      return pairs(a.operands(), predicate);
    case AxiomRdfShape::Existential: {
      const TermId c = TRELVANIC_BRIDGE_TRY(entity(a.subclass()));
      const TermId p = TRELVANIC_BRIDGE_TRY(entity(a.property()));
      const TermId f = TRELVANIC_BRIDGE_TRY(entity(a.filler()));
      const TermId b =
          blank(fmt::format("rest_{}_{}_{}", a.subclass().value, a.property().value, a.filler().value));
      emit(c, v::rdfs_subClassOf, b);
      emit(b, v::rdf_type, v::owl_Restriction);
      emit(b, v::owl_onProperty, p);
      emit(b, v::owl_someValuesFrom, f);
      return {};
    }
    case AxiomRdfShape::Characteristic: {
      const TermId p = TRELVANIC_BRIDGE_TRY(entity(a.property()));
      emit(p, v::rdf_type, trelvanic_rdf::characteristic_type(*characteristic_of(a.kind())));
      return {};
    }
    case AxiomRdfShape::Assertion: {
      const TermId s = TRELVANIC_BRIDGE_TRY(entity(a.subject()));
      const TermId p = TRELVANIC_BRIDGE_TRY(entity(a.property()));
      const TermId o = TRELVANIC_BRIDGE_TRY(entity(a.object()));
      emit(s, p, o);
      return {};
    }
    case AxiomRdfShape::DataAssertion: {
      const TermId lt = TRELVANIC_BRIDGE_TRY(literal(a.literal().lexical, a.literal().datatype));
      const TermId s = TRELVANIC_BRIDGE_TRY(entity(a.subject()));
      const TermId p = TRELVANIC_BRIDGE_TRY(entity(a.property()));
      emit(s, p, lt);
      return {};
    }
    case AxiomRdfShape::Negative: {
      // One node per distinct assertion: equal assertions share it.
      const TermId s = TRELVANIC_BRIDGE_TRY(entity(a.subject()));
      const TermId p = TRELVANIC_BRIDGE_TRY(entity(a.property()));
      TermId target, target_pred;
      std::string label;
      if (!trelvanic_core::axiom_kind_has_literal(a.kind())) {
        target = TRELVANIC_BRIDGE_TRY(entity(a.object()));
        target_pred = v::owl_targetIndividual;
        label = fmt::format("npa_{}_{}_{}", a.subject().value, a.property().value, a.object().value);
      } else {
        target = TRELVANIC_BRIDGE_TRY(literal(a.literal().lexical, a.literal().datatype));
        target_pred = v::owl_targetValue;
        label = fmt::format("npa_{}_{}_l{}", a.subject().value, a.property().value, target.value);
      }
      const TermId x = blank(label);
      emit(x, v::rdf_type, dict_.iri(kOwlNegativePropertyAssertion));
      emit(x, v::owl_sourceIndividual, s);
      emit(x, v::owl_assertionProperty, p);
      emit(x, target_pred, target);
      return {};
    }
  }
  return {};
}

TermId TripleExporter::clear_blank(std::string_view label) {
  std::string moved(label);
  do moved += 'x';
  while (taken_->contains(moved));
  return dict_.blank(moved);
}

Result<ExportSummary> export_ontology(const Ontology& ontology, Dictionary& dict, std::vector<Triple>& out,
                                      const absl::flat_hash_set<std::string>* taken) {
  const size_t start = out.size();
  ExportSummary summary;
  TripleExporter ex(ontology, dict, out);
  ex.keep_clear_of(taken);
  const size_t n = ontology.entity_count();
  // A term per entity and about two per class expression (its node and a
  // list cell), so that the dictionary's tables do not grow step by step
  // (the table splits its room between IRIs and blank nodes: twice that).
  // Its literal table gets an eighth of the room: the total is raised
  // until the DL store's data expressions, mostly literals, fit in it.
  dict.reserve(dict.size() + std::max(2 * (n + 2 * ontology.dl().ce_count()), 8 * ontology.dl().de_count()));
  // A triple per declaration and per axiom, and a few per class expression
  // (its node, its type and a list cell); exports commonly come to a tenth
  // or so more than that, hence a quarter more. Reserved, the list does not
  // grow step by step and copy itself as it goes.
  const auto& dl = ontology.dl();
  const size_t estimate = n + ontology.axioms().size() + dl.axiom_count() + 3 * dl.ce_count();
  out.reserve(out.size() + estimate + estimate / 4);
  for (uint32_t i = 0; i < n; ++i) TRELVANIC_BRIDGE_TRY(ex.declaration(EntityId(i), true));
  const auto& store = ontology.axioms();
  for (uint32_t i = 0; i < store.size(); ++i) {
    const AxiomId id(i);
    if (store.is_removed(id) || store.is_inferred(id)) continue;
    const AxiomView a = store.view(id);
    TRELVANIC_BRIDGE_TRY(ex.told_axiom(a, i));
    if (!ex.told_decided(a)) ++summary.outside_rl;
  }
  for (size_t i = 0; i < ontology.dl().axiom_count(); ++i)
    if (!TRELVANIC_BRIDGE_TRY(ex.dl_axiom(i))) ++summary.outside_rl;
  summary.triples = out.size() - start;
  summary.entity_of_term = ex.take_entity_of_term();
  return summary;
}

Result<ExportSummary> export_axioms(const Ontology& ontology, std::span<const AxiomId> ids, Dictionary& dict,
                                    std::vector<Triple>& out) {
  const size_t start = out.size();
  TripleExporter ex(ontology, dict, out);
  absl::flat_hash_set<EntityId> seen;
  std::vector<EntityId> signature;  // first-seen order, so the output does not depend on hashing
  for (AxiomId id : ids) {
    const AxiomView a = TRELVANIC_BRIDGE_TRY_CORE(ontology.axioms().get(id));
    trelvanic_core::for_each_axiom_entity(a, [&](EntityId e) {
      if (seen.insert(e).second) signature.push_back(e);
    });
    TRELVANIC_BRIDGE_TRY(ex.told_axiom(a, id.value));
  }
  for (EntityId e : signature) TRELVANIC_BRIDGE_TRY(ex.declaration(e, false));
  ExportSummary summary;
  for (AxiomId id : ids)
    if (!ex.told_decided(ontology.axioms().view(id))) ++summary.outside_rl;
  summary.triples = out.size() - start;
  return summary;
}

Result<std::vector<TermTriple>> core_to_triples(const Ontology& ontology) {
  Dictionary dict;
  std::vector<Triple> out;
  TRELVANIC_BRIDGE_TRY(export_ontology(ontology, dict, out));
  return as_texts(dict, out);
}

Result<std::vector<TermTriple>> core_to_triples_for_axioms(const Ontology& ontology, std::span<const AxiomId> ids) {
  Dictionary dict;
  std::vector<Triple> out;
  TRELVANIC_BRIDGE_TRY(export_axioms(ontology, ids, dict, out));
  return as_texts(dict, out);
}

Result<std::vector<TermTriple>> axiom_to_triples(const Ontology& ontology, const AxiomView& axiom) {
  Dictionary dict;
  std::vector<Triple> out;
  TripleExporter ex(ontology, dict, out);
  TRELVANIC_BRIDGE_TRY(ex.told_axiom(axiom, 0));
  return as_texts(dict, out);
}

namespace {
// The six forms with an entity key: the tag and the number of ids hashed.
struct EntityKeyForm {
  AxiomKind kind;
  uint8_t tag;
  int ids;
};
constexpr EntityKeyForm kEntityKeyForms[] = {
    {AxiomKind::SubClassOf, 0, 2},           {AxiomKind::SubObjectPropertyOf, 1, 2},
    {AxiomKind::ObjectPropertyDomain, 2, 2}, {AxiomKind::ObjectPropertyRange, 3, 2},
    {AxiomKind::ClassAssertion, 4, 2},       {AxiomKind::ObjectPropertyAssertion, 5, 3},
};
}  // namespace

std::optional<uint64_t> axiom_entity_key(const AxiomView& a) {
  const auto form = std::find_if(std::begin(kEntityKeyForms), std::end(kEntityKeyForms),
                                 [&](const EntityKeyForm& f) { return f.kind == a.kind(); });
  if (form == std::end(kEntityKeyForms)) return std::nullopt;
  const uint8_t tag = form->tag;
  const int n = form->ids;
  trelvanic_core::SipHasher13 h;
  h.write_u8(tag);
  for (int i = 0; i < n; ++i) h.write_u32_le(a.id(i).value);
  return h.finish();
}

Result<std::optional<std::array<std::string, 3>>> axiom_triple_key(const Ontology& ontology, const AxiomView& a) {
  using Key = std::array<std::string, 3>;
  auto iri = [&](EntityId e) -> Result<std::string> {
    return std::string(TRELVANIC_BRIDGE_TRY_CORE(ontology.entity_iri(e)));
  };
  auto vocab_text = [](TermId t) { return std::string(trelvanic_rdf::vocab::iri_of(t)); };
  auto fixed = [&](EntityId s, std::string p, EntityId o) -> Result<std::optional<Key>> {
    return Key{TRELVANIC_BRIDGE_TRY(iri(s)), std::move(p), TRELVANIC_BRIDGE_TRY(iri(o))};
  };
  auto nary = [&](TermId p) -> Result<std::optional<Key>> {
    if (a.operands().size() < 2) return std::optional<Key>();
    return fixed(a.operands()[0], vocab_text(p), a.operands()[1]);
  };
  const TermId predicate = trelvanic_rdf::axiom_kind_predicate(a.kind());
  switch (trelvanic_core::axiom_kind_rdf(a.kind()).shape) {
    case AxiomRdfShape::Triple: return fixed(a.id(0), vocab_text(predicate), a.id(1));
    case AxiomRdfShape::Pairs: return nary(predicate);
    case AxiomRdfShape::Characteristic:
      return Key{TRELVANIC_BRIDGE_TRY(iri(a.property())), vocab_text(v::rdf_type),
                 std::string(characteristic_row(*characteristic_of(a.kind())).rdf_type)};
    case AxiomRdfShape::Existential:
      return Key{TRELVANIC_BRIDGE_TRY(iri(a.subclass())), vocab_text(v::owl_onProperty),
                 TRELVANIC_BRIDGE_TRY(iri(a.property())) + "|" + TRELVANIC_BRIDGE_TRY(iri(a.filler()))};
    case AxiomRdfShape::Assertion:
      return Key{TRELVANIC_BRIDGE_TRY(iri(a.subject())), TRELVANIC_BRIDGE_TRY(iri(a.property())),
                 TRELVANIC_BRIDGE_TRY(iri(a.object()))};
    case AxiomRdfShape::DataAssertion:
    case AxiomRdfShape::Negative: return std::optional<Key>();
  }
  return std::optional<Key>();
}

}  // namespace trelvanic_bridge
