"""Incremental sessions against fresh runs, through the module.

    PYTHON bench/el/incremental_diff.py COUNT SEED [PROFILE]

PYTHON imports _trelvanic. Random small ontologies of the EL differential (bench/el/hermit_diff.py)
are loaded twice, by Reasoner(incremental=True) and Reasoner(incremental=False) on PROFILE (default:
the automatic route); a few random add_subclass_of / remove_subclass_of edits (owl:Thing among the
names) go to both, and after each the two must give the same classify() (the closure of its
taxonomy, or the closure's size on the RL and RDFS routes), the same is_entailed answers on random
pairs and the same check_consistency(). Prints the first difference of each file and a JSON
summary; exit status 1 on any difference.
"""
import importlib.util
import json
import os
import random
import sys
import tempfile

import _trelvanic

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "dl"))
sys.path.insert(0, os.path.dirname(HERE))
_spec = importlib.util.spec_from_file_location("el_hermit_diff", os.path.join(HERE, "hermit_diff.py"))
eld = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(eld)

def closure(tax):
    if not isinstance(tax, dict) or "subsumptions" not in tax:
        return ("counts", tax.get("final_axiom_count") if isinstance(tax, dict) else None)
    ups = {}
    for a, b in tax["subsumptions"]:
        ups.setdefault(a, set()).add(b)
    for g in tax.get("equivalences", ()):
        for a in g:
            ups.setdefault(a, set()).update(x for x in g if x != a)
    out = set()
    for a in list(ups):
        seen, stack = set(), [a]
        while stack:
            for n in ups.get(stack.pop(), ()):
                if n not in seen:
                    seen.add(n); stack.append(n)
        out |= {(a, b) for b in seen if b != a}
    return (frozenset(out), frozenset(tax.get("unsatisfiable", ())))

def answer(r, fn):
    try:
        return ("ok", fn(r))
    except Exception as e:
        return ("err", type(e).__name__)

count, seed, profile = int(sys.argv[1]), int(sys.argv[2]), (sys.argv[3] if len(sys.argv) > 3 else None)
d = tempfile.mkdtemp(prefix="incr-")
bad = 0; compared = 0
for k in range(count):
    rng = random.Random(seed * 1000003 + k)
    w = eld.Writer()
    classes, roles = eld.random_ontology(rng, w, rng.choice(["classes", "roles"]))
    path = os.path.join(d, f"case{k}.nt")
    open(path, "w").write("\n".join(w.lines) + "\n")
    names = [eld.NS + f"C{c}" for c in range(classes)] + ["http://www.w3.org/2002/07/owl#Thing"]
    try:
        ri = _trelvanic.Reasoner(path=path, trusted=True, incremental=True, profile=profile)
        rf = _trelvanic.Reasoner(path=path, trusted=True, incremental=False, profile=profile)
    except Exception:  # a file the strict load refuses
        continue
    edits = []
    for step in range(rng.randint(1, 6)):
        a, b = rng.choice(names), rng.choice(names)
        op = "add" if rng.random() < 0.7 or not edits else "remove"
        if op == "remove":
            a, b = rng.choice(edits)
        edits.append((a, b))
        for r in (ri, rf):
            try:
                (r.add_subclass_of if op == "add" else r.remove_subclass_of)(a, b)
            except Exception:  # an edit both refuse alike shows in the answers after it
                pass
        ci, cf = answer(ri, lambda r: closure(r.classify())), answer(rf, lambda r: closure(r.classify()))
        qs = [(rng.choice(names), rng.choice(names)) for _ in range(4)]
        ei = [answer(ri, lambda r, q=q: r.is_entailed(sub=q[0], sup=q[1])) for q in qs]
        ef = [answer(rf, lambda r, q=q: r.is_entailed(sub=q[0], sup=q[1])) for q in qs]
        si, sf = answer(ri, lambda r: r.check_consistency()), answer(rf, lambda r: r.check_consistency())
        compared += 1
        if ci != cf or ei != ef or si != sf:
            bad += 1
            print(f"{path} step {step} {op} {a[-3:]}<={b[-3:]}: classify same={ci==cf} entailed same={ei==ef} consistency {si} vs {sf}")
            if ci != cf and ci[0] == cf[0] == "ok" and isinstance(ci[1][0], frozenset):
                print("   only incremental:", sorted((x[-2:], y[-2:]) for x, y in ci[1][0] - cf[1][0])[:6], "only fresh:", sorted((x[-2:], y[-2:]) for x, y in cf[1][0] - ci[1][0])[:6])
            elif ci != cf:
                print("   ", str(ci)[:200], "|", str(cf)[:200])
            break
print(json.dumps({"files": count, "steps": compared, "differ": bad, "dir": d}))
sys.exit(1 if bad else 0)
