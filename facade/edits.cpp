#include "facade/edits.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/axiom.h"
#include "core/axiom_index.h"
#include "json/value.h"

namespace trelvanic_facade {

using trelvanic_core::Axiom;
using trelvanic_core::AxiomId;
using trelvanic_core::EntityId;
using trelvanic_core::EntityKind;
using trelvanic_core::Ontology;

namespace {

constexpr const char* kUnsupportedAxiomJson =
    "unsupported axiom JSON; use format v2 axiom objects (e.g. {\"SubClassOf\": {...}})";

struct EditField {
  const char* name;
  EntityKind kind;
};

// One accepted single-axiom form: its key, fields in reading order, and
// the told axiom made from the resolved ids.
struct EditForm {
  const char* key;
  std::array<EditField, 3> fields;
  std::size_t count;
  Axiom (*make)(const std::array<EntityId, 3>&);
};

constexpr EntityKind kEditClass = EntityKind::Class;
constexpr EntityKind kEditIndividual = EntityKind::Individual;
constexpr EntityKind kEditProperty = EntityKind::ObjectProperty;

const EditForm kEditForms[] = {
    {"SubClassOf", {{{"subclass", kEditClass}, {"superclass", kEditClass}}}, 2,
     [](const std::array<EntityId, 3>& e) { return Axiom::sub_class_of(e[0], e[1]); }},
    {"SubObjectPropertyOf", {{{"sub_property", kEditProperty}, {"super_property", kEditProperty}}}, 2,
     [](const std::array<EntityId, 3>& e) { return Axiom::sub_object_property_of(e[0], e[1]); }},
    {"ObjectPropertyDomain", {{{"property", kEditProperty}, {"domain", kEditClass}}}, 2,
     [](const std::array<EntityId, 3>& e) { return Axiom::object_property_domain(e[0], e[1]); }},
    {"ObjectPropertyRange", {{{"property", kEditProperty}, {"range", kEditClass}}}, 2,
     [](const std::array<EntityId, 3>& e) { return Axiom::object_property_range(e[0], e[1]); }},
    {"ClassAssertion", {{{"individual", kEditIndividual}, {"class", kEditClass}}}, 2,
     [](const std::array<EntityId, 3>& e) { return Axiom::class_assertion(e[0], e[1]); }},
    {"ObjectPropertyAssertion",
     {{{"subject", kEditIndividual}, {"property", kEditProperty}, {"object", kEditIndividual}}}, 3,
     [](const std::array<EntityId, 3>& e) { return Axiom::object_property_assertion(e[0], e[1], e[2]); }},
};

EditError edit_message(std::string text) { return EditError(std::move(text)); }
EditError edit_core(trelvanic_core::Error error) { return EditError(std::move(error)); }

// The entity of an IRI with the kind an edit gives it, registered when new.
EditResult<EntityId> edit_entity(Ontology& ontology, std::string_view iri, EntityKind kind) {
  auto id = ontology.entity_id(iri, kind);
  if (!id) {
    // A limit met (the ontology's entity limit) stays the core's error, so
    // that it is raised as the limit it is, with the limit named.
    if (id.error().kind() == trelvanic_core::ErrorKind::ResourceLimitExceeded)
      return std::unexpected(edit_core(std::move(id.error())));
    return std::unexpected(edit_message(id.error().message()));
  }
  return *id;
}

EditResult<void> add_told_axiom(Ontology& ontology, Axiom axiom) {
  auto added = ontology.add_axiom(std::move(axiom));
  if (!added) return std::unexpected(edit_core(std::move(added.error())));
  return {};
}

// The entity an IRI names: "unknown class IRI: {}" when none.
EditResult<EntityId> registered_entity(const Ontology& ontology, std::string_view iri) {
  auto id = ontology.try_lookup_entity(iri);
  if (!id) return std::unexpected(edit_message(id.error().message()));
  if (!*id) {
    return std::unexpected(EditError("unknown class IRI: " + std::string(iri), std::string(iri)));
  }
  return **id;
}

}  // namespace

EditResult<void> add_axiom_json(Ontology& ontology, std::string_view text) {
  return add_axiom_json(ontology, text, kMaxAxiomJsonBytes);
}

EditResult<void> add_axiom_json(Ontology& ontology, std::string_view text, std::size_t max_bytes) {
  if (text.size() > max_bytes) {
    return std::unexpected(edit_core(
        trelvanic_core::Error::serialization("axiom JSON exceeds maximum size of " + std::to_string(max_bytes) + " bytes")
            .with_limit(trelvanic_core::Setting::MaxJsonBytes, max_bytes)));
  }
  auto value = trelvanic_json::parse_value(text);
  if (!value) return std::unexpected(edit_message(value.error().text()));
  const EditForm* form = nullptr;
  const trelvanic_json::Value* inner = nullptr;
  if (value->is_object()) {
    for (const EditForm& f : kEditForms) {
      if ((inner = value->find(f.key))) {
        form = &f;
        break;
      }
    }
  }
  if (!form) return std::unexpected(edit_message(kUnsupportedAxiomJson));
  std::array<const std::string*, 3> iris{};
  for (std::size_t i = 0; i < form->count; ++i) {
    const trelvanic_json::Value* field = inner->find(form->fields[i].name);
    iris[i] = field ? field->as_string() : nullptr;
    if (!iris[i]) return std::unexpected(edit_message(std::string(form->key) + " missing " + form->fields[i].name));
  }
  std::array<EntityId, 3> ids{};
  for (std::size_t i = 0; i < form->count; ++i) {
    auto id = edit_entity(ontology, *iris[i], form->fields[i].kind);
    if (!id) return std::unexpected(std::move(id.error()));
    ids[i] = *id;
  }
  return add_told_axiom(ontology, form->make(ids));
}

EditResult<void> add_subclass_of(Ontology& ontology, std::string_view sub, std::string_view sup) {
  auto a = edit_entity(ontology, sub, EntityKind::Class);
  if (!a) return std::unexpected(std::move(a.error()));
  auto b = edit_entity(ontology, sup, EntityKind::Class);
  if (!b) return std::unexpected(std::move(b.error()));
  return add_told_axiom(ontology, Axiom::sub_class_of(*a, *b));
}

EditResult<AxiomId> told_subclass_axiom(const Ontology& ontology, std::string_view sub, std::string_view sup) {
  auto a = registered_entity(ontology, sub);
  if (!a) return std::unexpected(std::move(a.error()));
  auto b = registered_entity(ontology, sup);
  if (!b) return std::unexpected(std::move(b.error()));
  const auto missing = [&] {
    return std::unexpected(
        edit_message("no SubClassOf axiom for " + std::string(sub) + " \u2291 " + std::string(sup)));
  };
  // The SubClassOf axioms are walked only when the superclass index shows
  // the pair at all.
  auto supers = ontology.direct_superclasses(*a);
  if (std::find(supers.begin(), supers.end(), *b) == supers.end()) return missing();
  std::optional<AxiomId> first;
  const auto& store = ontology.axioms();
  for (AxiomId id : ontology.index().by_kind(trelvanic_core::AxiomKind::SubClassOf)) {
    if (store.is_removed(id) || store.is_inferred(id)) continue;
    auto view = store.view(id);
    if (view.subclass() == *a && view.superclass() == *b && (!first || id.value < first->value)) first = id;
  }
  if (!first) return missing();
  return *first;
}

EditResult<void> remove_told_axiom(Ontology& ontology, AxiomId id) {
  auto removed = ontology.remove_axiom(id);
  if (!removed) return std::unexpected(edit_core(std::move(removed.error())));
  ontology.strip_inferred_axioms();
  return {};
}

}  // namespace trelvanic_facade
