#include "binding/args.h"

#include <limits>

#include "binding/pycall.h"

namespace trelvanic_binding {
namespace {

std::string callable(const Signature& s) { return std::string(s.name) + "()"; }

Error arity_error(const Signature& s, std::size_t positional, Py_ssize_t given) {
  std::string text = callable(s);
  if (positional == 0) {
    text += " takes no positional arguments";
  } else {
    text += " takes at most " + std::to_string(positional) + " positional argument";
    if (positional != 1) text += "s";
  }
  text += " (" + std::to_string(given) + " given)";
  return Error::type_error(std::move(text));
}

std::size_t positional_count(const Signature& s) {
  std::size_t n = 0;
  while (n < s.count && !s.params[n].keyword_only) ++n;
  return n;
}

// Places one keyword argument into its slot.
Result<void> place_keyword(const Signature& s, std::array<PyObject*, kMaxParams>& slots,
                           PyObject* key, PyObject* value) {
  for (std::size_t i = 0; i < s.count; ++i) {
    if (PyUnicode_CompareWithASCIIString(key, s.params[i].name) != 0) continue;
    if (slots[i]) {
      return std::unexpected(Error::type_error(callable(s) + " got multiple values for argument '" +
                                               s.params[i].name + "'"));
    }
    slots[i] = value;
    return {};
  }
  if (PyErr_Occurred()) return std::unexpected(Error::fetch());
  auto key_text = PyUnicode_Check(key) ? from_py_str(key) : std::unexpected(Error::type_error(""));
  if (!key_text) return std::unexpected(Error::type_error(callable(s) + " keywords must be strings"));
  return std::unexpected(Error::type_error(callable(s) + " got an unexpected keyword argument '" +
                                           *key_text + "'"));
}

Result<void> check_required(const Signature& s, const std::array<PyObject*, kMaxParams>& slots) {
  for (std::size_t i = 0; i < s.count; ++i) {
    if (s.params[i].required && !slots[i]) {
      return std::unexpected(Error::type_error(callable(s) + " missing required argument '" +
                                               s.params[i].name + "'"));
    }
  }
  return {};
}

Error range_error(const Signature& s, const Param& p, std::uint64_t max) {
  return Error::lazy(overflow_error_type, callable(s) + " argument '" + p.name +
                                              "' must be an integer from 0 to " +
                                              std::to_string(max));
}

}  // namespace

std::string type_name_of(PyObject* obj) {
  if (obj == Py_None) return "None";
  // The type's own name field is out of the limited API's reach; this is the
  // same text rebuilt from its attributes. A static type's name is its
  // module's and its own ("collections.OrderedDict"), a builtin's its own; a
  // heap type's (a class statement's, this module's classes) its own.
  PyObject* type = reinterpret_cast<PyObject*>(Py_TYPE(obj));
  auto attribute = [type](const char* name) -> std::string {
    Ref value = Ref::steal(PyObject_GetAttrString(type, name));
    auto text = value && PyUnicode_Check(value.get()) ? from_py_str(value.get()) : Result<std::string>();
    if (!value || !text) {
      PyErr_Clear();
      return std::string();
    }
    return std::move(*text);
  };
  std::string name = attribute("__name__");
  if (PyType_GetFlags(Py_TYPE(obj)) & Py_TPFLAGS_HEAPTYPE) return name;
  std::string module = attribute("__module__");
  return module.empty() || module == "builtins" ? name : module + "." + name;
}

Result<Args> parse_tuple_dict(const Signature& s, PyObject* args, PyObject* kwargs) {
  Args out(s);
  const std::size_t positional = positional_count(s);
  const Py_ssize_t nargs = args ? PyTuple_Size(args) : 0;
  if (static_cast<std::size_t>(nargs) > positional) {
    return std::unexpected(arity_error(s, positional, nargs));
  }
  for (Py_ssize_t i = 0; i < nargs; ++i) out.slots_[i] = PyTuple_GetItem(args, i);
  if (kwargs) {
    PyObject *key, *value;
    Py_ssize_t pos = 0;
    while (PyDict_Next(kwargs, &pos, &key, &value)) {
      auto placed = place_keyword(s, out.slots_, key, value);
      if (!placed) return std::unexpected(std::move(placed.error()));
    }
  }
  if (auto ok = check_required(s, out.slots_); !ok) return std::unexpected(std::move(ok.error()));
  return out;
}

Error Args::wrong_type(std::size_t i, const char* expected) const {
  return Error::type_error(callable(*signature_) + " argument '" + signature_->params[i].name +
                           "' must be " + expected + ", not " + type_name_of(slots_[i]));
}

Result<std::string> Args::str(std::size_t i) const {
  PyObject* obj = slots_[i];
  if (!obj || !PyUnicode_Check(obj)) {
    if (!obj) return std::unexpected(Error::type_error(callable(*signature_) + " missing required argument '" +
                                                       signature_->params[i].name + "'"));
    return std::unexpected(wrong_type(i, "str"));
  }
  return from_py_str(obj);  // lone surrogates: UnicodeEncodeError
}

Result<std::optional<std::string>> Args::optional_str(std::size_t i) const {
  if (is_none(i)) return std::optional<std::string>();
  auto text = str(i);
  if (!text) return std::unexpected(std::move(text.error()));
  return std::optional<std::string>(std::move(*text));
}

Result<std::string> Args::path(std::size_t i) const {
  PyObject* obj = slots_[i];
  if (!obj || PyUnicode_Check(obj)) return str(i);
  constexpr const char* kExpected = "str or os.PathLike";
  // Only objects with `__fspath__` go through os.fspath: bytes are no path here.
  if (PyBytes_Check(obj) || !PyObject_HasAttrString(reinterpret_cast<PyObject*>(Py_TYPE(obj)), "__fspath__"))
    return std::unexpected(wrong_type(i, kExpected));
  PyObject* fs = PyOS_FSPath(obj);
  if (!fs) return std::unexpected(Error::fetch());
  const bool text = PyUnicode_Check(fs);
  std::optional<Result<std::string>> out;
  if (text) out.emplace(from_py_str(fs));  // lone surrogates: UnicodeEncodeError
  Py_DECREF(fs);
  if (out) return std::move(*out);
  return std::unexpected(Error::type_error(callable(*signature_) + " argument '" + signature_->params[i].name +
                                           "' must be " + kExpected + ", not a bytes path"));
}

Result<std::optional<std::vector<std::string>>> Args::optional_path_list(std::size_t i) const {
  if (is_none(i)) return std::optional<std::vector<std::string>>();
  PyObject* obj = slots_[i];
  if (!PyList_Check(obj) && !PyTuple_Check(obj)) return std::unexpected(wrong_type(i, "list of str or os.PathLike"));
  // A tuple of the items, so that an `__fspath__` that changes the list
  // changes nothing read here.
  PyObject* items = PySequence_Tuple(obj);
  if (!items) return std::unexpected(Error::fetch());
  std::vector<std::string> out;
  std::optional<Error> failed;
  for (Py_ssize_t k = 0; k < PyTuple_Size(items) && !failed; ++k) {
    // Each item is read as the parameter itself would be.
    Args one(*signature_);
    one.slots_[i] = PyTuple_GetItem(items, k);
    auto path = one.path(i);
    if (path) {
      out.push_back(std::move(*path));
    } else {
      failed = std::move(path.error());
    }
  }
  Py_DECREF(items);
  if (failed) return std::unexpected(std::move(*failed));
  return std::optional<std::vector<std::string>>(std::move(out));
}

Result<std::optional<std::string>> Args::optional_path(std::size_t i) const {
  if (is_none(i)) return std::optional<std::string>();
  auto text = path(i);
  if (!text) return std::unexpected(std::move(text.error()));
  return std::optional<std::string>(std::move(*text));
}

Result<bool> Args::flag(std::size_t i, bool fallback) const {
  PyObject* obj = slots_[i];
  if (!obj) return fallback;
  if (!PyBool_Check(obj)) return std::unexpected(wrong_type(i, "bool"));
  return obj == Py_True;
}

Result<std::optional<std::uint64_t>> Args::optional_u64(std::size_t i) const {
  if (is_none(i)) return std::optional<std::uint64_t>();
  PyObject* obj = slots_[i];
  if (!PyLong_Check(obj) || PyBool_Check(obj)) return std::unexpected(wrong_type(i, "int or None"));
  const unsigned long long value = PyLong_AsUnsignedLongLong(obj);
  if (value == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
    PyErr_Clear();
    return std::unexpected(range_error(*signature_, signature_->params[i],
                                       std::numeric_limits<std::uint64_t>::max()));
  }
  return std::optional<std::uint64_t>(value);
}

Result<std::optional<double>> Args::optional_seconds(std::size_t i) const {
  if (is_none(i)) return std::optional<double>();
  PyObject* obj = slots_[i];
  if (PyFloat_Check(obj)) {
    const double value = PyFloat_AsDouble(obj);
    if (!(value >= 0)) {
      return std::unexpected(Error::lazy(overflow_error_type, callable(*signature_) + " argument '" +
                                                                  signature_->params[i].name +
                                                                  "' must be a number of seconds from 0 up"));
    }
    return std::optional<double>(value);
  }
  if (!PyLong_Check(obj) || PyBool_Check(obj)) return std::unexpected(wrong_type(i, "int, float or None"));
  auto whole = optional_u64(i);
  if (!whole) return std::unexpected(std::move(whole.error()));
  return std::optional<double>(static_cast<double>(**whole));
}

Result<std::optional<std::size_t>> Args::optional_usize(std::size_t i) const {
  auto value = optional_u64(i);
  if (!value) return std::unexpected(std::move(value.error()));
  if (!*value) return std::optional<std::size_t>();
  if (**value > std::numeric_limits<std::size_t>::max()) {
    return std::unexpected(range_error(*signature_, signature_->params[i],
                                       std::numeric_limits<std::size_t>::max()));
  }
  return std::optional<std::size_t>(static_cast<std::size_t>(**value));
}

Result<PyObject*> Args::dict(std::size_t i) const {
  PyObject* obj = slots_[i];
  if (!obj || !PyDict_Check(obj)) return std::unexpected(wrong_type(i, "dict"));
  return obj;
}

Result<PyObject*> Args::optional_instance(std::size_t i, PyObject* type, const char* name) const {
  if (is_none(i)) return nullptr;
  // A type check on the object's real type: a class that fakes `__class__`
  // must not pass for a native object.
  if (!PyObject_TypeCheck(slots_[i], reinterpret_cast<PyTypeObject*>(type))) return std::unexpected(wrong_type(i, (std::string(name) + " or None").c_str()));
  return slots_[i];
}

}  // namespace trelvanic_binding
