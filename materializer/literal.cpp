#include "materializer/literal.h"

#include <optional>
#include <string>

#include "datatype/value.h"

namespace trelvanic_materializer {

namespace {

using trelvanic_datatype::Dt;
using trelvanic_datatype::Parsed;

// The literal's value under its datatype. A language-tagged literal is read
// as the rdf:langString form "text@tag"; a literal typed rdf:langString
// without a tag of its own (as the ontology's axioms give one to the rules)
// already holds that form.
Parsed literal_value(const Dictionary& dict, TermId id) {
  const Dt dt = dict.datatype_named(dict.datatype(id));
  if (dt == Dt::LangString && !dict.language(id).empty())
    return trelvanic_datatype::parse_value(std::string(dict.value(id)) + '@' + std::string(dict.language(id)), dt);
  return trelvanic_datatype::parse_value(dict.value(id), dt);
}

}  // namespace

// None where the value is not decided: a literal ill-typed or of a datatype
// whose values are not known.
std::optional<bool> same_data_value(const Dictionary& dict, TermId a, TermId b) {
  if (a == b) return true;
  if (!dict.is_literal(a) || !dict.is_literal(b)) return std::nullopt;
  const Parsed pa = literal_value(dict, a);
  if (pa.status != Parsed::Status::Ok) return std::nullopt;
  const Parsed pb = literal_value(dict, b);
  if (pb.status != Parsed::Status::Ok) return std::nullopt;
  return trelvanic_datatype::same_value(*pa.value, *pb.value);
}

bool literals_differ(const Dictionary& dict, TermId a, TermId b) { return same_data_value(dict, a, b) == false; }

bool literals_equal(const Dictionary& dict, TermId a, TermId b) { return same_data_value(dict, a, b) == true; }

bool literal_well_typed(const Dictionary& dict, TermId id) {
  return literal_value(dict, id).status != Parsed::Status::IllTyped;
}

Membership literal_in_datatype(const Dictionary& dict, TermId id, TermId datatype) {
  const Dt dt = dict.datatype_named(datatype);
  if (dt == Dt::Literal) return Membership::kIn;
  if (dt == Dt::Unknown) return Membership::kUnknown;
  const Parsed parsed = literal_value(dict, id);
  if (parsed.status != Parsed::Status::Ok) return Membership::kUnknown;
  const std::optional<bool> in = trelvanic_datatype::in_value_space(*parsed.value, dt);
  if (!in) return Membership::kUnknown;
  return *in ? Membership::kIn : Membership::kOut;
}

}  // namespace trelvanic_materializer
