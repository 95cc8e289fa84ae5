"""LUBM-style university data over univ-bench, as N-Triples, deterministic by seed.

Each university has 12 to 16 departments; a department has full, associate and assistant
professors and lecturers (one full professor heads it), undergraduate and graduate students,
courses and graduate courses its faculty teach, research groups, and publications its faculty
and graduate students write. People carry names, e-mail addresses and telephone numbers;
faculty their degrees (from universities of the generated range and beyond it, as people take
degrees elsewhere), research interests and office numbers; students their courses, and some an
advisor; graduate students their first degree, and some are teaching or research assistants.
The classes and properties are those of `univ-bench.owx`; one university comes to about 100,000
triples.

    python3 bench/rl/lubm.py N OUT.nt [--seed S] [--schema ../shared/data/dl/univ-bench.owx] [--same-as 0.01]

With `--schema` the file opens with the schema's own triples (written by `_trelvanic`, so the
module must import), and the result is one file a reasoner loads whole; without it only the
data is written. `generate(n, seed)` yields the data triples as N-Triples lines for a caller
that wants them in memory.
"""

from __future__ import annotations

import argparse
import os
import random
import sys
import tempfile

UB = "http://www.lehigh.edu/~zhp2/2004/0401/univ-bench.owl#"
RDF_TYPE = "<http://www.w3.org/1999/02/22-rdf-syntax-ns#type>"
SAME_AS = "<http://www.w3.org/2002/07/owl#sameAs>"

# (class, low, high) of the faculty a department has, and how many publications each writes.
FACULTY = (("FullProfessor", 7, 10, 15, 20), ("AssociateProfessor", 10, 14, 10, 18),
           ("AssistantProfessor", 8, 11, 5, 10), ("Lecturer", 5, 7, 0, 5))
PROFESSORS = ("FullProfessor", "AssociateProfessor", "AssistantProfessor")
PUBLICATION_KINDS = ("Publication", "JournalArticle", "ConferencePaper", "TechnicalReport", "Book",
                     "Article", "UnofficialPublication")


def _ub(name: str) -> str:
    return f"<{UB}{name}>"


class _Writer:
    """Collects N-Triples lines; `out` is any callable that takes one line. With `same_as` > 0,
    that fraction of the people get a fresh copy of their name (`twin`)."""

    def __init__(self, out, same_as: float = 0.0):
        self.out = out
        self.count = 0
        self.same_as = same_as
        self.twins = random.Random()

    def twin(self, me: str) -> str:
        """The name some of a person's triples are written under: with probability `same_as` a
        fresh copy, stated owl:sameAs the person, else the person's own."""
        if not self.same_as or self.twins.random() >= self.same_as:
            return me
        copy = me[:-1] + "-copy>"
        self.iri(copy, SAME_AS, me)
        return copy

    def iri(self, s, p, o):
        self.out(f"{s} {p} {o} .\n")
        self.count += 1

    def literal(self, s, p, text):
        self.out(f'{s} {p} "{text}" .\n')
        self.count += 1

    def typed(self, s, cls):
        self.iri(s, RDF_TYPE, _ub(cls))


def university_iri(u: int) -> str:
    return f"<http://www.University{u}.edu>"


def _university(w: _Writer, rng: random.Random, u: int, universities: int):
    uni = university_iri(u)
    w.typed(uni, "University")
    w.literal(uni, _ub("name"), f"University{u}")
    degree_range = max(universities * 5, 100)   # degrees also come from universities not generated

    def elsewhere():
        return university_iri(rng.randrange(degree_range))

    for d in range(rng.randint(12, 16)):
        base = f"http://www.Department{d}.University{u}.edu"
        dept = f"<{base}>"
        w.typed(dept, "Department")
        w.literal(dept, _ub("name"), f"Department{d}")
        w.iri(dept, _ub("subOrganizationOf"), uni)

        def person(cls, i, faculty):
            me = f"<{base}/{cls}{i}>"
            w.typed(me, cls)
            w.literal(me, _ub("name"), f"{cls}{i}")
            # A copy, where there is one, holds the person's address and membership.
            copy = w.twin(me)
            w.literal(copy, _ub("emailAddress"), f"{cls}{i}@Department{d}.University{u}.edu")
            w.literal(me, _ub("telephone"), f"xxx-xxx-{rng.randrange(10000):04d}")
            w.iri(copy, _ub("worksFor" if faculty else "memberOf"), dept)
            return me

        courses, graduate_courses, faculty, professors = [], [], [], []
        publications = 0
        for cls, low, high, pub_low, pub_high in FACULTY:
            for i in range(rng.randint(low, high)):
                me = person(cls, i, True)
                faculty.append(me)
                if cls in PROFESSORS:
                    professors.append(me)
                w.literal(me, _ub("researchInterest"), f"Research{rng.randrange(30)}")
                w.literal(me, _ub("officeNumber"), str(rng.randrange(1000)))
                w.iri(me, _ub("undergraduateDegreeFrom"), elsewhere())
                w.iri(me, _ub("mastersDegreeFrom"), elsewhere())
                w.iri(me, _ub("doctoralDegreeFrom"), elsewhere())
                for kind, taught in (("Course", courses), ("GraduateCourse", graduate_courses)):
                    for _ in range(rng.randint(1, 2)):
                        course = f"<{base}/{kind}{len(taught)}>"
                        w.typed(course, kind)
                        w.literal(course, _ub("name"), f"{kind}{len(taught)}")
                        w.iri(me, _ub("teacherOf"), course)
                        taught.append(course)
                for _ in range(rng.randint(pub_low, pub_high)):
                    pub = f"<{base}/{cls}{i}/Publication{publications}>"
                    publications += 1
                    w.typed(pub, rng.choice(PUBLICATION_KINDS))
                    w.literal(pub, _ub("name"), f"Publication{publications - 1}")
                    w.iri(pub, _ub("publicationAuthor"), me)
        w.iri(professors[0], _ub("headOf"), dept)

        for g in range(rng.randint(10, 20)):
            group = f"<{base}/ResearchGroup{g}>"
            w.typed(group, "ResearchGroup")
            w.iri(group, _ub("subOrganizationOf"), dept)

        for i in range(len(faculty) * rng.randint(8, 14)):
            me = person("UndergraduateStudent", i, False)
            for course in rng.sample(courses, min(len(courses), rng.randint(2, 4))):
                w.iri(me, _ub("takesCourse"), course)
            if rng.randrange(5) == 0:
                w.iri(me, _ub("advisor"), rng.choice(professors))

        for i in range(len(faculty) * rng.randint(3, 4)):
            me = person("GraduateStudent", i, False)
            w.iri(me, _ub("undergraduateDegreeFrom"), elsewhere())
            for course in rng.sample(graduate_courses, min(len(graduate_courses), rng.randint(1, 3))):
                w.iri(me, _ub("takesCourse"), course)
            w.iri(me, _ub("advisor"), rng.choice(professors))
            if rng.randrange(5) == 0:
                w.typed(me, "TeachingAssistant")
                w.iri(me, _ub("teachingAssistantOf"), rng.choice(courses))
            if rng.randrange(4) == 0:
                w.typed(me, "ResearchAssistant")
            for _ in range(rng.randint(0, 5)):
                pub = f"<{base}/GraduateStudent{i}/Publication{publications}>"
                publications += 1
                w.typed(pub, rng.choice(PUBLICATION_KINDS))
                w.iri(pub, _ub("publicationAuthor"), me)
                w.iri(pub, _ub("publicationAuthor"), rng.choice(faculty))


def generate(universities: int, seed: int = 0, out=None, same_as: float = 0.0) -> int:
    """Writes the data of `universities` universities through `out` (one N-Triples line a call;
    default: nothing) and returns the number of triples. University u draws from its own
    generator seeded by (seed, u), so university u is the same whatever N is. `same_as` (0 to
    1): the fraction of the people whose e-mail address and membership (worksFor, memberOf) are
    written under a fresh copy of their name, stated owl:sameAs the person (drawn from a
    generator of its own: the rest of the data is the same as without it)."""
    w = _Writer(out or (lambda line: None), same_as)
    for u in range(universities):
        w.twins.seed(seed * 1_000_003 + u + 500_009)
        _university(w, random.Random(seed * 1_000_003 + u), u, universities)
    return w.count


def schema_ntriples(schema_path: str) -> str:
    """The schema's triples as N-Triples text, written by `_trelvanic`."""
    import _trelvanic
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "schema.nt")
        _trelvanic.Ontology.load(schema_path).save(out, format="nt")
        with open(out, encoding="utf-8") as f:
            return f.read()


def write(universities: int, path: str, seed: int = 0, schema: str | None = None, same_as: float = 0.0) -> int:
    """Writes the file (schema first where given); returns the number of triples in it."""
    with open(path, "w", encoding="utf-8") as f:
        count = 0
        if schema:
            text = schema_ntriples(schema)
            f.write(text)
            count += sum(1 for line in text.splitlines() if line.strip() and not line.startswith("#"))
        buffer = []

        def out(line):
            buffer.append(line)
            if len(buffer) >= 65536:
                f.write("".join(buffer))
                buffer.clear()

        count += generate(universities, seed, out, same_as)
        f.write("".join(buffer))
    return count


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("universities", type=int)
    parser.add_argument("out")
    parser.add_argument("--seed", type=int, default=0)
    parser.add_argument("--schema", help="an ontology file whose triples open the output")
    parser.add_argument("--same-as", type=float, default=0.0, metavar="FRACTION",
                        help="that fraction of the people (0.01: 1%%) get a fresh copy of their name, "
                             "stated owl:sameAs them, under which their address and membership are written")
    args = parser.parse_args(argv)
    if not 0.0 <= args.same_as <= 1.0:
        parser.error("--same-as takes a fraction from 0 to 1")
    count = write(args.universities, args.out, args.seed, args.schema, args.same_as)
    print(f"{args.out}: {count} triples", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
