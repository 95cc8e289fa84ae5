"""OWL 2 RL materialisation of triples held in Apache Spark (`pip install "trelvanic-….whl[spark]"`).

    from trelvanic.spark import materialize, read_ntriples

    triples = read_ntriples(spark, "hdfs:///kg/*.nt")          # DataFrame of (s, p, o)
    result = materialize(triples, "schema.ttl")                 # or an _trelvanic.Ontology
    result.closure.write.parquet("hdfs:///kg-closure")
    if not result.complete:
        print(result.reasons)

The reasoning is the rule engine's own: `Ontology.rl_join_plan` compiles the schema into the
rules it makes fire on data, with the schema's constants in parameter rows, exactly as the
engine compiles them in process. This module only executes that plan: each rule's body
patterns become DataFrame joins, and rounds of semi-naive evaluation (every rule joined once
with at least one premise among the previous round's new triples) run until a round derives
nothing new. Equality (owl:sameAs, told or concluded) is applied as the engine applies it:
each class of equal terms is rewritten to its least term (connected components over the
pairs), the rules run on the rewritten triples, and the closure is written out for every
member again; keys (owl:hasKey) conclude equality by joins over their properties' values. What
the joins cannot do (values compared by value: keys over values with a datatype, hasValue with a
literal) makes the result incomplete, with its reasons; it is never reported complete.

Terms are N-Triples texts ("<iri>", "_:label", '"lexical"^^<datatype>', '"text"@lang'), in the
form the engine writes them: xsd:string literals plain, language tags in lower case;
`read_ntriples` and `frame` write them so.
"""

from __future__ import annotations

import logging
import os
import re
import time
import warnings
from dataclasses import dataclass, field
from typing import Iterable, List, Optional, Sequence, Tuple, Union

from trelvanic import _closure, _extras
from trelvanic._closure import canonical_term

try:
    from pyspark import StorageLevel
    from pyspark.sql import DataFrame, SparkSession
    from pyspark.sql import functions as F
    from pyspark.sql.types import LongType, StringType, StructField, StructType
except ImportError as missing:  # pragma: no cover - depends on the environment
    raise ImportError(_extras.missing("spark", "pyspark")) from missing

import _trelvanic

_log = logging.getLogger(__name__)

TRIPLE_SCHEMA = StructType([StructField(c, StringType(), False) for c in ("s", "p", "o")])

# More schema triples than this among the data are refused: they go through the engine in the
# driver, and a schema this large belongs in the schema argument. The default of
# `materialize(max_schema_triples=)`, which the variable below sets where the keyword is not given.
MAX_SCHEMA_TRIPLES_IN_DATA = 1_000_000
MAX_SCHEMA_TRIPLES_VARIABLE = "TRELVANIC_SPARK_MAX_SCHEMA_TRIPLES"


def _schema_triples_limit(given: Optional[int]) -> int:
    """The limit of schema triples among the data: `given`, else the variable's whole number,
    else the default."""
    if given is not None:
        if isinstance(given, bool) or not isinstance(given, int) or given < 1:
            raise ValueError(f"max_schema_triples must be a whole number from 1 on, not {given!r}")
        return given
    text = os.environ.get(MAX_SCHEMA_TRIPLES_VARIABLE, "").strip().lstrip("+")
    return int(text) if text.isdigit() and int(text) > 0 else MAX_SCHEMA_TRIPLES_IN_DATA


class SchemaTriplesLimitError(ValueError):
    """More schema triples among the data than `materialize` takes (`limit`, `value`,
    `setting`: the keyword argument, the limit in force and the variable that raise it)."""

    limit = "max_schema_triples"
    setting = MAX_SCHEMA_TRIPLES_VARIABLE

    def __init__(self, value: int) -> None:
        super().__init__(f"the data holds more than {value} schema triples (class and property "
                         "axioms, declarations): pass them as the schema")
        self.value = value
        if hasattr(self, "add_note"):
            self.add_note(f"The limit in force is {value}; raise it with the keyword argument "
                          f"max_schema_triples=... or the environment variable {self.setting}.")


class IncompleteClosureWarning(UserWarning):
    """The closure misses what the rules would derive beyond the joins (see `reasons`)."""


@dataclass
class SparkClosure:
    """What `materialize` gives back.

    `closure`: the told and derived triples (s, p, o); `complete`: whether it is the whole
    closure the rule engine would give; `reasons`: why not; `same_as`: how many owl:sameAs
    pairs the data states or the rules conclude, which the engine would apply by rewriting;
    `rounds`: the semi-naive rounds run; `representatives`: with `materialize(...,
    representatives=True)`, a DataFrame of (t, rep) for every term the closure writes as the
    representative of its owl:sameAs class (else None). Clashes (inconsistencies) are not
    checked here.
    """

    closure: DataFrame
    complete: bool
    reasons: List[str] = field(default_factory=list)
    same_as: int = 0
    rounds: int = 0
    representatives: Optional[DataFrame] = None


# ---------------------------------------------------------------------------------------------
# Terms and input

_NT_LINE = re.compile(
    r'^\s*(<[^>]*>|_:\S+)\s+(<[^>]*>)\s+(<[^>]*>|_:[^\s]+|"(?:[^"\\]|\\.)*"(?:@[A-Za-z0-9-]+|\^\^<[^>]*>)?)\s*\.\s*$'
)


def _split_line(line: str) -> Optional[Tuple[str, str, str]]:
    m = _NT_LINE.match(line)
    if not m:
        return None
    return m.group(1), m.group(2), canonical_term(m.group(3))


def ntriples_rows(text: str) -> List[Tuple[str, str, str]]:
    """(s, p, o) of every triple line of an N-Triples text (comments and blank lines skipped);
    ValueError names the first line that is none of these."""
    rows = []
    for number, line in enumerate(text.splitlines(), 1):
        stripped = line.strip()
        if not stripped or stripped.startswith("#"):
            continue
        row = _split_line(stripped)
        if row is None:
            raise ValueError(f"line {number} is not an N-Triples triple: {stripped[:200]}")
        rows.append(row)
    return rows


def frame(spark: SparkSession, rows: Iterable[Sequence[str]], partitions: Optional[int] = None) -> DataFrame:
    """A triples DataFrame from (s, p, o) rows already in N-Triples form (objects made canonical)."""
    data = [(s, p, canonical_term(o)) for s, p, o in rows]
    df = spark.createDataFrame(data, TRIPLE_SCHEMA)
    return df.repartition(partitions) if partitions else df


def read_ntriples(spark: SparkSession, paths: Union[str, Sequence[str]]) -> DataFrame:
    """The triples of N-Triples files (any path Spark reads, globs too), one per line, as a
    DataFrame of (s, p, o); lines that are no triple (comments, blank lines) are skipped."""
    lines = spark.read.text(paths if isinstance(paths, str) else list(paths))
    term = r'(<[^>]*>|_:\S+|"(?:[^"\\]|\\.)*"(?:@[A-Za-z0-9-]+|\^\^<[^>]*>)?)'
    pattern = r"^\s*" + term + r"\s+" + term + r"\s+" + term + r"\s*\.\s*$"
    parts = [F.regexp_extract("value", pattern, i) for i in (1, 2, 3)]
    df = lines.select(parts[0].alias("s"), parts[1].alias("p"), parts[2].alias("o")).filter(F.col("s") != "")
    # The engine's form of literals (see canonical_term).
    o = F.regexp_replace("o", r'"\^\^<http://www\.w3\.org/2001/XMLSchema#string>$', '"')
    tag = F.regexp_extract("o", r'"@([A-Za-z0-9-]+)$', 1)
    o = F.when(tag != "", F.concat(F.regexp_replace(o, r"@[A-Za-z0-9-]+$", "@"), F.lower(tag))).otherwise(o)
    return df.select("s", "p", o.alias("o"))


# ---------------------------------------------------------------------------------------------
# Terms as numbers


# A term's number by its text's hash: its kind in the top bits (literals, IRIs, blank nodes, in
# the order of their texts' first characters), the hash in the rest. Computed where each triple
# lies, so numbering the data moves nothing; a run whose terms share a number falls back to the
# ordered numbering.
_KIND_SHIFT = 61
_HASH_MASK = (1 << _KIND_SHIFT) - 1


def _hashed(col: str, mask: int = _HASH_MASK):
    t = F.col(col)
    kind = F.when(t.startswith('"'), F.lit(0)).when(t.startswith("<"), F.lit(1)).otherwise(F.lit(2)).cast("long")
    return F.shiftleft(kind, _KIND_SHIFT).bitwiseOR(F.xxhash64(t).bitwiseAND(F.lit(mask).cast("long")))


class _Terms:
    """Every term of a run as a number, so that the rules join and compare numbers (eight
    bytes) where the triples hold texts of some hundred.

    Each kind of term is one range of numbers, literals ('"') below IRIs ('<') below blank
    nodes ('_:'), as their texts sort. A term's number is its kind and the hash of its text
    (`_hashed`); when two texts of the run share a hash, every term is numbered in the order of
    the texts instead (a sort and three joins). `table` holds (n, t, data): the number, the text
    and whether the data names it (else only the plan does); `hashed` says which numbering. The
    least number of a class of equal terms has the least kind of the class, not always the least
    text: `least_texts` gives the least text of each class."""

    def __init__(self, spark: SparkSession, triples: DataFrame, constants: set, mask: Optional[int] = None):
        mask = _HASH_MASK if mask is None else mask
        named = spark.createDataFrame([(t,) for t in sorted(constants)], "t string")
        texts = (triples.select(F.col("s").alias("t")).unionByName(triples.select(F.col("p").alias("t")))
                 .unionByName(triples.select(F.col("o").alias("t"))).withColumn("data", F.lit(True))
                 .unionByName(named.withColumn("data", F.lit(False))))
        self.mask = mask
        # One aggregation by number: a number of two texts has a least and a greatest that differ.
        table = (texts.groupBy(_hashed("t", mask).alias("n"))
                 .agg(F.min("t").alias("t"), F.max("t").alias("last"), F.max("data").alias("data"))
                 .localCheckpoint())
        self.hashed = not table.filter(F.col("t") != F.col("last")).limit(1).collect()
        if self.hashed:
            self.table = table.select("n", "t", "data")
            self.iri, self.blank = 1 << _KIND_SHIFT, 2 << _KIND_SHIFT
        else:
            # Ids follow the sorted rows (partition by partition); the checkpoint fixes them once.
            self.table = (texts.groupBy("t").agg(F.max("data").alias("data")).orderBy("t")
                          .withColumn("n", F.monotonically_increasing_id()).select("n", "t", "data").localCheckpoint())
            bounds = self.table.agg(F.min(F.when(F.col("t").startswith("<"), F.col("n"))).alias("iri"),
                                    F.min(F.when(F.col("t").startswith("_"), F.col("n"))).alias("blank"),
                                    F.max("n").alias("last")).first()
            end = (bounds.last if bounds.last is not None else -1) + 1
            self.blank = bounds.blank if bounds.blank is not None else end
            self.iri = bounds.iri if bounds.iri is not None else self.blank
        known = self.table.join(F.broadcast(named), on="t").collect()
        self.number = {r.t: r.n for r in known}
        self.text = {n: t for t, n in self.number.items()}

    def literal(self, col: str):
        return F.col(col) < self.iri

    def not_literal(self, col: str):
        return F.col(col) >= self.iri

    def named(self, col: str):
        return (F.col(col) >= self.iri) & (F.col(col) < self.blank)

    def encode(self, triples: DataFrame) -> DataFrame:
        """(s, p, o) texts as numbers."""
        if self.hashed:
            return triples.select(*(_hashed(col, self.mask).alias(col) for col in ("s", "p", "o")))
        predicates = self.table.join(triples.select(F.col("p").alias("t")).distinct(), on="t")
        for col in ("s", "p", "o"):
            lookup = predicates if col == "p" else self.table
            lookup = lookup.select(F.col("t").alias(col), F.col("n").alias("_n"))
            triples = triples.join(F.broadcast(lookup) if col == "p" else lookup, on=col).drop(col).withColumnRenamed("_n", col)
        return triples.select("s", "p", "o")

    def decode(self, rows: DataFrame, columns: Sequence[str]) -> DataFrame:
        """The rows with the numbers of `columns` written as texts."""
        order = list(rows.columns)
        for col in columns:
            lookup = self.table.select(F.col("n").alias(col), F.col("t").alias("_t"))
            rows = rows.join(lookup, on=col).drop(col).withColumnRenamed("_t", col)
        return rows.select(*order)

    def least_texts(self, reps: DataFrame) -> DataFrame:
        """(rep, least) for each representative of the (t, rep) pairs whose class holds a term
        of a lesser text: `least` that term's number."""
        if not self.hashed:
            return reps.limit(0).select(F.col("rep"), F.col("t").alias("least"))
        members = reps.select("t", "rep").unionByName(reps.select(F.col("rep").alias("t"), "rep")).distinct()
        texts = members.join(self.table.select(F.col("n").alias("t"), F.col("t").alias("text")), on="t")
        least = texts.groupBy("rep").agg(F.min(F.struct("text", "t")).alias("m"))
        return least.select("rep", F.col("m.t").alias("least")).filter(F.col("rep") != F.col("least"))


def _plan_terms(plan: dict) -> set:
    """Every constant the plan names."""
    terms = {t for row in plan["schema_closure"] for t in row}
    for rule in plan["rules"]:
        terms.update(t for row in rule["rows"] for t in row)
        terms.update(t for key in ("body", "head") for atom in rule[key] for t in atom if not _is_variable(t))
    terms.update(t for pattern in plan["hidden_when_derived"] for t in pattern if t is not None)
    terms.update(plan["literal_subject_predicates"])
    terms.update(plan.get("key_properties", ()))
    terms.update((plan["same_as"], plan["type"]))
    terms.update(_TAUTOLOGY_PREDICATES)
    return terms


def _numbered_plan(plan: dict, number: dict) -> dict:
    """The plan with its constants as numbers (variables stay)."""
    def term(t):
        return t if t is None or _is_variable(t) else number[t]

    def rows(items):
        return [[term(t) for t in row] for row in items]

    out = dict(plan)
    out["rules"] = [dict(rule, body=rows(rule["body"]), head=rows(rule["head"]), rows=rows(rule["rows"]))
                    for rule in plan["rules"]]
    out["schema_closure"] = rows(plan["schema_closure"])
    out["hidden_when_derived"] = rows(plan["hidden_when_derived"])
    out["literal_subject_predicates"] = [number[t] for t in plan["literal_subject_predicates"]]
    out["key_properties"] = [number[t] for t in plan.get("key_properties", ())]
    out["same_as"], out["type"] = number[plan["same_as"]], number[plan["type"]]
    return out


# ---------------------------------------------------------------------------------------------
# Executing the plan (over numbered terms: see _Terms)


def _column(variable: str) -> str:
    return "v_" + variable[1:]


def _is_variable(term: Optional[str]) -> bool:
    return isinstance(term, str) and term.startswith("?")


def _atom_bindings(triples: DataFrame, atom: Sequence[str]) -> DataFrame:
    """The bindings of an atom's variables over the triples: constants filtered, a variable
    named twice kept equal."""
    df = triples
    seen = {}
    for col, term in zip(("s", "p", "o"), atom):
        if not _is_variable(term):
            df = df.filter(F.col(col) == term)
        elif term in seen:
            df = df.filter(F.col(col) == F.col(seen[term]))
        else:
            seen[term] = col
    return df.select([F.col(col).alias(_column(var)) for var, col in seen.items()])


def _join(left: DataFrame, right: DataFrame, small_right: bool = False, small_left: bool = False) -> DataFrame:
    shared = sorted(set(left.columns) & set(right.columns))
    right = F.broadcast(right) if small_right else right
    left = F.broadcast(left) if small_left else left
    return left.join(right, on=shared, how="inner") if shared else left.crossJoin(right)


class _Rule:
    """One rule of the plan, joined atom by atom."""

    def __init__(self, spark: SparkSession, rule: dict, terms: _Terms):
        self.terms = terms
        self.name = rule["name"]
        self.kind = rule["kind"]
        self.body = [tuple(a) for a in rule["body"]]
        self.head = [tuple(a) for a in rule["head"]]
        self.distinct = [tuple(d) for d in rule["distinct"]]
        self.not_literal = list(rule["not_literal"])
        self.named = list(rule.get("named", ()))
        columns = [_column(p) for p in rule["params"]]
        schema = StructType([StructField(c, LongType(), False) for c in columns])
        self.params = spark.createDataFrame([tuple(r) for r in rule["rows"]], schema) if columns else None
        # The predicates each premise can read: its constant, its parameter's values, or any.
        self.reads = []
        for _, p, _ in self.body:
            if not _is_variable(p):
                self.reads.append({p})
            elif p in rule["params"]:
                at = rule["params"].index(p)
                self.reads.append({row[at] for row in rule["rows"]})
            else:
                self.reads.append(None)

    def _restricted(self, atom_df: DataFrame) -> DataFrame:
        """A premise's bindings over the whole closure cut down, before they are joined, to
        the parameter rows' values of the variables they share with them (the join would drop
        the rest anyway, after moving them)."""
        if self.params is None:
            return atom_df
        shared = sorted(set(atom_df.columns) & set(self.params.columns))
        if not shared:
            return atom_df
        return atom_df.join(F.broadcast(self.params.select(*shared).distinct()), on=shared, how="left_semi")

    def bindings(self, delta: Optional[DataFrame], full: DataFrame, first: int, small: bool = False) -> DataFrame:
        """The body joined with atom `first` over `delta` (None: over `full`), the others over
        `full`: the delta atom first, then the parameter rows, then each atom sharing a bound
        variable with what is joined so far. `small`: `delta` is small enough to send whole to
        the executors, so its first join reads `full` where it lies instead of moving it."""
        df = _atom_bindings(delta if delta is not None else full, self.body[first])
        if self.params is not None:
            df = _join(df, self.params, small_right=True)
        rest = [a for i, a in enumerate(self.body) if i != first]
        while rest:
            bound = set(df.columns)
            pick = next((a for a in rest if {_column(t) for t in a if _is_variable(t)} & bound), rest[0])
            rest.remove(pick)
            df = _join(df, self._restricted(_atom_bindings(full, pick)), small_left=small)
            small = False  # what the join gives may be large
        for a, b in self.distinct:
            df = df.filter(F.col(_column(a)) != F.col(_column(b)))
        for v in self.not_literal:
            df = df.filter(self.terms.not_literal(_column(v)))
        for v in self.named:
            df = df.filter(self.terms.named(_column(v)))
        return df

    def heads(self, bindings: DataFrame) -> DataFrame:
        out = None
        for atom in self.head:
            cols = [F.col(_column(t)) if _is_variable(t) else F.lit(t).cast("long") for t in atom]
            one = bindings.select(cols[0].alias("s"), cols[1].alias("p"), cols[2].alias("o"))
            out = one if out is None else out.unionByName(one)
        return out

    def derive(self, delta: DataFrame, full: DataFrame, present: Optional[set] = None,
               small: bool = False) -> Optional[DataFrame]:
        """Every head the rule derives with at least one premise in `delta` (None: every head
        over `full`, one join of the body); `present`, the predicates `delta` holds, skips the
        premises that cannot read a triple of it (None when no premise can); `small` as for
        `bindings`."""
        if delta is None:
            return self.heads(self.bindings(None, full, 0))
        out = None
        for first in range(len(self.body)):
            reads = self.reads[first]
            if present is not None and reads is not None and not (reads & present):
                continue
            one = self.heads(self.bindings(delta, full, first, small))
            out = one if out is None else out.unionByName(one)
        return out


def _bind(row: Sequence[str], params: Sequence[str], term: str) -> str:
    """A term of a pattern with the row's parameters put in; other variables stay."""
    return row[params.index(term)] if term in params else term


# What a head position of a lookup table takes besides a constant: the premise's subject or object.
_SUBJECT, _OBJECT = -1, -2


def _resolve(marker_col: str, values: dict):
    """The column a head position takes: a variable's column where the marker names one (a
    key of `values`), else the constant the marker is."""
    out = None
    for variable, col in values.items():
        cond = F.col(marker_col) == variable
        out = F.when(cond, col) if out is None else out.when(cond, col)
    return out.otherwise(F.col(marker_col))


class _Triggers:
    """Rules of one premise, each keyed by the premise's predicate (and object, where the plan
    binds it), merged into two lookup tables: one join of the new triples with each table
    fires them all. A rule fits when its premise's subject is a variable, its predicate is bound
    and its object is a variable of its own or bound; its heads then read only the premise's
    subject and object and the row's constants."""

    def __init__(self, spark: SparkSession):
        self.spark = spark
        self.by_p: List[Tuple[str, str, str, str]] = []
        self.by_po: List[Tuple[str, str, str, str, str]] = []

    def take(self, rule: dict) -> bool:
        if rule["kind"] != "derive" or len(rule["body"]) != 1 or rule["distinct"] or rule["not_literal"]:
            return False
        s, p, o = rule["body"][0]
        params = rule["params"]
        if not _is_variable(s) or s in params or (_is_variable(p) and p not in params):
            return False
        object_free = _is_variable(o) and o not in params
        if object_free and o == s:
            return False
        local = {s: _SUBJECT} if not object_free else {s: _SUBJECT, o: _OBJECT}
        for atom in rule["head"]:
            if any(_is_variable(t) and t not in params and t not in local for t in atom):
                return False
        for row in rule["rows"] or [()]:
            kp = _bind(row, params, p)
            for atom in rule["head"]:
                h = [local[t] if t in local else _bind(row, params, t) for t in atom]
                if object_free:
                    self.by_p.append((kp, h[0], h[1], h[2]))
                else:
                    self.by_po.append((kp, _bind(row, params, o), h[0], h[1], h[2]))
        return True

    def tables(self) -> List[Tuple[DataFrame, List[str]]]:
        if not hasattr(self, "_tables"):
            self._tables = [(self.spark.createDataFrame(rows, ", ".join(f"{c} long" for c in keys + ["hs", "hp", "ho"]))
                             .cache(), keys)
                            for rows, keys in ((self.by_p, ["kp"]), (self.by_po, ["kp", "ko"])) if rows]
        return self._tables

    def derive(self, delta: DataFrame) -> Optional[DataFrame]:
        values = {_SUBJECT: F.col("s"), _OBJECT: F.col("o")}
        out = None
        for table, keys in self.tables():
            cond = [delta["p"] == table["kp"]] + ([delta["o"] == table["ko"]] if len(keys) == 2 else [])
            joined = delta.join(F.broadcast(table), on=cond, how="inner")
            one = joined.select(*(_resolve(h, values).alias(c) for h, c in (("hs", "s"), ("hp", "p"), ("ho", "o"))))
            out = one if out is None else out.unionByName(one)
        return out


class _Stars:
    """Rules whose body is a star: two or more premises with one subject variable and one
    constant predicate, each object bound by the rule's rows (as an intersection's operands).
    The rules of one predicate are merged: a new triple of it picks the rows it is an operand
    of, and each candidate subject's set of objects must hold all the row's operands."""

    def __init__(self, spark: SparkSession):
        self.spark = spark
        self.rows: dict = {}  # predicate -> list of (rid, operands, hs, hp, ho)

    def take(self, rule: dict) -> bool:
        body, params = rule["body"], rule["params"]
        if rule["kind"] != "derive" or len(body) < 2 or rule["distinct"] or rule["not_literal"]:
            return False
        subjects = {a[0] for a in body}
        predicates = {a[1] for a in body}
        objects = [a[2] for a in body]
        if len(subjects) != 1 or len(predicates) != 1 or len(set(objects)) != len(objects):
            return False
        (subject,), (predicate,) = subjects, predicates
        if not _is_variable(subject) or subject in params or _is_variable(predicate) or not set(objects) <= set(params):
            return False
        for atom in rule["head"]:
            if any(_is_variable(t) and t not in params and t != subject for t in atom):
                return False
        table = self.rows.setdefault(predicate, [])
        for row in rule["rows"]:
            rid = sum(len(t) for t in self.rows.values())
            operands = sorted({_bind(row, params, t) for t in objects})
            for atom in rule["head"]:
                h = [_SUBJECT if t == subject else _bind(row, params, t) for t in atom]
                table.append((rid, operands, h[0], h[1], h[2]))
        return True

    def tables(self) -> dict:
        if not hasattr(self, "_tables"):
            self._tables = {}
            for predicate, rows in self.rows.items():
                heads = self.spark.createDataFrame(rows, "rid long, operands array<long>, hs long, hp long, ho long")
                ops = heads.select("rid", F.explode("operands").alias("operand")).distinct()
                self._tables[predicate] = (heads.cache(), ops.cache())
        return self._tables

    def derive(self, delta: DataFrame, objects_of, small: bool = False) -> Optional[DataFrame]:
        out = None
        for predicate, (heads, ops) in self.tables().items():
            new = delta.filter(F.col("p") == predicate).select(F.col("s").alias("x"), F.col("o").alias("operand"))
            cand = new.join(F.broadcast(ops), on="operand").select("x", "rid").distinct()
            subjects = cand.select("x").distinct()
            # Only the operands of the predicate's rows decide a row: the subjects' other objects stay put.
            operands = ops.select(F.col("operand").alias("o")).distinct()
            full = objects_of(predicate, F.broadcast(subjects) if small else subjects, operands).withColumnRenamed("v_s", "x")
            met = (cand.join(full, on="x").join(F.broadcast(heads), on="rid")
                   .filter(F.size(F.array_except("operands", "objects")) == 0))
            values = {_SUBJECT: F.col("x")}
            one = met.select(*(_resolve(h, values).alias(c) for h, c in (("hs", "s"), ("hp", "p"), ("ho", "o"))))
            out = one if out is None else out.unionByName(one)
        return out


def _broadcast_rows(spark: SparkSession) -> int:
    """How many (s, p, o) rows of numbers the session would send whole to every executor: its
    own broadcast threshold (spark.sql.autoBroadcastJoinThreshold, bytes; -1 turns it off) over
    the 24 bytes of a row."""
    text = spark.conf.get("spark.sql.autoBroadcastJoinThreshold", "10485760") or ""
    match = re.fullmatch(r"\s*(-?\d+)\s*([kmgt]?)b?\s*", text.lower())
    if not match:
        return 0
    size = int(match.group(1)) * 1024 ** " kmgt".index(match.group(2) or " ")
    return max(size // 24, 0)


def _not_in(candidates: DataFrame, pieces: Sequence[DataFrame], broadcast_rows: int) -> DataFrame:
    """The (checkpointed, distinct) candidate triples not in the closure held as `pieces`,
    checkpointed. Few candidates are sent whole to the executors and looked up while the
    closure is read where it lies; many are compared with each piece where both lie: the
    candidates and every piece are spread over the partitions by the same hash of the triple
    (each is the output of a distinct), so no piece of the closure moves."""
    keys = ["s", "p", "o"]
    if candidates.count() <= broadcast_rows:
        known = _union(pieces).join(F.broadcast(candidates), on=keys, how="left_semi")
        return candidates.join(F.broadcast(known), on=keys, how="left_anti").localCheckpoint()
    for piece in pieces:
        candidates = candidates.join(piece, on=keys, how="left_anti")
    return candidates.localCheckpoint()


def _union(pieces: Sequence[DataFrame]) -> DataFrame:
    out = pieces[0]
    for piece in pieces[1:]:
        out = out.unionByName(piece)
    return out


def _load_schema(schema) -> "_trelvanic.Ontology":
    if isinstance(schema, _trelvanic.Ontology):
        return schema
    if isinstance(schema, (str, bytes)) or hasattr(schema, "__fspath__"):
        return _trelvanic.Ontology.load(schema, trusted=True)
    if isinstance(schema, (list, tuple)):
        return _trelvanic.Ontology.load(list(schema), trusted=True)
    raise TypeError("schema must be an _trelvanic.Ontology or the path(s) of its file(s)")


def _schema_triples_condition(plan: dict):
    return F.col("p").isin(plan["schema_predicates"]) | (
        (F.col("p") == plan["type"]) & F.col("o").isin(plan["schema_classes"])
    )


def _plan_blank_nodes(plan: dict) -> set:
    """The blank nodes the plan names (the schema's own nodes, as the export labelled them)."""
    terms = [t for row in plan["schema_closure"] for t in row]
    terms += [t for rule in plan["rules"] for key in ("rows", "body", "head") for row in rule[key] for t in row]
    terms += [t for pattern in plan["hidden_when_derived"] for t in pattern if t is not None]
    return {t for t in terms if t.startswith("_:")}


def _plan_apart_from_data(ontology, plan: dict, data: DataFrame, extra: str) -> dict:
    """The plan again, with the schema's blank nodes labelled apart from the data's.

    The export labels the schema's own nodes without seeing the executors' data; a data blank
    node with the same label would be that node in every join. Each data node met under a
    plan's label is handed to the compile with one of its own triples (a told triple, so its
    consequences belong in the closure anyway), and the export keeps clear of the labels of the
    triples it is given. Rare, and each new compile can only meet labels not met before, so the
    rounds end."""
    terms = data.select(F.col("s").alias("t")).unionByName(data.select(F.col("o").alias("t")))
    handed: set = set()  # the data's nodes given to the compile (their triples are in its closure)
    while True:
        blanks = _plan_blank_nodes(plan) - handed
        if not blanks:
            return plan
        met = [r.t for r in terms.filter(F.col("t").isin(sorted(blanks))).distinct().collect()]
        if not met:
            return plan
        for label in met:
            handed.add(label)
            row = data.filter((F.col("s") == label) | (F.col("o") == label)).first()
            extra += f"{row.s} {row.p} {row.o} .\n"
        plan = ontology.rl_join_plan(extra)


def _pattern_condition(pattern: Sequence[Optional[str]]):
    cond = F.lit(True)
    for col, term in zip(("s", "p", "o"), pattern):
        if term is not None:
            cond = cond & (F.col(col) == term)
    return cond


# ---------------------------------------------------------------------------------------------
# Equality: owl:sameAs classes, each written as its least term

_OWL = "http://www.w3.org/2002/07/owl#"
# A triple of these with one term on both sides says nothing; the engine never outputs one.
_TAUTOLOGY_PREDICATES = [f"<{_OWL}{name}>" for name in ("sameAs", "equivalentClass", "equivalentProperty", "inverseOf")]


def _components(edges: DataFrame) -> DataFrame:
    """(t, rep) for every term of the pairs (s, o): rep the least term connected to t.

    Rounds of min-label propagation with pointer jumping: a term takes the least of its own
    label, its neighbours' labels and its label's label, until no label changes; a chain of
    n terms settles in about log2(n) rounds. Each round is checkpointed."""
    both = (edges.select(F.col("s").alias("a"), F.col("o").alias("b"))
            .unionByName(edges.select(F.col("o").alias("a"), F.col("s").alias("b"))).distinct().localCheckpoint())
    labels = (both.groupBy(F.col("a").alias("t")).agg(F.min("b").alias("m"))
              .select("t", F.least("t", "m").alias("rep")).localCheckpoint())
    while True:
        of_b = labels.select(F.col("t").alias("b"), F.col("rep").alias("l"))
        from_neighbours = both.join(of_b, on="b").select(F.col("a").alias("t"), F.col("l").alias("rep"))
        of_rep = labels.select(F.col("t").alias("rep"), F.col("rep").alias("l"))
        jumped = labels.join(of_rep, on="rep").select("t", F.col("l").alias("rep"))
        new = (labels.unionByName(from_neighbours).unionByName(jumped)
               .groupBy("t").agg(F.min("rep").alias("rep")).localCheckpoint())
        changed = new.join(labels.withColumnRenamed("rep", "old"), on="t").filter(F.col("rep") != F.col("old"))
        if changed.isEmpty():
            return new
        labels = new


def _map_terms(triples: DataFrame, pairs: DataFrame, key: str, value: str) -> DataFrame:
    """The triples with each term found under `key` in `pairs` replaced by its `value`s (one
    triple per value); other terms kept."""
    for col in ("s", "p", "o"):
        lookup = pairs.select(F.col(key).alias(col), F.col(value).alias("_to"))
        triples = (triples.join(lookup, on=col, how="left")
                   .select(*(F.coalesce("_to", col).alias(c) if c == col else F.col(c) for c in ("s", "p", "o"))))
    return triples


def _plan_constants(spark: SparkSession, plan: dict) -> DataFrame:
    """Every term the plan names: its rules' constants and rows, the schema's closure."""
    terms = {t for row in plan["schema_closure"] for t in row}
    for rule in plan["rules"]:
        terms.update(t for row in rule["rows"] for t in row)
        terms.update(t for key in ("body", "head") for atom in rule[key] for t in atom if not _is_variable(t))
    return spark.createDataFrame([(t,) for t in sorted(terms)], "t long")


# ---------------------------------------------------------------------------------------------


def _as_written(spark: SparkSession, ontology, plan: dict, found, taken: List[str], seed_not_told: DataFrame,
                closure: DataFrame, declare: bool) -> DataFrame:
    """The closure as the writers give it (trelvanic/_closure.py): the schema's part as an OWL
    document writes it (made in the driver), the data's part without the engine's working
    triples about the schema's anonymous nodes, and the declarations of the names the data
    brings. `taken`: the data's blank nodes of the export's labels; `seed_not_told`: the
    schema's closure as the engine exports it, less what the data tells."""
    document = _closure.schema_document(ontology, [(r.s, r.p, r.o) for r in found], taken)
    own_nodes = sorted(_plan_blank_nodes(plan))
    part = (closure.join(seed_not_told, on=["s", "p", "o"], how="left_anti")
            .filter(~(F.col("s").isin(own_nodes) | F.col("p").isin(own_nodes) | F.col("o").isin(own_nodes))))
    written = spark.createDataFrame(document, TRIPLE_SCHEMA)
    out = part.unionByName(written)
    if declare:
        out = out.unionByName(_declarations(spark, part, {t for triple in document for t in triple}))
    return out.distinct()


def _declarations(spark: SparkSession, part: DataFrame, known: set) -> DataFrame:
    """`_closure.declarations` over a DataFrame: the names the data's part brings that the
    schema's document does not hold, each declared."""
    typing = F.col("p") == _closure.RDF_TYPE
    named = [part.filter(F.col("s").startswith("<")).select(F.col("s").alias("t"), F.lit(_closure.NAMED_INDIVIDUAL).alias("k")),
             part.filter(~typing & F.col("o").startswith("<")).select(F.col("o").alias("t"),
                                                                      F.lit(_closure.NAMED_INDIVIDUAL).alias("k")),
             part.filter(typing & F.col("o").startswith("<")).select(F.col("o").alias("t"), F.lit(_closure.CLASS).alias("k"))]
    valued = (part.filter(~typing & (F.col("p") != _closure.SAME_AS)).groupBy(F.col("p").alias("t"))
              .agg(F.max(F.col("o").startswith('"')).alias("literal")))
    named.append(valued.select("t", F.when(F.col("literal"), F.lit(_closure.DATATYPE_PROPERTY))
                               .otherwise(F.lit(_closure.OBJECT_PROPERTY)).alias("k")))
    names = named[0]
    for more in named[1:]:
        names = names.unionByName(more)
    reserved = F.lit(False)
    for prefix in _closure.RESERVED:
        reserved = reserved | F.col("t").startswith(prefix)
    known_df = spark.createDataFrame([(t,) for t in sorted(known)], "t string")
    names = names.filter(~reserved).join(F.broadcast(known_df), on="t", how="left_anti")
    return names.select(F.col("t").alias("s"), F.lit(_closure.RDF_TYPE).alias("p"), F.col("k").alias("o"))


def materialize(triples: DataFrame, schema, *, max_rounds: Optional[int] = None,
                representatives: bool = False, progress=None, engine: bool = False,
                declarations: bool = True, max_schema_triples: Optional[int] = None) -> SparkClosure:
    """The OWL 2 RL closure of `triples` (a DataFrame of s, p, o in N-Triples form) under
    `schema` (an `_trelvanic.Ontology`, or the path or paths of its files, loaded trusted).

    Schema triples found among the data (class and property axioms, declarations) join the
    schema before it is compiled. The result's `closure` holds the told triples, the schema's
    closure and every triple the rules derive, as the rule engine would give them for the schema
    and the data together, when `complete` is true. `max_rounds` stops the rounds early (the
    result is then incomplete). Warns with IncompleteClosureWarning when incomplete.

    Equality (owl:sameAs told, or concluded by functional and inverse-functional properties and
    max-1 cardinalities) is applied as the engine applies it: each class of equal terms is
    written as its least term, the rules run on the rewritten triples, and the closure is
    written out again for every member of each class. With `representatives=True` the closure
    is left in the rewritten form and `representatives` holds (t, rep) for every term written
    as another. `progress`, a callable, receives a dict after each round of rules (`round`,
    `stage` "rules", `new` triples, `seconds`) and of equality (`stage` "equality", `same_as`
    pairs found, `united` terms written as another, `seconds`).

    The closure is the one `Ontology.rl_closure` and `Reasoner.save_inferred(closure=True)` give
    (see trelvanic/_closure.py): the schema as an OWL document writes it, the data and what the
    rules derive, and the declarations of the names the data brings; `declarations=False` leaves
    those declarations out. `engine=True` gives the rule engine's own closure instead (the
    schema in its export's form, the typings by the schema's anonymous class expressions).

    More than `max_schema_triples` schema triples among the data (default 1,000,000, or the
    variable TRELVANIC_SPARK_MAX_SCHEMA_TRIPLES) raise ValueError carrying `limit`, `value` and
    `setting`: they are compiled in the driver, and so many belong in the schema."""
    spark = triples.sparkSession
    # Adaptive execution plans each query again from what it read, and the checkpointed
    # closure comes back with its partitioning unknown: every round would move the whole
    # closure to compare the new triples with it. Without it the closure's pieces keep the
    # partitioning by triple their distinct gave them. The session's setting is put back after.
    adaptive = spark.conf.get(_ADAPTIVE, None)
    spark.conf.set(_ADAPTIVE, "false")
    try:
        return _materialize(triples, schema, max_rounds=max_rounds, representatives=representatives,
                            progress=progress, engine=engine, declarations=declarations,
                            max_schema_triples=max_schema_triples)
    finally:
        if adaptive is None:
            spark.conf.unset(_ADAPTIVE)
        else:
            spark.conf.set(_ADAPTIVE, adaptive)


_ADAPTIVE = "spark.sql.adaptive.enabled"


def _materialize(triples: DataFrame, schema, *, max_rounds: Optional[int], representatives: bool, progress,
                 engine: bool, declarations: bool, max_schema_triples: Optional[int]) -> SparkClosure:
    """`materialize` with adaptive execution off (see there)."""
    spark = triples.sparkSession
    ontology = _load_schema(schema)
    # Kept until the data is numbered, so that a text input is read and split into terms once.
    triples = triples.select("s", "p", "o").persist(StorageLevel.MEMORY_AND_DISK)
    try:
        plan = ontology.rl_join_plan()
        schema_like = triples.filter(_schema_triples_condition(plan))
        most = _schema_triples_limit(max_schema_triples)
        found = schema_like.limit(most + 1).collect()
        if len(found) > most:
            raise SchemaTriplesLimitError(most)
        extra = "".join(f"{r.s} {r.p} {r.o} .\n" for r in found)
        if found:
            plan = ontology.rl_join_plan(extra)
        told_text = triples.filter(~_schema_triples_condition(plan))
        plan = _plan_apart_from_data(ontology, plan, told_text, extra)
        # From here on the terms are numbers; the closure is written back in texts at the end.
        terms = _Terms(spark, told_text, _plan_terms(plan))
        data = terms.encode(told_text).distinct().localCheckpoint()
    finally:
        triples.unpersist()
    reasons = list(plan["reasons"])
    text_plan, plan = plan, _numbered_plan(plan, terms.number)
    same = plan["same_as"]

    is_same = (F.col("p") == same) & (F.col("s") != F.col("o"))
    literal = terms.literal("s") | terms.literal("o")
    told_same = data.filter(is_same).count()
    told_literal_same = data.filter(is_same & literal).count() if told_same else 0
    if told_literal_same:
        reasons.append(f"the data states {told_literal_same} owl:sameAs triples with a literal: "
                       "values are not united by the joins")

    seed_numbers = spark.createDataFrame([tuple(t) for t in plan["schema_closure"]], "s long, p long, o long")
    # The schema's closure less what the data tells (few rows, sent whole to the executors).
    seed_told = data.join(F.broadcast(seed_numbers), on=["s", "p", "o"], how="left_semi")
    seed_untold = seed_numbers.distinct().join(F.broadcast(seed_told), on=["s", "p", "o"], how="left_anti").localCheckpoint()
    told = data.unionByName(seed_untold)
    triggers, stars = _Triggers(spark), _Stars(spark)
    joined = [_Rule(spark, r, terms) for r in plan["rules"]
              if r["kind"] != "derive" or not (triggers.take(r) or stars.take(r))]
    derive_rules = [r for r in joined if r.kind == "derive"]
    same_rules = [r for r in joined if r.kind == "same_as"]
    literal_kept = F.col("p").isin(plan["literal_subject_predicates"])

    broadcast_rows = _broadcast_rows(spark)

    def report(**fields):
        _log.info("round %s: %s", fields.get("round"), fields)
        if progress is not None:
            progress(fields)

    def saturate(pieces: List[DataFrame], delta: DataFrame, rounds: int,
                 whole: bool = False) -> Tuple[List[DataFrame], int, bool]:
        """Rounds of rules until one derives nothing new (or max_rounds): each rule joined with
        at least one premise among the last round's new triples. `whole`: the new triples are
        nearly all of `full` (the told data), so the first round joins each rule's body once
        over `full` instead of once per premise."""
        delta_rows = delta.count()
        while True:
            if max_rounds is not None and rounds >= max_rounds:
                return pieces, rounds, False
            full = _union(pieces)
            rounds += 1
            started = time.perf_counter()

            def objects_of(predicate, subjects, among):
                """The objects of `predicate` of each of the `subjects` (column x) in the closure,
                of those `among` (column o, few: sent whole to the executors) alone."""
                return (full.filter(F.col("p") == predicate).join(F.broadcast(among), on="o", how="left_semi")
                        .join(subjects.select(F.col("x").alias("s")), on="s", how="left_semi")
                        .groupBy(F.col("s").alias("v_s")).agg(F.collect_set("o").alias("objects")))

            present = {r.p for r in delta.select("p").distinct().collect()}
            small = delta_rows <= broadcast_rows
            parts = [triggers.derive(delta), stars.derive(delta, objects_of, small)]
            parts += [rule.derive(None if whole else delta, full, present, small) for rule in derive_rules]
            parts = [p for p in parts if p is not None]
            if not parts:
                return pieces, rounds, True
            new = parts[0]
            for part in parts[1:]:
                new = new.unionByName(part)
            new = new.filter(terms.not_literal("s") | literal_kept).distinct().localCheckpoint()
            new = _not_in(new, pieces, broadcast_rows)
            count = new.count()
            report(round=rounds, stage="rules", new=count, seconds=round(time.perf_counter() - started, 3))
            if not count:
                return pieces, rounds, True
            # Each round's new triples are a piece of their own, checkpointed: the closure's
            # lineage stays one union deep, and its pieces keep their partitioning by triple.
            pieces = pieces + [new]
            delta, delta_rows, whole = new, count, False

    full, reps = told, None
    pieces = [data, seed_untold]
    delta = data
    rounds, same_as, constants = 0, told_same - told_literal_same, None
    while True:
        pieces, rounds, done = saturate(pieces, delta, rounds, whole=delta is data)
        full = _union(pieces)
        if not done:
            reasons.append(f"stopped after {rounds} rounds with new triples still to join")
            break
        started = time.perf_counter()
        concluded = None
        for rule in same_rules:
            one = rule.heads(rule.bindings(None, full, 0))
            concluded = one if concluded is None else concluded.unionByName(one)
        stated = full.filter(is_same & ~literal)
        pairs = stated if concluded is None else stated.unionByName(concluded.filter(F.col("s") != F.col("o")))
        pairs = pairs.distinct().localCheckpoint()
        found_pairs = pairs.count()
        if not found_pairs:
            break
        if concluded is not None:
            concluded = pairs.join(stated, on=["s", "p", "o"], how="left_anti")
            same_as += concluded.count()
        edges = pairs if reps is None else pairs.unionByName(reps.select(F.col("t").alias("s"), F.lit(same).cast("long").alias("p"),
                                                                         F.col("rep").alias("o")))
        new_reps = _components(edges).filter(F.col("t") != F.col("rep")).localCheckpoint()
        if constants is None:
            constants = _plan_constants(spark, plan)
        named = (new_reps.select("t").unionByName(new_reps.select(F.col("rep").alias("t")))
                 .join(F.broadcast(constants), on="t").limit(3).collect())
        if named:
            reasons.append("owl:sameAs unites terms the schema names (" + ", ".join(terms.text[r.t] for r in named) +
                           "): the schema's rules are not rewritten through equality")
            break
        previous = full if concluded is None else full.unionByName(concluded)
        full = _map_terms(previous, new_reps, "t", "rep").distinct().localCheckpoint()
        pieces = [full]
        delta = full.join(previous, on=["s", "p", "o"], how="left_anti").localCheckpoint()
        reps = new_reps
        report(round=rounds, stage="equality", same_as=found_pairs, united=reps.count(),
               seconds=round(time.perf_counter() - started, 3))

    if plan.get("key_properties"):
        # The engine compares a key's values by value; the joins compare them as written, which
        # is the same for IRIs, simple strings and tagged texts, not for values of a datatype
        # ("07" and "7" as integers).
        typed = terms.decode(full.filter(F.col("p").isin(plan["key_properties"]) & terms.literal("o")), ["o"])
        typed = typed.filter(F.col("o").contains('"^^<')).limit(1).collect()
        if typed:
            reasons.append(f"owl:hasKey over values with a datatype ({terms.text[typed[0].p]} {typed[0].o}): keys compare "
                           "values by value, the joins as written")

    hidden = F.lit(False)
    for pattern in plan["hidden_when_derived"]:
        hidden = hidden | _pattern_condition(pattern)
    shown = full.filter(terms.not_literal("s") & ~hidden)
    told_hidden = told.filter(hidden)
    if reps is not None:
        told_hidden = _map_terms(told_hidden, reps, "t", "rep")
    closure = shown.unionByName(told_hidden)
    if reps is not None:
        closure = closure.distinct()
        if not representatives:
            members = reps.unionByName(reps.select(F.col("rep").alias("t"), "rep").distinct())
            closure = _map_terms(closure, members, "rep", "t")
        else:
            # Each class written as its least text, as the engine writes it.
            least = terms.least_texts(reps).localCheckpoint()
            closure = _map_terms(closure, least, "rep", "least")
            members = reps.unionByName(reps.select(F.col("rep").alias("t"), "rep")).distinct()
            reps = (members.join(least, on="rep", how="left").select("t", F.coalesce("least", "rep").alias("rep"))
                    .filter(F.col("t") != F.col("rep")))
    tautologies = [terms.number[t] for t in _TAUTOLOGY_PREDICATES]
    closure = closure.filter(~(F.col("p").isin(tautologies) & (F.col("s") == F.col("o"))))
    closure = terms.decode(closure, ["s", "p", "o"])
    if reps is not None and representatives:
        reps = terms.decode(reps, ["t", "rep"])
    if not engine:
        taken = [r.t for r in terms.table.filter(F.col("data") & F.col("t").startswith("_:s")).select("t").collect()]
        closure = _as_written(spark, ontology, text_plan, found, taken, terms.decode(seed_untold, ["s", "p", "o"]),
                              closure, declarations)
    complete = not reasons
    if not complete:
        warnings.warn("the Spark closure is incomplete: " + "; ".join(reasons), IncompleteClosureWarning, stacklevel=3)
    return SparkClosure(closure=closure, complete=complete, reasons=reasons, same_as=same_as, rounds=rounds,
                        representatives=reps if representatives else None)
