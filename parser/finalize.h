// Parser: the last step of every load: the strict verdict, the counts, the
// `ParseMeta` attached and the post-load validators (validate.h).
#pragma once

#include "core/ontology.h"
#include "core/parse_meta.h"
#include "parser/error.h"
#include "parser/limits.h"

namespace trelvanic_parser {

// Strict verdict on skipped axioms ("strict parse: skipped {} axioms due to
// limits or mapping failures"), count fix-up for an ontology held only in
// the DL store, `ParseMeta` attached, dirty set cleared, DL ABox indexed,
// then the validators (when `limits.validate`; the blank-node graph check
// only when not `limits.lenient` too). A lenient load keeps what it skipped as warnings.
[[nodiscard]] Result<trelvanic_core::Ontology> finalize_parsed_ontology(trelvanic_core::Ontology ontology,
                                                                        trelvanic_core::ParseMeta meta,
                                                                        const LoadLimits& limits);

}  // namespace trelvanic_parser
