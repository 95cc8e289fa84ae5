// The IRIs of the OWL vocabulary's built-in entities, listed once. Engines
// recognise owl:Thing, owl:Nothing and the universal and empty properties by
// these full IRIs, never by a prefix or a local name.
#pragma once

#include <string_view>

namespace trelvanic_core {

inline constexpr std::string_view kOwlNamespaceIri = "http://www.w3.org/2002/07/owl#";
inline constexpr std::string_view kOwlThing = "http://www.w3.org/2002/07/owl#Thing";
inline constexpr std::string_view kOwlNothing = "http://www.w3.org/2002/07/owl#Nothing";
inline constexpr std::string_view kTopObjectProperty = "http://www.w3.org/2002/07/owl#topObjectProperty";
inline constexpr std::string_view kBottomObjectProperty = "http://www.w3.org/2002/07/owl#bottomObjectProperty";
inline constexpr std::string_view kTopDataProperty = "http://www.w3.org/2002/07/owl#topDataProperty";
inline constexpr std::string_view kBottomDataProperty = "http://www.w3.org/2002/07/owl#bottomDataProperty";

}  // namespace trelvanic_core
