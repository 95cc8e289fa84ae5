// OWL model: writer of the OWL 2 XML serialization (OWL/XML).
//
// `write_owlxml(ontology)` renders the whole ontology as one OWL/XML
// document that `read_owlxml` reads back to the same component set: the
// root `Ontology` element with the ontology and version IRIs, `Prefix`
// elements by name, then one line per component, in document order or,
// with `ComponentOrder::Sorted`, imports, ontology annotations,
// declarations and the other components, each group sorted by its text,
// so one component set always gives one document. Entities carry
// full IRIs in `IRI` attributes, or with `IriForm::Prefixed` prefixed names
// in `abbreviatedIRI` attributes (and `AbbreviatedIRI` for `IRI` elements)
// where the declared prefixes allow (prefixed_names.h); texts and attribute values are escaped
// (`&amp;`, `&lt;`, `&gt;`, `&quot;`, and character references for tabs,
// line ends and carriage returns in attributes, carriage returns in
// texts). The document is in the plain form the reader's own scanner takes
// unless some text needs an escape.
//
// A text XML 1.0 cannot carry (a control character other than tab, line
// feed and carriage return) gives an `Unwritable` error naming it, and so
// does an IRI without a scheme (a reader would resolve it against the
// document's base). The walk
// uses an explicit stack, so deep expressions cost no recursion.
#pragma once

#include <string>

#include "owl/error.h"
#include "owl/model.h"
#include "owl/prefixed_names.h"
#include "owl/text_pieces.h"

namespace trelvanic_owl {

[[nodiscard]] Result<std::string> write_owlxml(const Ontology& ontology, ComponentOrder order = ComponentOrder::Document,
                                               IriForm form = IriForm::Full);
// The same document handed to `sink` a piece at a time (text_pieces.h); the
// components' texts are held, the document is not. A sink that returns
// false stops the writing with an `Unwritable` error.
[[nodiscard]] Result<void> write_owlxml_to(const Ontology& ontology, ComponentOrder order, IriForm form,
                                           TextSink sink);

}  // namespace trelvanic_owl
