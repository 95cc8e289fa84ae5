"""`Reasoner(progress=callable)`: a long classification reports (phase,
done, total) often enough to show life and seldom enough not to cost, and a
slow or raising callback leaves the answer as it would have been.

Each engine is driven through a run of its own, every one reporting its own
phases: the EL saturation (classes along a transitive property, each closed
by a left-hand existential, about a second; and the benchmarks' generated
100,000-class ontology), the tableau (a chain of unions, each subsumption
found by cases only) and the RL rules (a transitive property along a chain
of individuals, whose closure is quadratic).
"""
import importlib.util
import itertools
import sys

import pytest

import _trelvanic
from helpers import REPO, ofn_document, transitive_chain, write_text

N = 1200
# The pacing of the callbacks (py/progress.h): a changed report at most
# every MIN_INTERVAL, the last one again at least every HEARTBEAT.
MIN_INTERVAL = 0.1
HEARTBEAT = 0.5


def generated_el(tmp_path, classes):
    """The benchmarks' SNOMED-like ontology (bench/generate/el_ontology.py)."""
    spec = importlib.util.spec_from_file_location("el_ontology", REPO / "bench/generate/el_ontology.py")
    generator = importlib.util.module_from_spec(spec)
    sys.modules[spec.name] = generator
    try:
        spec.loader.exec_module(generator)
        path = tmp_path / "generated.ofn"
        with open(path, "w", encoding="utf-8") as out:
            generator.write_ofn(generator.generate(classes), out)
    finally:
        del sys.modules[spec.name]
    return str(path)


def union_chain(n, extra=""):
    """A_i below A_i+1 or B_i, and B_i below A_i+1: each A_i is below every
    later A_j, which only reasoning by cases shows (`extra`: more axioms)."""
    lines = [extra] + [f"SubClassOf(:A{i} ObjectUnionOf(:A{i + 1} :B{i}))" for i in range(n)]
    lines += [f"SubClassOf(:B{i} :A{i + 1})" for i in range(n)]
    return ofn_document("\n".join(lines))


def individual_chain(n):
    lines = ["Declaration(ObjectProperty(:r))", "TransitiveObjectProperty(:r)"]
    lines += [f"ObjectPropertyAssertion(:r :a{i} :a{i + 1})" for i in range(n)]
    return ofn_document("\n".join(lines))


# name: (file maker, Reasoner arguments, whether a phase name is the engine's own)
WORKLOADS = {
    "el-chain": (lambda d: write_text(d, "chain.ofn", transitive_chain(N)), {},
                 lambda phase: phase == "saturating"),
    "el-generated-100000": (lambda d: generated_el(d, 100_000), {},
                            lambda phase: phase == "saturating"),
    # The functional property keeps the chain from the clause engine: the tableau classifies it.
    "tableau": (lambda d: write_text(d, "unions.ofn", union_chain(60, "Declaration(ObjectProperty(:r)) "
                                                                      "FunctionalObjectProperty(:r)")),
                {"profile": "dl"},
                lambda phase: phase.startswith("tableau: ")),
    "rl": (lambda d: write_text(d, "individuals.ofn", individual_chain(1000)), {"profile": "rl"},
           lambda phase: phase.startswith("rules: ")),
}
# The runs whose callbacks misbehave: the smaller ontologies, one per engine.
MISBEHAVING = ["el-chain", "tableau", "rl"]


@pytest.fixture(scope="module")
def workload(request, tmp_path_factory):
    """(path, Reasoner arguments, engine phase test, the answer without a callback)."""
    make, kwargs, engine_phase = WORKLOADS[request.param]
    path = make(tmp_path_factory.mktemp(request.param))
    expected = _trelvanic.Reasoner(path=path, trusted=True, **kwargs).classify()
    return path, kwargs, engine_phase, expected


class Recorder:
    """Records every report; with `raise_in`, raises once, at the first report
    of a phase it accepts; with `clock` and `delay`, each call takes `delay`
    seconds on that clock (a callback slower than the pacing's intervals, as
    the pacing sees it, however fast the machine runs it)."""

    def __init__(self, delay=0.0, raise_in=None, clock=None):
        self.calls = []
        self.delay = delay
        self.clock = clock
        self.raise_in = raise_in
        self.raised = False

    def __call__(self, phase, done, total):
        self.calls.append((phase, done, total))
        if self.raise_in is not None and not self.raised and self.raise_in(phase):
            self.raised = True
            raise LookupError("stop here")
        if self.clock is not None:
            self.clock.now += self.delay


class SteppedClock:
    """The clock that paces the callbacks (`_trelvanic._progress_clock`),
    moved by the test: each reading is the last one plus the next of
    `steps`, in turn, so the pacing sees the same times however fast the
    machine runs the work."""

    def __init__(self, steps):
        self.steps = itertools.cycle(steps)
        self.now = 0.0
        self.readings = []

    def __call__(self):
        self.now += next(self.steps)
        self.readings.append(self.now)
        return self.now


@pytest.mark.parametrize("workload", list(WORKLOADS), indirect=True)
def test_a_long_classification_is_heard_from_every_second_and_at_most_ten_times(workload, monkeypatch):
    path, kwargs, engine_phase, expected = workload
    # Looks less than the shortest interval apart, and a look a heartbeat
    # after the last: both bounds are met within every three looks.
    clock = SteppedClock([HEARTBEAT + 0.1, 0.01, 0.05])
    monkeypatch.setattr(_trelvanic, "_progress_clock", clock, raising=False)
    seen = []  # (the clock's reading at the call, phase, done, total)
    reasoner = _trelvanic.Reasoner(path=path, trusted=True,
                                   progress=lambda *report: seen.append((clock.now, *report)), **kwargs)
    seen.clear()  # the load's own reports
    clock.readings.clear()
    assert reasoner.classify() == expected
    assert seen, "no report during a long classification"
    calls = [t for t, *_ in seen]
    # At most ten a second: no two calls closer than the shortest interval.
    assert all(b - a >= MIN_INTERVAL for a, b in zip(calls, calls[1:])), calls
    # At least one a second: from the first call on, every look a heartbeat
    # or more after the last call made a call.
    since = [(r, r - max(c for c in calls if c < r)) for r in clock.readings if r > calls[0]]
    due = [r for r, gap in since if gap >= HEARTBEAT]
    assert due and set(due) <= set(calls), (since, calls)
    # And a look too soon after a call made none.
    assert any(gap < MIN_INTERVAL for _, gap in since), since
    for _, phase, done, total in seen:
        assert isinstance(phase, str) and phase
        assert isinstance(done, int) and done >= 0
        assert total is None or (isinstance(total, int) and done <= total)
    assert any(engine_phase(phase) for _, phase, _, _ in seen), seen


@pytest.mark.parametrize("workload", MISBEHAVING, indirect=True)
def test_a_slow_callback_does_not_change_the_answer(workload, monkeypatch):
    path, kwargs, _, expected = workload
    # Each look a heartbeat after the last: a report is due at every look,
    # and every call takes longer than the shortest interval.
    clock = SteppedClock([HEARTBEAT])
    monkeypatch.setattr(_trelvanic, "_progress_clock", clock, raising=False)
    slow = Recorder(delay=0.3, clock=clock)
    assert _trelvanic.Reasoner(path=path, trusted=True, progress=slow, **kwargs).classify() == expected
    assert slow.calls


@pytest.mark.parametrize("workload", MISBEHAVING, indirect=True)
def test_a_raising_callback_stops_the_call_and_leaves_the_reasoner_as_it_was(workload):
    path, kwargs, engine_phase, expected = workload
    # Raised inside the engine's own work, however fast the machine runs it:
    # the first report of an engine phase, not the n-th report of the call.
    raising = Recorder(raise_in=engine_phase)
    reasoner = _trelvanic.Reasoner(path=path, trusted=True, progress=raising, **kwargs)
    raising.calls.clear()
    with pytest.raises(LookupError, match="stop here"):
        reasoner.classify()
    assert reasoner.taxonomy is None
    stopped_at = len(raising.calls)
    # The same reasoner, its callback quiet now, answers as one never stopped.
    assert reasoner.classify() == expected
    assert len(raising.calls) > stopped_at


@pytest.mark.parametrize("value", [42, "phase", object()])
def test_progress_must_be_callable(tmp_path, value):
    path = write_text(tmp_path, "o.ofn", transitive_chain(3))
    with pytest.raises(TypeError, match="argument 'progress' must be callable or None"):
        _trelvanic.Reasoner(path=path, trusted=True, progress=value)
    with pytest.raises(TypeError, match="argument 'progress' must be callable or None"):
        _trelvanic.Reasoner.load_in(str(tmp_path), "o.ofn", progress=value)
    assert _trelvanic.Reasoner(path=path, trusted=True, progress=None).classify()["status"] == "classified"


@pytest.mark.parametrize("workload", ["el-chain"], indirect=True)
def test_a_raising_pacing_clock_stops_the_call_as_a_raising_callback_does(workload, monkeypatch):
    path, kwargs, _, expected = workload
    reasoner = _trelvanic.Reasoner(path=path, trusted=True, progress=lambda *report: None, **kwargs)

    def broken_clock():
        raise LookupError("no time here")

    monkeypatch.setattr(_trelvanic, "_progress_clock", broken_clock, raising=False)
    with pytest.raises(LookupError, match="^no time here$"):
        reasoner.classify()
    assert reasoner.taxonomy is None
    monkeypatch.delattr(_trelvanic, "_progress_clock")
    assert reasoner.classify() == expected
