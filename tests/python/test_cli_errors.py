"""Every subcommand of the console script through the ways a run ends: each
ends with its documented exit code and, under -q, exactly one line on
standard error (none on success), never a Python traceback; -qq leaves
standard error empty whatever happens."""
import subprocess

import pytest

from helpers import EX, ofn_document, write_text
from test_cli import BEYOND_EL, INCONSISTENT, SCRIPT, UNDECIDED, run, zoo

# Two classes with one label between them, and one with a label of its own.
TWINS = ofn_document(f"""Declaration(Class(<{EX}Left>))
Declaration(Class(<{EX}Right>))
Declaration(Class(<{EX}Top>))
SubClassOf(<{EX}Left> <{EX}Top>)
SubClassOf(<{EX}Right> <{EX}Top>)
AnnotationAssertion(<http://www.w3.org/2000/01/rdf-schema#label> <{EX}Left> "twin"@en)
AnnotationAssertion(<http://www.w3.org/2000/01/rdf-schema#label> <{EX}Right> "twin"@en)
AnnotationAssertion(<http://www.w3.org/2000/01/rdf-schema#label> <{EX}Top> "top"@en)""")

MALFORMED = "Ontology(<http://e.org/x>\nSubClassOf(<http://e.org/A>\n"

COMMANDS = ["classify", "consistency", "materialize", "realize", "entails", "explain", "profile", "convert",
            "tree"]

# The question of each command, over the classes of the input (zoo: Dog ⊑
# Mammal ⊑ Animal; the others: A, B).
QUESTIONS = {
    "entails": lambda a, b: ["--sub", a, "--sup", b],
    "explain": lambda a, b: ["--sub", a, "--sup", b],
}


def question(command, a="Dog", b="Animal"):
    return QUESTIONS[command](a, b) if command in QUESTIONS else []


def input_file(tmp_path, text):
    return zoo(tmp_path) if text is None else write_text(tmp_path, "o.ofn", text)


# (case, input text (None: zoo), extra arguments per command, expected exit code per command)
CASES = [
    ("success", None, lambda c: question(c), dict.fromkeys(COMMANDS, 0)),
    # An inconsistent ontology entails every question: entails answers it.
    ("inconsistent", INCONSISTENT, lambda c: question(c, "A", "B"),
     {**dict.fromkeys(COMMANDS, 1), "entails": 0, "explain": 0, "profile": 0, "convert": 0}),
    ("undecided", UNDECIDED, lambda c: question(c, "A", "B"),
     {**dict.fromkeys(COMMANDS, 3), "profile": 0, "convert": 0}),
    ("missing file", "missing", lambda c: question(c), dict.fromkeys(COMMANDS, 4)),
    ("malformed file", MALFORMED, lambda c: question(c), dict.fromkeys(COMMANDS, 4)),
    # Checked before the input is read: the input is missing.
    ("unknown output format", "missing",
     lambda c: question(c) + (["--format", "xyz"] if c == "tree" else ["-o", "out.xyz"]),
     dict.fromkeys(COMMANDS, 2)),
    ("unwritable output path", "missing", lambda c: question(c) + ["-o", "/nonexistent/folder/out.ofn"],
     dict.fromkeys(COMMANDS, 2)),
    ("unknown entity", None,
     lambda c: question(c, "NoSuchClass") if c in QUESTIONS else (["--root", "NoSuchClass"] if c == "tree" else None),
     {"entails": 2, "explain": 2, "tree": 2}),
    ("ambiguous label", TWINS,
     lambda c: question(c, "twin", "top") if c in QUESTIONS else (["--root", "twin"] if c == "tree" else None),
     {"entails": 2, "explain": 2, "tree": 2}),
    ("outside --profile", BEYOND_EL, lambda c: question(c, "D", "A") + ["--profile", "el"],
     {**dict.fromkeys(COMMANDS, 3), "convert": 0}),
    # The RL rules draw what they can (a justification, a told subsumption);
    # a taxonomy, the types or the closure they give is incomplete.
    ("outside --profile rl", BEYOND_EL, lambda c: question(c, "D", "A") + ["--profile", "rl"],
     {**dict.fromkeys(COMMANDS, 3), "entails": 0, "explain": 0, "profile": 0, "convert": 0}),
]


@pytest.mark.parametrize("command", COMMANDS)
@pytest.mark.parametrize("case, text, extra, codes", CASES, ids=[c[0] for c in CASES])
def test_each_subcommand_ends_with_its_code_and_one_line(tmp_path, command, case, text, extra, codes):
    if command not in codes:
        pytest.skip(f"{command} takes no entity")
    arguments = extra(command)
    path = str(tmp_path / "missing.ofn") if text == "missing" else input_file(tmp_path, text)
    done = run(command, path, *arguments, "-q")
    assert done.returncode == codes[command], (done.stdout, done.stderr)
    assert "Traceback" not in done.stderr
    lines = done.stderr.splitlines()
    if codes[command] == 0 or (codes[command] == 1 and done.stdout):
        # Success, or a negative answer given on standard output.
        assert lines == [], done.stderr
    else:
        assert len(lines) == 1 and lines[0].startswith("trelvanic: "), done.stderr
    silent = run(command, path, *arguments, "-qq")
    assert (silent.returncode, silent.stderr) == (codes[command], "")


@pytest.mark.parametrize("command", COMMANDS)
def test_standard_output_that_cannot_be_written_fails_the_command(tmp_path, command):
    # The answer goes to a full device: lost, so the command fails (5) in
    # one line instead of ending 0 with nothing written.
    with open("/dev/full", "w") as full:
        done = subprocess.run([str(SCRIPT), command, zoo(tmp_path), *question(command)], stdout=full,
                              stderr=subprocess.PIPE, text=True, timeout=120)
    assert done.returncode == 5, done.stderr
    assert done.stderr.splitlines() == ["trelvanic: standard output: No space left on device"]


@pytest.mark.parametrize("arguments, code, words", [
    # The output path is checked before any reasoning: no output written, no
    # input even read.
    (["classify", "{missing}", "-o", "{tmp}/out.xyz"], 2, "unknown output format"),
    (["classify", "{zoo}", "-o", "{tmp}/no/such/folder/out.ofn"], 2, "cannot be written"),
    (["classify", "{zoo}", "-o", "{tmp}"], 2, "folder"),
    (["convert", "{zoo}", "-o", "{tmp}/x.pdf"], 2, "unknown output format"),
    # --format names the syntax whatever the extension.
    (["convert", "{zoo}", "-o", "{tmp}/x.obo", "--format", "ofn"], 0, None),
    (["entails", "{zoo}", "--sub", "ex:Dog", "--sup", "Animal"], 2, "no entity"),
])
def test_output_and_entity_checks(tmp_path, arguments, code, words):
    names = {"missing": str(tmp_path / "missing.ofn"), "zoo": zoo(tmp_path), "tmp": str(tmp_path)}
    done = run(*(a.format(**names) for a in arguments), "-q")
    assert done.returncode == code, done.stderr
    if words:
        assert words in done.stderr and len(done.stderr.splitlines()) == 1


def test_bad_usage_is_one_line_naming_the_help(tmp_path):
    done = run("classify", zoo(tmp_path), "--no-such-option")
    assert done.returncode == 2
    assert done.stderr.splitlines() == [done.stderr.strip()]
    assert "--no-such-option" in done.stderr and "trelvanic classify --help" in done.stderr


def test_input_as_an_option_as_robot_spells_it(tmp_path):
    path = zoo(tmp_path)
    assert run("consistency", "-i", path).stdout == "consistent\n"
    assert run("consistency", "--input", path).stdout == "consistent\n"
    nothing = run("consistency")
    assert nothing.returncode == 2 and "INPUT" in nothing.stderr


def test_include_told_and_exclude_tautologies_as_robot_spells_them(tmp_path):
    path = zoo(tmp_path)
    # (written with the input's empty prefix for EX)
    told = "SubClassOf(:Dog ObjectSomeValuesFrom(:hasPart :Tail))"
    for flags, has_told in [((), False), (("--include-told",), True), (("--merge",), True)]:
        out = tmp_path / "out.ofn"
        done = run("classify", path, "-o", out, *flags)
        assert done.returncode == 0, done.stderr
        assert (told in out.read_text()) is has_told, flags
    printed = run("classify", path, "--iris").stdout.splitlines()
    assert f"SubClassOf(<{EX}Tail> <http://www.w3.org/2002/07/owl#Thing>)" in printed
    kept = run("classify", path, "--iris", "--exclude-tautologies").stdout.splitlines()
    assert kept == [line for line in printed if not line.endswith("<http://www.w3.org/2002/07/owl#Thing>)")]


def test_entails_not_entailed_exits_1(tmp_path):
    done = run("entails", zoo(tmp_path), "--sub", "Animal", "--sup", "Dog")
    assert (done.returncode, done.stdout) == (1, "not entailed\n")


def test_debug_shows_the_traceback_of_a_failure(tmp_path, monkeypatch, capsys):
    # A failure the command line has no word for: the module's class
    # replaced by one that raises.
    import _trelvanic
    import trelvanic.cli as cli

    class Broken:
        def __init__(self, *args, **kwargs):
            raise KeyError("broken on purpose")

    monkeypatch.setattr(_trelvanic, "Reasoner", Broken)
    assert cli.main(["consistency", zoo(tmp_path), "-q"]) == 5
    err = capsys.readouterr().err
    assert err.splitlines() == ["trelvanic: KeyError: 'broken on purpose'"]
    assert cli.main(["consistency", zoo(tmp_path), "-q", "--debug"]) == 5
    err = capsys.readouterr().err
    assert "Traceback" in err and err.splitlines()[-1] == "trelvanic: KeyError: 'broken on purpose'"


def test_an_unresolved_import_is_a_warning_on_standard_error(tmp_path):
    path = write_text(tmp_path, "imports.ofn", ofn_document(
        f"Import(<http://example.org/nowhere.owl>)\nSubClassOf(<{EX}A> <{EX}B>)"))
    done = run("classify", path, "-q")
    # The taxonomy is printed, and is incomplete for what the import would add.
    assert done.returncode == 3, done.stderr
    assert "nowhere.owl" in done.stderr and "warning" in done.stderr
    assert run("classify", path, "-qq").stderr == ""


def test_a_python_program_hears_of_the_load_warnings_through_logging(tmp_path, caplog, monkeypatch):
    import logging

    import _trelvanic

    # (An in-process run of the command line above keeps them to itself.)
    monkeypatch.setattr(logging.getLogger("trelvanic"), "propagate", True)

    path = write_text(tmp_path, "imports.ofn", ofn_document(
        f"Import(<http://example.org/nowhere.owl>)\nSubClassOf(<{EX}A> <{EX}B>)"))
    with caplog.at_level("WARNING", logger="trelvanic"):
        reasoner = _trelvanic.Reasoner(path=path, trusted=True)
    assert any("nowhere.owl" in r.getMessage() and r.name == "trelvanic" for r in caplog.records)
    assert reasoner.load_warnings() == reasoner.parse_meta["warnings"]
