/*
 * Runs read-only checks over a finished ontology. Integer-typed literals reached through DL class
 * and data expressions are checked for lexical form and range. Expression references must exist in
 * the DL store. Individual equality and inequality axioms must not mix blank and named
 * individuals. Object property assertions between blank individuals must be acyclic, with bounded
 * chain length. `ExpressionWalker` keeps one visited bit per class and data expression, so one
 * walker shared across all DL axioms visits each expression at most once. The blank-individual
 * graph is gathered from both the DL store and the told axioms, packed into offset and target
 * arrays, and walked depth first with memoized chain lengths.
 */
#include "parser/validate.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <fmt/format.h>

#include "core/dl.h"
#include "core/dl_expr.h"
#include "core/vocabulary.h"
#include "datatype/vocabulary.h"

namespace trelvanic_parser {

namespace {

using trelvanic_core::CeId;
using trelvanic_core::CeKind;
using trelvanic_core::DeId;
using trelvanic_core::DeKind;
using trelvanic_core::DlAxiomKind;
using trelvanic_core::EntityId;
using trelvanic_core::Ontology;

using trelvanic_core::kXsdNamespaceIri;

// The range of an XML Schema integer type named by its exact IRI (no "%23"
// reading here); none for every other datatype.
const trelvanic_datatype::IntegerRange* integer_type_range(std::string_view datatype) {
  // Only IRIs in the XML Schema namespace reach the datatype lookup.
  if (!datatype.starts_with(kXsdNamespaceIri)) return nullptr;
  return trelvanic_datatype::integer_range(trelvanic_datatype::datatype_of_iri(datatype));
}

// The order of two integers, each a sign and ASCII digits without leading
// zeros (zero is never negative).
int compare_integers(bool negative_a, std::string_view a, bool negative_b, std::string_view b) {
  // Different signs decide the order at once. For equal signs, digits without leading zeros mean a
  // longer string has the larger magnitude, and equal lengths compare character by character,
  // which for ASCII digits is numeric order. Negatives flip the magnitude order: for -12 against
  // -9, 12 > 9 gives 1, flipped to -1.
  if (negative_a != negative_b) return negative_a ? -1 : 1;
  int c = a.size() != b.size() ? (a.size() < b.size() ? -1 : 1) : a.compare(b);
  // The result is narrowed to -1, 0 or 1 so that the negation below flips it exactly.
  c = c < 0 ? -1 : (c > 0 ? 1 : 0);
  return negative_a ? -c : c;
}

// Whether `lexical` is an integer literal within `range`: an optional sign
// and at least one ASCII digit, nothing else, and its value within the
// range's bounds (decimal texts, empty for none).
bool integer_literal_valid(const trelvanic_datatype::IntegerRange& range, std::string_view lexical) {
  bool negative = false;
  if (!lexical.empty() && (lexical[0] == '+' || lexical[0] == '-')) {
    negative = lexical[0] == '-';
    lexical.remove_prefix(1);
  }
  // A bare sign has no digits left, so it fails here.
  if (lexical.empty()) return false;
  if (!std::all_of(lexical.begin(), lexical.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  while (lexical.size() > 1 && lexical[0] == '0') lexical.remove_prefix(1);
  // After the leading zeros are stripped, "-000" is "0" and counts as non-negative, so it compares
  // equal to a bound of 0 rather than below it.
  negative = negative && lexical != "0";
  // A bound is split into sign and digits the same way; `compare_integers` needs its digits
  // without leading zeros.
  auto compare_to = [&](std::string_view bound) {
    const bool bound_negative = bound.starts_with('-');
    if (bound_negative) bound.remove_prefix(1);
    return compare_integers(negative, lexical, bound_negative, bound);
  };
  // Example with a minimum of "-128": "-129" has the same sign and length but larger digits, so
  // `compare_to` returns -1 and the literal fails.
  if (!range.min.empty() && compare_to(range.min) < 0) return false;
  if (!range.max.empty() && compare_to(range.max) > 0) return false;
  return true;
}

Error dangling_ce(CeId c) {
  return Error::parse(fmt::format("dangling DL class expression reference: {}", debug_text(c)));
}
Error dangling_de(DeId d) {
  return Error::parse(fmt::format("dangling DL data expression reference: {}", debug_text(d)));
}

// Walks class and data expressions with explicit stacks, visiting each
// expression once per walker, so shared subexpressions cost nothing more and
// deep nesting cannot overflow the C stack.
class ExpressionWalker {
 public:
  // The visited bits are sized to the store's expression counts at construction, and the walk
  // methods check every id against the store before indexing these bits.
  explicit ExpressionWalker(const Ontology& ontology)
      : ontology_(ontology),
        dl_(ontology.dl()),
        ce_done_(dl_.ce_count(), false),
        de_done_(dl_.de_count(), false) {}

  Result<void> class_expression(CeId root) {
    std::vector<CeId> stack{root};
    while (!stack.empty()) {
      const CeId c = stack.back();
      stack.pop_back();
      // The existence check comes before the visited test, so an id the store does not hold never
      // indexes `ce_done_`.
      if (!dl_.has_ce(c)) return std::unexpected(dangling_ce(c));
      // A repeated expression is skipped, including one already checked by an earlier call on the
      // same walker.
      if (ce_done_[c.value]) continue;
      ce_done_[c.value] = true;
      const auto view = dl_.ce(c);
      switch (view.kind) {
        case CeKind::Not:
          stack.push_back(view.operand());
          break;
        case CeKind::And:
        case CeKind::Or: {
          const auto ops = view.operands();
          // Operands are pushed in reverse so they are popped, and checked, in their stored order.
          for (size_t i = ops.size(); i-- > 0;) stack.push_back(ops[i]);
          break;
        }
        case CeKind::DataAll:
        case CeKind::DataSome:
          // A data range is checked by a nested data walk that uses the same `de_done_` bits, and
          // its error ends the class walk.
          if (auto r = data_expression(*view.range()); !r) return r;
          break;
        case CeKind::DataHasValue:
          if (auto r = data_expression(view.value()); !r) return r;
          break;
        // These kinds add nothing to the stack, so the walk stops at them.
        case CeKind::Top:
        case CeKind::Bottom:
        case CeKind::Atomic:
        case CeKind::Some:
        case CeKind::All:
        case CeKind::OneOf:
        case CeKind::HasValue:
        case CeKind::HasSelf:
        case CeKind::MinCardinality:
        case CeKind::MaxCardinality:
        case CeKind::ExactCardinality:
        case CeKind::DataMinCardinality:
        case CeKind::DataMaxCardinality:
        case CeKind::DataExactCardinality:
          break;
      }
    }
    return {};
  }

  Result<void> data_expression(DeId root) {
    std::vector<DeId> stack{root};
    while (!stack.empty()) {
      const DeId d = stack.back();
      stack.pop_back();
      if (!dl_.has_de(d)) return std::unexpected(dangling_de(d));
      if (de_done_[d.value]) continue;
      de_done_[d.value] = true;
      const auto view = dl_.de(d);
      switch (view.kind) {
        case DeKind::Top:
        case DeKind::Datatype:
          break;
        case DeKind::Facet:
          stack.push_back(view.base());
          break;
        case DeKind::Not:
          stack.push_back(view.operand());
          break;
        case DeKind::And:
        case DeKind::Or: {
          const auto ops = view.operands();
          for (size_t i = ops.size(); i-- > 0;) stack.push_back(ops[i]);
          break;
        }
        case DeKind::Literal:
          // An unresolvable datatype gives an empty IRI, which is outside the XML Schema namespace
          // and therefore passes any lexical form.
          if (auto r = validate_literal_lexical(datatype_iri(ontology_, view.datatype()), view.lexical()); !r) {
            return r;
          }
          break;
      }
    }
    return {};
  }

 private:
  const Ontology& ontology_;
  const trelvanic_core::DlStore& dl_;
  std::vector<bool> ce_done_;
  std::vector<bool> de_done_;
};

// Sets one of two flags for each individual. The check fails only when both flags are set, so an
// all-blank, all-named or empty list passes.
template <class Ids>
Result<void> check_individual_mix(const Ontology& ontology, const Ids& individuals) {
  bool blank = false;
  bool named = false;
  for (EntityId id : individuals) {
    (ontology.is_anonymous_individual(id) ? blank : named) = true;
  }
  if (blank && named) return std::unexpected(Error::parse("same/different individuals cannot mix named and blank nodes"));
  return {};
}

}  // namespace

std::string quote_lexical(std::string_view lexical) {
  std::string out = "\"";
  for (char ch : lexical) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += fmt::format("\\u{{{:x}}}", c);
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

Result<void> validate_literal_lexical(std::string_view datatype, std::string_view lexical) {
  const trelvanic_datatype::IntegerRange* range = integer_type_range(datatype);
  // A null range means the datatype is not an XML Schema integer type, so any text passes.
  if (range == nullptr || integer_literal_valid(*range, lexical)) return {};
  const bool is_short = trelvanic_datatype::datatype_of_iri(datatype) == trelvanic_datatype::Dt::Short;
  const char* what = is_short ? "short" : "integer";
  return std::unexpected(Error::parse(fmt::format("invalid xsd:{} literal {}", what, quote_lexical(lexical))));
}

std::string datatype_iri(const Ontology& ontology, EntityId id) {
  auto iri = ontology.entity_iri(id);
  return iri ? std::string(*iri) : std::string();
}

// Builds a fresh walker for each call, so no visited bits carry over from other checks.
Result<void> validate_ce_data(const Ontology& ontology, CeId c) {
  return ExpressionWalker(ontology).class_expression(c);
}

Result<void> validate_ontology_datatypes(const Ontology& ontology) {
  const auto& dl = ontology.dl();
  // One walker serves every DL axiom, so an expression shared between axioms is checked only once.
  ExpressionWalker walker(ontology);
  for (size_t i = 0; i < dl.axiom_count(); ++i) {
    const auto axiom = dl.axiom(i);
    // What is checked here: the expressions of subclass axioms, datatype
    // definitions and the individuals of (in)equality axioms.
    if (axiom.kind == DlAxiomKind::SubClassOf) {
      if (auto r = walker.class_expression(axiom.sub()); !r) return r;
      if (auto r = walker.class_expression(axiom.sup()); !r) return r;
    } else if (axiom.kind == DlAxiomKind::DatatypeDefinition) {
      if (auto r = walker.data_expression(axiom.data_range()); !r) return r;
    } else if (axiom.kind == DlAxiomKind::SameIndividual || axiom.kind == DlAxiomKind::DifferentIndividuals) {
      if (auto r = check_individual_mix(ontology, axiom.entities()); !r) return r;
    }
  }
  std::optional<Error> failure;
  // Told axioms are scanned as well, because individual equality and inequality may be held there
  // rather than in the DL store. The first failure is kept, since `for_each_live` cannot be
  // stopped early.
  ontology.axioms().for_each_live([&](trelvanic_core::AxiomId, const trelvanic_core::AxiomView& a) {
    if (failure) return;
    if (a.kind() != trelvanic_core::AxiomKind::SameIndividual &&
        a.kind() != trelvanic_core::AxiomKind::DifferentIndividuals) {
      return;
    }
    if (auto r = check_individual_mix(ontology, a.operands()); !r) failure = std::move(r).error();
  });
  if (failure) return std::unexpected(std::move(*failure));
  return {};
}

Result<void> validate_blank_object_property_graph(const Ontology& ontology) {
  // Uses the default chain limit `kMaxBlankChain`.
  return validate_blank_object_property_graph(ontology, kMaxBlankChain);
}

Result<void> validate_blank_object_property_graph(const Ontology& ontology, uint64_t max_chain) {
  // Dense node numbers for the blank individuals met, edges in CSR form.
  absl::flat_hash_map<EntityId, uint32_t> node_of;
  std::vector<std::pair<uint32_t, uint32_t>> edges;
  auto node = [&](EntityId id) {
    // `try_emplace` with the current map size gives a newly seen blank individual the next dense
    // number and returns the stored number for one already seen.
    auto [it, inserted] = node_of.try_emplace(id, static_cast<uint32_t>(node_of.size()));
    return it->second;
  };
  auto add_edge = [&](EntityId s, EntityId o) {
    // Only edges whose subject and object are both blank enter the graph; a named individual ends
    // a chain.
    if (!ontology.is_anonymous_individual(s) || !ontology.is_anonymous_individual(o)) return;
    // The subject is numbered in its own statement before the object, because the order in which
    // function arguments are evaluated is not fixed.
    const uint32_t from = node(s);
    edges.emplace_back(from, node(o));
  };
  const auto& dl = ontology.dl();
  for (size_t i = 0; i < dl.axiom_count(); ++i) {
    const auto axiom = dl.axiom(i);
    if (axiom.kind == DlAxiomKind::ObjectPropertyAssertion) add_edge(axiom.subject(), axiom.object());
  }
  ontology.axioms().for_each_live([&](trelvanic_core::AxiomId, const trelvanic_core::AxiomView& a) {
    if (a.kind() == trelvanic_core::AxiomKind::ObjectPropertyAssertion) add_edge(a.subject(), a.object());
  });
  // Without blank-to-blank edges there is no chain or cycle to check.
  if (edges.empty()) return {};

  const size_t n = node_of.size();
  std::vector<uint32_t> first(n + 1, 0);
  // Out-degrees are counted into `first[from + 1]` and then summed in prefix order, so the edges
  // of node k sit at `targets[first[k]]` up to `targets[first[k + 1]]`. Example: edges 0→1, 0→2
  // and 1→2 give counts [0,2,1,0] and then offsets [0,2,3,3].
  for (auto [from, to] : edges) ++first[from + 1];
  for (size_t i = 0; i < n; ++i) first[i + 1] += first[i];
  std::vector<uint32_t> targets(edges.size());
  {
    // Each node gets its own write cursor, starting at its offset.
    std::vector<uint32_t> fill(first.begin(), first.end() - 1);
    for (auto [from, to] : edges) targets[fill[from]++] = to;
  }

  // Depth-first walks from every node. A node whose walk finished keeps the
  // number of nodes on the longest chain starting at it; meeting it again
  // reuses that number instead of walking again, so a ladder of diamonds
  // costs linear time. A finished node cannot reach a node on the current
  // path (that would have been a cycle when it was walked), so the verdicts
  // are those of walking every path.
  constexpr uint32_t kUnseen = 0;
  constexpr uint32_t kOnPath = 1;
  constexpr uint32_t kFinished = 2;
  std::vector<uint8_t> state(n, kUnseen);
  std::vector<uint32_t> longest(n, 0);
  struct Frame {
    uint32_t node;
    uint32_t next;  // next edge position to take
  };
  std::vector<Frame> path;
  const Error too_long =
      Error::parse(fmt::format("blank-node object property chain exceeds limit of {}", max_chain))
          .with_limit(trelvanic_core::Setting::MaxBlankChain, max_chain);
  for (uint32_t start = 0; start < n; ++start) {
    if (state[start] != kUnseen) continue;
    path.push_back({start, first[start]});
    state[start] = kOnPath;
    while (!path.empty()) {
      Frame& top = path.back();
      // All edges of the top node have been taken, and every successor is finished by now, so its
      // longest chain is one plus the best chain among its successors.
      if (top.next == first[top.node + 1]) {
        uint32_t best = 0;
        for (uint32_t e = first[top.node]; e < first[top.node + 1]; ++e) best = std::max(best, longest[targets[e]]);
        longest[top.node] = best + 1;
        state[top.node] = kFinished;
        path.pop_back();
        continue;
      }
      const uint32_t succ = targets[top.next++];
      // A successor still on the path closes a cycle.
      if (state[succ] == kOnPath) return std::unexpected(Error::parse("cyclic blank-node object property chain"));
      if (state[succ] == kFinished) {
        // `path.size()` counts the nodes from the start up to `top`, so adding the successor's
        // stored chain gives the chain through it: a path of 3 and a stored chain of 2 give 5
        // nodes.
        if (path.size() + longest[succ] > max_chain) return std::unexpected(too_long);
        continue;
      }
      // Pushing `succ` would make the path longer than `max_chain` nodes.
      if (path.size() >= max_chain) return std::unexpected(too_long);
      state[succ] = kOnPath;
      path.push_back({succ, first[succ]});
    }
  }
  return {};
}

}  // namespace trelvanic_parser
