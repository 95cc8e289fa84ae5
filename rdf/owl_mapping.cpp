// The RDF-to-OWL mapping driver and the translation of axiom triples.
//
// Order of work over an indexed graph:
//  1. entity kinds from declarations, the built-in vocabulary and the few
//     uses that fix a kind, then the kinds of undeclared properties from
//     their uses;
//  2. the ontology header (ontology IRI, version IRI, imports);
//  3. annotation assertions and the ontology's annotations, kept as
//     components; annotations of axioms (reification), dropped;
//  4. declarations of IRIs;
//  5. SWRL rules;
//  6. every other triple in document order, each by its predicate, blank
//     class expressions and lists being translated when an axiom uses them;
//  7. whatever is still unused goes to the incomplete-parse record, and
//     to the notes for the loader, one lost axiom per top triple.
#include "rdf/owl_mapping.h"

#include <algorithm>

#include <fmt/format.h>

#include "text/utf8.h"
#include "rdf/characteristic.h"
#include "rdf/detail/mapper.h"
#include "rdf/vocab.h"

namespace trelvanic_rdf {

namespace detail {

namespace {

using trelvanic_core::kXsdNamespaceIri;

// How much of an unmapped triple (or a problem) a warning quotes.
constexpr std::size_t kMaxQuotedTripleBytes = 300;

// A characteristic only object properties have (all but functionality),
// typed by `type`.
std::optional<trelvanic_core::PropertyCharacteristic> object_only_characteristic(TermId type) {
  const auto c = characteristic_of_type(type);
  if (!c || *c == trelvanic_core::PropertyCharacteristic::Functional) return std::nullopt;
  return c;
}

std::uint8_t declared_kind(TermId type) {
  switch (type.value) {
    case vocab::kOwlClass.value: return kClassKind;
    case vocab::kRdfsDatatype.value: return kDatatypeKind;
    case vocab::kOwlObjectProperty.value: return kObjectPropertyKind;
    case vocab::kOwlDatatypeProperty.value: return kDataPropertyKind;
    case vocab::kOwlAnnotationProperty.value: return kAnnotationPropertyKind;
    case vocab::kOwlNamedIndividual.value: return kIndividualKind;
    default: return 0;
  }
}

Form declaration_form(std::uint8_t kind) {
  switch (kind) {
    case kClassKind: return Form::Class;
    case kDatatypeKind: return Form::Datatype;
    case kObjectPropertyKind: return Form::ObjectProperty;
    case kDataPropertyKind: return Form::DataProperty;
    case kAnnotationPropertyKind: return Form::AnnotationProperty;
    default: return Form::NamedIndividual;
  }
}

}  // namespace

NodeRef ModelBuilder::node(Form form, std::span<const NodeRef> operands, std::uint32_t number) {
  if (!trelvanic_owl::is_cardinality(form) && form != Form::OntologyId) {
    // The operands are the node's words as they stand.
    static_assert(sizeof(NodeRef) == sizeof(std::uint32_t));
    return o_.make(form, std::span<const std::uint32_t>(reinterpret_cast<const std::uint32_t*>(operands.data()),
                                                        operands.size()));
  }
  words_.clear();
  if (trelvanic_owl::is_cardinality(form)) {
    // [n, property, filler]; an unqualified restriction gets the filler it
    // means, owl:Thing or rdfs:Literal.
    words_.push_back(number);
    words_.push_back(operands[0].value);
    if (operands.size() > 1) {
      words_.push_back(operands[1].value);
    } else if (form == Form::DataMinCardinality || form == Form::DataMaxCardinality ||
               form == Form::DataExactCardinality) {
      words_.push_back(leaf(Form::Datatype, trelvanic_owl::kRdfsLiteral).value);
    } else {
      words_.push_back(leaf(Form::Class, trelvanic_owl::kOwlThing).value);
    }
  } else {
    for (NodeRef op : operands) words_.push_back(op.value);
    if (form == Form::OntologyId) words_.resize(2, 0);  // a missing IRI is 0
  }
  return o_.make(form, words_);
}

Mapper::Mapper(const Graph& graph, trelvanic_owl::Ontology& ontology, IncompleteParse& incomplete)
    : graph_(graph),
      draft_(ontology),
      incomplete_(incomplete),
      term_leaves_(graph.terms().size()),
      class_memo_(graph.terms().size()),
      range_memo_(graph.terms().size()),
      walk_state_(graph.terms().size(), 0) {}

NodeRef Mapper::new_entity(Form form, TermId iri, TermLeaves& known) {
  for (int k = 0; k < 2; ++k) {
    if (!known.node[k]) {
      known.form[k] = form;
      known.node[k] = draft_.leaf(form, terms().text(iri));
      return known.node[k];
    }
  }
  const std::uint64_t key = (std::uint64_t{iri.value} << 8) | static_cast<std::uint8_t>(form);
  auto [it, fresh] = more_leaves_.try_emplace(key);
  if (fresh) it->second = draft_.leaf(form, terms().text(iri));
  return it->second;
}

void Mapper::problem(std::string text) {
  ++incomplete_.problem_count;
  if (incomplete_.problems.size() < kMaxIncompleteLines) incomplete_.problems.push_back(std::move(text));
}

bool Mapper::is_reserved(TermId x) const { return terms().is_iri(x) && vocab::in_reserved_namespace(terms().text(x)); }

bool Mapper::usable_in_axioms(TermId x) const {
  const std::string_view text = terms().text(x);
  for (std::string_view local : {"Thing", "Nothing", "topObjectProperty", "bottomObjectProperty", "topDataProperty",
                                 "bottomDataProperty"}) {
    if (text.size() == std::string_view(TRELVANIC_OWL_NS).size() + local.size() &&
        text.starts_with(TRELVANIC_OWL_NS) && text.ends_with(local)) {
      return true;
    }
  }
  return false;
}

void Mapper::collect_kinds() {
  const TermTable& t = terms();
  kinds_.assign(t.size(), 0);
  auto mark = [&](TermId id, std::uint8_t k) {
    if (id && t.is_iri(id)) kinds_[id.value] |= k;
  };
  mark(vocab::kOwlThing, kClassKind);
  mark(vocab::kOwlNothing, kClassKind);
  for (TermId dt : {vocab::kRdfsLiteral, vocab::kRdfPlainLiteral, vocab::kRdfXmlLiteral,
                    vocab::kRdfLangString, vocab::kOwlReal, vocab::kOwlRational}) {
    mark(dt, kDatatypeKind);
  }
  mark(vocab::kOwlTopObjectProperty, kObjectPropertyKind);
  mark(vocab::kOwlBottomObjectProperty, kObjectPropertyKind);
  mark(vocab::kOwlTopDataProperty, kDataPropertyKind);
  mark(vocab::kOwlBottomDataProperty, kDataPropertyKind);
  for (std::string_view ap : trelvanic_core::kBuiltinAnnotationProperties) {
    if (auto id = t.find_iri(ap)) mark(*id, kAnnotationPropertyKind);
  }
  for (std::uint32_t id = 1; id < t.size(); ++id) {
    if (!graph_.by_predicate(TermId{id}).empty()) predicates_.push_back(TermId{id});
  }
  // The kinds the triples of four predicates fix; each triple only adds
  // bits, so they are read predicate by predicate.
  const auto& triples = graph_.triples();
  for (std::uint32_t at : graph_.by_predicate(vocab::kRdfType)) {
    const TripleIds& tr = triples[at];
    mark(tr.subject, declared_kind(tr.object));
    if (object_only_characteristic(tr.object)) mark(tr.subject, kObjectPropertyKind);
  }
  // Every other name of the XSD namespace the document names is a
  // datatype: the graph may name one without typing it. A name it types as
  // a class, a property or an individual is that (a writer types such a
  // name, which would read back as a datatype otherwise). One pass over the
  // terms in id order, which reads the term texts sequentially.
  constexpr std::uint8_t kOtherKinds =
      kClassKind | kObjectPropertyKind | kDataPropertyKind | kAnnotationPropertyKind | kIndividualKind;
  for (std::uint32_t id = 1; id < t.size(); ++id) {
    if (!t.is_iri(TermId{id})) continue;
    ++iri_terms_;
    if ((kinds_[id] & kOtherKinds) == 0 && t.text(TermId{id}).starts_with(kXsdNamespaceIri)) mark(TermId{id}, kDatatypeKind);
  }
  for (std::uint32_t at : graph_.by_predicate(vocab::kOwlInverseOf)) {
    mark(triples[at].subject, kObjectPropertyKind);
    mark(triples[at].object, kObjectPropertyKind);
  }
  for (std::uint32_t at : graph_.by_predicate(vocab::kOwlPropertyChainAxiom)) {
    mark(triples[at].subject, kObjectPropertyKind);
  }
  for (std::uint32_t at : graph_.by_predicate(vocab::kOwlOnProperty)) {
    const TripleIds& tr = triples[at];
    // A restriction whose filler settles the property's kind.
    for (std::uint32_t pos : graph_.by_subject(tr.subject)) {
      const TripleIds& r = triples[pos];
      if (r.predicate == vocab::kOwlOnClass || r.predicate == vocab::kOwlHasSelf) {
        mark(tr.object, kObjectPropertyKind);
      } else if (r.predicate == vocab::kOwlOnDataRange) {
        mark(tr.object, kDataPropertyKind);
      } else if (r.predicate == vocab::kOwlHasValue) {
        mark(tr.object, t.is_literal(r.object) ? kDataPropertyKind : kObjectPropertyKind);
      }
    }
  }
  collect_kinds_by_use();
}

void Mapper::collect_kinds_by_use() {
  const TermTable& t = terms();
  constexpr std::uint8_t kPropertyKinds = kObjectPropertyKind | kDataPropertyKind;
  // Per term: 0 not looked at, 1 an undeclared property of the document's
  // own vocabulary, 2 anything else.
  std::vector<std::uint8_t> state(t.size(), 0);
  std::vector<std::uint8_t> uses(t.size(), 0);
  auto undeclared = [&](TermId p) {
    std::uint8_t& st = state[p.value];
    if (st == 0) {
      st = t.is_iri(p) && !(kinds_[p.value] & (kPropertyKinds | kAnnotationPropertyKind)) && !is_reserved(p) ? 1 : 2;
    }
    return st == 1;
  };
  // The ontology header and reified axioms and annotations carry
  // annotations, not assertions about individuals.
  absl::flat_hash_set<TermId> annotated;
  for (std::uint32_t pos : graph_.by_predicate(vocab::kRdfType)) {
    const TripleIds& tr = graph_.triples()[pos];
    if (tr.object == vocab::kOwlOntology || tr.object == vocab::kOwlAxiom || tr.object == vocab::kOwlAnnotation) {
      annotated.insert(tr.subject);
    }
  }
  // The facets of a datatype restriction are nodes (facet IRI, literal):
  // the facet is no data property, also when it is an IRI outside XSD.
  absl::flat_hash_set<TermId> facet_nodes;
  for (std::uint32_t pos : graph_.by_predicate(vocab::kOwlWithRestrictions)) {
    auto facets = read_rdf_list(graph_, graph_.triples()[pos].object);
    if (facets) facet_nodes.insert(facets->items.begin(), facets->items.end());
  }
  // A use on an entity other than an individual (a class, a property, a
  // datatype) with a literal or an IRI as its value is shaped as an
  // annotation; a predicate all of whose uses are is an annotation property.
  constexpr std::uint8_t kEntityKinds =
      kClassKind | kDatatypeKind | kPropertyKinds | kAnnotationPropertyKind;
  auto annotation_shaped = [&](const TripleIds& tr) {
    const std::uint8_t k = kinds_[tr.subject.value];
    return t.is_iri(tr.subject) && (k & kEntityKinds) != 0 && (k & kIndividualKind) == 0 &&
           (t.is_literal(tr.object) || t.is_iri(tr.object));
  };
  absl::flat_hash_map<TermId, std::uint32_t> annotation_uses;
  for (TermId p : predicates_) {
    if (vocab::is_vocab(p) || !undeclared(p)) continue;
    for (std::uint32_t pos : graph_.by_predicate(p)) {
      const TripleIds& tr = graph_.triples()[pos];
      if (annotated.contains(tr.subject) || facet_nodes.contains(tr.subject)) continue;
      if (annotation_shaped(tr)) {
        ++annotation_uses[p];
        continue;
      }
      uses[p.value] |= t.is_literal(tr.object) ? kDataPropertyKind : kObjectPropertyKind;
    }
  }
  // A negative property assertion uses its property as the kind of its
  // target: an individual (owl:targetIndividual) or a value (owl:targetValue).
  const auto& all = graph_.triples();
  for (std::uint32_t pos : graph_.by_predicate(vocab::kOwlAssertionProperty)) {
    const TripleIds& tr = all[pos];
    if (!undeclared(tr.object)) continue;
    for (std::uint32_t part : graph_.by_subject(tr.subject)) {
      const TermId predicate = all[part].predicate;
      if (predicate == vocab::kOwlTargetIndividual) uses[tr.object.value] |= kObjectPropertyKind;
      if (predicate == vocab::kOwlTargetValue) uses[tr.object.value] |= kDataPropertyKind;
    }
  }
  // Properties linked by rdfs:subPropertyOf, owl:equivalentProperty or
  // owl:propertyDisjointWith are of one kind (each axiom they make is about
  // two object or two data properties): when the declared and used kinds
  // met in a linked group are one, its undeclared, unused members take it
  // as well.
  auto shown = [&](TermId p) -> std::uint8_t {
    const std::uint8_t k = kinds_[p.value] & kPropertyKinds;
    return k != 0 || !undeclared(p) ? k : uses[p.value];
  };
  absl::flat_hash_map<TermId, std::vector<TermId>> links;
  for (TermId link : {vocab::kRdfsSubPropertyOf, vocab::kOwlEquivalentProperty, vocab::kOwlPropertyDisjointWith}) {
    for (std::uint32_t pos : graph_.by_predicate(link)) {
      const TripleIds& tr = graph_.triples()[pos];
      if (!t.is_iri(tr.subject) || !t.is_iri(tr.object)) continue;
      links[tr.subject].push_back(tr.object);
      links[tr.object].push_back(tr.subject);
    }
  }
  absl::flat_hash_set<TermId> grouped;
  std::vector<TermId> group, todo;
  for (const auto& [start, unused] : links) {
    if (!grouped.insert(start).second) continue;
    group.clear();
    todo.assign(1, start);
    std::uint8_t kinds = 0;
    while (!todo.empty()) {
      const TermId p = todo.back();
      todo.pop_back();
      group.push_back(p);
      kinds |= shown(p);
      for (TermId q : links[p]) {
        if (grouped.insert(q).second) todo.push_back(q);
      }
    }
    if (kinds != kObjectPropertyKind && kinds != kDataPropertyKind) continue;
    for (TermId p : group) {
      if (undeclared(p) && uses[p.value] == 0) uses[p.value] = kinds;
    }
  }
  for (std::uint32_t id = 1; id < t.size(); ++id) {
    if (state[id] != 1) continue;
    std::uint8_t k = uses[id];
    const auto shaped = annotation_uses.find(TermId{id});
    const std::uint32_t annotations = shaped == annotation_uses.end() ? 0 : shaped->second;
    if (k == 0 && annotations > 0) k = kAnnotationPropertyKind;
    if (k != kObjectPropertyKind && k != kDataPropertyKind && k != kAnnotationPropertyKind) continue;
    kinds_[id] |= k;
    kinds_by_use_.push_back({TermId{id}, k, k == kAnnotationPropertyKind ? 0 : annotations});
  }
}

void Mapper::map_header() {
  for (std::uint32_t pos : graph_.by_predicate(vocab::kRdfType)) {
    const TripleIds& t = graph_.triples()[pos];
    if (t.object != vocab::kOwlOntology) continue;
    if (ontology_) {
      // A second ontology header (documents merged into one, say): its
      // imports are imports of what was read, its name and annotations
      // are reported but state nothing.
      if (t.subject != ontology_ && other_headers_.insert(t.subject).second) {
        for (std::uint32_t p : graph_.by_subject(t.subject)) {
          const TripleIds& h = graph_.triples()[p];
          if (h.predicate == vocab::kOwlImports && terms().is_iri(h.object)) {
            add(draft_.node(Form::Import, {draft_.leaf(Form::Iri, terms().text(h.object))}));
            use(p);
          }
        }
      }
      continue;
    }
    ontology_ = t.subject;
  }
  if (!ontology_) return;
  std::vector<NodeRef> id;
  if (terms().is_iri(ontology_)) id.push_back(draft_.leaf(Form::Iri, terms().text(ontology_)));
  for (std::uint32_t pos : graph_.by_subject(ontology_)) {
    const TripleIds& t = graph_.triples()[pos];
    if (t.predicate == vocab::kRdfType && t.object == vocab::kOwlOntology) {
      use(pos);
    } else if (t.predicate == vocab::kOwlImports) {
      if (terms().is_iri(t.object)) {
        add(draft_.node(Form::Import, {draft_.leaf(Form::Iri, terms().text(t.object))}));
        use(pos);
      }
    } else if (t.predicate == vocab::kOwlVersionIri) {
      if (terms().is_iri(t.object) && id.size() == 1) {
        id.push_back(draft_.leaf(Form::Iri, terms().text(t.object)));
        use(pos);
      }
    } else if (!vocab::is_vocab(t.predicate) || (kinds(t.predicate) & kAnnotationPropertyKind)) {
      use(pos);  // an ontology annotation
      use_annotation_value(t.object);
      if (const auto value = annotation_value(t.object))
        add(draft_.node(Form::Annotation, {entity(Form::AnnotationProperty, t.predicate), *value, NodeRef()}));
    }
  }
  add(draft_.node(Form::OntologyId, id));
}

void Mapper::map_ignored_nodes() {
  // Reified axioms and annotations, and annotation assertions.
  for (std::uint32_t pos : graph_.by_predicate(vocab::kRdfType)) {
    const TripleIds& t = graph_.triples()[pos];
    if (t.object != vocab::kOwlAxiom && t.object != vocab::kOwlAnnotation) continue;
    for (std::uint32_t p : graph_.by_subject(t.subject)) {
      use(p);
      const TripleIds& part = graph_.triples()[p];
      if ((part.predicate == vocab::kOwlAnnotatedSource || part.predicate == vocab::kOwlAnnotatedTarget) &&
          terms().is_blank(part.object)) {
        reified_targets_.push_back(part.object);
      }
    }
  }
  // What is left is mapped into the model: about one node (an axiom or an
  // expression) for each triple that is no list cell, one more for a
  // literal object, and a leaf for each IRI, most of them a few words
  // long. The model is sized for them once, so its tables never grow by
  // copying (a building's axioms would double them about twice).
  // Predicate by predicate: the annotation values are only collected, so
  // their order does not matter.
  std::size_t left = 0, literals = 0;
  // Annotation assertions (those not of the header or of a reified axiom,
  // which are used already), made into components once the model is sized.
  std::vector<std::uint32_t> assertions;
  for (TermId p : predicates_) {
    const auto positions = graph_.by_predicate(p);
    if ((kinds(p) & kAnnotationPropertyKind) != 0 && (kinds(p) & (kObjectPropertyKind | kDataPropertyKind)) == 0) {
      for (std::uint32_t pos : positions) {
        if (!used_[pos]) assertions.push_back(pos);
        use(pos);
        use_annotation_value(graph_.triples()[pos].object);
      }
    } else if (p != vocab::kRdfFirst && p != vocab::kRdfRest) {
      for (std::uint32_t pos : positions) {
        if (used_[pos]) continue;
        ++left;
        literals += terms().is_literal(graph_.triples()[pos].object);
      }
    }
  }
  const std::size_t kept = assertions.size();
  draft_.reserve(left + literals + iri_terms_ + 2 * kept, literals + iri_terms_ + kept,
                 3 * (left + literals + 2 * kept) + iri_terms_, left + kept);
  for (std::uint32_t pos : assertions) {
    const TripleIds& t = graph_.triples()[pos];
    const auto value = annotation_value(t.object);
    // A blank node that stands for something other than an individual (a
    // rule, a restriction, a list) carries the annotations of that thing,
    // which are dropped as the annotations of axioms are.
    const std::optional<NodeRef> subject =
        terms().is_blank(t.subject)
            ? (plain_blank_individual(t.subject)
                   ? std::optional(draft_.leaf(Form::AnonymousIndividual, terms().text(t.subject)))
                   : std::nullopt)
        : terms().is_iri(t.subject) ? std::optional(draft_.leaf(Form::Iri, terms().text(t.subject)))
                                    : std::nullopt;
    if (value && subject)
      add(draft_.node(Form::AnnotationAssertion, {entity(Form::AnnotationProperty, t.predicate), *subject, *value}));
  }
}

bool Mapper::plain_blank_individual(TermId b) const {
  auto vocabulary = [](TermId x) { return x.value >= 1 && x.value <= vocab::kLast.value; };
  for (std::uint32_t pos : graph_.by_subject(b)) {
    const TripleIds& t = graph_.triples()[pos];
    if (t.predicate == vocab::kRdfType) {
      if (vocabulary(t.object) && t.object != vocab::kOwlNamedIndividual && t.object != vocab::kOwlThing) return false;
    } else if (vocabulary(t.predicate) && (kinds(t.predicate) & kAnnotationPropertyKind) == 0) {
      return false;
    }
  }
  return true;
}

std::optional<NodeRef> Mapper::annotation_value(TermId value) {
  if (terms().is_iri(value)) return draft_.leaf(Form::Iri, terms().text(value));
  if (terms().is_blank(value)) return draft_.leaf(Form::AnonymousIndividual, terms().text(value));
  return literal(value);
}

void Mapper::use_annotation_value(TermId value) {
  // A list as an annotation value (of creators, say) is dropped with the
  // annotation; its cells are used up once the axioms have had theirs.
  if (terms().is_blank(value)) annotation_lists_.push_back(value);
}

void Mapper::use_reified_targets() {
  // The source or target of an annotated axiom, when written out again as
  // a blank node (the list of an annotated property chain, the restriction
  // of an annotated general inclusion), is a copy of what the axiom's own
  // triple maps: its triples that no axiom took are used up with the
  // annotation. The axiom's own triple, if it failed, is still reported.
  absl::flat_hash_set<TermId> seen;
  std::vector<TermId> todo = reified_targets_;
  while (!todo.empty()) {
    const TermId b = todo.back();
    todo.pop_back();
    if (!seen.insert(b).second) continue;
    for (std::uint32_t pos : graph_.by_subject(b)) {
      use(pos);
      const TermId o = graph_.triples()[pos].object;
      if (terms().is_blank(o)) todo.push_back(o);
    }
  }
}

void Mapper::map_declarations() {
  for (std::uint32_t pos : graph_.by_predicate(vocab::kRdfType)) {
    const TripleIds& t = graph_.triples()[pos];
    const std::uint8_t k = declared_kind(t.object);
    if (k == 0 || !terms().is_iri(t.subject)) continue;
    add(draft_.node(Form::Declaration, {entity(declaration_form(k), t.subject)}));
    use(pos);
  }
  for (const KindByUse& by_use : kinds_by_use_) {
    const std::uint8_t k = by_use.kind;
    add(draft_.node(Form::Declaration, {entity(declaration_form(k), by_use.property)}));
    std::string text = fmt::format("undeclared property {} declared as {} property by its use",
                                   trelvanic_text::utf8_excerpt(terms().text(by_use.property)),
                                   k == kObjectPropertyKind ? "an object"
                                   : k == kDataPropertyKind ? "a data"
                                                            : "an annotation");
    if (by_use.disagreeing > 0) {
      text += fmt::format(" ({} of its uses, on classes or properties, are shaped as annotations)",
                          by_use.disagreeing);
    }
    draft_.note(std::move(text), false);
  }
}

bool Mapper::run(const std::atomic<bool>* cancel) {
  CancelCheck cancelled(cancel);
  used_.assign(graph_.size(), 0);
  collect_kinds();
  map_header();
  map_ignored_nodes();
  map_declarations();
  for (std::uint32_t pos : graph_.by_predicate(vocab::kRdfType)) {
    const TripleIds& t = graph_.triples()[pos];
    if (t.object == vocab::kSwrlVariable && terms().is_iri(t.subject)) {
      variables_.insert(t.subject);
      use(pos);
    }
  }
  for (std::uint32_t pos : graph_.by_predicate(vocab::kRdfType)) {
    const TripleIds& t = graph_.triples()[pos];
    if (t.object == vocab::kSwrlImp && !used_[pos]) {
      if (rule(t.subject)) use(pos);
    }
  }
  for (std::uint32_t pos = 0; pos < graph_.size(); ++pos) {
    if (cancelled()) return false;
    if (!used_[pos]) map_triple(pos);
  }
  for (TermId head : annotation_lists_) {
    if (auto cells = read_rdf_list(graph_, head)) {
      for (std::uint32_t pos : cells->triples) use(pos);
    }
  }
  use_reified_targets();
  for (std::uint32_t pos = 0; pos < graph_.size(); ++pos) {
    if (used_[pos]) continue;
    if (++incomplete_.triple_count > kMaxIncompleteLines) continue;
    const TripleIds& t = graph_.triples()[pos];
    incomplete_.triples.push_back(terms().display(t));
    displayed_.push_back(pos);
  }
  report_unmapped();
  return true;
}

void Mapper::report_unmapped() {
  for (const std::string& p : incomplete_.problems) draft_.note(trelvanic_text::utf8_excerpt(p, kMaxQuotedTripleBytes), false);
  if (incomplete_.triple_count == 0) return;
  const auto& triples = graph_.triples();
  // An unmapped triple is reported with the unmapped triples of the blank
  // nodes below it (a refused restriction with its subclass triple is one
  // lost axiom); a triple whose blank subject some unmapped triple points
  // at is reported with that one.
  // By term id: blank nodes that are the object of an unmapped triple
  // (`below`) and of any triple (`pointed`).
  // The unmapped triples are few: their positions, ascending, are read
  // instead of every triple's flag; `pointed` is found the first time a
  // blank subject needs it.
  std::vector<std::uint32_t> unused;
  for (std::uint32_t pos = 0; pos < triples.size(); ++pos) {
    if (!used_[pos]) unused.push_back(pos);
  }
  std::vector<std::uint8_t> below(terms().size(), 0);
  for (std::uint32_t pos : unused) {
    const TermId o = triples[pos].object;
    if (terms().is_blank(o)) below[o.value] = 1;
  }
  std::vector<std::uint8_t> pointed;
  auto is_pointed = [&](TermId b) {
    if (pointed.empty()) {
      pointed.assign(terms().size(), 0);
      for (const TripleIds& t : triples) {
        if (terms().is_blank(t.object)) pointed[t.object.value] = 1;
      }
    }
    return pointed[b.value] != 0;
  };
  std::vector<std::uint8_t> reported(triples.size(), 0);
  absl::flat_hash_set<TermId> seen;
  std::vector<TermId> todo;
  auto report = [&](std::uint32_t root) {
    reported[root] = 1;
    std::size_t more = 0;
    seen.clear();
    // A blank node nothing points at (a stray restriction, say) is one
    // report with all its triples; else the walk starts at the object.
    const TermId subject = triples[root].subject;
    todo.assign(1, terms().is_blank(subject) ? subject : triples[root].object);
    while (!todo.empty()) {
      const TermId b = todo.back();
      todo.pop_back();
      if (!terms().is_blank(b) || !seen.insert(b).second) continue;
      for (std::uint32_t p : graph_.by_subject(b)) {
        if (used_[p] || reported[p]) continue;
        reported[p] = 1;
        ++more;
        todo.push_back(triples[p].object);
      }
    }
    const TripleIds& t = triples[root];
    // The triple's N-Triples form, written out for the record above when
    // it was among the first.
    const auto at = std::lower_bound(displayed_.begin(), displayed_.end(), root);
    std::string written;
    if (at == displayed_.end() || *at != root) written = terms().display(t);
    const std::string text = trelvanic_text::utf8_excerpt(
        written.empty() ? incomplete_.triples[static_cast<std::size_t>(at - displayed_.begin())] : written,
        kMaxQuotedTripleBytes);
    // Triples about the built-in vocabulary (owl.ttl, rdfs.ttl loaded beside
    // an ontology) describe names whose meaning OWL 2 fixes: nothing an
    // axiom could say is lost with them, so they are noted but not counted.
    const bool about_vocabulary = is_reserved(t.subject) && !usable_in_axioms(t.subject);
    // A blank node no triple points at is an expression no axiom uses: it
    // states nothing either.
    const bool stray = terms().is_blank(t.subject) && !is_pointed(t.subject);
    // Another ontology named in the header (a prior version, say) is no axiom.
    const bool other_ontology =
        (t.predicate == vocab::kRdfType && t.object == vocab::kOwlOntology) || other_headers_.contains(t.subject);
    draft_.note(more == 0 ? fmt::format("RDF triple not mapped: {}", text)
                          : fmt::format("RDF triple not mapped: {} (with {} triples below it)", text, more),
                !about_vocabulary && !stray && !other_ontology);
  };
  for (std::uint32_t pos : unused) {
    if (reported[pos]) continue;
    const TermId subject = triples[pos].subject;
    if (!terms().is_blank(subject) || !below[subject.value]) report(pos);
  }
  // Blank nodes that only point at each other have no top triple.
  for (std::uint32_t pos : unused) {
    if (!reported[pos]) report(pos);
  }
}

void Mapper::map_triple(std::uint32_t pos) {
  const TripleIds& t = graph_.triples()[pos];
  const bool ok = t.predicate == vocab::kRdfType ? map_type_triple(pos) : map_property_triple(pos);
  if (ok) use(pos);
}

std::optional<NodeRef> Mapper::named_property(TermId p, bool data) {
  if (data) return data_property(p);
  return object_property_expression(p);
}

bool Mapper::map_members(std::uint32_t pos, Form objects_form, Form data_form) {
  const TermId x = graph_.triples()[pos].subject;
  std::uint32_t members_pos = 0;
  int count = 0;
  for (std::uint32_t p : graph_.by_subject(x)) {
    const TermId pred = graph_.triples()[p].predicate;
    if (pred == vocab::kOwlMembers || (pred == vocab::kOwlDistinctMembers && objects_form == Form::DifferentIndividuals)) {
      members_pos = p;
      ++count;
    }
  }
  if (count != 1) return fail(x, "needs exactly one owl:members list");
  auto cells = list(graph_.triples()[members_pos].object);
  if (!cells) return false;
  const std::vector<TermId>& items = cells->items;
  std::vector<NodeRef> ops;
  Form form = objects_form;
  if (objects_form == Form::DisjointObjectProperties) {
    bool all_data = !items.empty();
    for (TermId i : items) all_data = all_data && is_data_property(i);
    if (all_data) form = data_form;
  }
  for (TermId item : items) {
    std::optional<NodeRef> op;
    switch (form) {
      case Form::DisjointClasses: op = class_expression(item); break;
      case Form::DifferentIndividuals: op = individual(item); break;
      case Form::DisjointDataProperties: op = data_property(item); break;
      default: op = object_property_expression(item); break;
    }
    if (!op) return false;
    ops.push_back(*op);
  }
  use(members_pos);
  use_list(*cells);
  return add(draft_.node(form, ops));
}

bool Mapper::map_negative_assertion(TermId x) {
  TermId source{}, property{}, target{};
  std::vector<std::uint32_t> parts;
  bool data = false;
  for (std::uint32_t p : graph_.by_subject(x)) {
    const TripleIds& t = graph_.triples()[p];
    if (t.predicate == vocab::kOwlSourceIndividual) source = t.object;
    else if (t.predicate == vocab::kOwlAssertionProperty) property = t.object;
    else if (t.predicate == vocab::kOwlTargetIndividual) target = t.object;
    else if (t.predicate == vocab::kOwlTargetValue) target = t.object, data = true;
    else continue;
    parts.push_back(p);
  }
  if (parts.size() != 3 || !source || !property || !target) {
    return fail(x, "a negative property assertion needs one source, property and target");
  }
  auto s = individual(source);
  auto p = named_property(property, data);
  auto o = data ? literal(target) : individual(target);
  if (!s || !p || !o) return false;
  for (std::uint32_t pos : parts) use(pos);
  return add(draft_.node(data ? Form::NegativeDataPropertyAssertion
                              : Form::NegativeObjectPropertyAssertion,
                         {*p, *s, *o}));
}

bool Mapper::map_type_triple(std::uint32_t pos) {
  const TripleIds& t = graph_.triples()[pos];
  const TermId x = t.subject;
  switch (t.object.value) {
    case vocab::kOwlFunctionalProperty.value:
      if (is_data_property(x)) return add(draft_.node(Form::FunctionalDataProperty, {entity(Form::DataProperty, x)}));
      if (auto p = object_property_expression(x)) return add(draft_.node(Form::FunctionalObjectProperty, {*p}));
      return false;
    case vocab::kOwlAllDisjointClasses.value:
      return map_members(pos, Form::DisjointClasses, Form::DisjointClasses);
    case vocab::kOwlAllDisjointProperties.value:
      return map_members(pos, Form::DisjointObjectProperties, Form::DisjointDataProperties);
    case vocab::kOwlAllDifferent.value:
      return map_members(pos, Form::DifferentIndividuals, Form::DifferentIndividuals);
    case vocab::kOwlNegativePropertyAssertion.value:
      return map_negative_assertion(x);
    case vocab::kOwlDeprecatedClass.value:
    case vocab::kOwlDeprecatedProperty.value:
    case vocab::kOwlOntologyProperty.value:
      return true;  // annotation-like typing, nothing to build
    case vocab::kRdfProperty.value:
      // The RDF typing of a property whose OWL kind is known (declared or
      // shown by its use) says nothing more.
      return (kinds(x) & (kObjectPropertyKind | kDataPropertyKind | kAnnotationPropertyKind)) != 0;
    case vocab::kOwlObjectProperty.value:
      // [ owl:inverseOf p ] typed as an object property: the inverse
      // property expression, which declares nothing of its own.
      return terms().is_blank(x) && object_property_expression(x).has_value();
    default: break;
  }
  if (const auto c = object_only_characteristic(t.object)) {
    if (auto p = object_property_expression(x)) return add(draft_.node(characteristic_form(*c), {*p}));
    return false;
  }
  if (t.object.value > vocab::kLast.value && terms().is_iri(t.object) &&
      terms().text(t.object) == TRELVANIC_OWL_NS "DataProperty") {
    return map_data_property_typo(t);
  }
  // The structural vocabulary never types an individual; a name of the XSD
  // namespace the graph types as a class does (it is no datatype then,
  // collect_kinds).
  if (is_reserved(t.object) && t.object != vocab::kOwlThing && t.object != vocab::kOwlNothing &&
      !(terms().text(t.object).starts_with(kXsdNamespaceIri) && (kinds_[t.object.value] & kClassKind))) {
    return false;
  }
  if (terms().is_blank(x)) {
    // A blank node that carries class-expression structure is not an
    // anonymous individual.
    const Shape s = shape_of(x);
    if (s.typed_class || s.typed_restriction || s.typed_datatype || s.on_property.count ||
        s.intersection_of.count || s.union_of.count || s.one_of.count || s.complement_of.count) {
      return false;
    }
  }
  auto c = class_expression(t.object);
  auto i = individual(x);
  if (!c || !i) return false;
  return add(draft_.node(Form::ClassAssertion, {*c, *i}));
}

// owl:DataProperty names no OWL term; written for owl:DatatypeProperty it
// declares what the property's other triples show already, a data property,
// and is read so, with a warning. Where they show anything else (or
// nothing) the triple is not mapped.
bool Mapper::map_data_property_typo(const TripleIds& t) {
  const std::uint8_t k = kinds(t.subject);
  const bool agrees = terms().is_iri(t.subject) &&
                      (k & (kDataPropertyKind | kObjectPropertyKind | kAnnotationPropertyKind)) == kDataPropertyKind;
  if (!agrees) return false;
  draft_.note(fmt::format("{} typed owl:DataProperty, which names no OWL term, read as owl:DatatypeProperty: its "
                          "other triples show a data property",
                          trelvanic_text::utf8_excerpt(terms().text(t.subject))),
              false);
  return true;
}

bool Mapper::map_property_triple(std::uint32_t pos) {
  const TripleIds& t = graph_.triples()[pos];
  const TermId s = t.subject;
  const TermId o = t.object;
  switch (t.predicate.value) {
    case vocab::kRdfsSubClassOf.value: {
      // Subclass triples between datatypes are RDFS, not OWL.
      if (looks_like_data_range(s) || looks_like_data_range(o)) return false;
      auto a = class_expression(s);
      auto b = class_expression(o);
      return a && b && add(draft_.node(Form::SubClassOf, {*a, *b}));
    }
    case vocab::kOwlEquivalentClass.value: {
      if (terms().is_iri(s) && (looks_like_data_range(s) || looks_like_data_range(o))) {
        auto r = data_range(o);
        return r && add(draft_.node(Form::DatatypeDefinition, {entity(Form::Datatype, s), *r}));
      }
      auto a = class_expression(s);
      auto b = class_expression(o);
      return a && b && add(draft_.node(Form::EquivalentClasses, {*a, *b}));
    }
    case vocab::kOwlIntersectionOf.value:
    case vocab::kOwlUnionOf.value:
    case vocab::kOwlComplementOf.value:
    case vocab::kOwlOneOf.value: return map_named_constructor(t);
    case vocab::kOwlDisjointWith.value: {
      auto a = class_expression(s);
      auto b = class_expression(o);
      return a && b && add(draft_.node(Form::DisjointClasses, {*a, *b}));
    }
    case vocab::kOwlDisjointUnionOf.value: {
      if (!terms().is_iri(s)) return false;
      auto items = map_list(o, [&](TermId i) { return class_expression(i); });
      if (!items) return false;
      items->insert(items->begin(), entity(Form::Class, s));
      return add(draft_.node(Form::DisjointUnion, *items));
    }
    case vocab::kRdfsSubPropertyOf.value: return map_sub_property_of(s, o);
    case vocab::kOwlPropertyChainAxiom.value: {
      auto chain = map_list(o, [&](TermId i) { return object_property_expression(i); });
      auto sup = object_property_expression(s);
      return chain && sup &&
             add(draft_.node(Form::SubObjectPropertyOf,
                             {draft_.node(Form::ObjectPropertyChain, *chain), *sup}));
    }
    case vocab::kOwlEquivalentProperty.value:
    case vocab::kOwlPropertyDisjointWith.value: return map_property_pair(t);
    case vocab::kOwlInverseOf.value: {
      if (!terms().is_iri(s)) return false;  // part of an inverse property expression
      auto a = object_property_expression(s);
      auto b = object_property_expression(o);
      return a && b && add(draft_.node(Form::InverseObjectProperties, {*a, *b}));
    }
    case vocab::kRdfsDomain.value:
    case vocab::kRdfsRange.value: return map_domain_or_range(t);
    case vocab::kOwlHasKey.value: return map_has_key(s, o);
    case vocab::kOwlSameAs.value:
    case vocab::kOwlDifferentFrom.value: {
      auto a = individual(s);
      auto b = individual(o);
      return a && b && add(draft_.node(t.predicate == vocab::kOwlSameAs ? Form::SameIndividual : Form::DifferentIndividuals, {*a, *b}));
    }
    default: break;
  }
  return map_property_assertion(t);
}

bool Mapper::map_named_constructor(const TripleIds& t) {
  // A named class that carries a constructor itself (the way older RDF/XML
  // defines classes) is equivalent to the expression; a named datatype so
  // is defined by the data range. On a blank node the triple is part of an
  // expression.
  const TermId s = t.subject;
  if (!terms().is_iri(s)) return false;
  if (looks_like_data_range(s)) {
    auto r = range_constructor(t.predicate, t.object, 0);
    return r && add(draft_.node(Form::DatatypeDefinition, {entity(Form::Datatype, s), *r}));
  }
  auto c = class_constructor(t.predicate, t.object, 0);
  return c && add(draft_.node(Form::EquivalentClasses, {entity(Form::Class, s), *c}));
}

bool Mapper::map_sub_property_of(TermId s, TermId o) {
  if (is_data_property(s) && is_data_property(o)) {
    return add(draft_.node(Form::SubDataPropertyOf, {entity(Form::DataProperty, s), entity(Form::DataProperty, o)}));
  }
  const std::uint8_t ks = kinds(s), ko = kinds(o);
  if ((ks & kAnnotationPropertyKind) && (ko & kAnnotationPropertyKind) &&
      !((ks | ko) & (kObjectPropertyKind | kDataPropertyKind))) {
    return add(draft_.node(Form::SubAnnotationPropertyOf,
                           {entity(Form::AnnotationProperty, s), entity(Form::AnnotationProperty, o)}));
  }
  if (!((ks & kObjectPropertyKind) || terms().is_blank(s)) || !((ko & kObjectPropertyKind) || terms().is_blank(o))) {
    return false;
  }
  auto a = object_property_expression(s);
  auto b = object_property_expression(o);
  return a && b && add(draft_.node(Form::SubObjectPropertyOf, {*a, *b}));
}

// owl:equivalentProperty and owl:propertyDisjointWith.
bool Mapper::map_property_pair(const TripleIds& t) {
  const TermId s = t.subject;
  const TermId o = t.object;
  const bool eq = t.predicate == vocab::kOwlEquivalentProperty;
  if (is_data_property(s) && is_data_property(o)) {
    return add(draft_.node(eq ? Form::EquivalentDataProperties : Form::DisjointDataProperties,
                           {entity(Form::DataProperty, s), entity(Form::DataProperty, o)}));
  }
  // Object properties, or inverse property expressions (blank nodes).
  auto object_like = [&](TermId x) { return terms().is_blank(x) || (kinds(x) & kObjectPropertyKind) != 0; };
  if (!object_like(s) || !object_like(o)) return false;
  auto a = object_property_expression(s);
  auto b = object_property_expression(o);
  return a && b && add(draft_.node(eq ? Form::EquivalentObjectProperties : Form::DisjointObjectProperties, {*a, *b}));
}

// rdfs:domain and rdfs:range of annotation, data and object properties.
bool Mapper::map_domain_or_range(const TripleIds& t) {
  const TermId s = t.subject;
  const TermId o = t.object;
  const bool domain = t.predicate == vocab::kRdfsDomain;
  const std::uint8_t k = kinds(s);
  if ((k & kAnnotationPropertyKind) && !(k & (kObjectPropertyKind | kDataPropertyKind))) {
    if (!terms().is_iri(o)) return false;
    return add(draft_.node(domain ? Form::AnnotationPropertyDomain : Form::AnnotationPropertyRange,
                           {entity(Form::AnnotationProperty, s), draft_.leaf(Form::Iri, terms().text(o))}));
  }
  if (is_data_property(s)) {
    auto filler = domain ? class_expression(o) : data_range(o);
    return filler && add(draft_.node(domain ? Form::DataPropertyDomain : Form::DataPropertyRange,
                                     {entity(Form::DataProperty, s), *filler}));
  }
  if (!(k & kObjectPropertyKind) && !terms().is_blank(s)) return false;
  auto p = object_property_expression(s);
  auto c = class_expression(o);
  return p && c && add(draft_.node(domain ? Form::ObjectPropertyDomain : Form::ObjectPropertyRange, {*p, *c}));
}

bool Mapper::map_has_key(TermId s, TermId o) {
  auto c = class_expression(s);
  auto cells = list(o);
  if (!c || !cells) return false;
  std::vector<NodeRef> objects, data;
  for (TermId item : cells->items) {
    if (is_data_property(item)) {
      data.push_back(entity(Form::DataProperty, item));
    } else if (auto p = object_property_expression(item)) {
      objects.push_back(*p);
    } else {
      return false;
    }
  }
  std::vector<NodeRef> ops{*c};
  ops.insert(ops.end(), objects.begin(), objects.end());
  ops.insert(ops.end(), data.begin(), data.end());
  use_list(*cells);
  return add(draft_.node(Form::HasKey, ops));
}

// A triple whose predicate is no axiom vocabulary: an object or data
// property assertion.
bool Mapper::map_property_assertion(const TripleIds& t) {
  // Structural vocabulary (list cells, parts of expressions) is consumed by
  // the axiom that uses it; on its own it maps to nothing.
  const std::uint8_t k = kinds(t.predicate);
  if (vocab::is_vocab(t.predicate) && !(k & (kObjectPropertyKind | kDataPropertyKind))) return false;
  if (terms().is_literal(t.object) && is_reserved(t.predicate) && !(k & kDataPropertyKind) &&
      t.predicate.value > vocab::kLast.value) {
    // A reserved IRI that names no term of its vocabulary (rdf:label written
    // for rdfs:label, say) cannot be a data property: the triple states
    // nothing and is kept as an annotation.
    draft_.note(fmt::format("RDF triple kept as an annotation, its predicate naming no term of the reserved "
                            "vocabulary: {}",
                            trelvanic_text::utf8_excerpt(terms().display(t), kMaxQuotedTripleBytes)),
                false);
    return true;
  }
  if (terms().is_literal(t.object)) {
    if (!(k & kDataPropertyKind)) return false;
    auto i = individual(t.subject);
    auto v = literal(t.object);
    return i && v && add(draft_.node(Form::DataPropertyAssertion, {entity(Form::DataProperty, t.predicate), *i, *v}));
  }
  if (!(k & kObjectPropertyKind)) return false;
  auto a = individual(t.subject);
  auto b = individual(t.object);
  return a && b && add(draft_.node(Form::ObjectPropertyAssertion, {entity(Form::ObjectProperty, t.predicate), *a, *b}));
}

}  // namespace detail

std::expected<MappingResult, Error> map_graph_to_owl(Graph& graph, const std::atomic<bool>* cancel) try {
  if (!graph.indexed()) graph.build_indexes();
  MappingResult result;
  detail::Mapper mapper(graph, result.ontology, result.incomplete);
  if (!mapper.run(cancel)) return make_error(ErrorKind::Internal, kCancelledText);
  for (const auto& [name, ns] : graph.prefixes()) result.ontology.set_prefix(name, ns);
  return result;
} catch (const std::bad_alloc&) {
  return make_error(ErrorKind::Internal, "out of memory while mapping RDF to OWL");
}

std::expected<RdfOntology, Error> read_rdf_ontology(std::string_view text, RdfSyntax syntax,
                                                    const ReadOptions& options) {
  Graph graph;
  auto stats = read_rdf(text, syntax, graph, options);
  if (!stats) return std::unexpected(std::move(stats.error()));
  auto mapped = map_graph_to_owl(graph, options.cancel);
  if (!mapped) return std::unexpected(std::move(mapped.error()));
  return RdfOntology{std::move(mapped->ontology), std::move(mapped->incomplete), *stats};
}

}  // namespace trelvanic_rdf
