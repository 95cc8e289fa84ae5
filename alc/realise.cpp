// DL engine (tableau): the named classes of the named individuals, from the
// ABox's model and one search per candidate that the models found so far
// leave open (Tableau::realise).
//
// A complete open branch is a model that interprets a named class by the
// worlds whose labels hold it, a class defined both ways by its definition
// (model_names.h). So a class a model's label refutes at an individual is
// not among its classes, and one whose entry rests on no choice is in every
// model. What is left, a candidate resting on a
// choice of the ABox's model, is decided with the others of its individual
// by a search for a model with the union of their complements at the
// individual: a closed search proves them all; an open one refutes one at
// least, and its model every other candidate its labels leave out, of this
// individual and of every other. The rest are tested again the same way.
#include <algorithm>
#include <span>
#include <utility>

#include "alc/expand.h"
#include "alc/model_names.h"
#include "alc/tableau.h"

namespace trelvanic_alc {

using trelvanic_core::EntityId;

namespace {

enum class Candidate : uint8_t { Open, Holds, Refuted };

}  // namespace

Result<Tableau::Realisation> Tableau::realise() {
  Realisation out;
  const uint32_t n = dl_.individual_count();
  out.types.resize(n);
  if (n == 0) return out;
  // The ABox's model, kept with its choices folded (fold_choices): an entry
  // that rests on none holds in every model.
  keep_model_ = true;
  keep_search_ = true;
  abox_model_.reset();
  abox_open_.reset();
  abox_stack_.clear();
  auto consistent = run(seed(true), kNoWorld);
  keep_model_ = false;
  keep_search_ = false;
  if (!consistent) return std::unexpected(std::move(consistent.error()));
  consistent_ = *consistent;
  if (!*consistent) {
    out.consistent = false;
    return out;
  }
  if (!abox_model_) return std::unexpected(Error::message_text("the ABox's model was not kept"));
  const Branch& model = *abox_model_;

  // Per individual, its candidates: (atom concept, state).
  std::vector<std::vector<std::pair<uint32_t, Candidate>>> open(n);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t w = model.individual_worlds[i];
    if (w == kNoWorld) continue;
    // An individual merged into another's world by a choice holds that
    // world's entries only as long as the merge stands: none is certain.
    const bool merged = i < model.individual_deps.size() && model.individual_deps[i] != 0;
    for (const LabelEntry& e : model.worlds[w].label) {
      if (!dl_.is_named(e.ce)) continue;
      if (e.dep == 0 && !merged) {
        out.types[i].push_back(EntityId(dl_.node(e.ce).entity));
      } else {
        open[i].emplace_back(e.ce, Candidate::Open);
        ++out.candidates;
      }
    }
    // A class defined both ways may hold without its name in the label:
    // unless the label refutes it, it is a candidate.
    for (uint32_t a : dl_.lazy_atoms()) {
      if (model.worlds[w].find(a) != nullptr || label_holds(dl_, model.worlds[w], a) == Holds::No) continue;
      open[i].emplace_back(a, Candidate::Open);
      ++out.candidates;
    }
  }
  // Every candidate a model's labels leave out is refuted; how many were.
  auto refute_by = [&](const Branch& m) {
    size_t refuted = 0;
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t w = i < m.individual_worlds.size() ? m.individual_worlds[i] : kNoWorld;
      if (w == kNoWorld) continue;
      const World& world = m.worlds[w];
      for (auto& [ce, state] : open[i])
        if (state == Candidate::Open && label_holds(dl_, world, ce) == Holds::No) {
          state = Candidate::Refuted;
          ++refuted;
        }
    }
    return refuted;
  };
  // Whether some model puts individual i outside one of `group`: a search
  // for a model with ¬C1 ⊔ … ⊔ ¬Ck at i. Every candidate rests on a choice
  // of the ABox's model, so that model with its choices taken as given
  // would close on the test at once and prove nothing. The search goes on
  // from where the ABox's search left it instead (its open branch and its
  // choices, `abox_stack_`), with the test standing at i in every branch:
  // a model near the ABox's is found at once, and a clash goes back to the
  // choices it rests on. Where that search was not kept, the test starts
  // from the bare ABox, with i's world and the test first.
  auto model_without = [&](uint32_t i, std::span<const uint32_t> group) -> Result<bool> {
    const uint32_t test = dl_.union_of_complements(group);
    dl_.close();
    last_model_.reset();
    ++out.tests;
    if (!abox_open_ || abox_open_->individual_worlds[i] == kNoWorld || reuse_ != Reuse::Off)
      return run(seed(true, i, test), kNoWorld);
    Branch start = *abox_open_;
    standing_ = Standing{i, test};
    Expander ex(dl_, deps_, start, ExpandLimits{});
    add_standing(ex, start);
    auto found = search(std::move(start), kNoWorld, abox_stack_);
    standing_ = Standing{};
    return found;
  };
  keep_last_ = true;
  std::vector<uint32_t> group;
  for (uint32_t i = 0; i < n; ++i) {
    // The open candidates of i in one test: all of them hold, or the model
    // found refutes some (at least the one whose complement it took).
    // Should a model refute none, they are tested one at a time.
    bool singly = false;
    for (;;) {
      group.clear();
      for (const auto& [ce, state] : open[i])
        if (state == Candidate::Open) group.push_back(ce);
      if (group.empty()) break;
      if (singly) group.resize(1);
      auto found = model_without(i, group);
      if (!found) {
        keep_last_ = false;
        last_model_.reset();
        return std::unexpected(std::move(found.error()));
      }
      if (!*found) {
        for (auto& [ce, state] : open[i])
          if (std::find(group.begin(), group.end(), ce) != group.end()) state = Candidate::Holds;
        continue;
      }
      if (!last_model_ || refute_by(*last_model_) == 0) {
        if (singly) {  // a model for ¬C that holds C: not a model to read
          keep_last_ = false;
          last_model_.reset();
          return std::unexpected(Error::message_text("a model that keeps the class it was asked to leave out"));
        }
        singly = true;
      }
    }
  }
  keep_last_ = false;
  last_model_.reset();
  for (uint32_t i = 0; i < n; ++i) {
    for (const auto& [ce, state] : open[i])
      if (state == Candidate::Holds) out.types[i].push_back(EntityId(dl_.node(ce).entity));
    std::sort(out.types[i].begin(), out.types[i].end());
    out.types[i].erase(std::unique(out.types[i].begin(), out.types[i].end()), out.types[i].end());
  }
  return out;
}

}  // namespace trelvanic_alc
