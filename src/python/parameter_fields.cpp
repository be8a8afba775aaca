/*
 * Converts Python values for tree-file fields and stores them in a record through the key's member
 * pointer. SetFieldValue reads the value by the key's kind with strict type checks, runs the tree
 * file's text or number check, and writes only after both pass, so a refused value leaves the
 * record as it was. The template is instantiated here for the four record types.
 */
#include "python/parameter_fields.h"

#include <cstring>
#include <filesystem>
#include <limits>

#include "model/material_files.h"
#include "python/script_user_interface.h"
#include "treefile/tree_file_limits.h"

namespace py = pybind11;

namespace grove::python {

namespace {

// NumPy's bool scalar is not a subclass of Python's bool, so it is recognised by its type name.
bool IsNumpyBool(py::handle value) {
  return std::strcmp(Py_TYPE(value.ptr())->tp_name, "numpy.bool_") == 0;
}

[[noreturn]] void WrongType(std::string_view name, const char* wanted, py::handle value) {
  throw py::type_error(std::string(name) + " takes " + wanted + ", not " +
                       Py_TYPE(value.ptr())->tp_name);
}

// An empty path means no picture, so it counts as present.
bool PictureIsThere(const std::string& path) {
  std::error_code ec;
  return path.empty() || std::filesystem::is_regular_file(path, ec);
}

// Sets a text field.
template <class Record>
void SetText(Record& record, const FieldKey<Record>& key, std::string text) {
  // Only a Material's two picture paths go through their setters and record whether the file
  // exists. The check runs before the move empties the text.
  if constexpr (std::is_same_v<Record, Material>) {
    if (key.Text == &Material::TextureFile) {
      const bool missing = !PictureIsThere(text);
      SetTextureFile(record, std::move(text));
      record.TextureMissing = missing;
      return;
    }
    if (key.Text == &Material::PNGFile) {
      const bool missing = !PictureIsThere(text);
      SetPNGFile(record, std::move(text));
      record.PNGMissing = missing;
      return;
    }
  }
  record.*key.Text = std::move(text);
}

}  // namespace

double NumberFrom(py::handle value, std::string_view name) {
  // True and False are ints to Python, so they are refused explicitly, as are NumPy bools and str.
  if (PyBool_Check(value.ptr()) || IsNumpyBool(value) || PyUnicode_Check(value.ptr()) ||
      !PyNumber_Check(value.ptr()))
    WrongType(name, "a number", value);
  PyObject* f = PyNumber_Float(value.ptr());
  if (f == nullptr) {
    // A failing float conversion here means an int too large for a double: 10**400 becomes +inf
    // and −10**400, being below 0, becomes −inf.
    if (PyErr_ExceptionMatches(PyExc_OverflowError)) {
      PyErr_Clear();
      return PyObject_RichCompareBool(value.ptr(), py::int_(0).ptr(), Py_LT) == 1
                 ? -std::numeric_limits<double>::infinity()
                 : std::numeric_limits<double>::infinity();
    }
    // Any other failure is still pending in Python and is rethrown as it stands.
    throw py::error_already_set();
  }
  const double d = PyFloat_AsDouble(f);
  Py_DECREF(f);
  return d;
}

bool FlagFrom(py::handle value, std::string_view name) {
  if (!PyBool_Check(value.ptr()) && !IsNumpyBool(value)) WrongType(name, "True or False", value);
  return PyObject_IsTrue(value.ptr()) == 1;
}

std::string TextFrom(py::handle value, std::string_view name) {
  if (!PyUnicode_Check(value.ptr())) WrongType(name, "a str", value);
  return value.cast<std::string>();
}

template <class Record>
void SetFieldValue(Record& r, const FieldKey<Record>& k, py::handle value) {
  if (k.Kind == FieldKind::Flag) {
    r.*k.Flag = FlagFrom(value, k.Name);
    return;
  }
  if (k.Kind == FieldKind::Text) {
    std::string text = TextFrom(value, k.Name);
    if (std::string refusal = CheckFieldText(k.Name, text); !refusal.empty())
      RaiseValueError(refusal);
    SetText(r, k, std::move(text));
    return;
  }
  // The check sees the double before any narrowing cast, so the casts below only get values that
  // CheckFieldNumber accepted.
  const double d = NumberFrom(value, k.Name);
  if (std::string refusal = CheckFieldNumber(k.Name, k.Kind, d); !refusal.empty())
    RaiseValueError(refusal);
  if (k.Kind == FieldKind::Number)
    r.*k.Number = d;
  else if (k.Kind == FieldKind::Int16)
    r.*k.Int16 = static_cast<int16_t>(d);
  else
    r.*k.Single = static_cast<float>(d);
}

// The template body lives in this file, so only these record types can be linked against it.
template void SetFieldValue(Tree&, const FieldKey<Tree>&, py::handle);
template void SetFieldValue(Iteration&, const FieldKey<Iteration>&, py::handle);
template void SetFieldValue(BranchSpec&, const FieldKey<BranchSpec>&, py::handle);
template void SetFieldValue(Material&, const FieldKey<Material>&, py::handle);

}  // namespace grove::python
