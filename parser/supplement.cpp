/*
 * Carries a finished source ontology into a target ontology. Source entities are registered first,
 * by IRI, which gives a table from each source entity index to its target id; an entity left out
 * over a kind conflict in lenient mode has no target id. That table then drives the translation of
 * told axioms, the import of the DL store, the SWRL rules and the recorded class-assertion places,
 * so registration must run before all of them. Annotations and the source's parse metadata are
 * then folded in. The last function reads functional-syntax text through the reader, mapper and
 * finalizer into an ontology without validating it.
 */
#include "parser/supplement.h"

#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "core/axiom.h"
#include "core/entity_kind.h"
#include "core/swrl.h"
#include "parser/finalize.h"
#include "parser/map.h"
#include "parser/read.h"
#include "parser/readers.h"

namespace trelvanic_parser {

namespace {

using trelvanic_core::EntityId;
using trelvanic_core::EntityKind;
using trelvanic_core::Ontology;

// Registration of the IRIs are already validated in the source.
constexpr size_t kMaxIriLen = 8192;

// Per source entity: its target id, or none when it was left out.
using EntityMapping = std::vector<std::optional<EntityId>>;

// Walks the source records in index order, so `mapping[i]` is the target id of source entity i. An
// IRI already in the target is kept only if `merge_punning` accepts the stored and fresh kinds;
// otherwise strict mode fails, and lenient mode warns and leaves `mapping[i]` empty. Any
// resolution or registration error aborts the merge, and entities registered before it stay in the
// target.
Result<EntityMapping> register_source_entities(Ontology& target, const Ontology& source,
                                               trelvanic_core::ParseMeta& meta, bool lenient) {
  EntityMapping mapping(source.entity_count());
  const auto records = source.entities().records();
  for (uint32_t i = 0; i < records.size(); ++i) {
    auto iri = source.resolve_iri(records[i].iri);
    if (!iri) return std::unexpected(Error::core(std::move(iri).error()));
    EntityKind fresh = records[i].kind;
    if (auto existing = target.lookup_entity(*iri)) {
      EntityKind stored = target.entities().kind(*existing);
      if (!trelvanic_core::merge_punning(stored, fresh)) {
        std::string text = fmt::format("import entity kind conflict for {}: {} vs {}", *iri,
                                       trelvanic_core::entity_kind_name(stored),
                                       trelvanic_core::entity_kind_name(fresh));
        if (!lenient) return std::unexpected(Error::parse(std::move(text)));
        meta.warn(std::move(text));
        continue;
      }
    }
    // Reached both for new IRIs and for existing ones whose kinds merged, so both cases get their
    // target id the same way, with the source's kind.
    auto id = target.entity_id_as_written(*iri, fresh, kMaxIriLen);
    if (!id) return std::unexpected(Error::core(std::move(id).error()));
    // Carries the anonymous mark over, so checks on blank individuals in the target still treat
    // these entities as blank.
    if (records[i].anonymous) {
      if (auto marked = target.mark_anonymous_individual(*id); !marked)
        return std::unexpected(Error::core(std::move(marked).error()));
    }
    mapping[i] = *id;
  }
  return mapping;
}

// An id beyond the table and an entity left out both give none, so callers handle either one as a
// skipped entity.
std::optional<EntityId> translate(const EntityMapping& mapping, EntityId id) {
  if (id.value >= mapping.size()) return std::nullopt;
  return mapping[id.value];
}

// The axiom over target ids, or none when one of its entities was left out.
std::optional<trelvanic_core::Axiom> translate_axiom(const EntityMapping& mapping,
                                                     const trelvanic_core::AxiomView& view) {
  trelvanic_core::Axiom axiom = view.to_axiom();
  bool complete = true;
  // Every entity is still remapped after a miss. Each unmapped id keeps its old value only so that
  // `remap_entities` can finish, and `complete` then discards the whole axiom.
  auto map_id = [&](EntityId id) {
    auto to = translate(mapping, id);
    if (!to) complete = false;
    return to.value_or(id);
  };
  axiom.remap_entities(map_id);
  if (!complete) return std::nullopt;
  return axiom;
}

std::optional<trelvanic_core::SwrlIArg> translate_iarg(const EntityMapping& mapping,
                                                       const trelvanic_core::SwrlIArg& arg) {
  // Only an entity argument is translated; any other alternative of the variant passes unchanged.
  if (const auto* id = std::get_if<EntityId>(&arg)) {
    auto to = translate(mapping, *id);
    if (!to) return std::nullopt;
    return trelvanic_core::SwrlIArg(*to);
  }
  return arg;
}

std::optional<trelvanic_core::SwrlDArg> translate_darg(const EntityMapping& mapping,
                                                       const trelvanic_core::SwrlDArg& arg) {
  // Only a literal that has a datatype names an entity. A literal without a datatype, and any
  // other alternative, passes unchanged.
  if (const auto* lit = std::get_if<trelvanic_core::SwrlLiteral>(&arg); lit && lit->datatype) {
    auto to = translate(mapping, *lit->datatype);
    if (!to) return std::nullopt;
    return trelvanic_core::SwrlDArg(trelvanic_core::SwrlLiteral{lit->lexical, *to});
  }
  return arg;
}

// The rule over target ids; none when an entity was left out or an atom
// names a data range (whose expression lives in the source's DL store).
std::optional<trelvanic_core::SwrlRule> translate_rule(const EntityMapping& mapping,
                                                       const trelvanic_core::SwrlRule& rule) {
  trelvanic_core::SwrlRule out = rule;
  // Body and head are handled alike, and the first atom that cannot be translated drops the whole
  // rule.
  for (auto* atoms : {&out.body, &out.head}) {
    for (trelvanic_core::SwrlAtom& atom : *atoms) {
      if (atom.kind == trelvanic_core::SwrlAtomKind::DataRange) return std::nullopt;
      // Only these three kinds read `predicate`; for the other kinds it is left as copied.
      const bool has_predicate = atom.kind == trelvanic_core::SwrlAtomKind::Class ||
                                 atom.kind == trelvanic_core::SwrlAtomKind::ObjectProperty ||
                                 atom.kind == trelvanic_core::SwrlAtomKind::DataProperty;
      if (has_predicate) {
        auto p = translate(mapping, atom.predicate);
        if (!p) return std::nullopt;
        atom.predicate = *p;
      }
      // Both individual arguments and the data argument are translated for every atom, whatever
      // its kind, so any entity stored in them must have a target id.
      auto first = translate_iarg(mapping, atom.first);
      auto second = translate_iarg(mapping, atom.second);
      auto value = translate_darg(mapping, atom.value);
      if (!first || !second || !value) return std::nullopt;
      atom.first = std::move(*first);
      atom.second = std::move(*second);
      atom.value = std::move(*value);
    }
  }
  return out;
}

}  // namespace

Result<void> merge_supplement_ontology(Ontology& target, const Ontology& source, trelvanic_core::ParseMeta& meta,
                                       bool lenient) {
  auto mapping = register_source_entities(target, source, meta, lenient);
  if (!mapping) return std::unexpected(std::move(mapping).error());

  // The callback cannot stop `for_each_live`, so the first strict failure is stored here and every
  // later call returns at once.
  std::optional<Error> failure;
  source.axioms().for_each_live([&](trelvanic_core::AxiomId, const trelvanic_core::AxiomView& view) {
    if (failure) return;
    auto axiom = translate_axiom(*mapping, view);
    if (!axiom) {  // over an entity left out with a warning
      ++meta.skipped_axiom_count;
      return;
    }
    // A rejected axiom fails a strict merge. A lenient merge warns with the error's message and
    // counts the axiom as skipped.
    if (auto added = target.add_axiom(std::move(*axiom)); !added) {
      if (!lenient) {
        failure = Error::core(std::move(added).error());
      } else {
        meta.warn(fmt::format("imported axiom skipped: {}", added.error().message()));
        ++meta.skipped_axiom_count;
      }
    }
  });
  if (failure) return std::unexpected(std::move(*failure));

  // The source's expression store axioms follow the target's.
  const auto rows_before = static_cast<uint32_t>(target.dl().axiom_count());
  // Stays true when the source has no DL axioms, so the class-assertion places are still carried
  // over in that case.
  bool rows_imported = true;
  if (source.dl().axiom_count() > 0) {
    // Every source entity must have a counterpart by IRI in the target.
    const auto records = source.entities().records();
    // An entity left out over a kind conflict still passes here, because that conflict only arises
    // when its IRI already exists in the target.
    for (uint32_t i = 0; i < records.size(); ++i) {
      auto iri = source.resolve_iri(records[i].iri);
      if (!iri || !target.lookup_entity(*iri)) {
        return std::unexpected(
            Error::parse(fmt::format("supplement entity {} missing after merge", debug_text(EntityId(i)))));
      }
    }
    // Entities left out over a kind conflict have no answer, so the DL axioms
    // are never re-expressed over an entity of another kind; the store import
    // is all or nothing, and a lenient merge then goes on without them.
    auto imported = target.dl_mut().import_axioms_from(source.dl(), [&](EntityId id) { return translate(*mapping, id); });
    // The import is all or nothing, so a lenient merge counts every source DL axiom as skipped.
    // Setting `rows_imported` to false also drops the class-assertion places below, since they
    // point into those rows.
    if (!imported) {
      if (!lenient) return std::unexpected(Error::core(std::move(imported).error()));
      rows_imported = false;
      meta.warn(fmt::format("DL axioms of the merged ontology skipped: {}", imported.error().message()));
      meta.skipped_axiom_count += source.dl().axiom_count();
    }
  }

  // Each rule that cannot be translated gives one warning and one count among the skipped axioms.
  for (const trelvanic_core::SwrlRule& rule : source.swrl_rules()) {
    if (auto translated = translate_rule(*mapping, rule)) {
      target.push_swrl_rule(std::move(*translated));
    } else {
      meta.warn("imported SWRL rule skipped: it names a data range or an entity left out of the merge");
      ++meta.skipped_axiom_count;
    }
  }

  if (!source.annotations().empty()) target.annotations_mut().add_all(source.annotations());

  // Runs only when the source kept parse metadata. The construct sets are merged by insert, so
  // duplicates collapse, and the flags are or-ed, so a true in either ontology stays true.
  if (const auto& source_meta = source.parse_meta()) {
    meta.constructs.insert(source_meta->constructs.begin(), source_meta->constructs.end());
    meta.profile_constructs.insert(source_meta->profile_constructs.begin(), source_meta->profile_constructs.end());
    meta.degenerate_different_individuals |= source_meta->degenerate_different_individuals;
    meta.unresolved_imports |= source_meta->unresolved_imports;
    for (const std::string& iri : source_meta->left_out_imports) meta.leave_out_import(iri);
    // Without the rows they were placed among, the source's class
    // assertions are written with the other told axioms.
    for (const auto& place : rows_imported ? source_meta->class_assertion_places
                                           : std::vector<trelvanic_core::ParseMeta::ClassAssertionPlace>{}) {
      // A place is kept only when both its individual and its class have target ids. Its row is
      // shifted past the target's rows that existed before the import.
      const auto individual = translate(*mapping, EntityId(place.individual));
      const auto cls = translate(*mapping, EntityId(place.cls));
      if (individual && cls)
        meta.class_assertion_places.push_back({individual->value, cls->value, rows_before + place.store_row});
    }
  }
  return {};
}

// The size is checked before any reading. Each stage's error is returned unchanged. Validation is
// switched off only in a copy of the limits, so the caller's `limits` stay as given.
Result<Ontology> load_ofn_from_str_with_limits(std::string_view text, const LoadLimits& limits, uint32_t document) {
  if (text.size() > limits.max_file_bytes) {
    return std::unexpected(
        Error::parse(fmt::format("in-memory OFN size {} exceeds limit of {} bytes", text.size(), limits.max_file_bytes)));
  }
  TextSource source(text);
  auto model = read_owl_model(source, OntologyFormat::Functional, limits);
  if (!model) return std::unexpected(std::move(model).error());
  auto mapped = map_to_core(*model, limits, MapOptions{.document = document});
  if (!mapped) return std::unexpected(std::move(mapped).error());
  LoadLimits unvalidated = limits;
  unvalidated.validate = false;
  return finalize_parsed_ontology(std::move(mapped->ontology), std::move(mapped->meta), unvalidated);
}

}  // namespace trelvanic_parser
