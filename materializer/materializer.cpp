/*
 * Owns a Dictionary and an Engine built over it, created in that declaration order so the
 * dictionary exists before the engine. Both live on the heap, so moving a Materializer moves only
 * the pointers and the engine keeps the same dictionary object. Loads are validated against the
 * dictionary and handed to the engine; `reason` runs it, and the closure is read back as ids or as
 * terms.
 */
#include "materializer/materializer.h"

#include <utility>

namespace trelvanic_materializer {

Materializer::Materializer(Options options)
    : dict_(std::make_unique<Dictionary>()), engine_(std::make_unique<Engine>(*dict_, options)) {}
Materializer::Materializer(Options options, trelvanic_rdf::TermTable terms)
    : dict_(std::make_unique<Dictionary>(std::move(terms))), engine_(std::make_unique<Engine>(*dict_, options)) {}
Materializer::~Materializer() = default;
Materializer::Materializer(Materializer&&) noexcept = default;
Materializer& Materializer::operator=(Materializer&&) noexcept = default;

namespace {

// The checks run in this order: unknown ids come first, so `display` is only called on terms the
// dictionary contains.
std::expected<void, Error> check(const Dictionary& dict, const Triple& t) {
  for (TermId id : {t.subject, t.predicate, t.object})
    if (!dict.contains(id))
      return std::unexpected(Error{ErrorKind::kInvalidTerm, "unknown term id " + std::to_string(id.value)});
  if (dict.is_literal(t.subject)) return std::unexpected(Error{ErrorKind::kInvalidTriple, "literal subject " + dict.display(t.subject)});
  if (dict.kind(t.predicate) != TermKind::Iri)
    return std::unexpected(Error{ErrorKind::kInvalidTriple, "predicate is not an IRI: " + dict.display(t.predicate)});
  return {};
}

// What `check` accepts, tested without building a message.
bool well_formed(const Dictionary& dict, const Triple& t) {
  return dict.contains(t.subject) && dict.contains(t.predicate) && dict.contains(t.object) &&
         !dict.is_literal(t.subject) && dict.kind(t.predicate) == TermKind::Iri;
}

}  // namespace

// Every triple is tested before anything is reserved or added, so a batch with one bad triple
// leaves the engine untouched. `check` runs only to build the error message.
std::expected<void, Error> Materializer::load(std::span<const Triple> triples) {
  for (const Triple& t : triples)
    if (!well_formed(*dict_, t)) [[unlikely]]
      return check(*dict_, t);
  engine_->reserve_for_load(triples.size());
  engine_->add_batch(triples);
  return {};
}

std::expected<void, Error> Materializer::load_terms(std::span<const TermTriple> triples) {
  // Interning adds terms to the dictionary, so the shape checks run over the whole batch first.
  // Once they pass, the interned ids satisfy `well_formed`, and `load` accepts them.
  for (const TermTriple& t : triples) {
    if (t.s.kind == TermKind::Literal)
      return std::unexpected(Error{ErrorKind::kInvalidTriple, "literal subject \"" + t.s.value + "\""});
    if (t.p.kind != TermKind::Iri)
      return std::unexpected(Error{ErrorKind::kInvalidTriple, "predicate is not an IRI: " + t.p.value});
  }
  std::vector<Triple> encoded;
  encoded.reserve(triples.size());
  for (const TermTriple& t : triples)
    encoded.push_back(Triple{dict_->intern(t.s), dict_->intern(t.p), dict_->intern(t.o)});
  return load(encoded);
}

std::expected<void, Error> Materializer::reason() { return engine_->run(); }

std::vector<Triple> Materializer::triples() const {
  std::vector<Triple> out;
  engine_->output(out);
  return out;
}

// Builds the id list once, then maps each id to its term through the dictionary.
std::vector<TermTriple> Materializer::term_triples() const {
  std::vector<TermTriple> out;
  for (const Triple& t : triples()) out.push_back(TermTriple{dict_->term(t.subject), dict_->term(t.predicate), dict_->term(t.object)});
  return out;
}

}  // namespace trelvanic_materializer
