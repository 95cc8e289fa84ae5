#include "py/load_args.h"

#include <cctype>
#include <limits>
#include <string>

#include "binding/pycall.h"
#include "py/exceptions.h"

namespace _trelvanic {

using trelvanic_binding::Error;
using trelvanic_binding::Ref;
using trelvanic_binding::Result;

namespace {

// A count no input reaches: a limit given at or past it holds nothing back.
constexpr uint64_t kNoBound = std::numeric_limits<uint64_t>::max();

Error out_of_range(const char* name, uint64_t largest) {
  std::string text = std::string(name) + " must be a whole number from 1";
  text += largest == kNoBound ? std::string(" on") : " to " + std::to_string(largest);
  return Error::lazy(trelvanic_binding::value_error_type, std::move(text));
}

// The keyword at `i`: none, or a whole number from 1 to `largest`. A
// number below 1 (below 0 among them) or past `largest` is the one
// ValueError naming the range, not the argument reader's overflow with the
// machine word's bound. With `largest` kNoBound the range has no end: a
// number past 64 bits is held at kNoBound. (Every other `largest` is below
// 2^63.)
Result<std::optional<uint64_t>> positive(const trelvanic_binding::Args& args, std::size_t i, const char* name,
                                         uint64_t largest) {
  PyObject* obj = args.get(i);
  if (!args.is_none(i) && PyLong_Check(obj) && !PyBool_Check(obj)) {
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(obj, &overflow);
    if (value == -1 && PyErr_Occurred()) return std::unexpected(Error::fetch());
    if (overflow < 0 || (overflow == 0 && value < 1)) return std::unexpected(out_of_range(name, largest));
    if (overflow > 0) {
      if (largest != kNoBound) return std::unexpected(out_of_range(name, largest));
      const unsigned long long wide = PyLong_AsUnsignedLongLong(obj);
      if (wide == static_cast<unsigned long long>(-1) && PyErr_Occurred()) PyErr_Clear();  // kNoBound
      return std::optional<uint64_t>(wide);
    }
  }
  auto value = args.optional_u64(i);
  if (!value) return std::unexpected(std::move(value.error()));
  if (*value && **value > largest) return std::unexpected(out_of_range(name, largest));
  return *value;
}

}  // namespace

Result<std::optional<uint64_t>> read_threads(const trelvanic_binding::Args& args, std::size_t i) {
  return positive(args, i, "threads", UINT32_MAX);
}

Result<std::optional<uint64_t>> read_limit(const trelvanic_binding::Args& args, std::size_t i, const char* name) {
  return positive(args, i, name, kNoBound);
}

Result<LoadArgs> read_load_args(const trelvanic_binding::Args& args, std::size_t first, bool tableau) {
  constexpr uint64_t kAny = kNoBound;
  constexpr uint64_t k32 = 0x7FFFFFFFu;
  LoadArgs out;
  auto bytes = positive(args, first, "max_file_bytes", kAny);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  auto entities = positive(args, first + 1, "max_entities", kAny);
  if (!entities) return std::unexpected(std::move(entities.error()));
  auto axioms = positive(args, first + 2, "max_axioms", kAny);
  if (!axioms) return std::unexpected(std::move(axioms.error()));
  out.load = {*bytes, *entities, *axioms};
  auto imports = args.optional_str(first + 3);
  if (!imports) return std::unexpected(std::move(imports.error()));
  if (*imports && **imports != "follow" && **imports != "ignore" && **imports != "require") {
    return std::unexpected(Error::lazy(trelvanic_binding::value_error_type,
                                       "imports must be \"follow\" or \"ignore\", not \"" + **imports +
                                           "\" (\"require\" too: every import must then resolve)"));
  }
  out.follow_imports = !*imports || **imports != "ignore";
  out.require_imports = *imports && **imports == "require";
  auto catalog = args.optional_path(first + 4);
  if (!catalog) return std::unexpected(std::move(catalog.error()));
  out.catalog = std::move(*catalog);
  auto fetch = args.flag(first + 5, false);
  if (!fetch) return std::unexpected(std::move(fetch.error()));
  out.fetch = *fetch;
  auto harvested = positive(args, first + 6, "max_harvested_assertions", kAny);
  if (!harvested) return std::unexpected(std::move(harvested.error()));
  out.load.max_harvested_assertions = *harvested;
  auto chain = positive(args, first + 7, "max_blank_chain", kAny);
  if (!chain) return std::unexpected(std::move(chain.error()));
  out.load.max_blank_chain = *chain;
  auto operands = positive(args, first + 8, "max_operands", kAny);
  if (!operands) return std::unexpected(std::move(operands.error()));
  out.load.max_operands = *operands;
  auto literal = positive(args, first + 9, "max_literal_bytes", kAny);
  if (!literal) return std::unexpected(std::move(literal.error()));
  out.load.max_literal_bytes = *literal;
  std::optional<uint64_t>* entities_limits[] = {&out.load.max_entity_depth, &out.load.max_entity_replacements,
                                                &out.load.max_entity_amplification};
  const char* entities_names[] = {"max_entity_depth", "max_entity_replacements", "max_entity_amplification"};
  for (std::size_t i = 0; i < std::size(entities_limits); ++i) {
    auto value = positive(args, first + 10 + i, entities_names[i], kAny);
    if (!value) return std::unexpected(std::move(value.error()));
    *entities_limits[i] = *value;
  }
  if (!tableau) return out;
  auto expansions = positive(args, first + kLoadArgCount, "max_expansions", k32);
  if (!expansions) return std::unexpected(std::move(expansions.error()));
  auto worlds = positive(args, first + kLoadArgCount + 1, "max_worlds", k32);
  if (!worlds) return std::unexpected(std::move(worlds.error()));
  if (*expansions) out.tableau.max_expansions = static_cast<uint32_t>(**expansions);
  if (*worlds) out.tableau.max_worlds = static_cast<uint32_t>(**worlds);
  std::optional<uint64_t>* swrl[] = {&out.tableau.max_swrl_passes, &out.tableau.max_swrl_bindings,
                                     &out.tableau.max_swrl_inferences, &out.tableau.max_swrl_membership_checks};
  const char* swrl_names[] = {"max_swrl_passes", "max_swrl_bindings", "max_swrl_inferences",
                              "max_swrl_membership_checks"};
  for (std::size_t i = 0; i < std::size(swrl); ++i) {
    auto value = positive(args, first + kLoadArgCount + 2 + i, swrl_names[i], kAny);
    if (!value) return std::unexpected(std::move(value.error()));
    *swrl[i] = *value;
  }
  return out;
}

namespace {

bool is_web_address(std::string_view path) {
  auto starts = [&](std::string_view scheme) {
    if (path.size() < scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(path[i])) != scheme[i]) return false;
    }
    return true;
  };
  return starts("http://") || starts("https://");
}

}  // namespace

Result<void> fetch_sources(std::string& path, LoadArgs& given) {
  if (!given.fetch) {
    if (!is_web_address(path)) return {};
    return std::unexpected(Error::lazy(exceptions::parse_error,
                                       "parse error: " + path +
                                           " is a web address, and fetching is off (fetch=True downloads it)"));
  }
  auto prepare = trelvanic_binding::import_attr("trelvanic._fetch", "prepare");
  if (!prepare) return std::unexpected(std::move(prepare.error()));
  auto py_path = trelvanic_binding::to_py_str(path);
  if (!py_path) return std::unexpected(std::move(py_path.error()));
  Ref py_catalog = Ref::none();
  if (given.catalog) {
    auto text = trelvanic_binding::to_py_str(*given.catalog);
    if (!text) return std::unexpected(std::move(text.error()));
    py_catalog = std::move(*text);
  }
  Ref py_bytes = Ref::none();
  if (given.load.max_file_bytes) {
    auto bytes = trelvanic_binding::checked(PyLong_FromUnsignedLongLong(*given.load.max_file_bytes));
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    py_bytes = std::move(*bytes);
  }
  auto done = trelvanic_binding::checked(
      PyObject_CallFunctionObjArgs(prepare->get(), py_path->get(), py_catalog.get(), py_bytes.get(), nullptr));
  if (!done) return std::unexpected(std::move(done.error()));
  PyObject* pair = done->get();
  if (!PyTuple_Check(pair) || PyTuple_Size(pair) != 2 || !PyUnicode_Check(PyTuple_GetItem(pair, 0))) {
    return std::unexpected(Error::runtime("trelvanic._fetch.prepare gave no (path, catalog) pair"));
  }
  auto local = trelvanic_binding::from_py_str(PyTuple_GetItem(pair, 0));
  if (!local) return std::unexpected(std::move(local.error()));
  path = std::move(*local);
  PyObject* catalog = PyTuple_GetItem(pair, 1);
  if (catalog != Py_None) {
    if (!PyUnicode_Check(catalog)) return std::unexpected(Error::runtime("trelvanic._fetch.prepare gave no catalog path"));
    auto text = trelvanic_binding::from_py_str(catalog);
    if (!text) return std::unexpected(std::move(text.error()));
    given.catalog = std::move(*text);
  }
  return {};
}

Result<void> refuse_fetch(const LoadArgs& given, const char* where) {
  if (!given.fetch) return {};
  return std::unexpected(Error::lazy(trelvanic_binding::value_error_type,
                                     std::string("fetch=True applies to a load of one file by path, not to ") + where));
}

Result<void> warn_left_out_imports(const trelvanic_core::Ontology& ontology) {
  const auto& meta = ontology.parse_meta();
  if (!meta) return {};
  for (const trelvanic_core::ImportRecord& record : meta->imports) {
    std::string text;
    switch (record.source) {
      case trelvanic_core::ImportSource::Unresolved:
        text = "unresolved owl:imports IRI " + record.iri + "; import skipped";
        break;
      case trelvanic_core::ImportSource::OverLimit:
        text = "owl:imports IRI " + record.iri + " skipped: merging it would exceed a load limit";
        break;
      case trelvanic_core::ImportSource::Catalog:
      case trelvanic_core::ImportSource::Reference:
      case trelvanic_core::ImportSource::Beside:
      case trelvanic_core::ImportSource::NotFollowed:
        continue;
    }
    if (auto r = trelvanic_binding::warn(text); !r) return r;
  }
  return {};
}

}  // namespace _trelvanic
