#include "py/reasoner_profile.h"

#include <string>

#include <fmt/format.h>

#include "binding/gil.h"
#include "binding/pycall.h"
#include "facade/profile_report.h"
#include "json/writer.h"
#include "py/common.h"
#include "py/exceptions.h"
#include "py/reasoner_sync.h"

namespace _trelvanic::reasoner {

using trelvanic_binding::Ref;
using trelvanic_binding::Result;

namespace {

// The file a reasoner was loaded from, as Python shows a str, or <memory>.
std::string file_text(const PyReasoner& self) {
  if (self.session.source().empty()) return "<memory>";
  std::string out = "'";
  for (char c : self.session.source()) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  return out + "'";
}

std::string report_json(const trelvanic_facade::ProfileReport& report) {
  std::string text;
  trelvanic_json::Writer w(text, trelvanic_json::Layout::Compact);
  w.begin_object();
  w.key("constructs");
  w.begin_array();
  for (std::string_view c : report.constructs) w.string(c);
  w.end_array();
  w.key("outside");
  w.begin_object();
  for (const trelvanic_facade::ProfileStanding& p : report.profiles) {
    w.key(p.profile);
    w.begin_array();
    for (const trelvanic_facade::ProfileObstacle& o : p.outside) {
      w.begin_object();
      w.key("axiom");
      if (o.axiom) {
        w.string(*o.axiom);
      } else {
        w.null();
      }
      w.key("construct");
      w.string(o.construct);
      w.end_object();
    }
    w.end_array();
  }
  w.end_object();
  w.key("profile");
  w.string(report.detected);
  w.end_object();
  return text;
}

// The route's name, with the interpreter lock released: the first ask on
// an ontology outside EL and RL may split it into modules.
Result<std::string_view> route_name(const PyReasoner& self) {
  return trelvanic_binding::allow_threads([&]() -> Result<std::string_view> {
    if (auto whole = self.session.shown_whole(); !whole) {
      return std::unexpected(exceptions::map_parser_py_err(whole.error()));
    }
    auto name = self.session.route_name();
    if (!name) return std::unexpected(exceptions::map_facade_py_err(name.error()));
    return *name;
  });
}

// The detected profile's name, with the interpreter lock released (the
// first ask scans the axioms).
Result<std::string_view> profile_name(const PyReasoner& self) {
  return trelvanic_binding::allow_threads([&]() -> Result<std::string_view> {
    if (auto whole = self.session.shown_whole(); !whole) {
      return std::unexpected(exceptions::map_parser_py_err(whole.error()));
    }
    return self.session.profile_name();
  });
}

Result<std::string> repr_text(const PyReasoner& self) {
  auto route = route_name(self);
  if (!route) return std::unexpected(std::move(route.error()));
  auto profile = profile_name(self);
  if (!profile) return std::unexpected(std::move(profile.error()));
  const trelvanic_core::Ontology& ontology = self.session.ontology();
  return fmt::format("<Reasoner file={} route='{}' profile='{}' axioms={} entities={}>", file_text(self), *route,
                     *profile, ontology.axiom_count(), ontology.entity_count());
}

}  // namespace

Result<Ref> route_property(const PyReasoner& self, PyObject*) {
  auto name = route_name(self);
  if (!name) return std::unexpected(std::move(name.error()));
  return trelvanic_binding::to_py_str(*name);
}

Result<Ref> profile_property(const PyReasoner& self, PyObject*) {
  auto name = profile_name(self);
  if (!name) return std::unexpected(std::move(name.error()));
  return trelvanic_binding::to_py_str(*name);
}

PyObject* reasoner_repr(PyObject* self) {
  return trelvanic_binding::detail::finish([&]() -> Result<Ref> {
    auto guard = NativeReasoner::borrow(self);
    if (!guard) {
      // Busy (a repr asked from a progress callback) or on another thread.
      PyErr_Clear();
      return trelvanic_binding::to_py_str("<Reasoner (in use)>");
    }
    auto text = repr_text(**guard);
    if (!text) return std::unexpected(std::move(text.error()));
    return trelvanic_binding::to_py_str(*text);
  });
}

Result<Ref> profile_report(PyReasoner& self, PyObject*) {
  SessionCall call(self);
  auto report = self.session.profile_report(call.runner());
  if (!report) return std::unexpected(call.error(std::move(report.error())));
  return trelvanic_binding::json_loads(report_json(*report));
}

}  // namespace _trelvanic::reasoner
