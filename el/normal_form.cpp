/*
 * Turns an ElInput into the NormalForm lists that the completion engine reads. validate checks
 * indices and operand counts first. The Normalizer then walks each axiom and names complex
 * sub-expressions with fresh concepts through memo tables kept per polarity, so equal
 * sub-expressions share one name across axioms. After all axioms, finish_roles builds the role
 * hierarchy and the range set of each role, and finish_concepts applies reflexivity and narrows
 * existential fillers by ranges. NormalFormBuilder keeps the Normalizer alive, so later calls
 * process only appended concept-level axioms and re-run finish_concepts from a mark of the list
 * sizes taken before them.
 */
#include "el/normal_form.h"

#include <algorithm>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

namespace trelvanic_el {
namespace {

// Marks "not named yet" in the neg_/pos_ memos and "no ranges" in range_set_. atom also returns it
// for complex expressions.
constexpr uint32_t kUnset = UINT32_MAX;

// Packs two 32-bit ids into one hash key, with a in the high half. For example, pair_key(3, 5) is
// 3 << 32 | 5. Because the halves are ordered, (3, 5) and (5, 3) give different keys unless the
// caller sorts them.
uint64_t pair_key(uint32_t a, uint32_t b) { return (uint64_t{a} << 32) | b; }

// Every validation failure is reported as a Message error carrying this text.
Error malformed(std::string text) { return Error{ErrorKind::Message, std::move(text)}; }

}  // namespace

// Builds the normal forms axiom by axiom. Complex sub-expressions get fresh
// names, one per polarity: a name used on the left of ⊑ (negative) is
// defined by `expression ⊑ name`, one used on the right (positive) by
// `name ⊑ expression`. Names are shared structurally, so equal
// sub-expressions in different axioms reuse one name.
class Normalizer {
 public:
  // Takes the input's class and role numbering; they stay fixed.
  explicit Normalizer(const ElInput& in) {
    // Concept ids run ⊤, ⊥, the input classes, then the fresh names that fresh() hands out from
    // this count.
    nf_.class_count = in.class_count();
    nf_.concept_count = kFirstClass + in.class_count();
    nf_.input_role_count = in.role_count();
    nf_.role_count = in.role_count();
    // The flag vector stays empty without individuals, so is_nominal's bounds check answers false
    // for every concept.
    nf_.nominal_flags.assign(in.individuals().empty() ? 0 : nf_.concept_count, 0);
    for (uint32_t i : in.individuals()) nf_.nominal_flags[NormalForm::class_concept(i)] = 1;
    // Scanning the flags in id order leaves nominals ascending and free of duplicates, even if the
    // input lists an individual twice.
    for (uint32_t c = 0; c < nf_.nominal_flags.size(); ++c) {
      if (nf_.nominal_flags[c] != 0) nf_.nominals.push_back(c);
    }
    nf_.data_flags.assign(in.data_classes().empty() ? 0 : nf_.concept_count, 0);
    for (uint32_t i : in.data_classes()) nf_.data_flags[NormalForm::class_concept(i)] = 1;
  }

  // The input may have grown since the last call (it is only appended to).
  void attach(const ElInput& in) {
    // Only a pointer is kept, so the ElInput must outlive every axiom call that follows.
    in_ = &in;
    // resize keeps the names of expressions seen before and marks new expression ids kUnset. This
    // is what lets appended axioms reuse earlier names.
    neg_.resize(in.exprs().size(), kUnset);
    pos_.resize(in.exprs().size(), kUnset);
  }
  void axiom(uint32_t index);
  void finish_roles();
  void finish_concepts(const NormalFormMark& from);

  // Public so that NormalFormBuilder can read it, and so that normalize can move it out.
  NormalForm nf_;
  // Count of input axioms already normalised. The next add starts from here.
  uint32_t seen_axioms_ = 0;

 private:
  // Hands out the next concept id and grows concept_count.
  uint32_t fresh() { return nf_.concept_count++; }
  uint32_t atom(const Expr& e) const {
    switch (e.kind) {
      case ExprKind::Named: return NormalForm::class_concept(e.a);
      case ExprKind::Top: return kTop;
      case ExprKind::Bottom: return kBottom;
      case ExprKind::And:
      case ExprKind::Some:
      case ExprKind::Self: break;
    }
    // Reached for And, Some and Self, which need a name or a normal form of their own.
    return kUnset;
  }
  // Named, ⊤ or ⊥: a concept of its own.
  static bool is_atomic(ExprKind k) { return k == ExprKind::Named || k == ExprKind::Top || k == ExprKind::Bottom; }
  // ⊥ ⊑ ∃r.Self holds trivially, so nothing is recorded for it.
  void add_self_right(uint32_t a, uint32_t r) {
    if (a != kBottom) nf_.self_right.push_back({a, r, source_});
  }
  void add_self_left(uint32_t r, uint32_t b) {
    // Anything ⊑ ⊤ holds trivially.
    if (b != kTop) nf_.self_left.push_back({r, b, source_});
  }

  void add_sub(uint32_t a, uint32_t b, InclusionOrigin origin = InclusionOrigin::Told) {
    // Drops inclusions that hold trivially: A ⊑ A, A ⊑ ⊤ and ⊥ ⊑ B.
    if (a == b || b == kTop || a == kBottom) return;
    nf_.inclusions.push_back({a, b, source_, origin});
  }
  void add_conj(uint32_t a, uint32_t b, uint32_t c) {
    // Simplifies before recording: ⊤ ⊓ B ⊑ C becomes B ⊑ C, and A ⊓ A ⊑ C becomes A ⊑ C.
    if (a == kTop) return add_sub(b, c);
    if (b == kTop || a == b) return add_sub(a, c);
    // Skips the forms that hold trivially: a ⊤ or an operand as the super, or a ⊥ operand.
    if (c == kTop || a == kBottom || b == kBottom || c == a || c == b) return;
    nf_.conjunctions.push_back({a, b, c, source_});
  }
  void add_exists(uint32_t a, uint32_t r, uint32_t f) {
    if (a == kBottom) return;
    nf_.existentials.push_back({a, r, f, source_});
  }
  void add_exists_left(uint32_t r, uint32_t f, uint32_t b, bool from_domain = false) {
    // ∃r.⊥ is empty, and B ⊑ ⊤ always holds, so both are trivial.
    if (f == kBottom || b == kTop) return;
    // Over the universal role, a left existential becomes the UniversalLeft form instead.
    if (in_->is_universal_role(r)) {
      nf_.universal_left.push_back({f, b, source_});
      return;
    }
    nf_.left_existentials.push_back({r, f, b, source_, from_domain});
  }

  uint32_t conj_pair(uint32_t a, uint32_t b);
  uint32_t fold_conj(const std::vector<uint32_t>& names, size_t n);
  std::vector<uint32_t> operand_names(const Expr& e, std::vector<uint32_t>& memo, bool negative);
  uint32_t neg_name(ExprId e) { return name(e, neg_, true); }
  uint32_t pos_name(ExprId e) { return name(e, pos_, false); }
  uint32_t name(ExprId e, std::vector<uint32_t>& memo, bool negative);
  uint32_t define(ExprId e, std::vector<uint32_t>& memo, bool negative);

  void sub_class_of(ExprId sub, ExprId super);
  void lhs_to(ExprId sub, uint32_t target);
  void rhs_from(uint32_t source, const std::vector<ExprId>& atoms);
  std::vector<ExprId> positive_atoms(ExprId e) const;
  void domain(uint32_t role, ExprId cls);
  void chain(std::span<const uint32_t> roles, uint32_t super);

  const ElInput* in_ = nullptr;
  // Index of the axiom being processed. Every add_* helper stamps it as the source of what it
  // records.
  uint32_t source_ = 0;
  // ranges*(r) per role, the source of a range of r, and each distinct
  // ranges* set's number; fixed by finish_roles.
  std::vector<std::vector<uint32_t>> all_ranges_;
  // Holds the source of the last range axiom seen for each role. It is used as the source of the
  // inclusions made from that role's ranges.
  std::vector<uint32_t> range_source_;
  // Roles with equal ranges* sets get the same number, so they share narrowed fillers. For
  // example, r and s both with {7, 9} both get set 0.
  std::vector<uint32_t> range_set_;
  // Maps the pair (filler, range set number) to the fresh narrowed filler B'.
  absl::flat_hash_map<uint64_t, uint32_t> narrowed_;
  // Names indexed by ExprId: neg_ for uses on the left of ⊑, pos_ for uses on the right.
  std::vector<uint32_t> neg_;
  std::vector<uint32_t> pos_;
  // Maps (role, filler name) to the name of ∃r.F, with one table per polarity.
  absl::flat_hash_map<uint64_t, uint32_t> neg_some_;
  absl::flat_hash_map<uint64_t, uint32_t> pos_some_;
  // Maps a role to the name of ∃r.Self, with one table per polarity.
  absl::flat_hash_map<uint32_t, uint32_t> neg_self_;
  absl::flat_hash_map<uint32_t, uint32_t> pos_self_;
  // Is shared by both polarities, since only negative names use conjunction pairs. The key is the
  // sorted operand pair.
  absl::flat_hash_map<uint64_t, uint32_t> conj_pairs_;
  // Maps the sorted distinct operand names of a positive intersection to its fresh name.
  absl::flat_hash_map<std::vector<uint32_t>, uint32_t> pos_and_;
  // Maps (prefix role, next role) to the fresh role for their composition.
  absl::flat_hash_map<uint64_t, uint32_t> chain_roles_;
  // Collected while axioms are processed, then moved into the RoleHierarchy by finish_roles.
  std::vector<RoleInclusion> role_inclusions_;
};

uint32_t Normalizer::conj_pair(uint32_t a, uint32_t b) {
  // Sorting makes A ⊓ B and B ⊓ A share one key and therefore one fresh name.
  if (a > b) std::swap(a, b);
  auto [it, fresh_pair] = conj_pairs_.try_emplace(pair_key(a, b), 0);
  if (fresh_pair) {
    it->second = fresh();
    // Defines the pair negatively, as a ⊓ b ⊑ name.
    add_conj(a, b, it->second);
  }
  return it->second;
}

// The name of names[0] ⊓ ... ⊓ names[n-1] (n ≥ 1), as a left fold of shared pairs.
uint32_t Normalizer::fold_conj(const std::vector<uint32_t>& names, size_t n) {
  uint32_t acc = names[0];
  // For names {5, 7, 9}: acc = pair(5, 7) = f1, then pair(f1, 9) = f2. Each step records one
  // conjunction inclusion.
  for (size_t i = 1; i < n; ++i) acc = conj_pair(acc, names[i]);
  return acc;
}

// Sorted distinct names of an intersection's operands with ⊤ left out;
// {kBottom} when an operand is ⊥. Operands must be named already.
std::vector<uint32_t> Normalizer::operand_names(const Expr& e, std::vector<uint32_t>& memo,
                                                bool negative) {
  std::vector<uint32_t> names;
  for (ExprId op : in_->operands(e)) {
    uint32_t n = memo[op];
    // A ⊥ operand makes the whole intersection ⊥.
    if (n == kBottom) return {kBottom};
    if (n != kTop) names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  // Dropping duplicates makes A ⊓ A name the same as A.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// Names e and, first, every sub-expression it needs, children before parents,
// with an explicit stack so deep nesting cannot exhaust the C stack.
uint32_t Normalizer::name(ExprId root, std::vector<uint32_t>& memo, bool negative) {
  // Already named: no stack is needed.
  if (memo[root] != kUnset) return memo[root];
  std::vector<ExprId> stack{root};
  // validate ensures every expression refers only to smaller ids, so this walk cannot cycle.
  while (!stack.empty()) {
    ExprId e = stack.back();
    if (memo[e] != kUnset) {
      stack.pop_back();
      continue;
    }
    const Expr& x = in_->expr(e);
    bool ready = true;
    if (x.kind == ExprKind::Some) {
      // A child whose name is missing is pushed, and e waits. The parent is revisited after its
      // children are popped.
      if (memo[x.b] == kUnset) stack.push_back(x.b), ready = false;
    } else if (x.kind == ExprKind::And) {
      for (ExprId op : in_->operands(x)) {
        if (memo[op] == kUnset) stack.push_back(op), ready = false;
      }
    }
    // The parent stays on the stack until its children are named.
    if (!ready) continue;
    stack.pop_back();
    // define reads the children's names from memo, so it must run only once all of them are set.
    memo[e] = define(e, memo, negative);
  }
  return memo[root];
}

uint32_t Normalizer::define(ExprId e, std::vector<uint32_t>& memo, bool negative) {
  const Expr& x = in_->expr(e);
  uint32_t a = atom(x);
  if (a != kUnset) return a;
  if (x.kind == ExprKind::Self) {
    // The negative form is ∃r.Self ⊑ name, and the positive form is name ⊑ ∃r.Self.
    auto& table = negative ? neg_self_ : pos_self_;
    auto [it, added] = table.try_emplace(x.a, 0);
    if (added) {
      it->second = fresh();
      if (negative) {
        add_self_left(x.a, it->second);
      } else {
        add_self_right(it->second, x.a);
      }
    }
    return it->second;
  }
  if (x.kind == ExprKind::Some) {
    uint32_t f = memo[x.b];
    // The name of a ⊥ filler is ⊥ itself, so no fresh name is made.
    if (f == kBottom) return kBottom;  // ∃r.⊥ ≡ ⊥
    auto& table = negative ? neg_some_ : pos_some_;
    // The key uses the filler's name rather than its ExprId, so structurally equal existentials
    // share one name.
    auto [it, added] = table.try_emplace(pair_key(x.a, f), 0);
    if (added) {
      it->second = fresh();
      if (negative) {
        add_exists_left(x.a, f, it->second);
      } else {
        add_exists(it->second, x.a, f);
      }
    }
    return it->second;
  }
  std::vector<uint32_t> names = operand_names(x, memo, negative);
  // An intersection of ⊤ operands alone is ⊤.
  if (names.empty()) return kTop;
  // A single distinct operand needs no fresh name.
  if (names.size() == 1) return names[0];
  // On the left, the folded conjunction name satisfies expression ⊑ name.
  if (negative) return fold_conj(names, names.size());
  auto [it, added] = pos_and_.try_emplace(names, 0);
  if (added) {
    it->second = fresh();
    // The positive definition is name ⊑ each operand.
    for (uint32_t n : names) add_sub(it->second, n);
  }
  return it->second;
}

// The atoms (named, ⊥, existential) of e read as a conjunction; ⊤ drops out.
std::vector<ExprId> Normalizer::positive_atoms(ExprId root) const {
  std::vector<ExprId> atoms, stack{root};
  while (!stack.empty()) {
    ExprId e = stack.back();
    stack.pop_back();
    const Expr& x = in_->expr(e);
    if (x.kind == ExprKind::And) {
      // Nested intersections are flattened. Atoms can come out in any order and may repeat, which
      // is harmless because every atom only adds one inclusion.
      for (ExprId op : in_->operands(x)) stack.push_back(op);
    } else if (x.kind != ExprKind::Top) {
      atoms.push_back(e);
    }
  }
  return atoms;
}

void Normalizer::rhs_from(uint32_t src, const std::vector<ExprId>& atoms) {
  for (ExprId e : atoms) {
    const Expr& x = in_->expr(e);
    if (x.kind == ExprKind::Some) {
      // The filler stands on the right of ⊑, so it is named positively.
      uint32_t f = pos_name(x.b);
      if (f == kBottom) {
        // src ⊑ ∃r.⊥ means src is empty.
        add_sub(src, kBottom);
      } else {
        add_exists(src, x.a, f);
      }
    } else if (x.kind == ExprKind::Self) {
      add_self_right(src, x.a);
    } else {
      // Named, ⊤ and ⊥ atoms map straight to their concepts.
      add_sub(src, atom(x));
    }
  }
}

// Emits sub ⊑ target for a concept target, without naming sub itself when
// the normal forms can take it directly.
void Normalizer::lhs_to(ExprId sub, uint32_t target) {
  const Expr& x = in_->expr(sub);
  switch (x.kind) {
    case ExprKind::Named:
    case ExprKind::Top:
    case ExprKind::Bottom:
      add_sub(atom(x), target);
      return;
    case ExprKind::Some: {
      // The filler of a left existential is named negatively, because it sits under ∃ on the left
      // of ⊑.
      uint32_t f = neg_name(x.b);
      add_exists_left(x.a, f, target);
      return;
    }
    case ExprKind::Self:
      add_self_left(x.a, target);
      return;
    case ExprKind::And: {
      // Every operand must be in neg_ before operand_names reads it.
      for (ExprId op : in_->operands(x)) neg_name(op);
      std::vector<uint32_t> names = operand_names(x, neg_, true);
      if (names.empty()) return add_sub(kTop, target);
      if (names.size() == 1) return add_sub(names[0], target);
      // Folds all operands but the last, then emits the last conjunction straight into target. For
      // {5, 7, 9}: pair(5, 7) = f1, then f1 ⊓ 9 ⊑ target, with no name for the whole expression.
      add_conj(fold_conj(names, names.size() - 1), names.back(), target);
      return;
    }
  }
}

void Normalizer::sub_class_of(ExprId sub, ExprId super) {
  std::vector<ExprId> atoms = positive_atoms(super);
  // A superclass with no atoms is ⊤, so the axiom adds nothing.
  if (atoms.empty()) return;
  uint32_t a = atom(in_->expr(sub));
  // An atomic subclass feeds each atom of the super directly.
  if (a != kUnset) return rhs_from(a, atoms);
  const Expr& only = in_->expr(atoms[0]);
  // A single atomic super lets lhs_to avoid naming the subclass.
  if (atoms.size() == 1 && is_atomic(only.kind)) return lhs_to(sub, atom(only));
  // Otherwise the subclass gets a negative name N, and N ⊑ each atom.
  rhs_from(neg_name(sub), atoms);
}

void Normalizer::domain(uint32_t role, ExprId cls) {
  std::vector<ExprId> atoms = positive_atoms(cls);
  if (atoms.empty()) return;
  const Expr& only = in_->expr(atoms[0]);
  if (atoms.size() == 1 && is_atomic(only.kind)) {
    // A domain D of r is ∃r.⊤ ⊑ D, flagged as coming from a domain.
    add_exists_left(role, kTop, atom(only), true);
    return;
  }
  // Uses the same key as a negative ∃r.⊤ from define, so both share one name.
  auto [it, added] = neg_some_.try_emplace(pair_key(role, kTop), 0);
  if (added) {
    it->second = fresh();
    add_exists_left(role, kTop, it->second, true);
  }
  rhs_from(it->second, atoms);
}

// r1 ∘ ... ∘ rn ⊑ s as binary chains over fresh roles for the prefixes.
void Normalizer::chain(std::span<const uint32_t> roles, uint32_t super) {
  // A chain of one role is a plain role inclusion.
  if (roles.size() == 1) {
    role_inclusions_.push_back({roles[0], super, source_});
    return;
  }
  uint32_t acc = roles[0];
  // For r1 ∘ r2 ∘ r3 ⊑ s: the fresh role u gets r1 ∘ r2 ⊑ u, and the final step is u ∘ r3 ⊑ s.
  // With two roles the loop does not run, giving r1 ∘ r2 ⊑ s.
  for (size_t i = 1; i + 1 < roles.size(); ++i) {
    auto [it, added] = chain_roles_.try_emplace(pair_key(acc, roles[i]), 0);
    if (added) {
      it->second = nf_.role_count++;
      nf_.chains.push_back({acc, roles[i], it->second, source_});
    }
    acc = it->second;
  }
  nf_.chains.push_back({acc, roles.back(), super, source_});
}

void Normalizer::axiom(uint32_t index) {
  source_ = index;
  const InputAxiom& ax = in_->axioms()[index];
  auto exprs = in_->axiom_exprs(ax);
  auto roles = in_->axiom_roles(ax);
  switch (ax.kind) {
    case InputAxiomKind::SubClassOf:
      sub_class_of(exprs[0], exprs[1]);
      return;
    case InputAxiomKind::EquivalentClasses: {
      // A star around a named operand (the usual definition A ≡ C), else a cycle.
      size_t hub = exprs.size();
      // Takes the first named operand as the hub.
      for (size_t i = 0; i < exprs.size() && hub == exprs.size(); ++i) {
        if (in_->expr(exprs[i]).kind == ExprKind::Named) hub = i;
      }
      if (hub < exprs.size()) {
        for (size_t i = 0; i < exprs.size(); ++i) {
          if (i == hub) continue;
          // Both directions make the hub equivalent to each other operand.
          sub_class_of(exprs[hub], exprs[i]);
          sub_class_of(exprs[i], exprs[hub]);
        }
      } else {
        for (size_t i = 0; i < exprs.size(); ++i) {
          // e0 ⊑ e1 ⊑ … ⊑ e0 gives equivalence of all n operands with n inclusions.
          sub_class_of(exprs[i], exprs[(i + 1) % exprs.size()]);
        }
      }
      return;
    }
    case InputAxiomKind::DisjointClasses: {
      std::vector<uint32_t> names;
      // Disjointness is the inclusion ⊓ ⊑ ⊥, so each class stands on the left and is named
      // negatively.
      for (ExprId e : exprs) names.push_back(neg_name(e));
      std::sort(names.begin(), names.end());
      for (size_t i = 1; i < names.size(); ++i) {
        if (names[i] == names[i - 1]) add_sub(names[i], kBottom);  // disjoint with itself
      }
      names.erase(std::unique(names.begin(), names.end()), names.end());
      // Being disjoint from ⊥ says nothing, so ⊥ is dropped. With fewer than two names left,
      // nothing is recorded.
      std::erase(names, kBottom);
      if (names.size() == 2) {
        add_conj(names[0], names[1], kBottom);
      } else if (names.size() > 2) {
        nf_.disjoint_groups.push_back({static_cast<uint32_t>(nf_.disjoint_members.size()),
                                       static_cast<uint32_t>(names.size()), index});
        nf_.disjoint_members.insert(nf_.disjoint_members.end(), names.begin(), names.end());
      }
      return;
    }
    case InputAxiomKind::SubObjectPropertyOf:
      role_inclusions_.push_back({roles[0], roles[1], index});
      return;
    case InputAxiomKind::SubPropertyChain:
      // validate requires at least two roles here, so at least one role is passed as the chain.
      chain(roles.first(roles.size() - 1), roles.back());
      return;
    case InputAxiomKind::TransitiveProperty:
      // Transitivity is the chain r ∘ r ⊑ r.
      nf_.chains.push_back({roles[0], roles[0], roles[0], index});
      return;
    case InputAxiomKind::ReflexiveProperty:
      nf_.reflexive_roles.push_back(roles[0]);
      return;
    case InputAxiomKind::PropertyDomain:
      domain(roles[0], exprs[0]);
      return;
    case InputAxiomKind::PropertyRange: {
      // A range is named positively, because fillers are later made subclasses of it. A ⊤ range
      // restricts nothing.
      uint32_t r = pos_name(exprs[0]);
      if (r != kTop) nf_.ranges.push_back({roles[0], r, index});
      return;
    }
    case InputAxiomKind::IndividualLink:
      // r(a, b) becomes a ⊑ ∃r.b over the individuals' concepts, with individual set. validate
      // ensures both operands are Named.
      nf_.existentials.push_back({atom(in_->expr(exprs[0])), roles[0], atom(in_->expr(exprs[1])), index,
                                  false, true});
      return;
    case InputAxiomKind::NegativeLink:
      nf_.negative_links.push_back({atom(in_->expr(exprs[0])), roles[0], atom(in_->expr(exprs[1])), index});
      return;
    case InputAxiomKind::HasKey:
      // The class on the left: an individual of it holds its name.
      nf_.keys.push_back({neg_name(exprs[0]), static_cast<uint32_t>(nf_.key_roles.size()),
                          static_cast<uint32_t>(roles.size()), index});
      // The key roles sit in one flat array, and each KeyForm holds its slice.
      nf_.key_roles.insert(nf_.key_roles.end(), roles.begin(), roles.end());
      return;
  }
}

// Role closure, ranges* per role, and what reflexive roles and chains
// imply for ranges.
void Normalizer::finish_roles() {
  // All axioms must have run before this, because chain() adds fresh roles and role_count must
  // already be final.
  nf_.roles = RoleHierarchy(nf_.role_count, std::move(role_inclusions_), nf_.chains,
                            nf_.reflexive_roles);
  const RoleHierarchy& h = nf_.roles;
  std::vector<std::vector<uint32_t>> own(nf_.role_count);
  all_ranges_.assign(nf_.role_count, {});
  range_source_.assign(nf_.role_count, 0);
  range_set_.assign(nf_.role_count, kUnset);
  for (const RangeAxiom& ra : nf_.ranges) {
    own[ra.role].push_back(ra.node);
    range_source_[ra.role] = ra.source;
  }
  absl::flat_hash_map<std::vector<uint32_t>, uint32_t> sets;
  for (uint32_t r = 0; r < nf_.role_count; ++r) {
    auto& all = all_ranges_[r];
    // ranges*(r) collects the told ranges of every role that h.supers lists for r.
    for (uint32_t s : h.supers(r)) all.insert(all.end(), own[s].begin(), own[s].end());
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    // Equal sets get the same number, in the order they are first met.
    if (!all.empty()) range_set_[r] = sets.try_emplace(all, static_cast<uint32_t>(sets.size())).first->second;
  }
  // Every element is its own successor over a reflexive role, so the role's
  // ranges hold everywhere.
  std::vector<uint32_t> everywhere;
  for (uint32_t r = 0; r < nf_.role_count; ++r) {
    if (!h.is_reflexive(r)) continue;
    // Inclusions from a reflexive role's ranges cite the last range axiom of that role.
    source_ = range_source_[r];
    for (uint32_t c : all_ranges_[r]) add_sub(kTop, c, InclusionOrigin::ReflexiveRange);
    everywhere.insert(everywhere.end(), all_ranges_[r].begin(), all_ranges_[r].end());
  }
  // Sorted so the chain check below can binary-search it.
  std::sort(everywhere.begin(), everywhere.end());
  // A chain's link carries no range of the chain's super-property beyond
  // its last link's; one that holds everywhere needs none. (A chain whose
  // reflexive last links were dropped, t1 ∘ t2 ⊑ s from t1 ∘ t2 ∘ t3 ⊑ s
  // with t3 reflexive, has s's ranges among t3's, which hold everywhere.)
  for (const RoleChain& c : nf_.chains) {
    const auto& last = all_ranges_[c.second];
    const auto& super = all_ranges_[c.super];
    // A transitive chain r ∘ r ⊑ r always passes, since its last link is r itself.
    const bool carried = std::all_of(super.begin(), super.end(), [&](uint32_t range) {
      return std::binary_search(last.begin(), last.end(), range) ||
             std::binary_search(everywhere.begin(), everywhere.end(), range);
    });
    if (!carried) nf_.incomplete.push_back({IncompleteReason::Kind::RangeOnChain, c.source});
  }
}

// What reflexive roles and ranges add to the existentials made since `from`.
void Normalizer::finish_concepts(const NormalFormMark& from) {
  const RoleHierarchy& h = nf_.roles;
  // ∃s.A ⊑ B with s reflexive: every element is its own s-successor, so A ⊑ B.
  for (size_t i = from.left_existentials, n = nf_.left_existentials.size(); i < n; ++i) {
    ExistentialLeft el = nf_.left_existentials[i];
    if (!h.is_reflexive(el.role)) continue;
    source_ = el.source;
    add_sub(el.filler, el.super, InclusionOrigin::ReflexiveExLeft);
  }
  // ∃s.Self ⊑ B with s reflexive: every element loops over s, so ⊤ ⊑ B.
  // A ⊑ ∃r.Self: A's element is its own r-successor, so in every range of r.
  for (size_t i = from.self_left, n = nf_.self_left.size(); i < n; ++i) {
    const SelfLeft sl = nf_.self_left[i];
    if (!h.is_reflexive(sl.role)) continue;
    source_ = sl.source;
    add_sub(kTop, sl.super, InclusionOrigin::ReflexiveExLeft);
  }
  for (size_t i = from.self_right, n = nf_.self_right.size(); i < n; ++i) {
    const SelfRight sr = nf_.self_right[i];
    source_ = sr.source;
    // A ⊑ ∃r.Self: each element of A is its own r-successor, so A ⊑ every range of r.
    for (uint32_t c : all_ranges_[sr.role]) add_sub(sr.sub, c, InclusionOrigin::RangeFiller);
  }
  // Narrow the fillers of existentials by the ranges of their roles.
  for (size_t i = from.existentials; i < nf_.existentials.size(); ++i) {
    ExistentialRight& ex = nf_.existentials[i];
    const std::vector<uint32_t>& rs = all_ranges_[ex.role];
    if (ex.individual) {  // r(a, b): the ranges hold for b itself
      source_ = ex.source;
      // The filler of a property assertion is a nominal, so the ranges apply to it directly.
      for (uint32_t c : rs) add_sub(ex.filler, c, InclusionOrigin::RangeFiller);
      continue;
    }
    // There is nothing to narrow when r has no ranges, or when its only range is the filler
    // itself.
    if (rs.empty() || (rs.size() == 1 && rs[0] == ex.filler)) continue;
    auto [it, added] = narrowed_.try_emplace(pair_key(ex.filler, range_set_[ex.role]), 0);
    if (added) {
      it->second = fresh();
      source_ = range_source_[ex.role];
      add_sub(it->second, ex.filler, InclusionOrigin::RangeFiller);
      // For A ⊑ ∃r.B with ranges {R1, R2}: a fresh B' gets B' ⊑ B, B' ⊑ R1 and B' ⊑ R2. The
      // existential then points at B'.
      for (uint32_t c : rs) add_sub(it->second, c, InclusionOrigin::RangeFiller);
    }
    ex.filler = it->second;
    ex.range_filler = true;
  }
}

namespace {

std::expected<void, Error> validate(const ElInput& in) {
  const auto& exprs = in.exprs();
  for (ExprId e = 0; e < exprs.size(); ++e) {
    const Expr& x = exprs[e];
    if (x.kind == ExprKind::Named && x.a >= in.class_count()) {
      return std::unexpected(malformed("class index out of range"));
    }
    if (x.kind == ExprKind::Self && x.a >= in.role_count()) {
      return std::unexpected(malformed("malformed self restriction"));
    }
    // Children must have smaller ids. name() depends on this to walk without cycles.
    if (x.kind == ExprKind::Some && (x.b >= e || x.a >= in.role_count())) {
      return std::unexpected(malformed("malformed existential restriction"));
    }
    if (x.kind == ExprKind::And) {
      for (ExprId op : in.operands(x)) {
        if (op >= e) return std::unexpected(malformed("malformed intersection"));
      }
    }
  }
  for (const InputAxiom& ax : in.axioms()) {
    for (ExprId e : in.axiom_exprs(ax)) {
      if (e >= exprs.size()) return std::unexpected(malformed("axiom refers to an unknown expression"));
    }
    for (uint32_t r : in.axiom_roles(ax)) {
      if (r >= in.role_count()) return std::unexpected(malformed("role index out of range"));
    }
    size_t want_exprs = 0, want_roles = 0;
    switch (ax.kind) {
      case InputAxiomKind::SubClassOf: want_exprs = 2; break;
      case InputAxiomKind::EquivalentClasses:
      // SIZE_MAX means any expression count; for roles, it means at least two.
      case InputAxiomKind::DisjointClasses: want_exprs = SIZE_MAX; break;
      case InputAxiomKind::SubObjectPropertyOf: want_roles = 2; break;
      case InputAxiomKind::SubPropertyChain: want_roles = SIZE_MAX; break;
      case InputAxiomKind::TransitiveProperty:
      case InputAxiomKind::ReflexiveProperty: want_roles = 1; break;
      case InputAxiomKind::PropertyDomain:
      case InputAxiomKind::PropertyRange: want_exprs = 1, want_roles = 1; break;
      case InputAxiomKind::HasKey:
        // Any role count matches for a key.
        want_exprs = 1, want_roles = ax.role_count;
        break;
      case InputAxiomKind::IndividualLink:
      case InputAxiomKind::NegativeLink:
        want_exprs = 2, want_roles = 1;
        for (ExprId e : in.axiom_exprs(ax)) {
          // The bounds are checked here too, because an out-of-range id only fails after this
          // switch.
          if (e < exprs.size() && exprs[e].kind != ExprKind::Named) {
            return std::unexpected(malformed("a property assertion links two individuals"));
          }
        }
        break;
    }
    // An axiom whose counts fail is rejected whole, before any normalisation.
    bool ok = (want_exprs == SIZE_MAX ? true : ax.expr_count == want_exprs) &&
              (want_roles == SIZE_MAX ? ax.role_count >= 2 : ax.role_count == want_roles);
    if (!ok) return std::unexpected(malformed("axiom has the wrong number of operands"));
  }
  return {};
}

}  // namespace

namespace {

NormalFormMark mark_of(const NormalForm& nf) {
  // Records where each list ends now. finish_concepts and callers of last_mark treat what comes
  // after as new.
  return {nf.inclusions.size(), nf.conjunctions.size(), nf.existentials.size(),
          nf.left_existentials.size(), nf.disjoint_groups.size(), nf.concept_count,
          nf.self_right.size(), nf.self_left.size()};
}

// Axioms that only add concept normal forms; anything else changes the role
// hierarchy or the ranges that earlier normal forms were built with.
bool concept_level(InputAxiomKind k) {
  switch (k) {
    case InputAxiomKind::SubClassOf:
    case InputAxiomKind::EquivalentClasses:
    case InputAxiomKind::DisjointClasses:
    case InputAxiomKind::PropertyDomain:
    case InputAxiomKind::IndividualLink:
    case InputAxiomKind::NegativeLink:
      return true;
    case InputAxiomKind::SubObjectPropertyOf:
    case InputAxiomKind::SubPropertyChain:
    case InputAxiomKind::TransitiveProperty:
    case InputAxiomKind::ReflexiveProperty:
    case InputAxiomKind::PropertyRange:
    case InputAxiomKind::HasKey:
      return false;
  }
  // Kinds outside the listed enumerators count as not concept-level.
  return false;
}

}  // namespace

NormalFormBuilder::NormalFormBuilder() = default;
NormalFormBuilder::~NormalFormBuilder() = default;
NormalFormBuilder::NormalFormBuilder(NormalFormBuilder&&) noexcept = default;
NormalFormBuilder& NormalFormBuilder::operator=(NormalFormBuilder&&) noexcept = default;

std::expected<NormalFormBuilder::Added, Error> NormalFormBuilder::add(const ElInput& input) {
  // Malformed input fails before any state changes, even on later calls.
  if (auto ok = validate(input); !ok) return std::unexpected(ok.error());
  if (!impl_) {
    impl_ = std::make_unique<Normalizer>(input);
    impl_->attach(input);
    for (uint32_t i = 0; i < input.axioms().size(); ++i) impl_->axiom(i);
    impl_->seen_axioms_ = static_cast<uint32_t>(input.axioms().size());
    // finish_roles must come before finish_concepts, which reads the hierarchy's reflexive roles
    // and the range tables.
    impl_->finish_roles();
    impl_->finish_concepts({});
    // A zero mark means that everything in the first build is new.
    last_mark_ = {};
    return Added::Extended;
  }
  const NormalForm& nf = impl_->nf_;
  // These checks run before any mutation, so a NeedsFreshBuild answer leaves the builder as it
  // was.
  if (input.class_count() != nf.class_count || input.role_count() != nf.input_role_count ||
      input.axioms().size() < impl_->seen_axioms_) {
    return Added::NeedsFreshBuild;
  }
  for (uint32_t i = impl_->seen_axioms_; i < input.axioms().size(); ++i) {
    if (!concept_level(input.axioms()[i].kind)) return Added::NeedsFreshBuild;
  }
  // The additions driver has no trigger for a self restriction's rules,
  // nor for those of the universal role.
  if (input.has_universal_role() || std::any_of(input.exprs().begin(), input.exprs().end(),
                                                [](const Expr& x) { return x.kind == ExprKind::Self; })) {
    return Added::NeedsFreshBuild;
  }
  last_mark_ = mark_of(nf);
  impl_->attach(input);
  // Only the appended axioms are processed. They reuse the names and the ranges tables from the
  // first build, which stay valid because role-level axioms were refused above.
  for (uint32_t i = impl_->seen_axioms_; i < input.axioms().size(); ++i) impl_->axiom(i);
  impl_->seen_axioms_ = static_cast<uint32_t>(input.axioms().size());
  impl_->finish_concepts(last_mark_);
  return Added::Extended;
}

// Only valid after a successful add: impl_ is dereferenced without a check.
const NormalForm& NormalFormBuilder::normal_form() const { return impl_->nf_; }

std::expected<NormalForm, Error> normalize(const ElInput& input) {
  NormalFormBuilder builder;
  if (auto ok = builder.add(input); !ok) return std::unexpected(ok.error());
  // A fresh builder always takes the first-build path, so its Added value is not needed. The
  // builder is dropped once the normal form is moved out.
  return std::move(builder.impl_->nf_);
}

}  // namespace trelvanic_el
