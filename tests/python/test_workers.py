"""The threads behind the module's long calls are kept between calls: calls
made at once from several Python threads must still each run (and give their
own answer), and a child made by fork() after such calls must be able to make
calls of its own, although it has none of its parent's threads."""
import os
import threading

from _trelvanic import Reasoner


def _chain(tmp_path, name, n):
    # Subclass chain A0 ⊑ A1 ⊑ ... ⊑ A{n-1}: the classification's answer
    # depends on n, so answers cannot be swapped between calls unnoticed.
    lines = ["Prefix(:=<http://example.org/w#>)", f"Ontology(<http://example.org/{name}>"]
    lines += [f"Declaration(Class(:A{i}))" for i in range(n)]
    lines += [f"SubClassOf(:A{i} :A{i + 1})" for i in range(n - 1)]
    path = tmp_path / f"{name}.ofn"
    path.write_text("\n".join(lines + [")"]))
    return str(path)


def _classify(path, profile):
    return Reasoner(path=path, profile=profile, trusted=True).classify()


def test_calls_from_several_threads_at_once_each_get_their_own_answer(tmp_path):
    cases = [(_chain(tmp_path, f"c{k}", 20 + 7 * k), profile) for k in range(6) for profile in ("el", "rl")]
    expected = [_classify(path, profile) for path, profile in cases]
    start = threading.Barrier(len(cases))
    got = [None] * len(cases)

    def run(i):
        start.wait()
        got[i] = _classify(*cases[i])

    threads = [threading.Thread(target=run, args=(i,)) for i in range(len(cases))]
    for t in threads:
        t.start()
    for t in threads:
        t.join(timeout=120)
    assert not any(t.is_alive() for t in threads)
    assert got == expected


def test_a_forked_child_makes_calls_of_its_own(tmp_path):
    path = _chain(tmp_path, "fork", 30)
    expected = _classify(path, "el")  # the parent has used (and kept) a worker
    pid = os.fork()
    if pid == 0:  # the child: exit status 0 only for the right answer
        try:
            os._exit(0 if _classify(path, "el") == expected and _classify(path, "rl") is not None else 1)
        finally:
            os._exit(2)
    # Waited for on a thread of its own, so that a call waiting for a worker
    # that does not exist fails the test instead of hanging it.
    waited = []
    waiter = threading.Thread(target=lambda: waited.append(os.waitpid(pid, 0)[1]), daemon=True)
    waiter.start()
    waiter.join(timeout=60)
    if not waited:
        os.kill(pid, 9)
        waiter.join()
        raise AssertionError("the forked child's call never returned")
    status = waited[0]
    assert os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0
    assert _classify(path, "el") == expected  # and the parent's workers still serve it
