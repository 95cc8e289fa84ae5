"""The nine K-formula families of the DL'98 systems comparison (after Balsiger, Heuerding and
Schwendimann's benchmark method for the modal logic K: branch, d4, dum, grz, lin, path, ph,
poly, t4p), each in a provable (p: its negation has no model) and a not provable (n) version,
written as OWL in two forms:

  concept  the negated formula as one class, EquivalentClasses(:Test C): is :Test satisfiable?
  abox     the same question asked of individuals: every subformula that is not a literal is a
           defined class (EquivalentClasses(:F_k <its structure over the children's classes>)),
           the formula itself :Phi; the individual :w0 is typed ObjectComplementOf(:Phi), and the
           worlds its negation asks for at the top (the ∃r-witnesses that every model has, not
           under a choice) are named individuals :w1, :w2, ... linked to their parent by r and
           typed with the defined class of what they must satisfy (a complement where the
           subformula is a negation). Naming a witness every model has keeps the answer, so the
           ABox is consistent exactly when the formula is not provable.

The modal reading: worlds are individuals or anonymous successors, the accessibility relation
the object property :r, □ is ∀r, ◇ is ∃r, p_i are classes. d4 and t4p are the families whose
frames the formula's own premises constrain; here the frame conditions are written as the
property's characteristics (d4: r transitive and serial; t4p: r transitive and reflexive) so
that blocking on transitive roles is exercised as well.

    python3 bench/dl/k_families.py FAMILY N {p,n} {concept,abox} > FILE.ofn

`expected(family, version)`: whether the ABox is consistent (the concept satisfiable): n is,
p is not.
"""

from __future__ import annotations

import sys

import hard_alc

HEAD = ("Prefix(:=<http://example.org/k#>)\nPrefix(owl:=<http://www.w3.org/2002/07/owl#>)\n"
        "Ontology(<http://example.org/k>\n")

# A formula is a tuple: ("atom", name) | ("not", f) | ("and", f, ...) | ("or", f, ...) |
# ("box", f) | ("dia", f) | ("top",) | ("bot",)


def atom(name: str):
    return ("atom", name)


def neg(f):
    return f[1] if f[0] == "not" else ("not", f)


def conj(*fs):
    fs = [f for f in fs if f != ("top",)]
    return fs[0] if len(fs) == 1 else (("top",) if not fs else ("and", *fs))


def disj(*fs):
    return fs[0] if len(fs) == 1 else ("or", *fs)


def imp(a, b):
    return disj(neg(a), b)


def box(f, depth: int = 1):
    for _ in range(depth):
        f = ("box", f)
    return f


def dia(f, depth: int = 1):
    for _ in range(depth):
        f = ("dia", f)
    return f


def nnf(f, positive: bool = True):
    """The negation normal form of f (of ¬f when positive is False)."""
    k = f[0]
    if k == "atom":
        return f if positive else ("not", f)
    if k == "top":
        return f if positive else ("bot",)
    if k == "bot":
        return f if positive else ("top",)
    if k == "not":
        return nnf(f[1], not positive)
    if k in ("and", "or"):
        kind = k if positive else ("or" if k == "and" else "and")
        return (kind, *[nnf(x, positive) for x in f[1:]])
    kind = k if positive else ("dia" if k == "box" else "box")
    return (kind, nnf(f[1], positive))


# ---- the families: each gives the formula whose provability is asked ----

def _branch_formula(n: int, unsat: bool, d4: bool):
    """Halpern and Moses' branching formula; its negation needs a binary tree of depth n."""
    text = (hard_alc.d4 if d4 else hard_alc.branch)(n, unsat)
    return ("raw", text)


def k_branch(n, unsat):
    return _branch_formula(n, unsat, False)


def k_d4(n, unsat):
    return _branch_formula(n, unsat, True)


def k_path(n, unsat):
    return ("raw", hard_alc.path(n, unsat))


def k_ph(n, unsat):
    return ("raw", hard_alc.ph(n, unsat))


def k_dum(n: int, unsat: bool):
    """A small core buried among n levels of dummy choices that never clash: at depth i the
    world chooses between d_i, e_i and a successor of its own, all irrelevant to the core,
    which sits below every level. p: the core is a contradiction (◇a ∧ □¬a at depth n), so a
    search that does not see which choices a clash rests on tries every combination."""
    parts = []
    for i in range(n):
        junk = disj(atom(f"d{i}"), atom(f"e{i}"), dia(conj(atom(f"f{i}"), neg(atom(f"d{i}")))))
        parts.append(box(conj(junk, disj(neg(atom(f"d{i}")), atom(f"g{i}"), box(atom(f"h{i}")))), i))
        parts.append(box(dia(("top",)), i))
    core = conj(dia(atom("a")), box(neg(atom("a")) if unsat else disj(neg(atom("a")), atom("b"))))
    parts.append(box(core, n))
    # the formula asked is the negation: provable exactly when the conjunction has no model
    return neg(conj(*parts))


def k_grz(n: int, unsat: bool):
    """Grzegorczyk's axiom □(□(p → □p) → p) → p with its premises: instances of the axioms T
    (□q → q) and 4 (□q → □□q) for the subformulas the proof needs, each boxed to depth n, and
    n nested copies of the axiom over p_0..p_(n-1). p: the premises make the formula a theorem
    of K (the last copy's T-instance and □(p → □p) give its p); n: that T-instance is left
    out."""
    body = []
    for i in range(n):
        p = atom(f"p{i}")
        inner = box(imp(box(imp(p, box(p))), p))
        body.append((inner, p))
    premises = []
    for i, (inner, p) in enumerate(body):
        for k in range(n + 1):
            if unsat or i != n - 1:
                premises.append(box(imp(inner, imp(box(imp(p, box(p))), p)), k))   # T on the inner box
            premises.append(box(imp(box(p), box(box(p))), k))                       # 4 on p
    # what the last copy's T-instance needs besides: p_(n-1) → □p_(n-1) holds everywhere below
    last = atom(f"p{n - 1}")
    premises.append(box(imp(last, box(last))))
    goal = disj(*[imp(inner, p) for inner, p in body])
    return imp(conj(*premises), goal)


def k_lin(n: int, unsat: bool):
    """A propositionally heavy, modally shallow formula: a chain of n implications p_i → p_(i+1)
    at the root and under one box, the chain's ends under a choice each. p: the chain closes
    (p_0 and ¬p_n under every choice), unit propagation refutes it; n: one link is a choice."""
    links = []
    for i in range(n):
        link = imp(atom(f"p{i}"), atom(f"p{i + 1}"))
        if not unsat and i == n // 2:
            link = disj(link, atom(f"s{i}"))
        links.append(link)
        links.append(disj(atom(f"c{i}"), atom(f"x{i}")))   # choices the refutation never needs
    chain = conj(*links)
    assumption = conj(chain, atom("p0"), neg(atom(f"p{n}")))
    return neg(conj(assumption, box(assumption), dia(("top",))))


def k_poly(n: int, unsat: bool):
    """A polygon: n worlds in a cycle of successors, world i holding q_i and sending q_(i+1 mod n)
    on; each world has n successors to choose its next one from, of which the ∀-constraints
    keep one. Every model holds a path of length n·2 through the cycle; p: after two turns the
    path's world must hold q_0 and not q_0 by a counter that has run out."""
    parts = []
    for i in range(n):
        nxt = (i + 1) % n
        succ = [dia(atom(f"t{i}_{j}")) for j in range(n)]
        parts.append(imp(atom(f"q{i}"), conj(*succ, box(disj(*[atom(f"t{i}_{j}") for j in range(n)])),
                                             box(imp(atom(f"t{i}_{nxt}"), atom(f"q{nxt}"))))))
    step = conj(*parts)
    depth = 2 * n
    formula = conj(atom("q0"), *[box(step, k) for k in range(depth + 1)])
    last = box(neg(atom(f"q{depth % n}")), depth) if unsat else box(neg(atom("never")), depth)
    return neg(conj(formula, last, dia(atom(f"t0_{1 % n}"))))


def k_t4p(n: int, unsat: bool):
    """Reachability under a reflexive and transitive r (the frames of T4): p_0 here, every world
    with p_i reaches one with p_(i+1) or q_(i+1), q_(i+1) leads on to p_(i+1) as well, and
    □¬p_n. p: p_n is reached whatever is chosen, and transitivity brings □¬p_n to it; n: the
    last step may stop at q_n."""
    parts = [atom("p0"), box(neg(atom(f"p{n}")))]
    for i in range(n):
        parts.append(box(imp(atom(f"p{i}"), disj(dia(atom(f"p{i + 1}")), dia(atom(f"q{i + 1}"))))))
        if unsat or i + 1 < n:
            parts.append(box(imp(atom(f"q{i + 1}"), dia(atom(f"p{i + 1}")))))
    return neg(conj(*parts))


FAMILIES = {"branch": k_branch, "d4": k_d4, "dum": k_dum, "grz": k_grz, "lin": k_lin,
            "path": k_path, "ph": k_ph, "poly": k_poly, "t4p": k_t4p}
FRAME = {"d4": ["TransitiveObjectProperty(:r)", "SubClassOf(owl:Thing ObjectSomeValuesFrom(:r owl:Thing))"],
         "t4p": ["TransitiveObjectProperty(:r)", "ReflexiveObjectProperty(:r)"]}


def expected(family: str, unsat: bool) -> bool:
    """Whether the ABox is consistent (the concept satisfiable)."""
    del family
    return not unsat


# ---- writing ----

def _raw_concept(text: str) -> str:
    """The class expression of :Test in one of hard_alc's documents."""
    start = text.index("EquivalentClasses(:Test ") + len("EquivalentClasses(:Test ")
    return text[start:text.rindex(")\n)")]


def _parse_ofn(text: str):
    """hard_alc's class expressions back into formulas (it writes only the forms below)."""
    pos = 0

    def skip():
        nonlocal pos
        while pos < len(text) and text[pos].isspace():
            pos += 1

    def read():
        nonlocal pos
        skip()
        if text.startswith("owl:Thing", pos):
            pos += len("owl:Thing")
            return ("top",)
        if text[pos] == ":":
            end = pos + 1
            while end < len(text) and (text[end].isalnum() or text[end] == "_"):
                end += 1
            name, pos = text[pos + 1:end], end
            return atom(name)
        head = text[pos:text.index("(", pos)]
        pos += len(head) + 1
        args = []
        if head in ("ObjectAllValuesFrom", "ObjectSomeValuesFrom"):
            skip()
            assert text.startswith(":r ", pos)
            pos += 3
        while True:
            skip()
            if text[pos] == ")":
                pos += 1
                break
            args.append(read())
        return {"ObjectIntersectionOf": lambda: conj(*args), "ObjectUnionOf": lambda: disj(*args),
                "ObjectComplementOf": lambda: neg(args[0]), "ObjectAllValuesFrom": lambda: box(args[0]),
                "ObjectSomeValuesFrom": lambda: dia(args[0])}[head]()

    return read()


def _formula(family: str, n: int, unsat: bool):
    """The formula whose provability is asked (for hard_alc's families: the negation of their
    concept)."""
    f = FAMILIES[family](n, unsat)
    if f[0] == "raw":
        return neg(_parse_ofn(_raw_concept(f[1])))
    return f


def _ce(f, name) -> str:
    k = f[0]
    if k == "atom":
        return ":" + f[1]
    if k == "top":
        return "owl:Thing"
    if k == "bot":
        return "owl:Nothing"
    if k == "not":
        return f"ObjectComplementOf({name(f[1])})"
    if k in ("and", "or"):
        head = "ObjectIntersectionOf" if k == "and" else "ObjectUnionOf"
        return f"{head}(" + " ".join(name(x) for x in f[1:]) + ")"
    head = "ObjectAllValuesFrom" if k == "box" else "ObjectSomeValuesFrom"
    return f"{head}(:r {name(f[1])})"


def concept_document(family: str, n: int, unsat: bool) -> str:
    test = nnf(_formula(family, n, unsat), positive=False)

    def inline(f):
        return _ce(f, inline)

    lines = ["Declaration(Class(:Test))", "Declaration(ObjectProperty(:r))", *FRAME.get(family, []),
             f"EquivalentClasses(:Test {inline(test)})"]
    return HEAD + "\n".join(lines) + "\n)\n"


def abox_document(family: str, n: int, unsat: bool, witness_depth: int = 2) -> str:
    phi = _formula(family, n, unsat)
    names: dict = {}
    axioms: list[str] = []

    def name(f) -> str:
        """The class of a subformula: an atom's own, ⊤/⊥, else a defined class (a negation
        is the complement of its operand's class)."""
        if f[0] in ("atom", "top", "bot"):
            return _ce(f, name)
        if f[0] == "not":
            return f"ObjectComplementOf({name(f[1])})"
        if f not in names:
            cls = ":Phi" if not names else f":F{len(names)}"
            names[f] = cls
            axioms.append(f"EquivalentClasses({cls} {_ce(f, name)})")
        return names[f]

    # w0 holds ¬φ: the complement of φ's class, or the class of what φ negates
    facts = [f"ClassAssertion({name(phi[1]) if phi[0] == 'not' else f'ObjectComplementOf({name(phi)})'} :w0)"]
    # The witnesses every model of ¬φ has: the ◇-conjuncts of ¬φ (read with polarity, through
    # conjunctions and negations), down to witness_depth worlds below w0.
    count = [0]

    def witnesses(world: str, f, positive: bool, depth: int):
        if depth == 0:
            return
        stack = [(f, positive)]
        while stack:
            g, pos = stack.pop()
            if g[0] == "not":
                stack.append((g[1], not pos))
            elif (g[0] == "and" and pos) or (g[0] == "or" and not pos):
                stack.extend((x, pos) for x in g[1:])
            elif (g[0] == "dia" and pos) or (g[0] == "box" and not pos):
                count[0] += 1
                child = f"w{count[0]}"
                cls = name(g[1]) if pos else f"ObjectComplementOf({name(g[1])})"
                facts.append(f"ObjectPropertyAssertion(:r :{world} :{child})")
                facts.append(f"ClassAssertion({cls} :{child})")
                witnesses(child, g[1], pos, depth - 1)

    witnesses("w0", phi, False, witness_depth)
    decl = ["Declaration(ObjectProperty(:r))", *FRAME.get(family, [])]
    return HEAD + "\n".join(decl + axioms + facts) + "\n)\n"


def main(argv: list[str]) -> int:
    if len(argv) != 4 or argv[0] not in FAMILIES or argv[2] not in ("p", "n") or \
            argv[3] not in ("concept", "abox"):
        print(__doc__, file=sys.stderr)
        return 2
    write = abox_document if argv[3] == "abox" else concept_document
    sys.stdout.write(write(argv[0], int(argv[1]), argv[2] == "p"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
