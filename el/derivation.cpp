#include "el/derivation.h"

#include <algorithm>
#include <array>
#include <optional>

#include <absl/container/flat_hash_set.h>

#include "el/engine.h"
#include "el/normal_form.h"
#include "el/ontology_input.h"
#include "el/rule_index.h"
#include "el/trace.h"

namespace trelvanic_el {

using trelvanic_core::AxiomId;
using trelvanic_core::EntityId;
using trelvanic_core::InferenceTrace;
using trelvanic_core::Ontology;
using trelvanic_core::TraceConclusion;

InferenceTrace core_trace_of(const OntologyInput& in, const NormalForm& nf, const ElTrace& trace,
                             std::optional<std::span<const uint32_t>> steps) {
  InferenceTrace out;
  auto concept_entity = [&](uint32_t c) -> std::optional<uint32_t> {
    if (c == kTop) return in.thing ? std::optional(in.thing->value) : std::nullopt;
    if (c == kBottom) return in.nothing ? std::optional(in.nothing->value) : std::nullopt;
    if (!nf.is_class(c)) return std::nullopt;
    uint32_t index = c - kFirstClass;
    if (index >= in.class_count) return std::nullopt;
    return in.entity_of_index[index].value;
  };
  auto role_entity = [&](uint32_t r) -> std::optional<uint32_t> {
    if (r >= in.entity_of_role.size()) return std::nullopt;
    return in.entity_of_role[r].value;
  };
  auto convert = [&](const TraceFact& f) -> std::optional<TraceConclusion> {
    switch (f.kind) {
      case FactKind::Axiom:
        if (f.a >= in.told_source.size() || !in.told_source[f.a]) return std::nullopt;
        return TraceConclusion::axiom(in.told_source[f.a]->value);
      case FactKind::Subsumption: {
        auto a = concept_entity(f.a), b = concept_entity(f.b);
        if (!a || !b) return std::nullopt;
        return TraceConclusion::sub(*a, *b);
      }
      case FactKind::Existential: {
        auto a = concept_entity(f.a), r = role_entity(f.b), c = concept_entity(f.c);
        if (!a || !r || !c) return std::nullopt;
        return TraceConclusion::existential(*a, *r, *c);
      }
      case FactKind::SubProperty: {
        auto a = role_entity(f.a), b = role_entity(f.b);
        if (!a || !b) return std::nullopt;
        return TraceConclusion::sub_property(*a, *b);
      }
    }
    return std::nullopt;
  };
  std::vector<TraceConclusion> premises;
  auto add = [&](const TraceStep& step) {
    auto conclusion = convert(step.conclusion);
    if (!conclusion) return;
    premises.clear();
    for (const TraceFact& p : trace.premises(step)) {
      // C ⊑ C holds by itself: no step derives it, so it is no premise.
      if (p.kind == FactKind::Subsumption && p.a == p.b) continue;
      if (auto c = convert(p)) premises.push_back(*c);
    }
    out.push(rule_name(step.rule), premises, *conclusion);
  };
  if (!steps) {
    for (const TraceStep& step : trace.steps()) add(step);
  } else {
    for (uint32_t i : *steps) add(trace.steps()[i]);
  }
  return out;
}

namespace {

using FactKey = std::array<uint32_t, 4>;

FactKey key_of(const TraceFact& f) { return {static_cast<uint32_t>(f.kind), f.a, f.b, f.c}; }

// The concept of an entity in the input's numbering.
std::optional<uint32_t> concept_of(const OntologyInput& in, EntityId e) {
  if (in.thing && e == *in.thing) return kTop;
  if (in.nothing && e == *in.nothing) return kBottom;
  auto it = std::find(in.entity_of_index.begin(), in.entity_of_index.end(), e);
  if (it == in.entity_of_index.end()) return std::nullopt;
  return NormalForm::class_concept(static_cast<uint32_t>(it - in.entity_of_index.begin()));
}

// Walks the derivation of `goal` backwards: the steps it takes (indices,
// ascending) and the input axioms it rests on. One pass from the last step
// to the first suffices, since every premise was concluded before the step
// that used it; the facts still wanted meanwhile are few.
class Backwards {
 public:
  Backwards(const ElInput& input, const NormalForm& nf, const ElTrace& trace)
      : input_(input), nf_(nf), trace_(trace) {}

  void walk(const TraceFact& goal) {
    want(goal);
    const auto& steps = trace_.steps();
    for (size_t i = steps.size(); i-- > 0 && !wanted_.empty();) {
      const TraceStep& step = steps[i];
      if (!wanted_.erase(key_of(step.conclusion))) continue;
      steps_.push_back(static_cast<uint32_t>(i));
      for (const TraceFact& p : trace_.premises(step)) want(p);
      implicit(step);
    }
    // A role inclusion no step derived is a told one.
    for (const FactKey& k : wanted_) {
      if (k[0] == static_cast<uint32_t>(FactKind::SubProperty)) told_role(k[1], k[2]);
    }
    if (reflexive_) {
      const auto& axioms = input_.axioms();
      for (uint32_t i = 0; i < axioms.size(); ++i) {
        if (axioms[i].kind == InputAxiomKind::ReflexiveProperty) inputs_.push_back(i);
      }
    }
    std::reverse(steps_.begin(), steps_.end());
    std::sort(inputs_.begin(), inputs_.end());
    inputs_.erase(std::unique(inputs_.begin(), inputs_.end()), inputs_.end());
  }

  [[nodiscard]] const std::vector<uint32_t>& steps() const { return steps_; }
  [[nodiscard]] const std::vector<uint32_t>& inputs() const { return inputs_; }

 private:
  void want(const TraceFact& f) {
    if (f.kind == FactKind::Axiom) {
      inputs_.push_back(f.a);
      return;
    }
    if (f.kind == FactKind::Subsumption && f.a == f.b) return;  // holds by itself
    wanted_.insert(key_of(f));
  }

  void told_role(uint32_t sub, uint32_t super) {
    for (const RoleInclusion& inc : nf_.roles.inclusions()) {
      if (inc.sub != sub || inc.super != super) continue;
      inputs_.push_back(inc.source);
      if (inc.from_reflexive_chain) reflexive_ = true;
      return;
    }
  }

  // What the step read beyond its recorded premises.
  void implicit(const TraceStep& step) {
    switch (step.rule) {
      case RuleId::RangeFiller:
      case RuleId::ReflexiveRange:
        // B' ⊑ R (or ⊤ ⊑ R): the range axioms stating R; the record names
        // one range axiom of the role for all of them.
        for (const RangeAxiom& r : nf_.ranges) {
          if (r.node == step.conclusion.b) inputs_.push_back(r.source);
        }
        if (step.rule == RuleId::ReflexiveRange) reflexive_ = true;
        return;
      case RuleId::ReflexiveExLeft:
      case RuleId::SubPropReflexiveChain:
        reflexive_ = true;
        return;
      case RuleId::ExChain: {
        // C ⊑ ∃r1.D, D ⊑ ∃r2.E matched t1 ∘ t2 ⊑ s through r1 ⊑* t1, r2 ⊑* t2.
        auto premises = trace_.premises(step);
        if (premises.size() < 3 || premises[2].kind != FactKind::Axiom) return;
        const uint32_t r1 = premises[0].b, r2 = premises[1].b, source = premises[2].a;
        for (const RoleChain& ch : nf_.chains) {
          if (ch.source != source || ch.super != step.conclusion.b) continue;
          if (!nf_.roles.is_sub(r1, ch.first) || !nf_.roles.is_sub(r2, ch.second)) continue;
          if (r1 != ch.first) want(TraceFact::sub_role(r1, ch.first));
          if (r2 != ch.second) want(TraceFact::sub_role(r2, ch.second));
        }
        return;
      }
      case RuleId::SubTransForward:
      case RuleId::SubPropTransForward:
      case RuleId::PropertyDomain:
      case RuleId::PropertyRange:
      case RuleId::ThingSuper:
      case RuleId::ConjSub:
      case RuleId::ExIntro:
      case RuleId::ExLeftSub:
      case RuleId::ExBottom:
      case RuleId::DisjointBottom:
      case RuleId::NominalCopy:
      case RuleId::NominalMerge:
      case RuleId::SelfIntro:
      case RuleId::SelfLeft:
      case RuleId::SelfChain:
      case RuleId::SelfNominal:
      case RuleId::KeyMerge:
      case RuleId::UniversalLeft:
        return;
    }
  }

  const ElInput& input_;
  const NormalForm& nf_;
  const ElTrace& trace_;
  absl::flat_hash_set<FactKey> wanted_;  // premises whose step the pass has not met yet
  std::vector<uint32_t> steps_;
  std::vector<uint32_t> inputs_;
  bool reflexive_ = false;
};

// Whether the steps of a derivation made under the assumption that `root`
// has an element (saturate_nonempty) conclude something that rests on it
// about the root alone: a step of the rules that read an element (∃U.A ⊑ B,
// the nominal merges and copies), or one with a premise such a step
// concluded, holds of another context only where the root has an element,
// and so is no step of a proof.
bool only_root_assumed(const ElTrace& trace, const std::vector<uint32_t>& steps, uint32_t root) {
  absl::flat_hash_set<FactKey> assumed;
  for (uint32_t i : steps) {
    const TraceStep& step = trace.steps()[i];
    bool rests = step.rule == RuleId::UniversalLeft || step.rule == RuleId::NominalMerge ||
                 step.rule == RuleId::NominalCopy;
    for (const TraceFact& p : trace.premises(step)) rests = rests || assumed.contains(key_of(p));
    if (!rests) continue;
    const TraceFact& c = step.conclusion;
    const bool about_root =
        (c.kind == FactKind::Subsumption || c.kind == FactKind::Existential) && c.a == root;
    if (!about_root) return false;
    assumed.insert(key_of(c));
  }
  return true;
}

}  // namespace

DerivationBase::DerivationBase(OntologyInput input, NormalForm nf)
    : input_(std::move(input)), nf_(std::move(nf)), index_(nf_) {}

std::expected<DerivationBase, Error> DerivationBase::build(const Ontology& ontology) {
  auto input = build_ontology_input(ontology);
  if (!input) return std::unexpected(Error{ErrorKind::NotEl, input.error().what});
  auto nf = normalize(input->input);
  if (!nf) return std::unexpected(nf.error());
  return DerivationBase(std::move(*input), std::move(*nf));
}

std::expected<Derivation, Error> DerivationBase::derive(EntityId sub, EntityId sup) const {
  Derivation out;
  const auto a = concept_of(input_, sub), b = concept_of(input_, sup);
  if (!a || !b) return out;
  if (*a == *b || *b == kTop) {
    out.derived = true;
    return out;
  }
  CompletionGraph graph(nf_.concept_count);
  ElTrace trace;
  const TraceFact goals[] = {TraceFact::sub(*a, *b), TraceFact::sub(*a, kBottom)};
  trace.stop_at(goals);
  const uint32_t roots[] = {*a};
  if (saturate(nf_, index_, graph, roots, &trace).cancelled) {
    return std::unexpected(Error{ErrorKind::Message, "classification cancelled"});
  }
  // The run stopped right after the step that concluded a goal.
  Backwards back(input_.input, nf_, trace);
  if (trace.reached()) {
    back.walk(trace.steps().back().conclusion);
  } else {
    // ∃U.A ⊑ B and nominals: sub may reach the goal only where it has an
    // element, which is all a subsumption needs.
    if (!nf_.tracks_elements()) {
      out.not_entailed = true;
      return out;
    }
    graph = CompletionGraph(nf_.concept_count);
    trace = ElTrace();
    trace.stop_at(goals);
    if (saturate_nonempty(nf_, index_, graph, *a, trace).cancelled) {
      return std::unexpected(Error{ErrorKind::Message, "classification cancelled"});
    }
    if (!trace.reached()) return out;
    back.walk(trace.steps().back().conclusion);
    if (!only_root_assumed(trace, back.steps(), *a)) return out;
  }
  out.derived = true;
  for (uint32_t i : back.inputs()) {
    if (i < input_.told_source.size() && input_.told_source[i]) out.told.push_back(*input_.told_source[i]);
    if (i < input_.dl_source.size() && input_.dl_source[i]) out.dl.push_back(*input_.dl_source[i]);
  }
  std::sort(out.told.begin(), out.told.end());
  out.told.erase(std::unique(out.told.begin(), out.told.end()), out.told.end());
  std::sort(out.dl.begin(), out.dl.end());
  out.dl.erase(std::unique(out.dl.begin(), out.dl.end()), out.dl.end());
  out.steps = core_trace_of(input_, nf_, trace, std::span<const uint32_t>(back.steps()));
  return out;
}

std::expected<Derivation, Error> derive_from(const Ontology& ontology, EntityId sub, EntityId sup) {
  auto base = DerivationBase::build(ontology);
  if (!base) return std::unexpected(std::move(base.error()));
  return base->derive(sub, sup);
}

}  // namespace trelvanic_el
