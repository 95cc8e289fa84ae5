// The tableau's side of data restrictions: the domain rule of a data
// concept and the sweep that hands each world's data concepts to the
// oracle once the rest of the branch is open.
#include "alc/datatype_oracle.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datatype/literal_index.h"

#include "alc/expand.h"

namespace trelvanic_alc {

//   ∃p.R ∈ L(w) or ≥n p.R ∈ L(w),   p ⊑* q,   Domain(q, C)
//   ─────────────────────────────────────────────────────── (fields: DataConstraint::property, DataTables::domains)
//   C ∈ L(w)
void Expander::rule_data(uint32_t w, uint32_t, const Node& n, uint32_t dep) {
  const DataConstraint& dc = dl_.data_constraint(n);
  if (!dc.needs_value()) return;
  for (uint32_t c : dl_.data_tables().domains_of(dc.property)) add(w, c, dep);
}

// Every live world's data concepts go to the oracle (a blocked world's too:
// a clash there is a clash of the branch). A world that asks for no value
// is satisfied by having none. A clash rests on the data entries of its
// world; an undecided world gives the branch up, resting on them too.
Step Expander::sweep_data(bool clashes_only) {
  const DataTables& tables = dl_.data_tables();
  if (tables.concepts.empty()) return Step::Open;
  std::vector<uint32_t> key;
  std::vector<DataConstraint> world;
  // A world whose data concepts were found to have values keeps them while
  // its version stays: only worlds written since are looked at again.
  std::vector<uint64_t>& checked = memo_->data_checked;
  if (checked.size() < b_.worlds.size()) checked.resize(b_.worlds.size(), 0);
  for (uint32_t w = 0; w < b_.worlds.size(); ++w) {
    const World& x = b_.worlds[w];
    if (!x.alive || checked[w] == x.version) continue;
    key.clear();
    world.clear();
    uint32_t dep = 0;
    bool needs_value = false;
    for (const LabelEntry& le : x.label) {
      const Node& n = dl_.node(le.ce);
      if (n.kind != NodeKind::Data) continue;
      key.push_back(le.ce);
      world.push_back(dl_.data_constraint(n));
      needs_value = needs_value || world.back().needs_value();
      dep = deps_.join(dep, le.dep);
    }
    if (!needs_value) {
      checked[w] = x.version;
      continue;
    }
    DataAnswer answer = DataAnswer::Unknown;
    if (auto it = tables.answers.find(key); it != tables.answers.end()) {
      answer = it->second;
    } else if (dl_.data_oracle() != nullptr) {
      answer = dl_.data_oracle()(dl_.ontology(), tables, world);
      tables.answers.emplace(key, answer);
    }
    switch (answer) {
      case DataAnswer::Satisfiable: checked[w] = x.version; break;
      case DataAnswer::Unsatisfiable: clash(dep); return Step::Clash;
      case DataAnswer::Unknown:
        if (clashes_only) break;
        memo_->undecided_data.clear();
        for (const DataConstraint& c : world)
          if (std::find(memo_->undecided_data.begin(), memo_->undecided_data.end(), c.property) ==
              memo_->undecided_data.end())
            memo_->undecided_data.push_back(c.property);
        give_up(kUndecidedDataReason.data(), dep);
        return Step::Clash;
    }
  }
  return Step::Open;
}

namespace {

// The range's text in functional syntax, entities as full IRIs; past
// kRangeTextDepth nested ranges, or once the text passes kRangeTextLength,
// the rest is "…".
constexpr int kRangeTextDepth = 8;
constexpr size_t kRangeTextLength = 400;

void range_text(const trelvanic_core::Ontology& ontology, trelvanic_core::DeId de, int depth, std::string& out) {
  const auto& store = ontology.dl();
  if (!store.has_de(de) || depth > kRangeTextDepth || out.size() > kRangeTextLength) {
    out += "…";
    return;
  }
  const auto name = [&](trelvanic_core::EntityId id) {
    auto iri = ontology.entity_iri(id);
    out += "<" + (iri ? std::string(*iri) : std::string("?")) + ">";
  };
  const auto list = [&](const char* head, const auto& operands) {
    out += head;
    out += "(";
    bool first = true;
    for (trelvanic_core::DeId m : operands) {
      if (!first) out += " ";
      first = false;
      range_text(ontology, m, depth + 1, out);
    }
    out += ")";
  };
  const auto e = store.de(de);
  switch (e.kind) {
    case trelvanic_core::DeKind::Top: out += "<http://www.w3.org/2000/01/rdf-schema#Literal>"; return;
    case trelvanic_core::DeKind::Datatype: name(e.datatype()); return;
    case trelvanic_core::DeKind::Literal:
      out += "\"" + std::string(e.lexical()) + "\"^^";
      name(e.datatype());
      return;
    case trelvanic_core::DeKind::And: list("DataIntersectionOf", e.operands()); return;
    case trelvanic_core::DeKind::Or: list("DataUnionOf", e.operands()); return;
    case trelvanic_core::DeKind::Not:
      out += "DataComplementOf(";
      range_text(ontology, e.operand(), depth + 1, out);
      out += ")";
      return;
    case trelvanic_core::DeKind::Facet: {
      // A chain of facets down to its datatype, the innermost facet first.
      std::vector<std::pair<std::string_view, std::string_view>> facets;
      trelvanic_core::DeId at = de;
      while (store.has_de(at) && store.de(at).kind == trelvanic_core::DeKind::Facet &&
             facets.size() < kRangeTextLength) {
        const auto f = store.de(at);
        facets.emplace_back(f.facet_iri(), f.facet_value());
        at = f.base();
      }
      out += "DatatypeRestriction(";
      range_text(ontology, at, depth + 1, out);
      for (auto it = facets.rbegin(); it != facets.rend(); ++it)
        out += " <" + std::string(it->first) + "> \"" + std::string(it->second) + "\"";
      out += ")";
      return;
    }
  }
}

struct RangeAsked {
  trelvanic_core::DeId range;
  trelvanic_core::EntityId property;  // of the data concept asking the value
};

std::optional<RangeAsked> find_range_asked(const DlOntology& dl);

}  // namespace

std::optional<trelvanic_core::DeId> range_asked_but_not_understood(const DlOntology& dl) {
  if (auto asked = find_range_asked(dl)) return asked->range;
  return std::nullopt;
}

std::optional<std::string> range_not_understood_reason(const DlOntology& dl) {
  const auto asked = find_range_asked(dl);
  if (!asked) return std::nullopt;
  std::string out(kUndecidedDataReason);
  const auto property = dl.ontology().entity_iri(asked->property);
  out += " (data property " + (property ? std::string(*property) : std::string("?")) + " asks a value in ";
  range_text(dl.ontology(), asked->range, 0, out);
  out += ", which the datatype library does not understand)";
  return out;
}

namespace {

std::optional<RangeAsked> find_range_asked(const DlOntology& dl) {
  const DataTables& tables = dl.data_tables();
  if (tables.concepts.empty()) return std::nullopt;
  absl::flat_hash_map<trelvanic_core::DeId, bool> understood;
  const auto fails = [&](trelvanic_core::DeId de) {
    auto [it, fresh] = understood.try_emplace(de, true);
    if (fresh) it->second = trelvanic_datatype::data_range_understood(dl.ontology(), de);
    return !it->second;
  };
  const auto asks_what_is_not_understood = [&](const DataConstraint& c) -> std::optional<RangeAsked> {
    if (!c.needs_value()) return std::nullopt;
    if (c.range && fails(*c.range)) return RangeAsked{*c.range, c.property};
    for (const trelvanic_core::EntityId& p : tables.supers_of(c.property)) {
      auto told = tables.ranges.find(p);
      if (told == tables.ranges.end()) continue;
      for (trelvanic_core::DeId r : told->second) {
        if (fails(r)) return RangeAsked{r, c.property};
      }
    }
    return std::nullopt;
  };
  // The concepts reached from the told knowledge, walked with a stack.
  std::vector<bool> seen(dl.concept_count(), false);
  std::vector<uint32_t> stack;
  const auto reach = [&](uint32_t c) {
    if (c < seen.size() && !seen[c]) {
      seen[c] = true;
      stack.push_back(c);
    }
  };
  for (uint32_t c : dl.thing_classes()) reach(c);
  for (uint32_t c = 0; c < dl.concept_count(); ++c) {
    if (dl.node(c).kind == NodeKind::NegAtom)
      for (uint32_t u : dl.unfolding(c)) reach(u);
    if (dl.node(c).kind != NodeKind::Atom) continue;
    for (uint32_t u : dl.unfolding(c)) reach(u);
    for (uint32_t r : dl.conjunction_rules_of(c)) reach(dl.conjunction_rule(r).consequent);
  }
  for (const auto& [individual, c] : dl.class_assertions()) reach(c);
  while (!stack.empty()) {
    const Node& n = dl.node(stack.back());
    stack.pop_back();
    switch (n.kind) {
      case NodeKind::Data:
        if (auto r = asks_what_is_not_understood(dl.data_constraint(n))) return r;
        break;
      case NodeKind::And:
      case NodeKind::Or:
        for (uint32_t o : dl.operands(n)) reach(o);
        break;
      case NodeKind::Some:
      case NodeKind::All:
      case NodeKind::AtLeast:
      case NodeKind::Somewhere:
      case NodeKind::Everywhere:
      case NodeKind::AllState:
        reach(n.filler);
        break;
      case NodeKind::AtMost:
        reach(n.filler);
        if (n.choose != kNoConcept) reach(n.choose);
        break;
      case NodeKind::Top:
      case NodeKind::Bottom:
      case NodeKind::Atom:
      case NodeKind::NegAtom:
      case NodeKind::Nominal:
      case NodeKind::NegNominal:
      case NodeKind::Self:
      case NodeKind::NegSelf:
        break;
    }
  }
  return std::nullopt;
}

}  // namespace

}  // namespace trelvanic_alc
