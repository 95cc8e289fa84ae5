"""Hard disjunctive ALC problems, generated, in the four families of the classic modal-logic K
benchmarks that description-logic systems are compared on (branching, D4, path, pigeonhole):
each problem is one concept :Test whose satisfiability is asked, written as
EquivalentClasses(:Test C) in functional syntax. Families, each in a satisfiable (n) and an
unsatisfiable (p) version, N the size:

  branch N   Halpern and Moses' branching concept: p0 at the root, and at every depth k ≤ N
             a world with p_k and not p_(k+1) has two r-successors, one with q_k and one without;
             a q_i once decided is kept below (∀r). Every model holds a full binary tree of depth N
             (2^N leaves). p: a leaf with every q_i true is refuted, so no model exists, and a
             search that does not learn what its clashes rest on visits every leaf.
  d4         the same under a transitive role with a successor everywhere (⊤ ⊑ ∃r.⊤, the logic
             KD4): ∀ reaches every later world, and blocking must find the loops.
  path N     N levels of choices, each a disjunction whose disjuncts push a ∀-chain of their own
             depth: level i's disjuncts a_i ⊔ b_i meet only N - i levels down, where each pair
             of levels (i, i+1) refutes one of its four combinations. p: the refuted
             combinations leave no path; n: one path stays open. The clashes lie far below the
             choices they rest on.
  ph N       the pigeonhole principle under modalities: N+1 pigeons (p: N+1; n: N) into N holes,
             "pigeon i in hole j" read as ∃r.A_ij (and its negation ∀r.¬A_ij), every pigeon in some
             hole, no hole with two pigeons. Hard for every search that splits on disjunctions.

    python3 bench/dl/hard_alc.py FAMILY N {p,n} > FILE.ofn
    from hard_alc import FAMILIES; text = FAMILIES["branch"](8, True)

The expected answer is given by construction: `expected(family, version)` says whether :Test is
satisfiable.
"""

from __future__ import annotations

import sys

HEAD = ("Prefix(:=<http://example.org/hard#>)\nPrefix(owl:=<http://www.w3.org/2002/07/owl#>)\n"
        "Ontology(<http://example.org/hard>\n")


def _and(*xs: str) -> str:
    xs = [x for x in xs if x]
    return xs[0] if len(xs) == 1 else "ObjectIntersectionOf(" + " ".join(xs) + ")"


def _or(*xs: str) -> str:
    return xs[0] if len(xs) == 1 else "ObjectUnionOf(" + " ".join(xs) + ")"


def _not(x: str) -> str:
    return f"ObjectComplementOf({x})"


def _all(x: str, depth: int = 1) -> str:
    for _ in range(depth):
        x = f"ObjectAllValuesFrom(:r {x})"
    return x


def _some(x: str) -> str:
    return f"ObjectSomeValuesFrom(:r {x})"


def _implies(a: str, b: str) -> str:
    return _or(_not(a), b)


def _document(test: str, extra: list[str] | None = None) -> str:
    lines = ["Declaration(Class(:Test))", "Declaration(ObjectProperty(:r))", *(extra or []),
             f"EquivalentClasses(:Test {test})"]
    return HEAD + "\n".join(lines) + "\n)\n"


def _branch_step(n: int, unsat: bool) -> str:
    """The constraint every world of depth ≤ N holds."""
    parts = []
    for i in range(1, n + 2):   # p_i → p_(i-1): the depth counter
        parts.append(_implies(f":p{i}", f":p{i - 1}"))
    for i in range(n):
        at = _and(f":p{i}", _not(f":p{i + 1}"))
        child = _and(f":p{i + 1}", _not(f":p{i + 2}"))
        parts.append(_implies(at, _and(_some(_and(child, f":q{i}")), _some(_and(child, _not(f":q{i}"))))))
        # q_i, decided at depth i + 1, stays below
        parts.append(_implies(f":p{i + 1}", _and(_implies(f":q{i}", _all(f":q{i}")),
                                             _implies(_not(f":q{i}"), _all(_not(f":q{i}"))))))
    if unsat:
        leaf = _and(f":p{n}", _not(f":p{n + 1}"))
        parts.append(_implies(leaf, _or(*[_not(f":q{i}") for i in range(n)])))
    return _and(*parts)


def branch(n: int, unsat: bool) -> str:
    step = _branch_step(n, unsat)
    test = _and(":p0", _not(":p1"), *[_all(step, k) for k in range(n + 1)])
    return _document(test)


def d4(n: int, unsat: bool) -> str:
    # The branching concept's worlds under a transitive role that is serial: every ∀ reaches
    # every later world, so a q_i once decided holds for the whole subtree without the
    # level-by-level ∀ chain, and the step concept is asserted once, on every world.
    step = _branch_step(n, unsat)
    test = _and(":p0", _not(":p1"), step, _all(step))
    extra = ["TransitiveObjectProperty(:r)", "SubClassOf(owl:Thing ObjectSomeValuesFrom(:r owl:Thing))"]
    return _document(test, extra)


def path(n: int, unsat: bool) -> str:
    parts = [_all(_some("owl:Thing"), k) for k in range(n + 1)]   # one world per depth at least
    for i in range(n):
        # level i chooses a_i or b_i; the choice travels down N - i levels
        parts.append(_all(_or(f":a{i}", f":b{i}"), i))
        parts.append(_all(_implies(f":a{i}", _all(f":A{i}", n - i)), i))
        parts.append(_all(_implies(f":b{i}", _all(f":B{i}", n - i)), i))
    # at the bottom, each pair of neighbouring levels refutes one combination; p refutes all
    # four for the last pair once every earlier pair kept one
    refuted = []
    for i in range(n - 1):
        refuted.append(_not(_and(f":A{i}", f":B{i + 1}")))
        refuted.append(_not(_and(f":B{i}", f":A{i + 1}")))
    if unsat and n >= 2:
        refuted.append(_not(_and(f":A{n - 2}", f":A{n - 1}")))
        refuted.append(_not(_and(f":B{n - 2}", f":B{n - 1}")))
    parts.append(_all(_all(_and(*refuted) if refuted else "owl:Thing"), n - 1))
    return _document(_and(*parts))


def ph(n: int, unsat: bool) -> str:
    pigeons = n + 1 if unsat else n
    parts = []
    for i in range(pigeons):
        parts.append(_or(*[_some(f":A{i}_{j}") for j in range(n)]))
    for j in range(n):
        for i in range(pigeons):
            for k in range(i + 1, pigeons):
                parts.append(_or(_all(_not(f":A{i}_{j}")), _all(_not(f":A{k}_{j}"))))
    return _document(_and(*parts))


FAMILIES = {"branch": branch, "d4": d4, "path": path, "ph": ph}


def expected(family: str, unsat: bool) -> bool:
    """Whether :Test is satisfiable."""
    del family
    return not unsat


def main(argv: list[str]) -> int:
    if len(argv) != 3 or argv[0] not in FAMILIES or argv[2] not in ("p", "n"):
        print(__doc__, file=sys.stderr)
        return 2
    sys.stdout.write(FAMILIES[argv[0]](int(argv[1]), argv[2] == "p"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
