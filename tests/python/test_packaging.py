"""What the distribution carries: the installed wheel its licence, its type
markers and one version everywhere; the source distribution every file the
repository tracks, so that a build from it has what a build from the
checkout has."""
import importlib.metadata
import pathlib
import importlib
import shutil
import subprocess
import sys
import tarfile

import pytest

import _trelvanic
import trelvanic

REPO = pathlib.Path(__file__).resolve().parents[2]


def installed_files():
    return {str(f) for f in importlib.metadata.files("trelvanic") or []}


def test_one_version_reaches_the_package_the_module_and_the_metadata():
    assert trelvanic.__version__ == _trelvanic.__version__ == importlib.metadata.version("trelvanic")


@pytest.mark.parametrize("name", [
    "trelvanic/py.typed",
    "_trelvanic-stubs/py.typed",
    "_trelvanic-stubs/__init__.pyi",
    "_trelvanic.pyi",
])
def test_the_wheel_installs_the_type_information(name):
    assert name in installed_files()


def test_one_module_serves_every_cpython_from_3_9():
    """The module is built on CPython's limited API of 3.9: the file is named for the stable
    ABI, which every later CPython loads, and the wheel is tagged so that pip installs it
    there."""
    assert pathlib.Path(_trelvanic.__file__).name == "_trelvanic.abi3.so"
    wheel = importlib.metadata.distribution("trelvanic").read_text("WHEEL") or ""
    tags = [line.split(":", 1)[1].strip() for line in wheel.splitlines() if line.startswith("Tag:")]
    assert tags and all(tag.startswith("cp39-abi3-") for tag in tags), wheel


@pytest.mark.parametrize("bridge, library", [
    ("rdflib", "rdflib"),
    ("owlready2", "owlready2"),
    ("spark", "pyspark"),
])
def test_a_bridge_without_its_library_says_what_installs_it(monkeypatch, bridge, library):
    """trelvanic comes from a wheel file, where `pip install trelvanic[rdflib]` finds nothing
    on an index: the hint names the extra after the wheel file, or the library at the
    versions the extra asks for."""
    for name in [n for n in sys.modules if n.startswith(library + ".")]:
        monkeypatch.setitem(sys.modules, name, None)
    monkeypatch.setitem(sys.modules, library, None)
    monkeypatch.delitem(sys.modules, f"trelvanic.{bridge}", raising=False)
    with pytest.raises(ImportError) as caught:
        importlib.import_module(f"trelvanic.{bridge}")
    text = str(caught.value)
    assert f'.whl[{bridge}]"' in text and "install trelvanic[" not in text, text
    wanted = [r.split(";")[0].strip() for r in importlib.metadata.requires("trelvanic") or []
              if f'extra == "{bridge}"' in r.replace("'", '"')]
    assert wanted and all(f'"{r}"' in text for r in wanted), (wanted, text)


def test_the_wheel_carries_the_licence_it_declares():
    meta = importlib.metadata.metadata("trelvanic")
    # The project's own, at the top of the metadata folder or of its licenses/.
    licences = [f for f in importlib.metadata.files("trelvanic") or [] if f.parts[0].endswith(".dist-info")
                and f.parts[1:] in (("LICENSE",), ("licenses", "LICENSE"))]
    assert licences, sorted(installed_files())
    assert "Apache License" in licences[0].read_text()
    assert meta["License"] == "Apache-2.0"


def test_a_wheel_with_the_libraries_built_in_carries_their_notices():
    """The binary wheel links abseil, fmt, serd, libxml2 and zlib into the
    module; their licences ask for their notices to travel with it. A build
    against the system's libraries links them and carries none."""
    wheel = importlib.metadata.distribution("trelvanic").read_text("WHEEL") or ""
    if "manylinux" not in wheel:
        pytest.skip("built against the system's libraries")
    notices = {f.parts[-2] for f in importlib.metadata.files("trelvanic") or []
               if len(f.parts) >= 3 and f.parts[-3] == "licenses"}
    assert notices >= {"abseil", "fmt", "serd", "libxml2", "zlib"}, sorted(installed_files())


def tracked_files():
    git = shutil.which("git")
    if not git or not (REPO / ".git").exists():
        return None
    done = subprocess.run([git, "-C", str(REPO), "ls-files", "-z"], capture_output=True)
    if done.returncode != 0:
        return None
    return {name for name in done.stdout.decode().split("\0") if name}


def test_the_source_distribution_holds_every_tracked_file(tmp_path):
    """The build backend picks the sdist's files by its own rules (the
    ignore files, its exclude list): a source file left out would only show
    when someone builds from the sdist."""
    build = pytest.importorskip("scikit_build_core.build")
    tracked = tracked_files()
    if tracked is None:
        pytest.skip("not a git checkout")
    with pytest.MonkeyPatch.context() as patch:
        patch.chdir(REPO)
        name = build.build_sdist(str(tmp_path))
    with tarfile.open(tmp_path / name) as sdist:
        members = sdist.getnames()
    prefix = name[: -len(".tar.gz")] + "/"
    assert all(m.startswith(prefix) or m + "/" == prefix for m in members)
    packed = {m[len(prefix):] for m in members if m.startswith(prefix)}
    assert sorted(tracked - packed) == []
    assert not any(p.startswith("build/") for p in packed)
    assert "PKG-INFO" in packed
