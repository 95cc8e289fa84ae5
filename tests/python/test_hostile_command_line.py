"""Hostile input at the command line's doors: arguments, standard input and
output paths. Each answers with its documented exit code and one line on
standard error (never a traceback), and a refused output leaves no partial
file where it was asked for."""
import os
import subprocess

import pytest

from helpers import EX, ofn_document, subclass_axioms, write_text
from test_cli import SCRIPT, run

GOOD = ofn_document(subclass_axioms([("A", "B"), ("B", "C")]))


def one_line_error(done, code, *words):
    assert done.returncode == code, (done.returncode, done.stderr)
    assert "Traceback" not in done.stderr, done.stderr
    lines = [line for line in done.stderr.splitlines() if line.strip()]
    assert lines, "no message on standard error"
    for word in words:
        assert word in done.stderr, (word, done.stderr)


# (name, the arguments after the command's input, standard input, exit code, words of the message)
INPUTS = [
    ("a directory", lambda d: [str(d)], None, 4, []),
    ("an empty file", lambda d: [write_text(d, "empty.ofn", "")], None, 4, []),
    ("bytes that are no text", lambda d: [write_bytes(d, "noise.ofn", bytes(range(256)) * 4)], None, 4, []),
    ("a path with a newline", lambda d: [str(d / "a\nb.ofn")], None, 4, []),
    ("a very long path", lambda d: [str(d / ("x" * 5000))], None, 4, []),
    ("standard input that is no ontology", lambda d: ["-"], "SubClassOf(", 4, []),
    ("empty standard input", lambda d: ["-"], "", 4, []),
    ("standard input of bytes that are no UTF-8", lambda d: ["-"], b"Ontology(\xff\xfe)", 4, []),
]


def write_bytes(folder, name, data):
    path = folder / name
    path.write_bytes(data)
    return str(path)


@pytest.mark.parametrize("name, make, stdin, code, words", INPUTS, ids=[c[0] for c in INPUTS])
@pytest.mark.parametrize("command", ["classify", "consistency", "convert"])
def test_hostile_inputs_are_refused_with_the_exit_code_for_unreadable_input(tmp_path, command, name, make,
                                                                         stdin, code, words):
    done = run_bytes(command, *make(tmp_path), stdin=stdin)
    one_line_error(done, code, *words)


def run_bytes(*args, stdin=None):
    if isinstance(stdin, bytes):
        raw = subprocess.run([str(SCRIPT), *args], input=stdin, capture_output=True, timeout=120)
        return subprocess.CompletedProcess(raw.args, raw.returncode, raw.stdout.decode("utf-8", "replace"),
                                           raw.stderr.decode("utf-8", "replace"))
    return run(*args, stdin=stdin)


# (name, the output path made in the test's folder, more arguments, the
# exit code): a place that cannot be written is refused before any work (bad
# usage); a device that fails the write is the write's failure, never
# replaced by a file.
OUTPUTS = [
    ("a folder that does not exist", lambda d: d / "missing" / "out.ofn", [], 2),
    ("a folder", lambda d: d, [], 2),
    ("a name of no syntax", lambda d: d / "out.exe", [], 2),
    ("a full device", lambda d: "/dev/full", ["--format", "ofn"], 5),
]


@pytest.mark.parametrize("name, make, more, code", OUTPUTS, ids=[c[0] for c in OUTPUTS])
@pytest.mark.parametrize("command", ["convert", "materialize"])
def test_an_output_path_that_cannot_be_written_is_an_error_not_a_traceback(tmp_path, command, name, make, more,
                                                                          code):
    path = write_text(tmp_path, "o.ofn", GOOD)
    out = make(tmp_path)
    kept = sorted(os.listdir(tmp_path))
    done = run(command, path, "-o", str(out), *more)
    one_line_error(done, code)
    # Nothing left behind: no partial file, the device still a device.
    assert sorted(os.listdir(tmp_path)) == kept
    if str(out).startswith("/dev/"):
        assert not os.path.isfile(out)


@pytest.mark.parametrize("args", [
    ["classify", "x.ofn", "--max-file-bytes", "0"],
    ["classify", "x.ofn", "--max-entities", "-3"],
    ["classify", "x.ofn", "--max-axioms", "1e9"],
    ["classify", "x.ofn", "--budget", "nan"],
    ["classify", "x.ofn", "--budget", "inf"],
    ["classify", "x.ofn", "--format", "exe"],
    ["classify", "x.ofn", "--profile", ""],
    ["classify", "x.ofn", "--tableau-max-expansions", "99999999999999999999999"],
    ["classify", "x.ofn", "--output"],
])
def test_hostile_arguments_are_bad_usage(args):
    one_line_error(run(*args), 2)


def test_a_half_question_is_bad_usage(tmp_path):
    path = write_text(tmp_path, "o.ofn", GOOD)
    one_line_error(run("entails", path, "--sub", f"{EX}A"), 2)


def test_the_command_line_still_answers_after_hostile_input(tmp_path):
    path = write_text(tmp_path, "o.ofn", GOOD)
    done = run("classify", path, "--quiet")
    assert done.returncode == 0, done.stderr
    assert "SubClassOf(:A :B)" in done.stdout, done.stdout
