"""Ctrl-C during a long call: SIGINT reaches a classification (EL) or a
materialisation (RL) that is still running, KeyboardInterrupt is raised long before the work would have
ended, and the Reasoner is unchanged and usable afterwards. In the "rl after
a removal" case the stopped run had already begun to change the ontology (a
removed axiom makes the rules take their earlier conclusions out first):
the next classification must still be the one a reasoner that was never
stopped gives.

The work runs in a subprocess, so that the signal goes to a process of its
own; it is sent when the progress callback first reports the call's work,
so the call is under way however fast the machine runs it.
"""
import json
import subprocess
import sys
import textwrap

import pytest

CHILD = textwrap.dedent(r'''
    import json, os, signal, sys, threading
    from _trelvanic import Reasoner

    def write(path, n, profile):
        lines = ["Prefix(:=<http://example.org/i#>)", "Ontology(<http://example.org/i>",
                 "Declaration(ObjectProperty(:r))", "TransitiveObjectProperty(:r)"]
        if profile == "el":
            # Existentials along a transitive property, each closed by a
            # left-hand existential: EL saturation that grows fast with n.
            lines += [f"Declaration(Class(:A{i}))" for i in range(n)]
            lines += [f"SubClassOf(:A{i} ObjectSomeValuesFrom(:r :A{i + 1}))" for i in range(n - 1)]
            lines += [f"SubClassOf(ObjectSomeValuesFrom(:r :A{i}) :A{i})" for i in range(n)]
        else:
            # A chain of individuals along a transitive property: an RL
            # closure of about n * n / 2 assertions.
            lines += ["SubClassOf(:A :B)", "ClassAssertion(:A :a0)"]
            lines += [f"Declaration(NamedIndividual(:a{i}))" for i in range(n)]
            lines += [f"ObjectPropertyAssertion(:r :a{i} :a{i + 1})" for i in range(n - 1)]
        with open(path, "w") as f:
            f.write("\n".join(lines + [")"]))

    # A process started from a background job inherits SIGINT ignored, and
    # Python then installs no handler: give the child the one an
    # interactive session has, whatever started the tests.
    signal.signal(signal.SIGINT, signal.default_int_handler)

    base, profile, incremental, removal = sys.argv[1], sys.argv[2], sys.argv[3] == "1", sys.argv[4] == "1"
    path = os.path.join(base, "chain.ofn")
    # Work of a few seconds: the signal comes at its first report.
    write(path, 700 if profile == "el" else 2500, profile)

    def prepared(progress=None):
        # Classified once and the told SubClassOf taken out, where asked.
        r = Reasoner.load_in(base, path, profile=profile, incremental=incremental, progress=progress)
        if removal:
            r.classify()
            r.remove_subclass_of("http://example.org/i#A", "http://example.org/i#B")
        return r

    expected = prepared().classify()

    # The signal is sent from another thread, as a terminal's Ctrl-C comes
    # from outside the call, once the engines first report.
    reported = threading.Event()
    classifying = threading.Event()
    def interrupt():
        reported.wait()
        os.kill(os.getpid(), signal.SIGINT)
    reasoner = prepared(lambda *report: classifying.is_set() and reported.set())
    threading.Thread(target=interrupt, daemon=True).start()
    classifying.set()
    try:
        reasoner.classify()
        outcome = "completed"
    except KeyboardInterrupt:
        outcome = "interrupted"
    again = reasoner.classify()
    print(json.dumps({"outcome": outcome, "same": again == expected,
                      "taxonomy": reasoner.taxonomy == (expected if profile == "el" else None)}))
''')


@pytest.mark.parametrize("profile,incremental,removal", [
    ("el", False, False), ("el", True, False), ("rl", False, False), ("rl", False, True), ("rl", True, True)],
    ids=["el", "el incremental", "rl", "rl after a removal", "rl incremental after a removal"])
def test_ctrl_c_interrupts_a_long_classification(tmp_path, profile, incremental, removal):
    run = subprocess.run([sys.executable, "-c", CHILD, str(tmp_path), profile, str(int(incremental)),
                          str(int(removal))], capture_output=True, text=True, timeout=600)
    assert run.returncode == 0, run.stderr
    report = json.loads(run.stdout.strip().splitlines()[-1])
    assert report["outcome"] == "interrupted", report
    # Nothing of the stopped call was kept: classifying again gives the full
    # answer, and (EL) the stored taxonomy is that answer.
    assert report["same"] and report["taxonomy"], report
