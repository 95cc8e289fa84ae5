// DL engine (tableau): Blocking in the DL tableau (alc/): which tree worlds
// of a branch the generating rules leave alone, because the model repeats an
// earlier world in their place.
//
// A tree world w is blocked by an earlier tree world y (never a root, never
// a younger world) when a copy of y, with the tree under it, may take w's
// place in the model the open branch describes. How much of w's
// surroundings must agree with y's depends on what the ontology can say
// about a world's parent, and that is the strategy, chosen once per
// ontology (`blocking_strategy`):
//  - `Subset`: no at-most restriction anywhere, so none counts a parent.
//    w's label equal to y's, or part of it where y's extra ∀ entries ask
//    nothing w's neighbours lack (`Blocking::subset`).
//  - `PairwiseParentFit`: at-most restrictions without nominals. Where an
//    at-most restriction of w (or of y, for the subset test) counts the
//    world's parent (`World::counts_parent`, which takes an inverse role),
//    the parents' labels must be equal too, or w's parent must serve y's
//    entries over the edge as y's own parent does (`Blocking::parent_fits`).
//    Elsewhere the test is the subset one.
//  - `PairwiseEqualParents`: the same with nominals, where a tree world may
//    have other neighbours than its parent and successors: the parents'
//    labels must be equal, never merely fit.
// Under every strategy the roles of the edges from the parent (and of self
// loops) agree, and under reuse the edges to shared root worlds
// (`Blocking::root_edges_shared`). Apart from blocking, a tree world whose
// label a known satisfiable set holds is left unexpanded too
// (`BlockState::Settled`, with the label cache's satisfiable sets in use);
// it blocks no other.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "alc/branch.h"
#include "alc/dl_ontology.h"

namespace trelvanic_alc {

class Expander;

enum class BlockingStrategy : uint8_t { Subset, PairwiseParentFit, PairwiseEqualParents };

// The strategy the ontology's constructs ask for: at-most restrictions make
// blocking pairwise where one counts a parent, and nominals take the
// parent-fit test away.
[[nodiscard]] BlockingStrategy blocking_strategy(const DlOntology& dl);

// How one world stands: expanded as any (`Open`); `Blocked` by an earlier
// world, whose successors the model repeats; `Indirect`, below a blocked or
// settled world and so no part of the model; `Settled` by the label cache.
enum class BlockState : uint8_t { Open, Blocked, Indirect, Settled };

// The state of every world of a branch when it was read; a world made since
// (beyond `size()`) is open.
class BlockingStatus {
 public:
  BlockingStatus() = default;
  explicit BlockingStatus(size_t worlds) : states_(worlds, BlockState::Open) {}

  [[nodiscard]] size_t size() const { return states_.size(); }
  [[nodiscard]] BlockState operator[](uint32_t w) const { return w < states_.size() ? states_[w] : BlockState::Open; }
  void set(uint32_t w, BlockState s) { states_[w] = s; }
  // The generating rules apply to it.
  [[nodiscard]] bool expands(uint32_t w) const { return (*this)[w] == BlockState::Open; }
  // It stands in the model through its label alone: its successors are
  // another's (its blocker's, or those of the cached set's model).
  [[nodiscard]] bool stands_by_label(uint32_t w) const {
    const BlockState s = (*this)[w];
    return s == BlockState::Blocked || s == BlockState::Settled;
  }
  // It is part of the model the branch describes.
  [[nodiscard]] bool in_model(uint32_t w) const { return (*this)[w] != BlockState::Indirect; }
  [[nodiscard]] size_t count(BlockState s) const;

 private:
  std::vector<BlockState> states_;
};

// Blocking over the branch of one expander: the status of every world and
// the tests behind it. The tests read the expander's rules where a blocker
// must meet what the blocked world's neighbours ask (`satisfied`, `holds`),
// its label cache, its reuse roles and its memo of unchanged worlds.
class Blocking {
 public:
  Blocking(const Expander& ex, BlockingStrategy strategy);
  Blocking(const Blocking&) = delete;
  Blocking& operator=(const Blocking&) = delete;

  [[nodiscard]] BlockingStrategy strategy() const { return strategy_; }
  // The status of every world, kept while the worlds and the cache's
  // satisfiable sets stay.
  [[nodiscard]] BlockingStatus status() const;

  // Whether y may block w by label inclusion (the parents aside).
  [[nodiscard]] bool subset(uint32_t w, uint32_t y) const;
  // Whether w's parent may stand for y's under a copy of y that takes w's
  // place, where an at-most restriction of y counts y's parent.
  [[nodiscard]] bool parent_fits(uint32_t w, uint32_t y) const;
  // Whether a copy of y in w's place keeps w's edges to shared root worlds
  // (true without reuse).
  [[nodiscard]] bool root_edges_shared(uint32_t w, uint32_t y) const;
  // Whether the parents' labels must be compared for w (an at-most
  // restriction of w counts its parent, under a pairwise strategy).
  [[nodiscard]] bool pairwise(uint32_t w) const;

 private:
  [[nodiscard]] BlockingStatus compute() const;
  // The three ways an earlier world y blocks w, as `compute` asks them
  // (`roles` w's parent roles): equal labels (and equal parents' labels
  // where `with_parents`), equal labels under a parent that fits, and label
  // inclusion (parents as for equal labels, or where y counts its parent).
  [[nodiscard]] bool blocks_equal(uint32_t w, uint32_t y, bool with_parents, const std::vector<Role>& roles) const;
  [[nodiscard]] bool blocks_fitting(uint32_t w, uint32_t y, const std::vector<Role>& roles) const;
  [[nodiscard]] bool blocks_subset(uint32_t w, uint32_t y, bool with_parents, const std::vector<Role>& roles) const;
  // Whether the label cache settles w (a known satisfiable set holds its
  // label): left unexpanded like a blocked world, and blocking no other.
  [[nodiscard]] bool settled(uint32_t w) const;
  [[nodiscard]] bool subset_uncached(uint32_t w, uint32_t y) const;
  [[nodiscard]] bool label_equal(uint32_t x, uint32_t y) const;
  // The roles of the edges from w's parent (inverted, as seen from the
  // parent) and of its self loops, sorted.
  void parent_roles(uint32_t w, std::vector<Role>& out) const;

  const Expander& ex_;
  const DlOntology& dl_;
  const Branch& b_;
  BlockingStrategy strategy_;
  mutable std::vector<uint32_t> scratch_;  // subset's ∀ entries
  mutable std::vector<Role> other_roles_;  // a candidate's parent roles
  // The last status, with the worlds' stamp and the number of satisfiable
  // sets it was read with: it holds while both stay.
  struct Memo {
    std::pair<uint64_t, uint64_t> stamp{~uint64_t{0}, ~uint64_t{0}};
    size_t sets = 0;
    BlockingStatus status;
  };
  mutable Memo memo_;
};

}  // namespace trelvanic_alc
