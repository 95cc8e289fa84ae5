"""Uses of the module the stub must refuse: mypy reports an error on each marked line."""
from _trelvanic import Ontology, OntologyBuilder, Reasoner

reasoner = Reasoner(path="o.ofn", trused=True)  # refused
reasoner.is_entailed("A", "B", "C")  # refused
reasoner.is_entailed(sub="A", klass="B")  # refused
missing: int = reasoner.check_consistency()["consistant"]  # refused
wrong: str = reasoner.check_consistency()["complete"]  # refused
count: str = reasoner.parse_meta["skipped_axiom_count"]  # refused
result = reasoner.classify()
rules = result["inferred_by_rule"]  # refused: only a materialisation has it
OntologyBuilder().build().add_class("A")  # refused
Reasoner.load_in("base")  # refused
reasoner.route = "Dl"  # refused: read-only
Ontology.parse("Ontology()", "ofn", False, 100)  # refused: the limits are keyword-only
