/*
 * Turns what a ScriptUserInterface caught into a Python exception. It checks the newest error
 * report first, then the newest warning, then the newest "Tree too large" log line, and otherwise
 * raises RuntimeError with the fallback.
 */
#include "python/script_user_interface.h"

#include <pybind11/pybind11.h>

#include "export/export_checks.h"

namespace py = pybind11;

namespace grove::python {

namespace {

// Sets this exact object as the pending error, so Python receives it unchanged.
[[noreturn]] void Raise(PyObject* type, py::object value) {
  PyErr_SetObject(type, value.ptr());
  throw py::error_already_set();
}

}  // namespace

void RaiseValueError(const std::string& message) {
  throw py::value_error(message);
}

void RaiseFailure(const ScriptUserInterface& ui, ReportKind kind, const std::string& fallback) {
  if (!ui.Errors.empty()) {
    const ErrorReport& e = ui.Errors.back();
    if (e.Number != 0) {
      // OSError(errno, text) becomes the subclass that matches errno.
      py::object error = py::reinterpret_borrow<py::object>(PyExc_OSError)(e.Number, e.Line);
      // Raising with the built object's own type keeps the errno subclass, for example
      // FileNotFoundError for ENOENT, rather than plain OSError.
      Raise(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error);
    }
    if (kind == ReportKind::File) Raise(PyExc_OSError, py::str(e.Line));
    RaiseValueError(e.Line);
  }
  if (!ui.Warnings.empty()) {
    const std::string& w = ui.Warnings.back();
    if (w == ModelIncompleteMessage) throw std::runtime_error(w);
    RaiseValueError(w);
  }
  for (auto line = ui.Lines.rbegin(); line != ui.Lines.rend(); ++line)
    if (line->starts_with("Tree too large: ")) RaiseValueError(*line);
  throw std::runtime_error(fallback);
}

}  // namespace grove::python
