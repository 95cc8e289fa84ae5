// DL engine (tableau): RoleHierarchy: the object property hierarchy of the
// tableau, with its complex inclusions compiled into automata.
//
//   RoleHierarchy h;
//   h.build(role_count, told_supers, chains);   // an empty answer: regular
//   h.is_sub_role(r, s);                         // r ⊑* s
//   h.simple(r);                                 // no chain ends at r or below
//   const RoleAutomaton* a = h.automaton(r);     // null for a simple role
//
// Roles are `2 × property + inverse` ids (see dl_ontology.h). The told
// inclusions are the plain ones r ⊑ s (closed under inverse by the caller)
// and the chains S1 ∘ … ∘ Sn ⊑ R with n ≥ 2, transitivity being R ∘ R ⊑ R.
//
// Regularity: roles that are sub-roles of each other form one class, and a
// class and the class of its inverses one node. A chain asks each link
// other than an end equal to R to lie strictly below R; a plain inclusion
// puts its sub-role below or level with its super-role. The hierarchy is
// regular when no cycle of these relations passes a strict step (the global
// restriction of OWL 2 DL, read on the classes of equivalent roles).
//
// Automata (Horrocks, Kutz and Sattler, "The Even More Irresistible
// SROIQ", 2006): the automaton of R accepts exactly the words of roles whose
// composition is below R: R itself (an edge of any sub-role matches a
// transition labelled with a role above it), the words of R's chains with
// each non-simple link replaced by a copy of its own automaton, and the
// automata of the non-simple classes right below R. The ε moves of that
// construction are removed before use: state 0 is initial, a state is final
// when its ε closure was. The tableau carries ∀B(q).C entries along the
// transitions, so a label holds one entry per automaton state.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/role_closure.h"

namespace trelvanic_alc {

using Role = uint32_t;

// A complex role inclusion S1 ∘ … ∘ Sn ⊑ R (n ≥ 2).
struct RoleChain {
  std::vector<Role> links;
  Role sup = 0;
};

struct RoleTransition {
  Role label;      // matches an edge whose role is below it
  uint32_t to;     // a state of the same automaton
};

// One ε-free automaton: state 0 is initial.
struct RoleAutomaton {
  std::vector<uint8_t> final;
  std::vector<uint32_t> begin;  // state q's transitions: [begin[q], begin[q + 1])
  std::vector<RoleTransition> transitions;

  [[nodiscard]] uint32_t state_count() const { return static_cast<uint32_t>(final.size()); }
  [[nodiscard]] std::span<const RoleTransition> from(uint32_t q) const {
    return std::span<const RoleTransition>(transitions).subspan(begin[q], begin[q + 1] - begin[q]);
  }
};

class RoleHierarchy {
 public:
  // Largest automaton kept; beyond it the hierarchy is reported as too large.
  static constexpr uint32_t kMaxStates = 4096;

  // Closes the hierarchy and compiles the automata. Returns the empty
  // string when the hierarchy is regular and its automata fit, otherwise
  // why not (the hierarchy is then closed but no automaton exists: every
  // role reads as simple, and the input must not be decided).
  std::string build(uint32_t role_count, const std::vector<std::vector<Role>>& told_supers,
                    const std::vector<RoleChain>& chains);

  [[nodiscard]] uint32_t role_count() const { return closure_.role_count(); }
  // Every role above r, r itself included, sorted.
  [[nodiscard]] std::span<const Role> supers(Role r) const { return closure_.up(r); }
  [[nodiscard]] bool is_sub_role(Role sub, Role sup) const { return closure_.is_sub(sub, sup); }
  // A role is simple when no chain (transitivity included) ends at it or at
  // a role below it.
  [[nodiscard]] bool simple(Role r) const { return automaton_of_[r] == kNone; }
  [[nodiscard]] const RoleAutomaton* automaton(Role r) const {
    return automaton_of_[r] == kNone ? nullptr : &automata_[automaton_of_[r]];
  }
  // The class representative the automaton of r was built for.
  [[nodiscard]] Role representative(Role r) const { return rep_[r]; }
  // The end of a chain the regularity check refused (after a failed build).
  [[nodiscard]] Role offending() const { return offending_; }
  // That chain, by its place in the chains given to `build`.
  [[nodiscard]] size_t offending_chain() const { return offending_chain_; }

 private:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  // An automaton with ε moves under construction.
  struct Draft {
    struct Move {
      uint32_t from, to;
      Role label;
      bool epsilon;
    };
    uint32_t states = 0;
    std::vector<Move> moves;
    bool over = false;
    uint32_t add_state() {
      if (states >= kMaxStates) over = true;
      return states++;
    }
  };

  void close(uint32_t role_count, const std::vector<std::vector<Role>>& told_supers);
  std::string check_regular(const std::vector<RoleChain>& chains);
  void embed(Draft& d, Role r, uint32_t from, uint32_t to, std::vector<uint8_t>& active) const;
  void build_into(Draft& d, Role r, uint32_t i, uint32_t f, std::vector<uint8_t>& active) const;
  void path(Draft& d, std::span<const Role> links, uint32_t from, uint32_t to, std::vector<uint8_t>& active) const;
  static RoleAutomaton without_epsilon(const Draft& d);

  trelvanic_core::DenseRoleClosure closure_;
  std::vector<Role> rep_;                             // class representative (smallest role of the class)
  std::vector<std::vector<std::vector<Role>>> words_of_;  // per representative: chains ending in its class
  std::vector<uint8_t> complex_;                      // per representative: not simple
  std::vector<std::vector<Role>> below_;              // per representative: the non-simple classes right below
  std::vector<uint32_t> automaton_of_;
  std::vector<RoleAutomaton> automata_;
  Role offending_ = 0;
  size_t offending_chain_ = 0;
};

}  // namespace trelvanic_alc
