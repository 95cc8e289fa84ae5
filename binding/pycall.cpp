/*
 * Calls Python's `json` and `warnings` functions by name. `import_attr` imports the module and
 * fetches the attribute, `call_one` calls it with one argument, and `json_loads`, `json_dumps` and
 * `warn` wrap that in conversions between UTF-8 text and `str`. A failing step returns its error
 * at once and the later steps are skipped. The temporary references are held in `Ref`s and dropped
 * on return.
 */
#include "binding/pycall.h"

#include "binding/args.h"

namespace trelvanic_binding {

Result<Ref> import_attr(const char* module, const char* name) {
  // The module reference lives only until the attribute is fetched; the returned attribute holds a
  // reference of its own.
  auto mod = checked(PyImport_ImportModule(module));
  if (!mod) return mod;
  return checked(PyObject_GetAttrString(mod->get(), name));
}

Result<Ref> to_py_str(std::string_view text) {
  // The readers hand on only UTF-8; a byte that still is not decodes as
  // U+FFFD rather than failing the whole result with UnicodeDecodeError.
  return checked(PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace"));
}

Result<std::string> from_py_str(PyObject* text) {
  auto bytes = checked(PyUnicode_AsUTF8String(text));
  // The error is moved across because `Result<Ref>` and `Result<std::string>` are different types.
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  char* data = nullptr;
  Py_ssize_t size = 0;
  if (PyBytes_AsStringAndSize(bytes->get(), &data, &size) < 0) return std::unexpected(Error::fetch());
  return std::string(data, static_cast<std::size_t>(size));
}

namespace {

Result<Ref> call_one(const char* module, const char* name, PyObject* arg) {
  auto fn = import_attr(module, name);
  if (!fn) return fn;
  return checked(PyObject_CallFunctionObjArgs(fn->get(), arg, nullptr));
}

}  // namespace

Result<Ref> json_loads(std::string_view text) {
  auto arg = to_py_str(text);
  if (!arg) return arg;
  return call_one("json", "loads", arg->get());
}

Result<std::string> json_dumps(PyObject* obj) {
  auto text = call_one("json", "dumps", obj);
  if (!text) return std::unexpected(std::move(text.error()));
  // `json.dumps` can be replaced at Python level, so its result is checked before `from_py_str`,
  // which expects a `str`.
  if (!PyUnicode_Check(text->get())) {
    return std::unexpected(Error::type_error(std::string("json.dumps returned ") +
                                             type_name_of(text->get()) + ", not str"));
  }
  return from_py_str(text->get());
}

Result<void> warn(std::string_view message) {
  auto arg = to_py_str(message);
  if (!arg) return std::unexpected(std::move(arg.error()));
  auto done = call_one("warnings", "warn", arg->get());
  if (!done) return std::unexpected(std::move(done.error()));
  return {};
}

}  // namespace trelvanic_binding
