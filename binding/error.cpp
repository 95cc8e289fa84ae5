#include "binding/error.h"

#include "binding/once.h"

#include <type_traits>
#include <variant>

namespace trelvanic_binding {

PyObject* runtime_error_type() { return PyExc_RuntimeError; }
PyObject* type_error_type() { return PyExc_TypeError; }
PyObject* value_error_type() { return PyExc_ValueError; }
PyObject* overflow_error_type() { return PyExc_OverflowError; }
PyObject* not_implemented_error_type() { return PyExc_NotImplementedError; }
PyObject* exception_type() { return PyExc_Exception; }
PyObject* memory_error_type() { return PyExc_MemoryError; }

PyObject* panic_exception_type() {
  static OnceCell cell;
  return cell.get_or_init([] {
    return PyErr_NewException("trelvanic_binding.PanicException", PyExc_BaseException, nullptr);
  });
}

namespace {

// BaseException.add_note where the interpreter has it (3.11 on), else the
// same list it would keep: `__notes__`, made on first use. False with a
// Python error set on failure.
bool add_note(PyObject* exception, PyObject* note) {
  if (PyObject_HasAttrString(exception, "add_note")) {
    Ref done = Ref::steal(PyObject_CallMethod(exception, "add_note", "O", note));
    return static_cast<bool>(done);
  }
  Ref notes = Ref::steal(PyObject_GetAttrString(exception, "__notes__"));
  if (!notes) {
    PyErr_Clear();
    notes = Ref::steal(PyList_New(0));
    if (!notes || PyObject_SetAttrString(exception, "__notes__", notes.get()) < 0) return false;
  }
  return PyList_Check(notes.get()) && PyList_Append(notes.get(), note) == 0;
}

}  // namespace

Error Error::fetch() {
  PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  if (!type) return runtime("native code reported a Python error without setting one");
  Error error;
  error.fetched_type_ = Ref::steal(type);
  error.fetched_value_ = Ref::steal(value);
  error.fetched_traceback_ = Ref::steal(traceback);
  return error;
}

void Error::restore() && {
  if (fetched_type_) {
    PyErr_Restore(fetched_type_.release(), fetched_value_.release(), fetched_traceback_.release());
    return;
  }
  PyObject* type = type_ ? type_() : PyExc_RuntimeError;
  if (!type) return;  // creating the class failed; that error is now set
  // Decoded leniently: a message must never turn into a UnicodeDecodeError.
  PyObject* text = PyUnicode_DecodeUTF8(message_.data(), static_cast<Py_ssize_t>(message_.size()), "replace");
  if (!text) return;  // that error is now set
  if (attributes_.empty() && notes_.empty()) {
    PyErr_SetObject(type, text);
    Py_DECREF(text);
    return;
  }
  Ref instance = Ref::steal(PyObject_CallFunctionObjArgs(type, text, nullptr));
  Py_DECREF(text);
  if (!instance) return;  // that error is now set
  for (const Attribute& attribute : attributes_) {
    Ref value = std::visit(
        [](const auto& v) -> Ref {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::string>) {
            return Ref::steal(PyUnicode_DecodeUTF8(v.data(), static_cast<Py_ssize_t>(v.size()), "replace"));
          } else {
            return Ref::steal(PyLong_FromLongLong(static_cast<long long>(v)));
          }
        },
        attribute.value);
    if (!value || PyObject_SetAttrString(instance.get(), attribute.name.c_str(), value.get()) < 0) return;
  }
  for (const std::string& note : notes_) {
    Ref text_note = Ref::steal(PyUnicode_DecodeUTF8(note.data(), static_cast<Py_ssize_t>(note.size()), "replace"));
    if (!text_note || !add_note(instance.get(), text_note.get())) return;
  }
  PyErr_SetObject(type, instance.get());
}

}  // namespace trelvanic_binding
