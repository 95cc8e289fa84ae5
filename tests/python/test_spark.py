"""trelvanic.spark: the rule engine's join plan run as DataFrame joins in Spark's local mode, and on
a cluster of two executor processes, gives the closure the engine gives in process, owl:sameAs
applied, and says when it cannot (equality the joins do not apply, rounds cut short).

The Spark tests share one local session (`local[2]`); they are skipped, with the reason, where
pyspark or a Java runtime is missing (`bash scripts/install-deps` installs both)."""
import os
import shutil
import sys
import warnings

import pytest

from trelvanic import Ontology
from helpers import REPO, shared_data

BRICK = shared_data("rl", "Brick.ttl")
BUILDINGS = ["RPL(v1.1).ttl", "AQUA(v1.1).ttl", "THOR(v1.1).ttl", "C113(v1.1).ttl"]
UNIV_BENCH = shared_data("dl", "univ-bench.owx")
# Five universities (about 0.5 M triples) give the same closure as the engine, in some minutes
# of local Spark; CI runs two to keep its time. TRELVANIC_SPARK_UNIVERSITIES asks for more.
UNIVERSITIES = int(os.environ.get("TRELVANIC_SPARK_UNIVERSITIES", "2"))


def _schema(ttl):
    return Ontology.parse(PREFIXES + ttl, format="ttl")


PREFIXES = """@prefix : <http://example.org/s#> .
@prefix owl: <http://www.w3.org/2002/07/owl#> .
@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .
"""

S = "http://example.org/s#"
TYPE = "<http://www.w3.org/1999/02/22-rdf-syntax-ns#type>"


def _n(name):
    return f"<{S}{name}>"


# --- the plan alone (no Spark) -------------------------------------------------------------------

# (schema, schema triples met among the data, a rule name the plan must hold with a row, or None;
#  a reason the plan must give, or None)
PLANS = [
    # The closed hierarchy: one cax-sco step from A reaches C.
    (":A rdfs:subClassOf :B . :B rdfs:subClassOf :C .", "", ("cax-sco", [_n("A"), _n("C")]), None),
    (":p a owl:TransitiveProperty .", "", ("prp-trp", [_n("p")]), None),
    (":q owl:propertyChainAxiom (:p :r) .", "", ("prp-spo2", [_n("q"), _n("p"), _n("r")]), None),
    (":C owl:intersectionOf (:A :B) .", "", ("cls-int1", [_n("A"), _n("B")]), None),
    (":f a owl:FunctionalProperty .", "", ("prp-fp", [_n("f")]), None),
    (":C owl:hasKey (:p) .", "", ("prp-key", [_n("C"), _n("p")]), None),
    (":C owl:equivalentClass [ a owl:Restriction ; owl:onProperty :d ; owl:hasValue 1 ] .", "", None, "owl:hasValue"),
    (":C owl:equivalentClass [ a owl:Restriction ; owl:onProperty :d ; owl:someValuesFrom xsd:integer ] .", "",
     None, "datatype <http://www.w3.org/2001/XMLSchema#integer>"),
    # Data typed by a vocabulary class through a range would change the plan as it is read.
    ("", f"{_n('p')} <http://www.w3.org/2000/01/rdf-schema#range> <http://www.w3.org/2002/07/owl#TransitiveProperty> .\n",
     None, "derives schema triples"),
]


@pytest.mark.parametrize("schema,extra,row,reason", PLANS)
def test_plan_rows_and_reasons(schema, extra, row, reason):
    plan = _schema(schema).rl_join_plan(extra)
    if row is not None:
        name, values = row
        # A row ends with these constants (an intersection's owner is the export's own node).
        assert any(r["name"] == name and any(row[-len(values):] == values for row in r["rows"])
                   for r in plan["rules"]), plan["rules"]
        assert plan["reasons"] == []
    if reason is not None:
        assert any(reason in why for why in plan["reasons"]), plan["reasons"]


def test_the_datas_blank_nodes_stay_apart_from_the_schemas():
    # The schema's own nodes (the intersection and its list) are blank; data that happens to use
    # the same labels names other nodes, in the closure and in the plan.
    schema = _schema(":A owl:equivalentClass [ owl:intersectionOf (:B :C) ] .")
    INTERSECTION = "<http://www.w3.org/2002/07/owl#intersectionOf>"
    own = [line.split()[0] for line in schema.rl_closure("", engine=True)["ntriples"].splitlines()
           if line.split()[0].startswith("_:")]
    assert own
    data = "".join(f"{label} {_n('q')} {_n('v')} .\n" for label in sorted(set(own)))
    closure = [line.split(maxsplit=2) for line in schema.rl_closure(data, engine=True)["ntriples"].splitlines()]
    with_q = {s for s, p, _ in closure if p == _n("q")}
    assert with_q == set(own)
    assert not [t for t in closure if t[0] in with_q and t[1] != _n("q")]
    assert any(p == INTERSECTION for _, p, _ in closure)
    plan = schema.rl_join_plan(data)
    assert not {v for r in plan["rules"] for row in r["rows"] for v in row} & set(own)


# --- Spark ---------------------------------------------------------------------------------------

def _spark_missing():
    try:
        import pyspark  # noqa: F401
    except ImportError:
        return "pyspark is not installed (pip install trelvanic[spark], or bash scripts/install-deps)"
    if not (shutil.which("java") or os.environ.get("JAVA_HOME")):
        return "no Java runtime for Spark (bash scripts/install-deps installs one)"
    return None


needs_spark = pytest.mark.skipif(_spark_missing() is not None, reason=str(_spark_missing()))


# The test sessions' JVMs (the driver, and the executors of the cluster below) live for minutes
# and run many small jobs, where much of their processor time went to compiling hot code a second
# time (the JIT's optimising tier) and to the parallel collector's threads. With the first tier
# alone and the serial collector, the LUBM-2 test and the two-executor test took 302 s of
# processor time instead of 548 s (all processes counted), with the same answers.
JVM_OPTIONS = "-XX:TieredStopAtLevel=1 -XX:+UseSerialGC"


@pytest.fixture(scope="module")
def spark():
    from pyspark.sql import SparkSession

    session = (SparkSession.builder.master("local[2]").appName("trelvanic-tests")
               .config("spark.driver.extraJavaOptions", JVM_OPTIONS)
               .config("spark.sql.shuffle.partitions", "4").config("spark.ui.enabled", "false")
               .config("spark.ui.showConsoleProgress", "false").getOrCreate())
    session.sparkContext.setLogLevel("ERROR")
    yield session
    session.stop()


def _lines(df):
    return {f"{r.s} {r.p} {r.o} ." for r in df.collect()}


def _run(spark, schema, data_nt, **kwargs):
    from trelvanic import spark as ts

    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        result = ts.materialize(ts.frame(spark, ts.ntriples_rows(data_nt)), schema, **kwargs)
    warned = [w for w in caught if issubclass(w.category, ts.IncompleteClosureWarning)]
    assert bool(warned) == (not result.complete)
    return result


def _engine(schema, data_nt, engine=False):
    return set(schema.rl_closure(data_nt, engine=engine)["ntriples"].splitlines())


def _lubm(universities, same_as=0.0):
    sys.path.insert(0, str(REPO / "bench" / "rl"))
    try:
        import lubm
    finally:
        sys.path.pop(0)
    lines = []
    lubm.generate(universities, 0, out=lines.append, same_as=same_as)
    return "".join(lines)


REAL = [pytest.param("building", b, id=b.split("(")[0]) for b in BUILDINGS]
REAL.append(pytest.param("universities", UNIVERSITIES, id=f"lubm-{UNIVERSITIES}"))
# 1% of the people with an owl:sameAs copy of their name: equality applied, the closure still the engine's.
REAL.append(pytest.param("universities-same-as", UNIVERSITIES, id=f"lubm-{UNIVERSITIES}-same-as"))


@needs_spark
@pytest.mark.parametrize("kind,which", REAL)
def test_real_data_closure_is_the_engines(spark, kind, which):
    if kind == "building":
        building = shared_data("rl", "buildings", which)
        if not (BRICK and building):
            pytest.skip("the shared Brick data is not beside the repository")
        schema = Ontology.load(BRICK, trusted=True)
        data_nt = Ontology.load(building, trusted=True, lenient=True).serialize("nt")
        expected_reasons = []
    else:
        if not UNIV_BENCH:
            pytest.skip("univ-bench is not beside the repository")
        schema = Ontology.load(UNIV_BENCH, trusted=True)
        data_nt = _lubm(which, same_as=0.01 if kind.endswith("same-as") else 0.0)
        # univ-bench has axioms outside OWL 2 RL; the engine in process does not decide them either.
        expected_reasons = ["8 axioms of the schema have no OWL 2 RL form: the rules do not decide them"]
    result = _run(spark, schema, data_nt)
    assert result.reasons == expected_reasons
    assert _lines(result.closure) == _engine(schema, data_nt)


# One schema that makes every kind of rule of the plan fire, with data that meets each.
SMALL_SCHEMA = """
:Employee rdfs:subClassOf :Person .
:worksFor rdfs:domain :Employee ; rdfs:range :Org .
:age a owl:DatatypeProperty ; rdfs:range xsd:integer .
:headOf rdfs:subPropertyOf :worksFor .
:employs owl:inverseOf :worksFor .
:partOf a owl:TransitiveProperty .
:knows a owl:SymmetricProperty .
:colleagueOf owl:propertyChainAxiom (:worksFor :employs) .
[ owl:intersectionOf (:Person [ a owl:Restriction ; owl:onProperty :headOf ; owl:someValuesFrom :Org ]) ]
    rdfs:subClassOf :Boss .
:Big owl:equivalentClass [ a owl:Restriction ; owl:onProperty :size ; owl:hasValue :large ] .
:Big rdfs:subClassOf [ a owl:Restriction ; owl:onProperty :partOf ; owl:allValuesFrom :Big ] .
"""

SMALL_DATA = f"""{_n("ann")} {_n("headOf")} {_n("acme")} .
{_n("bob")} {_n("worksFor")} {_n("acme")} .
{_n("bob")} {_n("age")} "42"^^<http://www.w3.org/2001/XMLSchema#integer> .
{_n("bob")} {_n("knows")} {_n("ann")} .
{_n("acme")} {_n("size")} {_n("large")} .
{_n("lab")} {_n("partOf")} {_n("dept")} .
{_n("dept")} {_n("partOf")} {_n("acme")} .
{_n("x")} {_n("partOf")} {_n("lab")} .
{_n("lab")} {TYPE} {_n("Big")} .
{_n("Intern")} <http://www.w3.org/2000/01/rdf-schema#subClassOf> {_n("Employee")} .
{_n("cy")} {TYPE} {_n("Intern")} .
{_n("cy")} {_n("name")} "Cy"^^<http://www.w3.org/2001/XMLSchema#string> .
{_n("cy")} {_n("motto")} "Hi"@EN .
"""


@needs_spark
@pytest.mark.parametrize("threshold", [None, "-1"], ids=["new-triples-sent-whole", "every-join-shuffled"])
def test_every_rule_kind_and_schema_triples_in_the_data(spark, threshold):
    """Each rule kind of the plan fires (a schema triple in the data joins the schema), literals
    keep their subject out, and the closure is the engine's whole; the same whether a round's
    few new triples go whole to the executors or every join moves both sides (the session's
    broadcast threshold turned off)."""
    schema = _schema(SMALL_SCHEMA)
    key = "spark.sql.autoBroadcastJoinThreshold"
    before = spark.conf.get(key)
    if threshold is not None:
        spark.conf.set(key, threshold)
    adaptive = spark.conf.get("spark.sql.adaptive.enabled")
    try:
        result = _run(spark, schema, SMALL_DATA)
        got = _lines(result.closure)
    finally:
        spark.conf.set(key, before)
    # The rounds run without adaptive execution; the session's own setting is put back.
    assert spark.conf.get("spark.sql.adaptive.enabled") == adaptive
    assert result.complete and result.reasons == [] and result.same_as == 0
    for line in [
        f"{_n('ann')} {TYPE} {_n('Boss')} .",             # cls-svf1, then cls-int1
        f"{_n('bob')} {_n('colleagueOf')} {_n('ann')} .",  # prp-spo1, prp-inv, prp-spo2
        f"{_n('x')} {_n('partOf')} {_n('acme')} .",         # prp-trp
        f"{_n('ann')} {_n('knows')} {_n('bob')} .",        # prp-symp
        f"{_n('acme')} {TYPE} {_n('Big')} .",               # cls-hv2, and cls-avf down the parts
        f"{_n('dept')} {TYPE} {_n('Big')} .",
        f"{_n('cy')} {TYPE} {_n('Person')} .",              # the data's own subclass axiom
    ]:
        assert line in got
    assert not any(line.startswith('"') for line in got)
    assert got == _engine(schema, SMALL_DATA)


@needs_spark
@pytest.mark.parametrize("keyword, variable, stopped_at", [
    (1, None, 1),    # the keyword stops the data's two schema triples
    (None, "1", 1),  # and so does the variable
    (2, "1", None),  # a keyword given holds over the variable
    (None, "2", None),
])
def test_schema_triples_in_the_data_are_held_to_the_callers_limit(spark, monkeypatch, keyword, variable,
                                                                    stopped_at):
    from trelvanic import spark as ts

    data = SMALL_DATA + f"{_n('Intern')} <http://www.w3.org/2000/01/rdf-schema#subClassOf> {_n('Person')} .\n"
    monkeypatch.delenv(ts.MAX_SCHEMA_TRIPLES_VARIABLE, raising=False)
    if variable is not None:
        monkeypatch.setenv(ts.MAX_SCHEMA_TRIPLES_VARIABLE, variable)
    kwargs = {} if keyword is None else {"max_schema_triples": keyword}
    if stopped_at is None:
        assert _run(spark, _schema(SMALL_SCHEMA), data, **kwargs).complete
        return
    with pytest.raises(ValueError, match=f"more than {stopped_at} schema triples") as info:
        _run(spark, _schema(SMALL_SCHEMA), data, **kwargs)
    e = info.value
    assert (e.limit, e.value, e.setting) == ("max_schema_triples", stopped_at, "TRELVANIC_SPARK_MAX_SCHEMA_TRIPLES")


@needs_spark
@pytest.mark.parametrize("engine", [True, False], ids=["engine", "written"])
def test_data_under_the_schemas_blank_labels_stays_apart_in_spark(spark, engine):
    """The executors' data can use the labels the export (or the writer, for the closure as
    written) gave the schema's own nodes, and the labels it would move them to: those are other
    nodes, as in process."""
    schema = _schema(":A owl:equivalentClass [ owl:intersectionOf (:B :C) ] .")
    own = sorted({line.split()[0] for line in schema.rl_closure("", engine=engine)["ntriples"].splitlines()
                  if line.split()[0].startswith("_:")})
    data = "".join(f"{label} {_n('q')} {_n('v')} .\n{label}x {_n('q')} {_n('w')} .\n" for label in own)
    data += f"{_n('a')} {TYPE} {_n('B')} .\n{_n('a')} {TYPE} {_n('C')} .\n"
    result = _run(spark, schema, data, engine=engine)
    got = _lines(result.closure)
    assert result.complete
    assert f"{_n('a')} {TYPE} {_n('A')} ." in got
    assert not [line for line in got if line.split()[0] in own and _n("q") not in line]
    assert got == _engine(schema, data, engine=engine)


@needs_spark
def test_read_ntriples_writes_terms_as_the_engine_does(spark, tmp_path):
    from trelvanic import spark as ts

    path = tmp_path / "data.nt"
    path.write_text("# a comment\n\n" + SMALL_DATA, encoding="utf-8")
    read = _lines(ts.read_ntriples(spark, str(path)))
    assert read == {f"{s} {p} {o} ." for s, p, o in ts.ntriples_rows(SMALL_DATA)}
    assert f'{_n("cy")} {_n("name")} "Cy" .' in read and f'{_n("cy")} {_n("motto")} "Hi"@en .' in read


SAME = "<http://www.w3.org/2002/07/owl#sameAs>"

# Equality, told or concluded, applied as the engine applies it: the closure is the engine's,
# complete. (schema, data, least number of owl:sameAs pairs found, a triple only equality gives)
EQUALITY = [
    # Told, with a chain of three names: what each name holds reaches the others, and the
    # restriction needs premises held under two names (cls-svf1 over a join through equality).
    ("[ a owl:Restriction ; owl:onProperty :headOf ; owl:someValuesFrom :Org ] rdfs:subClassOf :Boss .",
     f"{_n('a')} {SAME} {_n('b')} .\n{_n('c')} {SAME} {_n('b')} .\n{_n('c')} {_n('headOf')} {_n('d')} .\n"
     f"{_n('d2')} {SAME} {_n('d')} .\n{_n('d2')} {TYPE} {_n('Org')} .\n", 3, f"{_n('a')} {TYPE} {_n('Boss')} ."),
    # Concluded by a functional property; the new equality makes a further rule fire.
    (":f a owl:ObjectProperty, owl:FunctionalProperty . :g a owl:ObjectProperty ; rdfs:domain :G .",
     f"{_n('a')} {_n('f')} {_n('b')} .\n{_n('a')} {_n('f')} {_n('c')} .\n{_n('c')} {_n('g')} {_n('e')} .\n",
     1, f"{_n('b')} {TYPE} {_n('G')} ."),
    # Inverse functional, then functional on the united subject: equality found in two steps.
    (":i a owl:ObjectProperty, owl:InverseFunctionalProperty . :f a owl:ObjectProperty, owl:FunctionalProperty .",
     f"{_n('a')} {_n('i')} {_n('k')} .\n{_n('b')} {_n('i')} {_n('k')} .\n{_n('a')} {_n('f')} {_n('x')} .\n"
     f"{_n('b')} {_n('f')} {_n('y')} .\n{_n('y')} {TYPE} {_n('Y')} .\n", 2, f"{_n('x')} {TYPE} {_n('Y')} ."),
    (":C rdfs:subClassOf [ a owl:Restriction ; owl:onProperty :f ; owl:maxCardinality 1 ] .",
     f"{_n('a')} {TYPE} {_n('C')} .\n{_n('a')} {_n('f')} {_n('b')} .\n{_n('a')} {_n('f')} {_n('c')} .\n",
     1, f"{_n('c')} {SAME} {_n('b')} ."),
]


@needs_spark
def test_representatives_leave_the_closure_rewritten(spark):
    """With representatives=True each class of equal names is one name in the closure, and the
    map gives the others; written out over the map it is the whole closure."""
    schema, data = _schema(EQUALITY[0][0]), EQUALITY[0][1]
    result = _run(spark, schema, data, representatives=True, engine=True)
    reps = {r.t: r.rep for r in result.representatives.collect()}
    # Each class is written as its least term ("<...d2>" sorts before "<...d>").
    assert reps == {_n("b"): _n("a"), _n("c"): _n("a"), _n("d"): _n("d2")}
    got = _lines(result.closure)
    assert not [line for line in got if set(line.split()[:3]) & set(reps)]
    classes = {}
    for t, rep in reps.items():
        classes.setdefault(rep, {rep}).add(t)
    expanded = {f"{s} {p} {o} ." for s0, p0, o0 in (line.split(maxsplit=2) for line in got)
                for s in classes.get(s0, {s0}) for p in classes.get(p0, {p0})
                for o in classes.get(o0[:-2], {o0[:-2]}) if not (p == SAME and s == o)}
    expanded |= {f"{a} {SAME} {b} ." for members in classes.values() for a in members for b in members if a != b}
    assert expanded == _engine(schema, data, engine=True)
    assert _run(spark, schema, data).representatives is None


@needs_spark
def test_terms_that_share_a_hash_are_numbered_in_order(spark, monkeypatch):
    """Terms are numbered by their texts' hashes; where two share one (here every term of a
    kind, with no bits of hash kept) the run numbers them in the order of their texts instead,
    with the same closure and representatives."""
    from trelvanic import spark as ts

    monkeypatch.setattr(ts, "_HASH_MASK", 0)
    schema = _schema(SMALL_SCHEMA)
    assert _lines(_run(spark, schema, SMALL_DATA).closure) == _engine(schema, SMALL_DATA)
    schema, data = _schema(EQUALITY[0][0]), EQUALITY[0][1]
    result = _run(spark, schema, data, representatives=True, engine=True)
    assert {r.t: r.rep for r in result.representatives.collect()} == {_n("b"): _n("a"), _n("c"): _n("a"),
                                                                     _n("d"): _n("d2")}


# Equality the joins do not apply: the closure is never reported complete.
UNAPPLIED = [
    # A name of the schema united with another: the schema's rules would change.
    (":A rdfs:subClassOf :B .", f"{_n('A')} {SAME} {_n('Z')} .\n{_n('x')} {TYPE} {_n('Z')} .\n",
     "the schema names"),
    (":A rdfs:subClassOf :B .", f'{_n("x")} {SAME} "1" .\n', "with a literal"),
]


@needs_spark
@pytest.mark.parametrize("schema,data,why", UNAPPLIED)
def test_equality_the_joins_do_not_apply_is_incomplete(spark, schema, data, why):
    result = _run(spark, _schema(schema), data)
    assert not result.complete
    assert any(why in reason for reason in result.reasons), result.reasons


# Keys (owl:hasKey, prp-key): two named instances of the keyed class that share a value of every
# key property are equal, and the equality flows on as any other. (schema, data, least number of
# owl:sameAs pairs found, a triple the keys give, a triple they must not give)
KEYS = [
    # Simple strings under a data property: compared as written, which is by value.
    (":Person a owl:Class ; owl:hasKey (:ssn) . :ssn a owl:DatatypeProperty .",
     f'{_n("a")} {TYPE} {_n("Person")} .\n{_n("a")} {_n("ssn")} "7" .\n{_n("b")} {TYPE} {_n("Person")} .\n'
     f'{_n("b")} {_n("ssn")} "7" .\n{_n("b")} {_n("worksFor")} {_n("c")} .\n'
     f'{_n("d")} {_n("ssn")} "7" .\n',
     1, f"{_n('a')} {_n('worksFor')} {_n('c')} .", f"{_n('d')} {SAME} {_n('a')} ."),
    # Two object properties: every one must be shared (c3's state differs).
    (":Car a owl:Class ; owl:hasKey (:plate :state) .",
     "".join(f"{_n(c)} {TYPE} {_n('Car')} .\n{_n(c)} {_n('plate')} {_n('P')} .\n{_n(c)} {_n('state')} {_n(st)} .\n"
             for c, st in (("c1", "S"), ("c2", "S"), ("c3", "T"))) + f"{_n('c2')} {_n('color')} {_n('red')} .\n",
     1, f"{_n('c1')} {_n('color')} {_n('red')} .", f"{_n('c3')} {SAME} {_n('c1')} ."),
    # An anonymous individual is never made equal by a key.
    (":Person a owl:Class ; owl:hasKey (:ssn) . :ssn a owl:DatatypeProperty .",
     f'{_n("a")} {TYPE} {_n("Person")} .\n{_n("a")} {_n("ssn")} "7" .\n_:b {TYPE} {_n("Person")} .\n'
     f'_:b {_n("ssn")} "7" .\n{_n("e")} {TYPE} {_n("Person")} .\n{_n("e")} {_n("ssn")} "7" .\n',
     1, f"{_n('e')} {SAME} {_n('a')} .", f"_:b {SAME} {_n('a')} ."),
    # A key's equality makes a functional property unite the values, which then share a type.
    (":Person a owl:Class ; owl:hasKey (:ssn) . :ssn a owl:DatatypeProperty . "
     ":f a owl:ObjectProperty, owl:FunctionalProperty .",
     f'{_n("a")} {TYPE} {_n("Person")} .\n{_n("a")} {_n("ssn")} "7" .\n{_n("b")} {TYPE} {_n("Person")} .\n'
     f'{_n("b")} {_n("ssn")} "7" .\n{_n("a")} {_n("f")} {_n("x")} .\n{_n("b")} {_n("f")} {_n("y")} .\n'
     f'{_n("y")} {TYPE} {_n("Y")} .\n',
     2, f"{_n('x')} {TYPE} {_n('Y')} .", None),
]


@needs_spark
@pytest.mark.parametrize("schema,data,pairs,entailed,not_entailed", [(*case, None) for case in EQUALITY] + KEYS)
def test_equality_is_applied_as_the_engine_applies_it(spark, schema, data, pairs, entailed, not_entailed):
    schema = _schema(schema)
    result = _run(spark, schema, data)
    assert result.complete and result.reasons == [], result.reasons
    assert result.same_as >= pairs
    got = _lines(result.closure)
    assert entailed in got
    assert not_entailed is None or not_entailed not in got
    assert got == _engine(schema, data)


@needs_spark
def test_keys_over_values_with_a_datatype_are_incomplete(spark):
    # "07" and "7" are one integer: the engine unites a and b, the joins would not.
    schema = _schema(":Person a owl:Class ; owl:hasKey (:n) . :n a owl:DatatypeProperty .")
    integer = "<http://www.w3.org/2001/XMLSchema#integer>"
    data = (f'{_n("a")} {TYPE} {_n("Person")} .\n{_n("a")} {_n("n")} "07"^^{integer} .\n'
            f'{_n("b")} {TYPE} {_n("Person")} .\n{_n("b")} {_n("n")} "7"^^{integer} .\n')
    result = _run(spark, schema, data)
    assert not result.complete
    assert any("owl:hasKey over values with a datatype" in why for why in result.reasons), result.reasons
    assert f"{_n('a')} {SAME} {_n('b')} ." in _engine(schema, data)


@needs_spark
def test_progress_reports_every_round(spark):
    seen = []
    result = _run(spark, _schema(EQUALITY[1][0]), EQUALITY[1][1], progress=seen.append)
    rules = [r for r in seen if r["stage"] == "rules"]
    assert [r["round"] for r in rules] == list(range(1, result.rounds + 1))
    # The rules run until a round finds nothing new, then equality, then the rules again.
    stages = [r["stage"] for r in seen]
    assert stages[-1] == "rules" and seen[-1]["new"] == 0
    equality = [i for i, stage in enumerate(stages) if stage == "equality"]
    assert len(equality) == 1 and seen[equality[0] - 1]["new"] == 0
    assert seen[equality[0]]["united"] == 1 and seen[equality[0]]["same_as"] >= 1
    # A round finds nothing new only where a fixpoint ends: before equality, or at the end.
    ends = [i for i, r in enumerate(seen) if r["stage"] == "rules" and r["new"] == 0]
    assert ends == [equality[0] - 1, len(seen) - 1]
    assert all(r["seconds"] >= 0 for r in seen)


@needs_spark
def test_functional_values_that_never_meet_stay_complete(spark):
    data = f'{_n("a")} {_n("f")} "1" .\n{_n("a")} {_n("f")} "2" .\n{_n("b")} {_n("f")} {_n("c")} .\n'
    schema = _schema(":f a owl:FunctionalProperty .")
    result = _run(spark, schema, data)
    assert result.complete and result.same_as == 0
    assert _lines(result.closure) == _engine(schema, data)


@needs_spark
def test_rounds_cut_short_are_incomplete(spark):
    schema = _schema(SMALL_SCHEMA)
    result = _run(spark, schema, SMALL_DATA, max_rounds=1)
    assert not result.complete and result.rounds == 1
    assert _lines(result.closure) < _engine(schema, SMALL_DATA)


# --- one closure by every road ------------------------------------------------------------------

OWL_NS = "http://www.w3.org/2002/07/owl#"
WRITTEN_SCHEMA = """
:Person a owl:Class ; rdfs:label "person" .
:hasChild a owl:ObjectProperty ; rdfs:domain :Person .
:Parent owl:equivalentClass [ a owl:Restriction ; owl:onProperty :hasChild ; owl:someValuesFrom :Person ] .
"""
WRITTEN_DATA = f"""{_n("ann")} {_n("hasChild")} {_n("bob")} .
{_n("bob")} {TYPE} {_n("Person")} .
{_n("ann")} {_n("nick")} "A" .
{_n("ann")} {_n("likes")} {_n("carl")} .
{_n("carl")} {TYPE} {_n("Robot")} .
"""


def _declared(name, kind):
    return lambda lines: f"{_n(name)} {TYPE} <{OWL_NS}{kind}> ." in lines


# (what, test over the closure's lines, in the closure as written, in the engine's)
WRITTEN = [
    ("derived typing", lambda lines: f"{_n('ann')} {TYPE} {_n('Parent')} ." in lines, True, True),
    ("told data", lambda lines: f'{_n("ann")} {_n("nick")} "A" .' in lines, True, True),
    ("individual declared", _declared("ann", "NamedIndividual"), True, False),
    ("individual met as an object declared", _declared("carl", "NamedIndividual"), True, False),
    ("class met in a typing declared", _declared("Robot", "Class"), True, False),
    ("property with a literal value declared", _declared("nick", "DatatypeProperty"), True, False),
    ("property between individuals declared", _declared("likes", "ObjectProperty"), True, False),
    ("the schema's annotation", lambda lines: f'{_n("Person")} <http://www.w3.org/2000/01/rdf-schema#label> "person" .'
     in lines, True, False),
    ("typing by the restriction's node", lambda lines: any(line.startswith(f"{_n('ann')} {TYPE} _:") for line in lines),
     False, True),
    ("owl:Thing as a domain", lambda lines: any(f"> <http://www.w3.org/2000/01/rdf-schema#domain> <{OWL_NS}Thing> ."
                                                in line for line in lines), False, True),
]


@pytest.mark.parametrize("what,holds,written,engine", WRITTEN, ids=[w[0] for w in WRITTEN])
def test_the_closure_as_written_and_the_engines(what, holds, written, engine):
    schema = _schema(WRITTEN_SCHEMA)
    assert holds(_engine(schema, WRITTEN_DATA)) == written
    assert holds(_engine(schema, WRITTEN_DATA, engine=True)) == engine


def _roads_input(kind, which):
    if kind == "building":
        rdflib = pytest.importorskip("rdflib")
        building = shared_data("rl", "buildings", which)
        if not (BRICK and building):
            pytest.skip("the shared Brick data is not beside the repository")
        # The building's own triples as RDF, as a store would hold them (not through the OWL mapping).
        return Ontology.load(BRICK, trusted=True), rdflib.Graph().parse(building).serialize(format="nt")
    if not UNIV_BENCH:
        pytest.skip("univ-bench is not beside the repository")
    return Ontology.load(UNIV_BENCH, trusted=True), _lubm(which)


@needs_spark
@pytest.mark.parametrize("kind,which", [pytest.param("building", "RPL(v1.1).ttl", id="RPL"),
                                        pytest.param("universities", 1, id="lubm-1")])
def test_every_road_gives_one_closure(spark, tmp_path, kind, which):
    """save_inferred(closure=True) of a data load with every kind and the told axioms, the command
    line's materialize, Ontology.rl_closure and Spark give the same triples (blank nodes compared
    by what they hold: each road labels the schema's nodes its own way)."""
    sys.path.insert(0, str(REPO / "bench" / "rl"))
    try:
        import closure_routes as roads
    finally:
        sys.path.pop(0)
    schema, data_nt = _roads_input(kind, which)
    closure = roads.by_rl_closure(schema, data_nt)
    path = roads.merged_file(schema, data_nt, str(tmp_path))
    assert roads.by_save_inferred(path, str(tmp_path)) == closure
    assert roads.by_command_line(path, str(tmp_path)) == closure
    assert roads.by_spark(schema, data_nt, spark) == closure
    # Nothing the rules derive about the data is lost: the engine's triples about the data's
    # names, less its typings by the schema's nodes, are all there.
    from trelvanic._closure import is_schema_triple

    plan = schema.rl_join_plan()
    data = [t for t in roads.rows(data_nt) if not is_schema_triple(plan, t)]
    names = {s for s, _, _ in data}
    engine = {t for t in roads.rows(schema.rl_closure(data_nt, engine=True)["ntriples"])
              if t[0] in names and not t[2].startswith("_:")}
    assert len(engine) > len(data) // 2 and engine <= closure
    individuals = {s for s, p, o in data if p == TYPE}
    assert individuals and all((x, TYPE, f"<{OWL_NS}NamedIndividual>") in closure for x in individuals)


@needs_spark
def test_declarations_false_leaves_the_declarations_out(spark):
    schema = _schema(WRITTEN_SCHEMA)
    written = _lines(_run(spark, schema, WRITTEN_DATA).closure)
    bare = _lines(_run(spark, schema, WRITTEN_DATA, declarations=False).closure)
    declared = {f"{_n(x)} {TYPE} <{OWL_NS}{kind}> ." for x, kind in [
        ("ann", "NamedIndividual"), ("bob", "NamedIndividual"), ("carl", "NamedIndividual"), ("Robot", "Class"),
        ("nick", "DatatypeProperty"), ("likes", "ObjectProperty")]}
    assert written == _engine(schema, WRITTEN_DATA)
    assert written - bare == declared


# --- a cluster of separate executor processes -------------------------------------------------

# Run in a child process (one SparkContext a process): Spark's local-cluster master starts two
# workers, each an executor JVM of its own with 512 MB. The executors get a Python that does
# not exist and no PYTHONPATH: the closure is computed there by joins alone, nothing of
# trelvanic (nor any Python) runs on them.
CLUSTER_RUN = r"""
import json, sys
from pyspark.sql import SparkSession
from trelvanic import Ontology, spark as ts
schema_path, data_path, out_path, jvm_options = sys.argv[1:5]
session = (SparkSession.builder.master("local-cluster[2,1,1024]").appName("trelvanic-cluster-test")
           .config("spark.driver.memory", "512m").config("spark.executor.memory", "512m")
           .config("spark.driver.extraJavaOptions", jvm_options).config("spark.executor.extraJavaOptions", jvm_options)
           .config("spark.pyspark.python", "/nonexistent/python").config("spark.executorEnv.PYTHONPATH", "")
           .config("spark.sql.shuffle.partitions", "4").config("spark.ui.enabled", "false")
           .config("spark.ui.showConsoleProgress", "false").getOrCreate())
session.sparkContext.setLogLevel("ERROR")
result = ts.materialize(ts.read_ntriples(session, data_path), Ontology.load(schema_path, trusted=True))
closure = sorted(f"{r.s} {r.p} {r.o} ." for r in result.closure.collect())
executors = session.sparkContext._jsc.sc().getExecutorIds().size()
with open(out_path, "w", encoding="utf-8") as f:
    json.dump({"executors": executors, "complete": result.complete, "reasons": result.reasons,
               "same_as": result.same_as, "closure": closure}, f)
session.stop()
"""
# TRELVANIC_SPARK_CLUSTER_UNIVERSITIES adds that many LUBM-style universities, 1% of the people
# with an owl:sameAs copy (minutes on the cluster; CI runs the small data alone).
CLUSTER_UNIVERSITIES = int(os.environ.get("TRELVANIC_SPARK_CLUSTER_UNIVERSITIES", "0"))


@needs_spark
def test_two_executor_processes_give_the_engines_closure(tmp_path):
    import json
    import subprocess

    schema_path = tmp_path / "schema.ttl"
    schema_path.write_text(PREFIXES + SMALL_SCHEMA + EQUALITY[0][0] + EQUALITY[2][0], encoding="utf-8")
    data = SMALL_DATA + EQUALITY[0][1] + EQUALITY[2][1]
    reasons = []
    if CLUSTER_UNIVERSITIES:
        schema_path, data = UNIV_BENCH, _lubm(CLUSTER_UNIVERSITIES, same_as=0.01)
        reasons = ["8 axioms of the schema have no OWL 2 RL form: the rules do not decide them"]
    (tmp_path / "data.nt").write_text(data, encoding="utf-8")
    subprocess.run([sys.executable, "-c", CLUSTER_RUN, str(schema_path), str(tmp_path / "data.nt"),
                    str(tmp_path / "out.json"), JVM_OPTIONS], check=True, cwd=tmp_path)
    out = json.loads((tmp_path / "out.json").read_text(encoding="utf-8"))
    assert out["executors"] == 2
    assert out["same_as"] > 0
    assert out["reasons"] == reasons and out["complete"] == (not reasons)
    assert set(out["closure"]) == _engine(Ontology.load(str(schema_path), trusted=True), data)
