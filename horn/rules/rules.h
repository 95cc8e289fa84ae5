// Horn engine: the rules of the consequence-based calculus (horn/saturation.h
// describes the calculus), each a named function over a HornState, filed by
// what triggers it. The saturation loop (horn/saturation.cpp) takes the
// conclusions waiting (detail/state.h: Message, one switch on its Kind) and
// calls the rules of each; it runs the at-most rules and the deferral
// between its rounds. A rule reads and writes the context a conclusion is
// about; what it concludes of another context it sends there (emit).
//
// Symbols: K the context at hand (its label's conjunction), A, B, C
// concepts, Q a role set (RoleSets), L a label, up(Q) the roles above some
// member of Q, Q⁻ the inverses of Q's members. The brackets name where a
// premise is read: index.* (RuleIndex, under the concept A), Context::*
// (the context's own lists), Message fields x, y, z.
//
//   Trigger: a new subsumer K ⊑ A (Kind::Sub, on_subsumer)
//     sub      K ⊑ A   A ⊑ B [index.subs]
//              ─────────────
//              K ⊑ B
//     conj     K ⊑ A   K ⊑ X [Context::subsumers]   A ⊓ X ⊑ B [index.conjs]
//              ───────────────────────────────────────────────
//              K ⊑ B
//     exists   K ⊑ A   A ⊑ ∃R.B [index.exists]
//              ───────────────────────────────
//              K ⊑ ∃R.L,  L = {B} ∪ F(K, R)   (through ask_link)
//     forall   K ⊑ A   A ⊑ ∀S.C [index.alls]
//              ──────────────────────────────
//              K ⊑ ∀S.C, sent forward along K's links over roles below S
//              and back along its incoming links over inverses below S
//     at-most  K ⊑ A   A ⊑ ≤1 S.C [index.at_most]
//              ────────────────────────────────
//              K ⊑ ≤1 S.C [Context::at_most]; asks for the merge rules
//
//   Trigger: context K activated (its first conclusion, rule_init)
//     init     ─────────────────────────────
//              K ⊑ A for each A of the label, K ⊑ ⊤
//
//   Trigger: a link y ⊑ ∃Q.K seen from its filler K (Kind::Back, rule_back)
//     back     y ⊑ ∃Q.K   K ⊑ ∀S.C [Context::universals]   S ∈ up(Q⁻)
//              ─────────────────────────────────────────────────────
//              y ⊑ C
//     bottom   y ⊑ ∃Q.K   K ⊑ ⊥ [Context::bottom]
//              ──────────────────────────────
//              y ⊑ ⊥
//
//   Trigger: a universal sent forward, y ⊑ ∃Q.K, y ⊑ ∀S.C with S ∈ up(Q)
//   (Kind::Forward, rule_forward)
//     forall   y ⊑ ∃Q.K   y ⊑ ∀S.C   K does not derive C
//              ──────────────────────────────────────
//              y ⊑ ∃Q.(K ∪ {C})  (Kind::Extend, or Kind::ExtendAll for a
//              C that may wait; or C waits at K: Context::deferred)
//
//   Trigger: an extension asked for (Kind::Extend, Kind::ExtendAll:
//   ask_link; made by make_pending on one thread, at once on many)
//     link     K ⊑ ∃Q.L asked   K ⊑ ∀S.C, S ∈ up(Q)
//              ──────────────────────────────────
//              K ⊑ ∃Q.(L ∪ {C ...})  (add_link, link_to, file_link)
//
//   Trigger: the parent of K derived A, or linked over Q to L
//   (Kind::Inherit, Kind::InheritLink: on_inherited, rule_inherit_link)
//     inherit  parent(K) ⊑ A     (or parent(K) ⊑ ∃Q.L)
//              ──────────────
//              K ⊑ A, and the rules that read K's own neighbours
//
//   Between rounds: a context that asked for the at-most rules
//   (check_at_most; at_most_may_fire looks first whether they may fire)
//     merge    K ⊑ ≤1 S.C   K ⊑ ∃Q1.L1   K ⊑ ∃Q2.L2   S ∈ up(Q1) ∩ up(Q2)
//              L1 ⊑ C   L2 ⊑ C
//              ─────────────────────────────────────────────
//              K ⊑ ∃(Q1 ∪ Q2).(L1 ∪ L2)                       (rule_merge)
//     merge-up K ⊑ ∃Q.L   L ⊑ ≤1 S.C   S ∈ up(Q⁻)   K ⊑ C
//              L ⊑ ∃Q2.M   S ∈ up(Q2)   M ⊑ C
//              ─────────────────────────────────────────────
//              K ⊑ A for A in M,  K ⊑ ∃(Q ∪ Q2⁻).L            (rule_merge_up)
//
//   Between rounds, once nothing else is left: links whose universals wait
//   (take_up_deferred) take up the fillers that may now matter.
#pragma once

#include <cstdint>
#include <span>
#include <tuple>
#include <vector>

#include "horn/detail/state.h"

namespace trelvanic_horn::detail {

// A new subsumer: inserted, then the rules it triggers (insert, then fire).
void on_subsumer(HornState& st, Worker& w, uint32_t k, uint32_t a);
// K's first conclusion: its label's members and ⊤.
void rule_init(HornState& st, Worker& w, uint32_t k);
// K ⊑ ∀S.C, K's own or inherited (`own` false: the parent forwards it
// along the links K inherited).
void take_universal(HornState& st, Worker& w, uint32_t k, uint32_t s, uint32_t c, bool own);
// The parent of K derived A.
void on_inherited(HornState& st, Worker& w, uint32_t k, uint32_t a);

// The link q from k into l, seen from l.
void rule_back(HornState& st, Worker& w, uint32_t l, uint32_t q, uint32_t k);
// y ⊑ ∃q.K and y ⊑ ∀S.c with S above q, seen from K.
void rule_forward(HornState& st, Worker& w, uint32_t k, uint32_t q, uint32_t y, uint32_t c);
// K ⊑ ∃q.L for L the label of y, extended by K's universals over q; with a
// filler c, one that may wait and is to be taken now.
void ask_link(HornState& st, Worker& w, uint32_t k, uint32_t q, uint32_t y, uint32_t c = kNoFiller);
// The links the worker's contexts asked for (one thread).
void make_pending(HornState& st, Worker& w);
uint32_t add_link(HornState& st, Worker& w, uint32_t k, uint32_t q, std::vector<uint32_t> label,
                  uint32_t parent = kNoParent, bool all = false, bool at_parent = false);
uint32_t link_to(HornState& st, Worker& w, uint32_t k, uint32_t q, uint32_t y);
bool file_link(HornState& st, Worker& w, uint32_t k, uint32_t q, uint32_t l);
// The parent of K links over q to l.
void rule_inherit_link(HornState& st, Worker& w, uint32_t k, uint32_t q, uint32_t l);

// The at-most rules, between rounds.
std::vector<uint8_t> at_most_may_fire(const HornState& st, const std::vector<uint32_t>& batch);
void check_at_most(HornState& st, Worker& w, uint32_t k);

// The deferral of universals' fillers that may wait.
void find_active(HornState& st);
void find_waiting_reads(HornState& st);
bool differs_at_once(const HornState& st, uint32_t l, uint32_t q, uint32_t c);
bool goes_back(const HornState& st, uint32_t q, uint32_t c);
void defer(HornState& st, Worker& w, uint32_t k, Context::Deferred d);
bool take_up_deferred(HornState& st, Worker& w);

}  // namespace trelvanic_horn::detail
