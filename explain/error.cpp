/*
 * Builds the Error kinds that need more than a fixed text: UnsupportedRoute and NoProof format
 * their message, while Core and El take the wrapped error's own text and keep its core error for
 * core_error().
 */
#include "explain/error.h"

#include <fmt/format.h>

namespace trelvanic_explain {

Error Error::unsupported_route(trelvanic_profile::RouteEngine engine) {
  return Error(ErrorKind::UnsupportedRoute,
               fmt::format("explanation is only supported for OWL EL classification (got {})",
                           trelvanic_profile::route_engine_name(engine)));
}

Error Error::core(trelvanic_core::Error e) {
  Error out(ErrorKind::Core, e.message());
  out.core_ = std::move(e);
  return out;
}

Error Error::el(trelvanic_el::Error e) {
  // The text is read before e.core is moved out; an El error keeps only that core part.
  Error out(ErrorKind::El, e.text());
  out.core_ = std::move(e.core);
  return out;
}

Error Error::no_proof(std::string_view sub, std::string_view sup) {
  return Error(ErrorKind::NoProof, fmt::format("no proof of {} \u2291 {} in the EL trace", sub, sup));
}

}  // namespace trelvanic_explain
