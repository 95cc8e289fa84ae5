// A university-like schema in Turtle for the tests of the data kept as
// triples: a hierarchy, a domain and a range, a sub-property and the inverse
// of a functional property, over the prefixes the documents use.
#pragma once

namespace bridge_test {

inline constexpr const char* kTurtlePrefixes =
    "@prefix : <http://ex.org/> .\n"
    "@prefix owl: <http://www.w3.org/2002/07/owl#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n";

inline constexpr const char* kUniversitySchema =
    ":Person a owl:Class . :Student a owl:Class . :Course a owl:Class . :Dept a owl:Class .\n"
    ":Student rdfs:subClassOf :Person .\n"
    ":takes a owl:ObjectProperty ; rdfs:domain :Student ; rdfs:range :Course .\n"
    ":memberOf a owl:ObjectProperty . :worksFor a owl:ObjectProperty ; rdfs:subPropertyOf :memberOf .\n"
    ":head a owl:ObjectProperty , owl:FunctionalProperty . :headOf a owl:ObjectProperty ; owl:inverseOf :head .\n";

}  // namespace bridge_test
