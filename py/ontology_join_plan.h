// Python binding: the methods of the Python class `Ontology` that hand its
// RL rules to an evaluator outside this process (trelvanic.spark): the join
// plan of the ontology taken as a schema, and the in-process closure of the
// schema with data to check such an evaluator against. The method table
// entries sit in py/ontology.cpp with the others.
#pragma once

#include <Python.h>

namespace _trelvanic::ontology_join_plan {

// rl_join_plan($self, extra_ntriples=None)
PyObject* rl_join_plan(PyObject* self, PyObject* args, PyObject* kwargs);
// rl_closure($self, data_ntriples=None, *, engine=False)
PyObject* rl_closure(PyObject* self, PyObject* args, PyObject* kwargs);

inline constexpr const char* kRlJoinPlanDoc =
    "rl_join_plan($self, extra_ntriples=None)\n--\n\n"
    "The OWL 2 RL rules this ontology, taken as a schema, makes fire on data, as the\n"
    "rule engine compiles them: a dict with \"rules\" (each a \"name\", a \"kind\",\n"
    "\"derive\" or \"same_as\", \"params\" and their \"rows\" of constants, \"body\" and\n"
    "\"head\" triple patterns with \"?variables\" and N-Triples constants, \"distinct\"\n"
    "and \"not_literal\" variables, \"named\" variables bound to IRIs only),\n"
    "\"schema_closure\" (the schema's closure as term\n"
    "triples), \"reasons\" (why evaluating the rules alone would not give the engine's\n"
    "closure; empty when it does), \"schema_predicates\" and \"schema_classes\" (data\n"
    "triples of these belong to the schema), \"literal_subject_predicates\",\n"
    "\"hidden_when_derived\", \"key_properties\" (whose values the keys compare),\n"
    "\"same_as\" and \"type\". `extra_ntriples` (N-Triples text) adds\n"
    "schema triples to the ontology's. Raises RuntimeError for text that does not read.";

inline constexpr const char* kRlClosureDoc =
    "rl_closure($self, data_ntriples=None, *, engine=False)\n--\n\n"
    "The OWL 2 RL closure of this ontology taken as a schema together with the data\n"
    "(N-Triples text), and the clashes the rule engine found: a dict with \"ntriples\"\n"
    "and \"problems\" (each \"rule: message\"). The closure is the one\n"
    "`Reasoner.save_inferred(closure=True)` writes with every kind and the told axioms\n"
    "(the schema as an OWL document, the data and what the rules derive, each name\n"
    "the data brings declared), sorted. With `engine=True`, the rule engine's own\n"
    "output in its order instead: the schema in the export's form, no declarations,\n"
    "and the typings by the schema's anonymous class expressions it works with.";

}  // namespace _trelvanic::ontology_join_plan
