// Horn engine: the consequence-based calculus for Horn-SHIQ (after Kazakov,
// IJCAI 2009) on a HornNormalForm.
//
// A context stands for a generic element of a conjunction of concepts, its
// label (a named class is the context of its own concept, and so is every
// one-concept label: context id = concept id; larger labels get ids above
// the concepts). Every conclusion of a context holds of its label's
// conjunction in every model, whoever its neighbours are:
//   K ⊑ A         a subsumer of K
//   K ⊑ ∃Q.L      a link: an element of K has a neighbour in L over every
//                 role of the role set Q at once
//   K ⊑ ∀S.C      (from K ⊑ A, A ⊑ ∀S.C)
//   K ⊑ ≤1 S.C    (from K ⊑ A, A ⊑ ≤1 S.C)
// Rules (up(Q): the roles above some role of Q; Q⁻: Q's inverses; each is
// a named function in horn/rules/, listed with its premises and trigger
// in horn/rules/rules.h; the loop that takes the conclusions is apart, in
// saturation.cpp):
//   init     K ⊑ A for each A of the label, K ⊑ ⊤
//   sub      K ⊑ A, A ⊑ B                          ⟹ K ⊑ B
//   conj     K ⊑ A1, K ⊑ A2, A1 ⊓ A2 ⊑ B           ⟹ K ⊑ B
//   exists   K ⊑ A, A ⊑ ∃R.B                       ⟹ K ⊑ ∃R.L, L = {B} ∪ F(K, R)
//   forall   K ⊑ ∃Q.L, K ⊑ ∀S.C, S ∈ up(Q)         ⟹ K ⊑ ∃Q.(L ∪ {C})
//   back     K ⊑ ∃Q.L, L ⊑ ∀S.C, S ∈ up(Q⁻)        ⟹ K ⊑ C
//   bottom   K ⊑ ∃Q.L, L ⊑ ⊥                       ⟹ K ⊑ ⊥
//   merge    K ⊑ ≤1 S.C, K ⊑ ∃Q1.L1, K ⊑ ∃Q2.L2, S ∈ up(Q1) ∩ up(Q2),
//            L1 ⊑ C, L2 ⊑ C                        ⟹ K ⊑ ∃(Q1 ∪ Q2).(L1 ∪ L2)
//   merge-up K ⊑ ∃Q.L, L ⊑ ≤1 S.C, S ∈ up(Q⁻), K ⊑ C, L ⊑ ∃Q2.M,
//            S ∈ up(Q2), M ⊑ C                     ⟹ K ⊑ A for A in M,
//                                                     K ⊑ ∃(Q ∪ Q2⁻).L
// where F(K, R) is every C with K ⊑ ∀S.C and S above R (a new successor
// takes at once what the universals of K say of it). A C whose told
// subsumers lead to no ⊥, existential or at-most restriction may wait at
// L instead, until L ∪ {C} may give K something L does not (through a
// universal back, a conjunction or a successor of L so changed): most
// such universals never do, and their contexts are never made. A link
// waits at L once, whatever number of K's universals wait with it; the
// label made when it is taken up takes those that matter to L, and the
// others wait at the new context. Subsumers of a
// named class's context are its subsumers; ⊥ among them makes it
// unsatisfiable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "el/id_set.h"
#include "horn/normal_form.h"

namespace trelvanic_horn {

struct HornStats {
  uint64_t subsumers = 0;   // inserted subsumer conclusions
  uint64_t links = 0;       // inserted links
  uint64_t contexts = 0;    // contexts made (labels of one concept included)
  uint64_t role_sets = 0;   // role sets of more than one role
  uint64_t checks = 0;      // at-most checks of a context
  uint64_t taken_up = 0;    // links whose waiting universals were taken into the label at last
  size_t memory_bytes = 0;  // the contexts' memory after the run
  bool cancelled = false;   // stopped from outside: the result is not the closure
  // Stopped (cancelled set too) because the run held more than the
  // memory limit it was given.
  bool out_of_memory = false;
};

class HornSaturation {
 public:
  explicit HornSaturation(const HornNormalForm& nf);
  ~HornSaturation();
  HornSaturation(const HornSaturation&) = delete;
  HornSaturation& operator=(const HornSaturation&) = delete;

  // Saturates the contexts of ⊤ and of every named class (`classes`
  // false: of ⊤ alone, which decides whether the ontology has a model),
  // on `threads` threads (0: trelvanic_el::saturation_threads_for, so
  // TRELVANIC_EL_THREADS sets it, else one per many thousand concepts).
  // The subsumers of ⊤ and the classes are the same on any number.
  // Stops, as when cancelled, once the run holds more than `memory_limit`
  // bytes (0: not looked at) on its own meter (its contexts, counted
  // between rounds and estimated per conclusion within one), whatever the
  // process held before: the conjunctions the labels make can grow past
  // any machine.
  HornStats run(bool classes = true, size_t threads = 0, uint64_t memory_limit = 0);

  // After run(): the context of a conjunction of concepts (ascending or
  // not, repeats allowed), made if it is new; saturate_labels() then
  // derives its subsumers and all they lead to, on the run's threads and
  // memory limit. A label the context of one member already holds comes
  // back as that member's context.
  uint32_t add_label(std::vector<uint32_t> label);
  HornStats saturate_labels();

  // A concept's context (⊤ or a class after run(), a label's after
  // saturate_labels()).
  [[nodiscard]] const trelvanic_el::IdSet<uint32_t>& subsumers(uint32_t node) const;
  [[nodiscard]] bool unsatisfiable(uint32_t node) const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace trelvanic_horn
