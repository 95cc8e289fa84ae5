/*
 * Reads a saturated completion graph as a CanonicalModel. It numbers the active, non-bottom
 * contexts as elements, then fills three flat offset/id tables per element: named labels, every
 * link, and the links no other link covers. Last come the super- and sub-property tables of the
 * named roles. Each offsets vector starts at 0 and gains one entry per element or property, so
 * entries x and x+1 bound row x. `exact` starts as a test of the input's features and is cleared
 * later when the graph needs more than a plain reading.
 */
#include "el/canonical_model.h"

#include <algorithm>

#include "el/graph.h"
#include "el/normal_form.h"
#include "el/ontology_input.h"

namespace trelvanic_el {

namespace {

// Contexts with more links than this keep every link as an edge: the
// pairwise comparison that finds the strongest ones would cost too much.
constexpr size_t kMaxLinksCompared = 512;

}  // namespace

bool CanonicalModel::is_sub_role(uint32_t p, uint32_t r) const {
  if (p == r) return true;
  // A p past the table has no row and, not being r, is not below it; the binary search relies on
  // each row being sorted when it is built.
  if (p + 1 >= super_offsets.size()) return false;
  const auto first = super_ids.begin() + super_offsets[p];
  const auto last = super_ids.begin() + super_offsets[p + 1];
  return std::binary_search(first, last, r);
}

// Labels are sorted and deduplicated per element when built, which the binary search needs.
bool CanonicalModel::has_label(uint32_t x, uint32_t entity) const {
  const auto l = labels(x);
  return std::binary_search(l.begin(), l.end(), entity);
}

CanonicalModel canonical_model_of(const OntologyInput& input, const NormalForm& nf, const CompletionGraph& graph) {
  CanonicalModel m;
  constexpr uint32_t kNone = CanonicalModel::kNone;
  m.exact = !nf.has_nominals() && nf.universal_left.empty() && nf.self_right.empty() && nf.self_left.empty() && nf.reflexive_roles.empty() &&
            nf.keys.empty() && nf.negative_links.empty() && input.entity_of_index.size() == input.class_count;
  // One past the largest entity id value seen, so every table indexed by id value covers all
  // classes, properties, Thing and Nothing; ids 3 and 7 give 8.
  uint32_t entity_count = 0;
  for (auto e : input.entity_of_index) entity_count = std::max(entity_count, e.value + 1);
  for (auto e : input.entity_of_role) entity_count = std::max(entity_count, e.value + 1);
  if (input.thing) entity_count = std::max(entity_count, input.thing->value + 1);
  if (input.nothing) entity_count = std::max(entity_count, input.nothing->value + 1);

  // Elements: the active, satisfiable contexts.
  const uint32_t concepts = graph.concept_count();
  std::vector<uint32_t> element(concepts, kNone);
  std::vector<uint32_t> concept_of;
  // Element numbers follow context order; element[c] stays kNone for an inactive or bottom
  // context, so m.top is kNone when the top context is one.
  for (uint32_t c = 0; c < concepts; ++c) {
    const Context& x = graph.context(c);
    if (!x.active || x.bottom) continue;
    element[c] = static_cast<uint32_t>(concept_of.size());
    concept_of.push_back(c);
  }
  m.element_count = static_cast<uint32_t>(concept_of.size());
  m.top = element[kTop];
  m.element_of_entity.assign(entity_count, kNone);
  // A class whose context is bottom or inactive gets kNone here through element.
  for (uint32_t i = 0; i < input.class_count; ++i)
    m.element_of_entity[input.entity_of_index[i].value] = element[NormalForm::class_concept(i)];
  if (input.thing) m.element_of_entity[input.thing->value] = m.top;

  auto entity_of_concept = [&](uint32_t a) -> uint32_t {
    if (a == kTop) return input.thing ? input.thing->value : kNone;
    // Named classes only: the input's classes go on with its individuals
    // and the classes it makes for data ranges and values.
    if (nf.is_class(a) && a - kFirstClass < input.class_count) return input.entity_of_index[a - kFirstClass].value;
    return kNone;
  };
  // Roles at or past input_role_count are internal to the normal forms and map to kNone.
  auto role_entity = [&](uint32_t r) -> uint32_t {
    return r < nf.input_role_count && r < input.entity_of_role.size() ? input.entity_of_role[r].value : kNone;
  };

  struct Link {
    uint32_t role;     // role index of the normal forms
    uint32_t filler;
  };
  std::vector<Link> links;
  std::vector<uint8_t> keep;
  for (uint32_t c : concept_of) {
    const Context& x = graph.context(c);
    // The start of this element's slice: sorting and deduplication touch only the labels pushed
    // for this context.
    const size_t label_start = m.label_ids.size();
    x.subsumers.for_each([&](uint32_t a) {
      if (const uint32_t e = entity_of_concept(a); e != kNone) m.label_ids.push_back(e);
    });
    std::sort(m.label_ids.begin() + static_cast<ptrdiff_t>(label_start), m.label_ids.end());
    m.label_ids.erase(std::unique(m.label_ids.begin() + static_cast<ptrdiff_t>(label_start), m.label_ids.end()),
                      m.label_ids.end());
    m.label_offsets.push_back(static_cast<uint32_t>(m.label_ids.size()));

    links.clear();
    graph.for_each_link(c, [&](uint32_t r, uint32_t f) { links.push_back({r, f}); });
    // Sorting by role, then filler, fixes the edge order and with it which of two mutually
    // covering links survives.
    std::sort(links.begin(), links.end(),
              [](const Link& a, const Link& b) { return a.role != b.role ? a.role < b.role : a.filler < b.filler; });
    for (const Link& l : links) {
      // A link whose filler has no element cannot be an edge to a real element, so the model is no
      // longer exact.
      if (element[l.filler] == kNone) m.exact = false;  // a link into ⊥ or an inactive context
      m.link_edges.push_back({role_entity(l.role), element[l.filler]});
    }
    m.link_offsets.push_back(static_cast<uint32_t>(m.link_edges.size()));

    // b covers a: b's role is below a's and b's filler below a's; of two
    // that cover each other the first stays.
    keep.assign(links.size(), 1);
    if (links.size() <= kMaxLinksCompared) {
      for (size_t i = 0; i < links.size(); ++i) {
        const Link a = links[i];
        // Links on internal roles are never dropped, and the same test at j keeps them from
        // dropping others.
        if (a.role >= nf.input_role_count) continue;
        for (size_t j = 0; j < links.size() && keep[i] != 0; ++j) {
          const Link b = links[j];
          if (j == i || keep[j] == 0 || b.role >= nf.input_role_count) continue;
          if (!nf.roles.is_sub(b.role, a.role) || !graph.subsumes(b.filler, a.filler)) continue;
          const bool mutual = nf.roles.is_sub(a.role, b.role) && graph.subsumes(a.filler, b.filler);
          // For links 0 and 1 covering each other: at i = 1, j = 0 < i drops link 1; at i = 0, j =
          // 1 is mutual and later, so link 0 stays. A dropped link is skipped as j, and the loop
          // ends once keep[i] is 0.
          if (!mutual || j < i) keep[i] = 0;
        }
      }
    }
    for (size_t i = 0; i < links.size(); ++i)
      if (keep[i] != 0) m.minimal_edges.push_back({role_entity(links[i].role), element[links[i].filler]});
    m.minimal_offsets.push_back(static_cast<uint32_t>(m.minimal_edges.size()));
  }

  // Super-properties and simplicity of every named property.
  std::vector<uint8_t> composite(nf.role_count, 0), in_chain(nf.role_count, 0);
  // Every super of a chain's super becomes non-simple; the chain's two links are marked as read by
  // a chain.
  for (const RoleChain& ch : nf.chains) {
    if (ch.super >= nf.role_count) continue;
    for (uint32_t s : nf.roles.supers(ch.super)) composite[s] = 1;
    if (ch.first < nf.role_count) in_chain[ch.first] = 1;
    if (ch.second < nf.role_count) in_chain[ch.second] = 1;
    const CanonicalModel::Chain named{role_entity(ch.first), role_entity(ch.second), role_entity(ch.super)};
    // A chain through an internal role cannot be written in entity ids, so it is left out and
    // chains_named records that.
    if (named.first == kNone || named.second == kNone || named.super == kNone) {
      m.chains_named = false;
      continue;
    }
    m.chains.push_back(named);
  }
  // An internal role with a named super adds pairs to that named role's extension that its edges
  // do not show.
  for (uint32_t r = nf.input_role_count; r < nf.role_count; ++r)
    for (uint32_t s : nf.roles.supers(r))
      if (s < nf.input_role_count) m.exact = false;
  std::vector<std::vector<uint32_t>> supers(entity_count);
  m.simple.assign(entity_count, 1);
  m.chained.assign(entity_count, 0);
  for (uint32_t r = 0; r < nf.input_role_count && r < input.entity_of_role.size(); ++r) {
    const uint32_t e = input.entity_of_role[r].value;
    for (uint32_t s : nf.roles.supers(r))
      if (const uint32_t se = role_entity(s); se != kNone) supers[e].push_back(se);
    std::sort(supers[e].begin(), supers[e].end());
    if (composite[r] != 0) m.simple[e] = 0;
    if (in_chain[r] != 0) m.chained[e] = 1;
  }
  std::vector<std::vector<uint32_t>> subs(entity_count);
  for (uint32_t p = 0; p < entity_count; ++p) {
    m.super_ids.insert(m.super_ids.end(), supers[p].begin(), supers[p].end());
    m.super_offsets.push_back(static_cast<uint32_t>(m.super_ids.size()));
    // p ascends, so each subs row fills in ascending order, and the back() check drops repeats.
    for (uint32_t s : supers[p])
      if (subs[s].empty() || subs[s].back() != p) subs[s].push_back(p);
  }
  for (const auto& s : subs) {
    m.sub_ids.insert(m.sub_ids.end(), s.begin(), s.end());
    m.sub_offsets.push_back(static_cast<uint32_t>(m.sub_ids.size()));
  }
  return m;
}

}  // namespace trelvanic_el
