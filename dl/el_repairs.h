// DL engine: EL axioms the hybrid route (module_classify.h) adds to the
// ontology's EL part, read off its axioms outside EL, for the two bounds of a
// class's subsumers:
//
//   implied        axioms the ontology entails, so the EL classification
//                  with them still gives sound subsumers (a lower bound):
//                    A ⊑ ¬B          gives  A ⊓ B ⊑ ⊥  (the same axiom)
//                    A ⊑ ≥n r.F      gives  A ⊑ ∃r.F   (n ≥ 1)
//                    A ⊑ =n r.F      gives  A ⊑ ∃r.F   (n ≥ 1)
//                    A ⊑ B ⊔ C       gives  A ⊑ E for every E both B and C
//                                    are below by the lower bound (`lemmas`)
//   strengthening  axioms that entail an axiom outside EL, so the saturation
//                  with them, read as a model, meets that axiom where the
//                  plain one does not:
//                    A ⊑ B ⊔ C       chosen per variant: A ⊑ B in the first,
//                                    A ⊑ C in the second (`chosen`)
//                    A ⊑ ∀r.F        read off a model, for each link
//                                    x -p-> y with x in A and y not in F,
//                                    x and y the elements of named C and D:
//                                    C ⊑ ∃p.(D ⊓ F) for a simple r (the
//                                    new link is the stronger one, and only
//                                    the strongest are edges), else D ⊑ F
//                    A ⊑ ≤1 r.F,     read off a model, for x in A with
//                    r functional    links x -p-> y1 .. yk (k ≥ 2) into F,
//                                    all of one p and the elements of named
//                                    D1 .. Dk: C ⊑ ∃p.(D1 ⊓ .. ⊓ Dk)
// A model of the strengthened EL part that also satisfies every axiom
// outside EL, checked by model_check.h at the elements a class reaches, is
// a model of the whole ontology: the class lies there in its labels and in
// no other class, so its labels bound its subsumers from above (only they
// can be subsumers), and the class is satisfiable. Each variant's model
// bounds the subsumers alone, so the bounds of two variants intersect.
// Nothing here decides a subsumption: the tableau still tests every
// candidate between the bounds.
//
//   ElRepairs repairs = ElRepairs::read(ontology, index);
//   part = EL axioms + repairs.implied + repairs.chosen(v);  // saturate, then
//   auto more = repairs.from_model(model);                    // until empty
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <tuple>
#include <vector>

#include "core/axiom.h"
#include "core/ids.h"
#include "core/ontology.h"
#include "el/canonical_model.h"
#include "profile/locality.h"

namespace trelvanic_dl {

class ElRepairs {
 public:
  [[nodiscard]] static ElRepairs read(const trelvanic_core::Ontology& ontology,
                                      const trelvanic_profile::LocalityIndex& index);

  std::vector<trelvanic_core::Axiom> implied;  // entailed: sound for the lower bound

  // C ⊑ ∃p.(D1 ⊓ .. ⊓ Dk), all named (entity id values).
  struct Merge {
    uint32_t sub, role;
    std::vector<uint32_t> fillers;  // ascending
    friend bool operator<(const Merge& a, const Merge& b) {
      return std::tie(a.sub, a.role, a.fillers) < std::tie(b.sub, b.role, b.fillers);
    }
    friend bool operator==(const Merge&, const Merge&) = default;
  };
  // What a model still needs: told axioms and merges.
  struct Needs {
    std::vector<trelvanic_core::Axiom> axioms;
    std::vector<Merge> merges;
    [[nodiscard]] bool empty() const { return axioms.empty() && merges.empty(); }
  };

  // Whether there is anything to strengthen.
  [[nodiscard]] bool any() const { return !unions_.empty() || !universals_.empty() || !at_most_.empty(); }
  // How many choices of disjuncts are worth a model (1 or 2).
  [[nodiscard]] uint32_t variants() const { return variants_; }
  // The unions' disjuncts chosen for variant `v`.
  [[nodiscard]] std::vector<trelvanic_core::Axiom> chosen(uint32_t v) const;
  // A ⊑ E for each union A ⊑ B1 ⊔ .. ⊔ Bn of named classes and each E that
  // every Bi has among `subsumers(Bi)` (sorted, proven) but A lacks.
  template <class Subsumers>
  [[nodiscard]] std::vector<trelvanic_core::Axiom> lemmas(Subsumers&& subsumers) const {
    std::vector<trelvanic_core::Axiom> out;
    for (const Union& u : unions_) {
      if (!u.all_named) continue;
      std::vector<trelvanic_core::EntityId> common = subsumers(trelvanic_core::EntityId(u.ops.front()));
      for (size_t i = 1; i < u.ops.size(); ++i) {
        const std::vector<trelvanic_core::EntityId> next = subsumers(trelvanic_core::EntityId(u.ops[i]));
        std::vector<trelvanic_core::EntityId> both;
        std::set_intersection(common.begin(), common.end(), next.begin(), next.end(), std::back_inserter(both));
        common = std::move(both);
      }
      const std::vector<trelvanic_core::EntityId> have = subsumers(trelvanic_core::EntityId(u.sub));
      for (trelvanic_core::EntityId e : common)
        if (!std::binary_search(have.begin(), have.end(), e))
          out.push_back(trelvanic_core::Axiom::sub_class_of(trelvanic_core::EntityId(u.sub), e));
    }
    return out;
  }

  // Starts a new variant: `from_model` forgets what it gave.
  void restart() {
    given_.clear();
    merged_.clear();
  }
  // The strengthenings `model` still needs for the universal and at-most
  // restrictions, each given once over the calls since `restart`.
  [[nodiscard]] Needs from_model(const trelvanic_el::CanonicalModel& model);

 private:
  struct Union {
    uint32_t sub;               // the named class A
    std::vector<uint32_t> ops;  // its named disjuncts, ascending
    bool all_named;             // no other disjunct
  };
  std::vector<Union> unions_;
  uint32_t variants_ = 1;
  struct Universal {
    uint32_t sub;     // the named class A
    uint32_t role;    // the named property r
    uint32_t filler;  // the named class F
  };
  std::vector<Universal> universals_;  // by `sub`
  struct AtMost {
    uint32_t sub;     // the named class A; kAny for a functional property
    uint32_t role;    // the named property r
    uint32_t filler;  // the named class F; kAny for none
  };
  static constexpr uint32_t kAny = UINT32_MAX;
  std::vector<AtMost> at_most_;
  std::vector<Merge> merged_;  // merges already returned, sorted
  std::vector<std::pair<uint32_t, uint32_t>> given_;  // (D, F) pairs already returned, sorted
};

}  // namespace trelvanic_dl
