// RDF: Graph: a set of RDF triples over one TermTable, with indexes by
// subject and by predicate.
//
// Fill it with `add`, then call `build_indexes` once: it drops duplicate
// triples (an RDF graph is a set) and builds the indexes that `contains`,
// `by_subject`, `by_predicate` and the object lookups read; adding more
// triples afterwards needs another `build_indexes`. Duplicates are found
// per subject bucket rather than through a hash set of all triples, which
// keeps reading fast.
// Each index is a compressed array: one offset per term id into a list of
// triple positions, so a lookup is two array reads.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rdf/term.h"
#include "rdf/term_id.h"

namespace trelvanic_rdf {

class Graph {
 public:
  Graph() = default;

  TermTable& terms() { return terms_; }
  [[nodiscard]] const TermTable& terms() const { return terms_; }

  // Makes room for about this many triples and terms (a hint).
  void reserve(std::size_t triples, std::size_t terms);
  void add(TermId subject, TermId predicate, TermId object) {
    triples_.push_back(TripleIds{subject, predicate, object});
    indexed_ = false;
  }
  // Takes back the triples past the first `triples` and the terms of ids
  // `terms` and later (a reader undoing what it added).
  void truncate(std::size_t triples, std::size_t terms);
  [[nodiscard]] const std::vector<TripleIds>& triples() const { return triples_; }
  [[nodiscard]] std::size_t size() const { return triples_.size(); }
  [[nodiscard]] bool contains(TermId subject, TermId predicate, TermId object) const;

  // Puts `replacement[t]` in place of every term t it gives one for (a
  // nonzero id; the span is indexed by term id and may be shorter than the
  // table), then builds the indexes again.
  void replace_terms(std::span<const TermId> replacement);

  // Removes duplicate triples (keeping the first of each) and builds the
  // indexes. Returns the number of duplicates removed. A large graph builds
  // its predicate index on a second thread unless the count its reader was
  // told (`set_threads`) is 1; `index_threads` says how many the last build
  // ran on (1 or 2).
  std::size_t build_indexes();
  [[nodiscard]] bool indexed() const { return indexed_; }
  // The threads the graph's indexes may be built on: the caller's count
  // (ReadOptions::threads), 0 for the default (2 where the process may run
  // on two cores).
  void set_threads(std::size_t threads) { threads_ = threads; }
  [[nodiscard]] std::size_t threads() const { return threads_; }
  [[nodiscard]] std::size_t index_threads() const { return index_threads_; }

  // Positions (into triples()) of the triples with this subject / predicate.
  [[nodiscard]] std::span<const std::uint32_t> by_subject(TermId subject) const;
  [[nodiscard]] std::span<const std::uint32_t> by_predicate(TermId predicate) const;

  // Objects of the triples (subject, predicate, *), in insertion order.
  [[nodiscard]] std::vector<TermId> objects(TermId subject, TermId predicate) const;
  // The object of (subject, predicate, *) when there is exactly one; 0 when
  // there is none or more than one (use `count` to tell them apart).
  [[nodiscard]] TermId object(TermId subject, TermId predicate) const;
  [[nodiscard]] std::size_t count(TermId subject, TermId predicate) const;

  // The prefixes the document declared (name without ':', namespace IRI),
  // in the order first declared; a name declared again takes the later
  // namespace. Kept so that the document can be written with them again.
  void set_prefix(std::string_view name, std::string_view ns);
  [[nodiscard]] const std::vector<std::pair<std::string, std::string>>& prefixes() const { return prefixes_; }

 private:
  static void build_index(const std::vector<TripleIds>& triples, std::size_t term_count,
                          TermId TripleIds::*field, std::vector<std::uint32_t>& offsets,
                          std::vector<std::uint32_t>& positions);
  [[nodiscard]] static std::span<const std::uint32_t> lookup(
      const std::vector<std::uint32_t>& offsets, const std::vector<std::uint32_t>& positions,
      TermId id);

  TermTable terms_;
  std::vector<TripleIds> triples_;
  std::vector<std::pair<std::string, std::string>> prefixes_;
  bool indexed_ = false;
  std::size_t threads_ = 0;
  std::size_t index_threads_ = 1;
  std::vector<std::uint32_t> subject_offsets_;
  std::vector<std::uint32_t> subject_positions_;
  std::vector<std::uint32_t> predicate_offsets_;
  std::vector<std::uint32_t> predicate_positions_;
};

}  // namespace trelvanic_rdf
