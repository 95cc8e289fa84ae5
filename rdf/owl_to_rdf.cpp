#include "rdf/owl_to_rdf.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <new>
#include <numeric>
#include <optional>
#include <span>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>
#include <fmt/format.h>

#include "core/builtin_kind.h"
#include "core/vocabulary.h"
#include "owl/component_lines.h"
#include "owl/functional_writer.h"
#include "owl/prefixed_names.h"
#include "owl/text_order.h"
#include "rdf/characteristic.h"
#include "rdf/vocab.h"
#include "threads/cores.h"
#include "threads/run.h"

namespace trelvanic_rdf {

namespace {

namespace owl = trelvanic_owl;
using owl::Kind;
using owl::NodeId;

using trelvanic_core::kOwlNamespaceIri;
using trelvanic_core::kXsdNamespaceIri;

// Names whose kind OWL 2 fixes: they are never declared by their use. A
// name of the XSD namespace is read as a datatype when no typing triple
// says otherwise, so it goes undeclared only as one: as a class or a
// property it is typed, or it would read back as a datatype.
bool is_builtin_entity(std::string_view iri, Kind kind) {
  if (iri.starts_with(kXsdNamespaceIri)) return kind == Kind::Datatype;
  for (std::string_view name : {trelvanic_core::kOwlThing, trelvanic_core::kOwlNothing,
                                trelvanic_core::kTopObjectProperty, trelvanic_core::kBottomObjectProperty,
                                trelvanic_core::kTopDataProperty, trelvanic_core::kBottomDataProperty,
                                trelvanic_core::kRdfsLiteral, trelvanic_core::kRdfLangString}) {
    if (iri == name) return true;
  }
  for (TermId dt : {vocab::kRdfPlainLiteral, vocab::kRdfXmlLiteral, vocab::kOwlReal, vocab::kOwlRational}) {
    if (iri == vocab::iri_of(dt)) return true;
  }
  return std::find(trelvanic_core::kBuiltinAnnotationProperties.begin(),
                   trelvanic_core::kBuiltinAnnotationProperties.end(),
                   iri) != trelvanic_core::kBuiltinAnnotationProperties.end();
}

// The core's kind of an entity node of the model; none for other nodes.
std::optional<trelvanic_core::EntityKind> entity_kind_of(Kind kind) {
  using trelvanic_core::EntityKind;
  if (kind == Kind::Class) return EntityKind::Class;
  if (kind == Kind::ObjectProperty) return EntityKind::ObjectProperty;
  if (kind == Kind::DataProperty) return EntityKind::DataProperty;
  if (kind == Kind::AnnotationProperty) return EntityKind::AnnotationProperty;
  if (kind == Kind::Datatype) return EntityKind::Datatype;
  if (kind == Kind::NamedIndividual) return EntityKind::Individual;
  return std::nullopt;
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Whether an IRI starts with a scheme (a letter, then letters, digits, '+',
// '-' and '.', then ':'), as an absolute IRI does.
bool has_scheme(std::string_view iri) {
  if (iri.empty() || !is_ascii_letter(iri[0])) return false;
  for (char c : iri.substr(1)) {
    if (c == ':') return true;
    if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

// A prefix name both Turtle and XML take: empty, or an ASCII letter then
// letters, digits, '_' and '-' (and not "xml...", which XML keeps).
bool is_prefix_name(std::string_view name) {
  if (name.empty()) return true;
  if (!is_ascii_letter(name[0])) return false;
  if (name.size() >= 3 && (name[0] | 0x20) == 'x' && (name[1] | 0x20) == 'm' && (name[2] | 0x20) == 'l') return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '_' || c == '-'; });
}

// The classes that type the entities of each kind (declarations).
constexpr std::pair<Kind, TermId> kDeclarationTypes[] = {
    {Kind::Class, vocab::kOwlClass},
    {Kind::Datatype, vocab::kRdfsDatatype},
    {Kind::ObjectProperty, vocab::kOwlObjectProperty},
    {Kind::DataProperty, vocab::kOwlDatatypeProperty},
    {Kind::AnnotationProperty, vocab::kOwlAnnotationProperty},
    {Kind::NamedIndividual, vocab::kOwlNamedIndividual},
};

// The class that types an entity of `kind`; nothing for other kinds.
TermId declaration_type(Kind kind) {
  for (const auto& [k, type] : kDeclarationTypes) {
    if (k == kind) return type;
  }
  return TermId{};
}

bool is_declaration_type(TermId type) {
  return std::any_of(std::begin(kDeclarationTypes), std::end(kDeclarationTypes),
                     [&](const auto& entry) { return entry.second == type; });
}

// Whether the mapping to OWL reads a triple `x rdf:type type` as neither a
// class assertion nor a declaration of x, and says nothing: as a property
// characteristic of x, as x a reified axiom or annotation (which takes
// every triple about x with it), another ontology's header or a rule
// variable, or as a deprecation. A class assertion to such a type has no
// triple that reads back as itself. (Nor has any other name of the reserved
// namespaces but a few: Translator::reads_back_as_member.)
bool typing_read_otherwise(TermId type) {
  if (characteristic_of_type(type)) return true;
  for (TermId other : {vocab::kOwlAxiom, vocab::kOwlAnnotation, vocab::kOwlOntology, vocab::kSwrlVariable,
                       vocab::kOwlDeprecatedClass, vocab::kOwlDeprecatedProperty, vocab::kOwlOntologyProperty}) {
    if (type == other) return true;
  }
  return false;
}

// The index of the first word of a node of `kind` that names a node.
std::size_t first_operand(Kind kind) { return owl::is_cardinality(kind) ? 1 : 0; }

bool is_leaf_kind(Kind kind) {
  const owl::KindRole role = owl::kind_role(kind);
  return role == owl::KindRole::Leaf || role == owl::KindRole::Entity;
}

class Translator {
 public:
  Translator(const owl::Ontology& o, const OwlToRdfOptions& options)
      : o_(o), options_(options), memo_(o.node_count() + 1), stamp_of_(o.node_count() + 1, 0) {
    used_.in.assign(o.node_count() + 1, 0);
    declared_.in.assign(o.node_count() + 1, 0);
  }

  std::expected<RdfDocument, Error> run() {
    header();
    for (const owl::Component& c : sorted_components()) {
      ++stamp_;
      component(c);
    }
    declare_used();
    for (TermId v : variables_) add(v, vocab::kRdfType, vocab::kSwrlVariable);
    if (options_.extra_triples) options_.extra_triples(terms_, triples_);
    for (TermId type : member_types_) {
      if (reads_back_as_member(type)) continue;
      not_a_member_ = type;
      break;
    }
    if (!not_a_member_) not_a_member_ = kind_typing_not_read_back();
    RdfDocument doc;
    doc.threads = options_.threads;
    // The prefixes and the order of the terms only read the triples: a
    // large document has them made side by side.
    Ranks ranks;
    if (triples_.size() < kBeside || threads_ < 2) {
      doc.prefixes = prefixes();
      ranks = term_ranks();
    } else {
      std::atomic<int> next{0};
      run_on_threads(2, [&](std::size_t) {
        for (int k; (k = next.fetch_add(1)) < 2;) {
          if (k == 0) {
            ranks = term_ranks();
          } else {
            doc.prefixes = prefixes();
          }
        }
      });
    }
    doc.triples = sorted_triples(ranks);
    if (options_.threads_used != nullptr) *options_.threads_used = threads_used_;
    if (relative_) {
      // No RDF syntax reads a relative reference back as it was written.
      return make_error(ErrorKind::InvalidIri,
                        fmt::format("cannot write the IRI <{}> as RDF: it is not absolute", terms_.text(relative_)));
    }
    if (adopted_) {
      // The readers put the owl: term in its place wherever it occurs.
      const std::string_view text = terms_.text(adopted_);
      return make_error(ErrorKind::Mapping, fmt::format("cannot write <{}> as RDF: it reads back as <{}{}>", text,
                                                        kOwlNamespaceIri, vocab::owl11_adopted_local(text)));
    }
    if (not_a_member_) {
      return make_error(ErrorKind::Mapping,
                        fmt::format("cannot write ClassAssertion(<{}> ...) as RDF: an individual typed with that "
                                    "name reads back as another axiom or as none",
                                    terms_.text(not_a_member_)));
    }
    if (auto misused = builtin_of_another_kind()) {
      // Undeclared, as every ontology holds it, such a name reads back as
      // the kind OWL 2 gives it (owl:Thing in a key as an object property).
      const std::string_view iri = o_.iri_text(NodeId(*misused));
      return make_error(ErrorKind::Mapping,
                        fmt::format("cannot write <{}> as RDF with the kind {}: OWL 2 gives that name the kind {}", iri,
                                    trelvanic_core::entity_kind_name(*entity_kind_of(o_.kind(NodeId(*misused)))),
                                    trelvanic_core::entity_kind_name(*trelvanic_core::builtin_entity_kind(iri))));
    }
    doc.terms = std::move(terms_);
    doc.individuals = std::move(individuals_);
    doc.individuals.resize(doc.terms.size(), 0);
    return doc;
  }

 private:
  struct Frame {
    NodeId node;
    bool expanded;
  };

  // Below this many triples, the prefixes and the terms' order are made
  // one after the other.
  static constexpr std::size_t kBeside = std::size_t{1} << 16;

  void add(TermId s, TermId p, TermId o) { triples_.push_back(TripleIds{s, p, o}); }

  // Whether the mapping to OWL reads `x rdf:type type` back as the class
  // assertion or as the declaration of x that RDF states alike: for
  // owl:Thing, owl:Nothing, XSD's datatypes and the rule vocabulary (swrl:),
  // for the kinds of entity (owl:Class, owl:NamedIndividual ...), and for an
  // XSD name of no vocabulary that the graph types as a class. Not for a
  // type it reads otherwise in silence, nor for any other name of the
  // reserved namespaces: a term of their vocabulary (rdfs:Class,
  // owl:Restriction, owl:topDataProperty ...) reads back as a triple the
  // mapping reports unmapped, a name that is no term (owl:Foo) as nothing.
  // Looked at once per such type, after every triple is made.
  bool reads_back_as_member(TermId type) const {
    if (typing_read_otherwise(type)) return false;
    const std::string_view text = terms_.text(type);
    if (type.value <= vocab::kLast.value) {
      return type == vocab::kOwlThing || type == vocab::kOwlNothing || is_declaration_type(type) ||
             text.starts_with(kXsdNamespaceIri) || !vocab::in_reserved_namespace(text);
    }
    if (!text.starts_with(kXsdNamespaceIri)) return false;
    return std::any_of(triples_.begin(), triples_.end(), [&](const TripleIds& t) {
      return t.subject == type && t.predicate == vocab::kRdfType && t.object == vocab::kOwlClass;
    });
  }

  // The first kind of entity of a class assertion whose triple reads back
  // as none or as a declaration the reader refuses: one typing an anonymous
  // individual (a blank node typed owl:Class ... starts no entity and no
  // expression), or one making a declared named individual a data or
  // annotation property (an individual may share its name with a class or
  // an object property only). A kind of entity typing any other individual
  // reads back as the declaration of its name, which is the same triple.
  TermId kind_typing_not_read_back() const {
    for (const auto& [type, individual] : kind_typings_) {
      if (o_.kind(individual) == Kind::AnonymousIndividual) return type;
      if ((type == vocab::kOwlDatatypeProperty || type == vocab::kOwlAnnotationProperty) &&
          declared_.contains(individual.value)) {
        return type;
      }
    }
    return TermId{};
  }

  TermId fresh() {
    char buf[16];
    const auto r = fmt::format_to_n(buf, sizeof buf, "x{}", ++blank_count_);
    return blank(std::string_view(buf, r.size));
  }
  TermId blank(std::string_view label) {
    const TermId t = terms_.blank(label);
    if (t.value >= blank_order_.size()) blank_order_.resize(t.value + 1, 0);
    if (blank_order_[t.value] == 0) blank_order_[t.value] = ++blank_seq_;
    return t;
  }
  TermId typed_node(TermId type) {
    const TermId x = fresh();
    add(x, vocab::kRdfType, type);
    return x;
  }

  TermId known(NodeId n) const { return stamp_of_[n.value] == stamp_ ? memo_[n.value] : TermId{}; }
  TermId memoize(NodeId n, TermId t) {
    memo_[n.value] = t;
    stamp_of_[n.value] = stamp_;
    return t;
  }

  TermId anonymous(NodeId n) {
    const owl::TextId label(o_.words(n)[0]);
    auto [it, fresh_label] = anonymous_.try_emplace(label.value);
    if (fresh_label) {
      const std::string_view text = o_.node_label(n);
      if (keeps_blank_label(text)) {
        it->second = blank(text);
      } else {
        it->second = blank(fmt::format("u{}", ++renamed_count_));
      }
      if (it->second.value >= individuals_.size()) individuals_.resize(it->second.value + 1, 0);
      individuals_[it->second.value] = 1;
    }
    return it->second;
  }

  TermId literal(NodeId n) {
    const std::string_view lexical = o_.literal_lexical(n);
    if (const owl::TextId lang = o_.literal_language(n)) return terms_.literal(lexical, {}, o_.text(lang));
    const owl::IriId datatype = o_.literal_datatype(n);
    if (!datatype) return terms_.literal(lexical);
    const std::string_view dt = o_.iri(datatype);
    if (dt == vocab::iri_of(vocab::kRdfPlainLiteral)) {
      // "text@tag"^^rdf:PlainLiteral is the literal "text"@tag of RDF.
      if (const auto at = lexical.rfind('@'); at != std::string_view::npos) {
        const std::string_view tag = lexical.substr(at + 1);
        return tag.empty() ? terms_.literal(lexical.substr(0, at)) : terms_.literal(lexical.substr(0, at), {}, tag);
      }
    }
    return terms_.literal(lexical, terms_.iri(dt));
  }

  TermId leaf(NodeId n) {
    const Kind kind = o_.kind(n);
    if (kind == Kind::AnonymousIndividual) return anonymous(n);
    if (kind == Kind::Literal) return literal(n);
    if (kind == Kind::Variable) {
      const TermId v = terms_.iri(o_.iri_text(n));
      variables_.insert(v);
      return v;
    }
    if (owl::kind_role(kind) == owl::KindRole::Entity) used_.insert(n.value);
    return terms_.iri(o_.iri_text(n));
  }

  // Marks the entities inside `root` used, writing nothing.
  void mention(NodeId root) {
    std::vector<NodeId> todo{root};
    while (!todo.empty()) {
      const NodeId n = todo.back();
      todo.pop_back();
      if (!n) continue;
      const Kind kind = o_.kind(n);
      if (owl::kind_role(kind) == owl::KindRole::Entity) used_.insert(n.value);
      if (is_leaf_kind(kind)) continue;
      const auto words = o_.words(n);
      for (std::size_t i = first_operand(kind); i < words.size(); ++i) todo.push_back(NodeId(words[i]));
    }
  }

  // The term of a node of this component, translating it and what it is made
  // of bottom-up on an explicit stack.
  TermId term(NodeId root) {
    if (const TermId t = known(root)) return t;
    if (is_leaf_kind(o_.kind(root))) return memoize(root, leaf(root));
    stack_.clear();
    stack_.push_back(Frame{root, false});
    while (!stack_.empty()) {
      const Frame top = stack_.back();
      if (known(top.node)) {
        stack_.pop_back();
        continue;
      }
      if (top.expanded) {
        stack_.pop_back();
        memoize(top.node, expression(top.node));
        continue;
      }
      stack_.back().expanded = true;
      const auto words = o_.words(top.node);
      for (std::size_t i = words.size(); i-- > first_operand(o_.kind(top.node));) {
        const NodeId child(words[i]);
        if (!child || known(child)) continue;
        if (is_leaf_kind(o_.kind(child))) {
          memoize(child, leaf(child));
        } else {
          stack_.push_back(Frame{child, false});
        }
      }
    }
    return known(root);
  }

  TermId op(NodeId n, std::size_t i) { return term(o_.operand(n, i)); }

  // The list of the operands of `n` from `first` on.
  TermId operand_list(NodeId n, std::size_t first = 0) {
    std::vector<TermId> items;
    const auto ops = o_.operands(n);
    for (std::size_t i = first; i < ops.size(); ++i) items.push_back(term(ops[i]));
    return list(items);
  }

  TermId list(std::span<const TermId> items) {
    if (items.empty()) return vocab::kRdfNil;
    std::vector<TermId> cells;
    cells.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) cells.push_back(fresh());
    for (std::size_t i = 0; i < items.size(); ++i) {
      add(cells[i], vocab::kRdfFirst, items[i]);
      add(cells[i], vocab::kRdfRest, i + 1 < cells.size() ? cells[i + 1] : vocab::kRdfNil);
    }
    return cells.front();
  }

  TermId restriction(TermId property) {
    const TermId x = typed_node(vocab::kOwlRestriction);
    add(x, vocab::kOwlOnProperty, property);
    return x;
  }

  TermId cardinality(NodeId n, bool data) {
    const auto words = o_.words(n);
    const Kind kind = o_.kind(n);
    const NodeId filler(words[2]);
    const bool unqualified =
        data ? o_.kind(filler) == Kind::Datatype && o_.iri_text(filler) == trelvanic_core::kRdfsLiteral
             : o_.is_owl_thing(filler);
    const bool min = kind == Kind::ObjectMinCardinality || kind == Kind::DataMinCardinality;
    const bool max = kind == Kind::ObjectMaxCardinality || kind == Kind::DataMaxCardinality;
    const TermId x = restriction(known(NodeId(words[1])));
    const TermId number = terms_.literal(fmt::format("{}", words[0]), vocab::kXsdNonNegativeInteger);
    if (unqualified) {
      add(x, min ? vocab::kOwlMinCardinality : max ? vocab::kOwlMaxCardinality : vocab::kOwlCardinality, number);
    } else {
      add(x,
          min   ? vocab::kOwlMinQualifiedCardinality
          : max ? vocab::kOwlMaxQualifiedCardinality
                : vocab::kOwlQualifiedCardinality,
          number);
      add(x, data ? vocab::kOwlOnDataRange : vocab::kOwlOnClass, known(filler));
    }
    return x;
  }

  TermId atom(TermId type, NodeId n, std::initializer_list<TermId> predicates) {
    const TermId x = typed_node(type);
    std::size_t i = 0;
    for (TermId p : predicates) add(x, p, known(o_.operand(n, i++)));
    return x;
  }

  // A node whose operands are all translated.
  TermId expression(NodeId n) {
    auto sub = [&](std::size_t i) { return known(o_.operand(n, i)); };
    const Kind kind = o_.kind(n);
    switch (kind) {
      case Kind::ObjectInverseOf: {
        const TermId x = fresh();
        add(x, vocab::kOwlInverseOf, sub(0));
        return x;
      }
      case Kind::ObjectPropertyChain:
      case Kind::Body:
      case Kind::Head: return operand_list(n);
      case Kind::ObjectIntersectionOf:
      case Kind::ObjectUnionOf:
      case Kind::ObjectOneOf:
      case Kind::DataIntersectionOf:
      case Kind::DataUnionOf:
      case Kind::DataOneOf: {
        const bool data = kind == Kind::DataIntersectionOf || kind == Kind::DataUnionOf || kind == Kind::DataOneOf;
        const TermId x = typed_node(data ? vocab::kRdfsDatatype : vocab::kOwlClass);
        const TermId p = kind == Kind::ObjectIntersectionOf || kind == Kind::DataIntersectionOf ? vocab::kOwlIntersectionOf
                         : kind == Kind::ObjectUnionOf || kind == Kind::DataUnionOf           ? vocab::kOwlUnionOf
                                                                                              : vocab::kOwlOneOf;
        add(x, p, operand_list(n));
        return x;
      }
      case Kind::ObjectComplementOf: {
        const TermId x = typed_node(vocab::kOwlClass);
        add(x, vocab::kOwlComplementOf, sub(0));
        return x;
      }
      case Kind::DataComplementOf: {
        const TermId x = typed_node(vocab::kRdfsDatatype);
        add(x, vocab::kOwlDatatypeComplementOf, sub(0));
        return x;
      }
      case Kind::ObjectSomeValuesFrom:
      case Kind::ObjectAllValuesFrom:
      case Kind::ObjectHasValue:
      case Kind::DataSomeValuesFrom:
      case Kind::DataAllValuesFrom:
      case Kind::DataHasValue: {
        const TermId x = restriction(sub(0));
        const TermId p = kind == Kind::ObjectSomeValuesFrom || kind == Kind::DataSomeValuesFrom ? vocab::kOwlSomeValuesFrom
                         : kind == Kind::ObjectAllValuesFrom || kind == Kind::DataAllValuesFrom ? vocab::kOwlAllValuesFrom
                                                                                              : vocab::kOwlHasValue;
        add(x, p, sub(1));
        return x;
      }
      case Kind::ObjectHasSelf: {
        const TermId x = restriction(sub(0));
        add(x, vocab::kOwlHasSelf, terms_.literal("true", vocab::kXsdBoolean));
        return x;
      }
      case Kind::ObjectMinCardinality:
      case Kind::ObjectMaxCardinality:
      case Kind::ObjectExactCardinality: return cardinality(n, false);
      case Kind::DataMinCardinality:
      case Kind::DataMaxCardinality:
      case Kind::DataExactCardinality: return cardinality(n, true);
      case Kind::DatatypeRestriction: {
        const TermId x = typed_node(vocab::kRdfsDatatype);
        add(x, vocab::kOwlOnDatatype, sub(0));
        add(x, vocab::kOwlWithRestrictions, operand_list(n, 1));
        return x;
      }
      case Kind::FacetRestriction: {
        const TermId x = fresh();
        add(x, sub(0), sub(1));
        return x;
      }
      case Kind::ClassAtom:
        return atom(vocab::kSwrlClassAtom, n, {vocab::kSwrlClassPredicate, vocab::kSwrlArgument1});
      case Kind::DataRangeAtom:
        return atom(vocab::kSwrlDataRangeAtom, n, {vocab::kSwrlDataRange, vocab::kSwrlArgument1});
      case Kind::ObjectPropertyAtom:
        return atom(vocab::kSwrlIndividualPropertyAtom, n,
                    {vocab::kSwrlPropertyPredicate, vocab::kSwrlArgument1, vocab::kSwrlArgument2});
      case Kind::DataPropertyAtom:
        return atom(vocab::kSwrlDatavaluedPropertyAtom, n,
                    {vocab::kSwrlPropertyPredicate, vocab::kSwrlArgument1, vocab::kSwrlArgument2});
      case Kind::SameIndividualAtom:
        return atom(vocab::kSwrlSameIndividualAtom, n, {vocab::kSwrlArgument1, vocab::kSwrlArgument2});
      case Kind::DifferentIndividualsAtom:
        return atom(vocab::kSwrlDifferentIndividualsAtom, n, {vocab::kSwrlArgument1, vocab::kSwrlArgument2});
      case Kind::BuiltInAtom: {
        const TermId x = typed_node(vocab::kSwrlBuiltinAtom);
        add(x, vocab::kSwrlBuiltin, sub(0));
        add(x, vocab::kSwrlArguments, operand_list(n, 1));
        return x;
      }
      // Leaves are translated by `leaf`; annotations and components are no
      // terms of an expression.
      case Kind::Iri:
      case Kind::Class:
      case Kind::Datatype:
      case Kind::ObjectProperty:
      case Kind::DataProperty:
      case Kind::AnnotationProperty:
      case Kind::NamedIndividual:
      case Kind::AnonymousIndividual:
      case Kind::Literal:
      case Kind::Variable: return leaf(n);
      case Kind::Annotation:
      case Kind::AnnotationList:
      case Kind::OntologyId:
      case Kind::DocumentIri:
      case Kind::Import:
      case Kind::Declaration:
      case Kind::SubClassOf:
      case Kind::EquivalentClasses:
      case Kind::DisjointClasses:
      case Kind::DisjointUnion:
      case Kind::SubObjectPropertyOf:
      case Kind::EquivalentObjectProperties:
      case Kind::DisjointObjectProperties:
      case Kind::InverseObjectProperties:
      case Kind::ObjectPropertyDomain:
      case Kind::ObjectPropertyRange:
      TRELVANIC_CHARACTERISTIC_FORM_CASES
      case Kind::SubDataPropertyOf:
      case Kind::EquivalentDataProperties:
      case Kind::DisjointDataProperties:
      case Kind::DataPropertyDomain:
      case Kind::DataPropertyRange:
      case Kind::FunctionalDataProperty:
      case Kind::DatatypeDefinition:
      case Kind::HasKey:
      case Kind::SameIndividual:
      case Kind::DifferentIndividuals:
      case Kind::ClassAssertion:
      case Kind::ObjectPropertyAssertion:
      case Kind::NegativeObjectPropertyAssertion:
      case Kind::DataPropertyAssertion:
      case Kind::NegativeDataPropertyAssertion:
      case Kind::AnnotationAssertion:
      case Kind::SubAnnotationPropertyOf:
      case Kind::AnnotationPropertyDomain:
      case Kind::AnnotationPropertyRange:
      case Kind::DLSafeRule: return TermId{};
    }
    return TermId{};
  }

  // The annotations of `list` (an `AnnotationList`, or 0) on `subject`;
  // each annotation with annotations of its own is reified as an
  // owl:Annotation node that carries them.
  void annotate(TermId subject, NodeId list) {
    if (!list) return;
    std::vector<std::pair<TermId, NodeId>> todo;
    const auto push = [&](TermId s, NodeId annotations) {
      const auto items = o_.operands(annotations);
      for (std::size_t i = items.size(); i-- > 0;) todo.emplace_back(s, items[i]);
    };
    push(subject, list);
    while (!todo.empty()) {
      const auto [s, a] = todo.back();
      todo.pop_back();
      annotation(s, a, &todo);
    }
  }

  // One annotation on `subject`; its own annotations go to `todo`.
  void annotation(TermId subject, NodeId a, std::vector<std::pair<TermId, NodeId>>* todo) {
    const TermId p = op(a, 0);
    const TermId v = op(a, 1);
    add(subject, p, v);
    const NodeId nested(o_.words(a)[2]);
    if (!nested) return;
    const TermId y = typed_node(vocab::kOwlAnnotation);
    add(y, vocab::kOwlAnnotatedSource, subject);
    add(y, vocab::kOwlAnnotatedProperty, p);
    add(y, vocab::kOwlAnnotatedTarget, v);
    const auto items = o_.operands(nested);
    for (std::size_t i = items.size(); i-- > 0;) todo->emplace_back(y, items[i]);
  }

  // An axiom's main triple, reified as an owl:Axiom node with the axiom's
  // annotations when it has any.
  void main_triple(TermId s, TermId p, TermId o, NodeId annotations) {
    add(s, p, o);
    if (!annotations) return;
    const TermId x = typed_node(vocab::kOwlAxiom);
    add(x, vocab::kOwlAnnotatedSource, s);
    add(x, vocab::kOwlAnnotatedProperty, p);
    add(x, vocab::kOwlAnnotatedTarget, o);
    annotate(x, annotations);
  }

  // EquivalentClasses and kin: the pairs of neighbours. A lone operand
  // (which a lenient read lets through) has no pair: it says no more than
  // the kinds of the names in it, which the typing of used names carries.
  void pairs(NodeId n, TermId predicate, NodeId annotations) {
    const auto ops = o_.operands(n);
    if (ops.size() == 1) {
      mention(ops[0]);
      return mention(annotations);
    }
    for (std::size_t i = 0; i + 1 < ops.size(); ++i) {
      const TermId a = term(ops[i]);
      const TermId b = term(ops[i + 1]);
      main_triple(a, predicate, b, annotations);
    }
  }

  // DisjointClasses and kin: one triple for two operands, else a node
  // listing them.
  void disjoint(NodeId n, TermId predicate, TermId all_type, NodeId annotations) {
    const auto ops = o_.operands(n);
    if (ops.size() == 2) {
      const TermId a = term(ops[0]);
      const TermId b = term(ops[1]);
      main_triple(a, predicate, b, annotations);
      return;
    }
    const TermId x = typed_node(all_type);
    add(x, vocab::kOwlMembers, operand_list(n));
    annotate(x, annotations);
  }

  void binary(NodeId n, TermId predicate, NodeId annotations) {
    const TermId a = op(n, 0);
    const TermId b = op(n, 1);
    main_triple(a, predicate, b, annotations);
  }

  void typed(NodeId n, TermId type, NodeId annotations) {
    const TermId a = op(n, 0);
    main_triple(a, vocab::kRdfType, type, annotations);
  }

  void component(const owl::Component& c) {
    const NodeId n = c.node;
    const NodeId ann = c.annotations;
    switch (o_.kind(n)) {
      case Kind::OntologyId:
      case Kind::DocumentIri: return;  // the header, written first
      case Kind::Import: {
        const TermId target = op(n, 0);
        main_triple(ontology_, vocab::kOwlImports, target, ann);
        return;
      }
      case Kind::Annotation: {
        std::vector<std::pair<TermId, NodeId>> todo{{ontology_, n}};
        while (!todo.empty()) {
          const auto [s, a] = todo.back();
          todo.pop_back();
          annotation(s, a, &todo);
        }
        return;
      }
      case Kind::Declaration: {
        const NodeId entity = o_.operand(n, 0);
        declared_.insert(entity.value);
        main_triple(term(entity), vocab::kRdfType, declaration_type(o_.kind(entity)), ann);
        return;
      }
      case Kind::SubClassOf: return binary(n, vocab::kRdfsSubClassOf, ann);
      case Kind::EquivalentClasses: return pairs(n, vocab::kOwlEquivalentClass, ann);
      case Kind::DisjointClasses: return disjoint(n, vocab::kOwlDisjointWith, vocab::kOwlAllDisjointClasses, ann);
      case Kind::DisjointUnion: {
        const TermId cls = op(n, 0);
        main_triple(cls, vocab::kOwlDisjointUnionOf, operand_list(n, 1), ann);
        return;
      }
      case Kind::SubObjectPropertyOf: {
        if (o_.kind(o_.operand(n, 0)) == Kind::ObjectPropertyChain) {
          const TermId chain = op(n, 0);
          const TermId sup = op(n, 1);
          main_triple(sup, vocab::kOwlPropertyChainAxiom, chain, ann);
          return;
        }
        return binary(n, vocab::kRdfsSubPropertyOf, ann);
      }
      case Kind::SubDataPropertyOf:
      case Kind::SubAnnotationPropertyOf: return binary(n, vocab::kRdfsSubPropertyOf, ann);
      case Kind::EquivalentObjectProperties:
      case Kind::EquivalentDataProperties: return pairs(n, vocab::kOwlEquivalentProperty, ann);
      case Kind::DisjointObjectProperties:
      case Kind::DisjointDataProperties:
        return disjoint(n, vocab::kOwlPropertyDisjointWith, vocab::kOwlAllDisjointProperties, ann);
      case Kind::InverseObjectProperties: {
        NodeId a = o_.operand(n, 0);
        NodeId b = o_.operand(n, 1);
        const bool inverse_a = o_.kind(a) == Kind::ObjectInverseOf;
        const bool inverse_b = o_.kind(b) == Kind::ObjectInverseOf;
        if (inverse_a && inverse_b) {
          a = o_.operand(a, 0);
          b = o_.operand(b, 0);
        } else if (inverse_a) {
          std::swap(a, b);
        }
        const TermId ta = term(a);
        const TermId tb = term(b);
        main_triple(ta, vocab::kOwlInverseOf, tb, ann);
        return;
      }
      case Kind::ObjectPropertyDomain:
      case Kind::DataPropertyDomain:
      case Kind::AnnotationPropertyDomain: return binary(n, vocab::kRdfsDomain, ann);
      case Kind::ObjectPropertyRange:
      case Kind::DataPropertyRange:
      case Kind::AnnotationPropertyRange: return binary(n, vocab::kRdfsRange, ann);
      case Kind::FunctionalDataProperty: return typed(n, vocab::kOwlFunctionalProperty, ann);
      TRELVANIC_CHARACTERISTIC_FORM_CASES
        return typed(n, characteristic_type(*characteristic_of_form(o_.kind(n))), ann);
      case Kind::DatatypeDefinition: return binary(n, vocab::kOwlEquivalentClass, ann);
      case Kind::HasKey: {
        const TermId cls = op(n, 0);
        main_triple(cls, vocab::kOwlHasKey, operand_list(n, 1), ann);
        return;
      }
      case Kind::SameIndividual: return pairs(n, vocab::kOwlSameAs, ann);
      case Kind::DifferentIndividuals: return disjoint(n, vocab::kOwlDifferentFrom, vocab::kOwlAllDifferent, ann);
      case Kind::ClassAssertion: {
        const TermId cls = op(n, 0);
        const TermId individual = op(n, 1);
        if (typing_read_otherwise(cls) || vocab::in_reserved_namespace(terms_.text(cls))) member_types_.push_back(cls);
        if (is_declaration_type(cls)) kind_typings_.emplace_back(cls, o_.operand(n, 1));
        main_triple(individual, vocab::kRdfType, cls, ann);
        return;
      }
      case Kind::ObjectPropertyAssertion: {
        const NodeId property = o_.operand(n, 0);
        const TermId a = op(n, 1);
        const TermId b = op(n, 2);
        if (o_.kind(property) == Kind::ObjectInverseOf) {
          main_triple(b, term(o_.operand(property, 0)), a, ann);
        } else {
          main_triple(a, term(property), b, ann);
        }
        return;
      }
      case Kind::DataPropertyAssertion:
      case Kind::AnnotationAssertion: {
        const TermId p = op(n, 0);
        const TermId s = op(n, 1);
        const TermId v = op(n, 2);
        main_triple(s, p, v, ann);
        return;
      }
      case Kind::NegativeObjectPropertyAssertion:
      case Kind::NegativeDataPropertyAssertion: {
        const TermId p = op(n, 0);
        const TermId s = op(n, 1);
        const TermId v = op(n, 2);
        const TermId x = typed_node(vocab::kOwlNegativePropertyAssertion);
        add(x, vocab::kOwlSourceIndividual, s);
        add(x, vocab::kOwlAssertionProperty, p);
        add(x,
            o_.kind(n) == Kind::NegativeDataPropertyAssertion ? vocab::kOwlTargetValue : vocab::kOwlTargetIndividual,
            v);
        annotate(x, ann);
        return;
      }
      case Kind::DLSafeRule: {
        const TermId body = op(n, 0);
        const TermId head = op(n, 1);
        has_rules_ = true;
        const TermId x = typed_node(vocab::kSwrlImp);
        add(x, vocab::kSwrlBody, body);
        add(x, vocab::kSwrlHead, head);
        annotate(x, ann);
        return;
      }
      // Nothing else stands in a component set.
      case Kind::Iri:
      case Kind::Class:
      case Kind::Datatype:
      case Kind::ObjectProperty:
      case Kind::DataProperty:
      case Kind::AnnotationProperty:
      case Kind::NamedIndividual:
      case Kind::AnonymousIndividual:
      case Kind::Literal:
      case Kind::Variable:
      case Kind::ObjectInverseOf:
      case Kind::ObjectPropertyChain:
      case Kind::ObjectIntersectionOf:
      case Kind::ObjectUnionOf:
      case Kind::ObjectComplementOf:
      case Kind::ObjectOneOf:
      case Kind::ObjectSomeValuesFrom:
      case Kind::ObjectAllValuesFrom:
      case Kind::ObjectHasValue:
      case Kind::ObjectHasSelf:
      case Kind::ObjectMinCardinality:
      case Kind::ObjectMaxCardinality:
      case Kind::ObjectExactCardinality:
      case Kind::DataSomeValuesFrom:
      case Kind::DataAllValuesFrom:
      case Kind::DataHasValue:
      case Kind::DataMinCardinality:
      case Kind::DataMaxCardinality:
      case Kind::DataExactCardinality:
      case Kind::DataIntersectionOf:
      case Kind::DataUnionOf:
      case Kind::DataComplementOf:
      case Kind::DataOneOf:
      case Kind::DatatypeRestriction:
      case Kind::FacetRestriction:
      case Kind::Body:
      case Kind::Head:
      case Kind::ClassAtom:
      case Kind::DataRangeAtom:
      case Kind::ObjectPropertyAtom:
      case Kind::DataPropertyAtom:
      case Kind::BuiltInAtom:
      case Kind::SameIndividualAtom:
      case Kind::DifferentIndividualsAtom:
      case Kind::AnnotationList: return;
    }
  }

  // The ontology node, typed owl:Ontology: its IRI, or a blank node when it
  // has none.
  void header() {
    const owl::IriId iri = o_.ontology_iri();
    ontology_ = iri ? terms_.iri(o_.iri(iri)) : fresh();
    add(ontology_, vocab::kRdfType, vocab::kOwlOntology);
    if (const owl::IriId version = o_.version_iri(); iri && version) {
      add(ontology_, vocab::kOwlVersionIri, terms_.iri(o_.iri(version)));
    }
  }

  // The components in the order of their functional-syntax text, so that
  // the blank nodes are numbered alike whatever order the model holds them in.
  std::vector<owl::Component> sorted_components() const {
    const auto components = o_.components();
    // (the texts in one buffer, sorted by keys: text_order.h)
    std::string body;
    std::vector<std::size_t> ends;
    owl::write_components(o_, components, body, ends);
    std::vector<std::string_view> texts(components.size());
    for (std::size_t i = 0, begin = 0; i < texts.size(); begin = ends[i++]) {
      texts[i] = std::string_view(body).substr(begin, ends[i] - begin);
    }
    const std::vector<std::uint32_t> order = owl::text_order(texts);
    std::vector<owl::Component> out;
    out.reserve(order.size());
    for (std::uint32_t i : order) out.push_back(components[i]);
    return out;
  }

  // The first entity node the components use as another kind than OWL 2
  // gives its name (owl:Thing as a data property); none when there is none.
  std::optional<std::uint32_t> builtin_of_another_kind() const {
    std::optional<std::uint32_t> first;
    for (std::uint32_t n : used_.list) {
      const auto fixed = trelvanic_core::builtin_entity_kind(o_.iri_text(NodeId(n)));
      const auto kind = entity_kind_of(o_.kind(NodeId(n)));
      if (fixed && kind && !trelvanic_core::kind_satisfies(*fixed, *kind) && (!first || n < *first)) first = n;
    }
    return first;
  }

  void declare_used() {
    if (!options_.declare_used_entities) return;
    std::vector<std::uint32_t> undeclared;
    for (std::uint32_t n : used_.list) {
      const Kind kind = o_.kind(NodeId(n));
      if (kind == Kind::NamedIndividual || declared_.contains(n) || is_builtin_entity(o_.iri_text(NodeId(n)), kind)) continue;
      undeclared.push_back(n);
    }
    std::sort(undeclared.begin(), undeclared.end());
    for (std::uint32_t n : undeclared) {
      add(terms_.iri(o_.iri_text(NodeId(n))), vocab::kRdfType, declaration_type(o_.kind(NodeId(n))));
    }
  }

  std::vector<std::pair<std::string, std::string>> prefixes() const {
    std::vector<std::pair<std::string, std::string>> out = {
        {"owl", std::string(TRELVANIC_OWL_NS)},
        {"rdf", std::string(TRELVANIC_RDF_NS)},
        {"rdfs", std::string(TRELVANIC_RDFS_NS)},
        {"xsd", std::string(TRELVANIC_XSD_NS)},
    };
    if (!variables_.empty() || has_rules_) out.emplace_back("swrl", std::string(TRELVANIC_SWRL_NS));
    // By name, so that of two names for one namespace the same one is
    // written in every process (the model's table has no order of its own).
    for (const auto& [text, ns] : trelvanic_owl::sorted_prefixes(o_)) {
      if (!is_prefix_name(text) || ns.empty()) continue;
      const bool taken = std::any_of(out.begin(), out.end(), [&](const auto& p) { return p.first == text || p.second == ns; });
      if (!taken) out.emplace_back(std::string(text), std::string(ns));
    }
    // The namespace most of the ontology's own IRIs share, as the empty
    // prefix when no prefix names it and the empty one is free.
    if (std::none_of(out.begin(), out.end(), [](const auto& p) { return p.first.empty(); })) {
      const std::string_view ns = commonest_namespace();
      if (!ns.empty() && std::none_of(out.begin(), out.end(), [&](const auto& p) { return p.second == ns; })) {
        out.emplace_back(std::string(), std::string(ns));
      }
    }
    generated_prefixes(out);
    std::sort(out.begin(), out.end());
    return out;
  }

  // Names ns1, ns2, ... for the namespaces (up to the last '#' or '/') of
  // the IRIs outside the standard vocabulary that no prefix names yet,
  // where writing their IRIs as prefixed names saves more text than the
  // declaration costs; most saving first. A namespace counts the uses of
  // its IRIs in the triples whose rest is a local name the writers take.
  void generated_prefixes(std::vector<std::pair<std::string, std::string>>& out) const {
    std::vector<std::uint32_t> uses(terms_.size(), 0);
    for (const TripleIds& t : triples_) {
      for (const TermId id : {t.subject, t.predicate, t.object}) ++uses[id.value];
    }
    absl::flat_hash_set<std::string_view> named;
    for (const auto& p : out) named.insert(p.second);
    absl::flat_hash_map<std::string_view, std::size_t> saved;  // namespace -> uses
    std::string_view last_ns;        // the namespace of the IRI before
    std::size_t* last = nullptr;     // its count, or `ignored`
    std::size_t ignored = 0;
    for (std::uint32_t id = vocab::kLast.value + 1; id < terms_.size(); ++id) {
      if (!uses[id] || !terms_.is_iri(TermId{id})) continue;
      const std::string_view iri = terms_.text(TermId{id});
      const auto cut = iri.find_last_of("#/");
      if (cut == std::string_view::npos || !trelvanic_owl::is_local_name_text(iri.substr(cut + 1))) continue;
      const std::string_view ns = iri.substr(0, cut + 1);
      // (IRIs of one namespace tend to follow each other in the table)
      if (last && ns == last_ns) {
        *last += uses[id];
        continue;
      }
      last_ns = ns;
      last = named.contains(ns) ? &ignored : &saved[ns];
      *last += uses[id];
    }
    // A prefixed name costs "nsK:" for "<" ns ">"; a declaration about
    // "@prefix nsK: <" ns "> .\n".
    constexpr std::size_t kName = 5;
    std::vector<std::pair<std::size_t, std::string_view>> worth;
    for (const auto& [ns, n] : saved) {
      if (ns.size() + 2 <= kName) continue;
      const std::size_t gain = n * (ns.size() + 2 - kName);
      if (gain > ns.size() + kName + 14) worth.emplace_back(gain, ns);
    }
    std::sort(worth.begin(), worth.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    absl::flat_hash_set<std::string> taken;  // (copies: `out` grows below)
    for (const auto& p : out) taken.insert(p.first);
    std::size_t k = 0;
    for (const auto& [gain, ns] : worth) {
      std::string name;
      do name = fmt::format("ns{}", ++k);
      while (taken.contains(name));
      out.emplace_back(std::move(name), std::string(ns));
    }
  }

  // The namespace (up to the last '#' or '/') of the most IRIs outside the
  // standard vocabulary, if at least two share it.
  std::string_view commonest_namespace() const {
    absl::flat_hash_map<std::string_view, std::size_t> counts;
    std::string_view last_ns;     // the namespace of the IRI before
    std::size_t* last = nullptr;  // its count (no key is added before it is used)
    for (std::uint32_t id = vocab::kLast.value + 1; id < terms_.size(); ++id) {
      if (!terms_.is_iri(TermId{id})) continue;
      const std::string_view iri = terms_.text(TermId{id});
      const auto cut = iri.find_last_of("#/");
      if (cut == std::string_view::npos || cut + 1 == iri.size()) continue;
      // (IRIs of one namespace tend to follow each other in the table)
      const std::string_view ns = iri.substr(0, cut + 1);
      if (!last || ns != last_ns) {
        last_ns = ns;
        last = &counts[ns];
      }
      ++*last;
    }
    std::string_view best;
    std::size_t most = 1;
    for (const auto& [ns, n] : counts) {
      if (n > most || (n == most && !best.empty() && ns < best)) {
        best = ns;
        most = n;
      }
    }
    return best;
  }

  // The terms the triples use in output order (`ids`), and by term id the
  // place of each in it (`rank`).
  struct Ranks {
    std::vector<std::uint32_t> ids;
    std::vector<std::uint32_t> rank;
  };

  // The order of the terms: IRIs by text, rdf:type first; blank nodes in
  // the order they were made; literals by lexical form, datatype and tag.
  // Notes the first relative IRI, and the first OWL 1.1 name a reader
  // takes for an owl: term.
  Ranks term_ranks() {
    const std::size_t count = terms_.size();
    std::vector<std::uint32_t> ids;
    absl::flat_hash_set<std::uint32_t> seen;
    std::vector<std::uint8_t> in_use(count, 0);
    for (const TripleIds& t : triples_) {
      in_use[t.subject.value] = in_use[t.predicate.value] = in_use[t.object.value] = 1;
    }
    for (std::uint32_t id = 1; id < count; ++id) {
      if (!in_use[id]) continue;
      ids.push_back(id);
      if (relative_ && adopted_) continue;
      // A literal's datatype is written beside it (rdf:datatype, ^^<...>)
      // and read back resolved like any other IRI.
      TermId written{id};
      if (terms_.is_literal(written) && terms_.datatype(written)) written = terms_.datatype(written);
      if (!terms_.is_iri(written)) continue;
      const std::string_view text = terms_.text(written);
      if (!relative_ && !has_scheme(text)) relative_ = written;
      if (!adopted_ && !vocab::owl11_adopted_local(text).empty()) adopted_ = written;
    }
    const TermTable& t = terms_;
    auto order_of = [&](std::uint32_t id) -> std::uint32_t { return id < blank_order_.size() ? blank_order_[id] : 0; };
    // IRIs first, rdf:type before the others (given the empty text, which
    // sorts first and which it is alone in having unless an IRI is empty,
    // then after it, as its id is smaller) and the rest by text, through
    // their keys (owl/text_order.h); then blank nodes; then literals.
    std::vector<std::uint32_t> iris, blanks, literals;
    for (const std::uint32_t id : ids) {
      switch (t.kind(TermId{id})) {
        case TermKind::Iri: iris.push_back(id); break;
        case TermKind::Blank: blanks.push_back(id); break;
        case TermKind::Literal: literals.push_back(id); break;
      }
    }
    {
      std::vector<std::string_view> texts;
      texts.reserve(iris.size());
      for (const std::uint32_t id : iris) texts.push_back(TermId{id} == vocab::kRdfType ? std::string_view() : t.text(TermId{id}));
      const std::vector<std::uint32_t> order = owl::text_order(texts);
      std::vector<std::uint32_t> by_text(iris.size());
      for (std::size_t i = 0; i < order.size(); ++i) by_text[i] = iris[order[i]];
      iris = std::move(by_text);
    }
    std::sort(blanks.begin(), blanks.end(), [&](std::uint32_t a, std::uint32_t b) {
      return order_of(a) != order_of(b) ? order_of(a) < order_of(b) : a < b;
    });
    sort_on_threads(literals, [&](std::uint32_t a, std::uint32_t b) {
      const TermId x{a}, y{b};
      if (t.text(x) != t.text(y)) return t.text(x) < t.text(y);
      const TermId dx = t.datatype(x), dy = t.datatype(y);
      const std::string_view tx = dx ? t.text(dx) : std::string_view(), ty = dy ? t.text(dy) : std::string_view();
      if (tx != ty) return tx < ty;
      if (t.lang(x) != t.lang(y)) return t.lang(x) < t.lang(y);
      return a < b;
    });
    ids.clear();
    ids.insert(ids.end(), iris.begin(), iris.end());
    ids.insert(ids.end(), blanks.begin(), blanks.end());
    ids.insert(ids.end(), literals.begin(), literals.end());
    std::vector<std::uint32_t> rank(count, 0);
    for (std::size_t i = 0; i < ids.size(); ++i) rank[ids[i]] = static_cast<std::uint32_t>(i);
    return Ranks{std::move(ids), std::move(rank)};
  }

  // The triples in output order: by the ranks of their terms, duplicates
  // dropped.
  std::vector<TripleIds> sorted_triples(const Ranks& ranks) {
    const std::vector<std::uint32_t>& ids = ranks.ids;
    const std::vector<std::uint32_t>& rank = ranks.rank;
    std::vector<TripleIds> out = std::move(triples_);
    // The three ranks packed into one number where they fit, sorted by
    // their digits, and the triples read back from the ranks.
    const unsigned bits = static_cast<unsigned>(std::bit_width(ids.size()));
    if (3 * bits <= 64) {
      std::vector<std::uint64_t> keys(out.size());
      for (std::size_t i = 0; i < out.size(); ++i) {
        const TripleIds& x = out[i];
        keys[i] = (std::uint64_t{rank[x.subject.value]} << (2 * bits)) |
                  (std::uint64_t{rank[x.predicate.value]} << bits) | rank[x.object.value];
      }
      radix_sort(keys, 3 * bits);
      keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
      const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
      out.resize(keys.size());
      for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::uint64_t k = keys[i];
        out[i] = TripleIds{TermId{ids[k >> (2 * bits)]}, TermId{ids[(k >> bits) & mask]}, TermId{ids[k & mask]}};
      }
      return out;
    }
    auto key = [&](const TripleIds& x) {
      return std::tuple(rank[x.subject.value], rank[x.predicate.value], rank[x.object.value]);
    };
    std::sort(out.begin(), out.end(), [&](const TripleIds& a, const TripleIds& b) { return key(a) < key(b); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }

  // Sorts `v` by `less`, a strict order that ties no two of its values (so
  // that every split gives one answer): in pieces on up to eight threads,
  // then the pieces merged two by two.
  template <class Less>
  void sort_on_threads(std::vector<std::uint32_t>& v, Less less) {
    constexpr std::size_t kAlone = std::size_t{1} << 16;  // below this, one thread sorts
    const std::size_t pieces = threads_;
    if (v.size() < kAlone || pieces < 2) {
      std::sort(v.begin(), v.end(), less);
      return;
    }
    std::vector<std::size_t> bound(pieces + 1);
    for (std::size_t k = 0; k <= pieces; ++k) bound[k] = v.size() * k / pieces;
    // Each round's works taken from a counter, so that fewer threads than
    // asked for still do them all.
    auto round = [&](std::size_t works, auto&& work) {
      std::atomic<std::size_t> next{0};
      run_on_threads(works, [&](std::size_t) {
        for (std::size_t k; (k = next.fetch_add(1)) < works;) work(k);
      });
    };
    round(pieces, [&](std::size_t k) { std::sort(v.begin() + bound[k], v.begin() + bound[k + 1], less); });
    for (std::size_t width = 1; width < pieces; width *= 2) {
      const std::size_t pairs = (pieces + 2 * width - 1) / (2 * width);
      round(pairs, [&](std::size_t j) {
        const std::size_t lo = 2 * width * j, mid = lo + width, hi = std::min(lo + 2 * width, pieces);
        if (mid < hi) std::inplace_merge(v.begin() + bound[lo], v.begin() + bound[mid], v.begin() + bound[hi], less);
      });
    }
  }

  // Sorts numbers below 2^`bits`: put into 2^16 buckets by their top 16
  // bits in one pass, then each bucket sorted alone, where it fits in
  // cache (a document's triples spread over many subjects: a bucket holds
  // those of a few); the buckets of a large list on up to eight threads. A
  // few thousand keys (a small document) sort by comparison for less.
  void radix_sort(std::vector<std::uint64_t>& keys, unsigned bits) {
    constexpr std::size_t kCompared = std::size_t{1} << 13;
    constexpr std::size_t kAlone = std::size_t{1} << 16;  // below this, one thread sorts the buckets
    if (keys.size() < kCompared) {
      std::sort(keys.begin(), keys.end());
      return;
    }
    constexpr std::size_t kBuckets = std::size_t{1} << 16;
    const unsigned shift = bits > 16 ? bits - 16 : 0;
    std::vector<std::size_t> start(kBuckets + 1, 0);
    for (const std::uint64_t k : keys) ++start[(k >> shift) + 1];
    for (std::size_t b = 0; b < kBuckets; ++b) start[b + 1] += start[b];
    std::vector<std::uint64_t> spare(keys.size());
    {
      std::vector<std::size_t> at(start.begin(), start.end() - 1);
      for (const std::uint64_t k : keys) spare[at[k >> shift]++] = k;
    }
    keys.swap(spare);
    auto sort_buckets = [&](std::size_t from, std::size_t to) {
      for (std::size_t b = from; b < to; ++b) {
        if (start[b + 1] - start[b] > 1) std::sort(keys.begin() + start[b], keys.begin() + start[b + 1]);
      }
    };
    if (keys.size() < kAlone || threads_ < 2) {
      sort_buckets(0, kBuckets);
      return;
    }
    // Runs of buckets taken from a counter, so that fewer threads than
    // asked for still sort them all.
    constexpr std::size_t kRun = 256;
    std::atomic<std::size_t> next{0};
    run_on_threads(threads_, [&](std::size_t) {
      for (std::size_t r; (r = next.fetch_add(1)) < kBuckets / kRun;) sort_buckets(r * kRun, (r + 1) * kRun);
    });
  }

  // trelvanic_threads::run_on_threads, noting how many works ran.
  template <class Work>
  void run_on_threads(std::size_t count, Work&& work) {
    const std::size_t ran = trelvanic_threads::run_on_threads(count, work);
    threads_used_ = std::max(threads_used_, ran);
  }

  const owl::Ontology& o_;
  const OwlToRdfOptions& options_;
  const std::size_t threads_ = rdf_write_threads(options_.threads);
  std::size_t threads_used_ = 1;
  TermTable terms_;
  std::vector<TripleIds> triples_;
  std::vector<TermId> memo_;
  std::vector<std::uint32_t> stamp_of_;
  std::uint32_t stamp_ = 0;
  std::vector<Frame> stack_;
  TermId ontology_{};
  TermId relative_{};  // the first IRI without a scheme, if any
  TermId adopted_{};   // the first OWL 1.1 name the readers take for an owl: term, if any
  TermId not_a_member_{};  // the first class of a ClassAssertion that reads back otherwise, if any
  std::vector<TermId> member_types_;  // the reserved names ClassAssertions type individuals with
  std::vector<std::pair<TermId, NodeId>> kind_typings_;  // ClassAssertions to a kind of entity: type, individual
  std::uint32_t blank_count_ = 0;
  std::uint32_t renamed_count_ = 0;
  std::uint32_t blank_seq_ = 0;
  std::vector<std::uint32_t> blank_order_;  // by term id: when the blank node was made, from 1
  std::vector<std::uint8_t> individuals_;   // by term id: 1 for an anonymous individual
  absl::flat_hash_map<std::uint32_t, TermId> anonymous_;  // by label text id
  // Model nodes: a flag by node id, and the nodes in the order first put in.
  struct NodeSet {
    std::vector<std::uint8_t> in;
    std::vector<std::uint32_t> list;
    void insert(std::uint32_t n) {
      if (in[n]) return;
      in[n] = 1;
      list.push_back(n);
    }
    [[nodiscard]] bool contains(std::uint32_t n) const { return in[n] != 0; }
  };
  NodeSet used_;      // entity leaves the components use
  NodeSet declared_;  // entity leaves of declarations
  absl::flat_hash_set<TermId> variables_;
  bool has_rules_ = false;
};

}  // namespace

bool keeps_blank_label(std::string_view label) {
  if (label.empty() || !(is_ascii_letter(label[0]) || label[0] == '_')) return false;
  if (!std::all_of(label.begin(), label.end(),
                   [](char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '_' || c == '-'; })) {
    return false;
  }
  // Labels of the form the writer makes (u1, x1) and the form a Turtle
  // reader renames (b1) go to a new name.
  return !(label.size() > 1 && (label[0] == 'b' || label[0] == 'u' || label[0] == 'x') && is_ascii_digit(label[1]));
}

std::size_t rdf_write_threads(std::size_t told) {
  return told != 0 ? std::min(told, kMaxRdfWriteThreads)
                   : std::min<std::size_t>(8, trelvanic_threads::usable_cores());
}

std::expected<RdfDocument, Error> owl_to_rdf(const trelvanic_owl::Ontology& ontology, const OwlToRdfOptions& options) try {
  return Translator(ontology, options).run();
} catch (const std::bad_alloc&) {
  return make_error(ErrorKind::Internal, "out of memory while writing RDF");
}

}  // namespace trelvanic_rdf
