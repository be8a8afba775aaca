// The tree file's keys as Python attributes: every field of a key table (TreeKeys,
// IterationKeys, SegmentKeys, MaterialKeys) becomes a property of the same name on the class
// of its record, converted by the field's kind and refused with ValueError where a tree file
// could not hold the value.
#pragma once

#include <pybind11/pybind11.h>

#include <span>
#include <string>
#include <string_view>

#include "treefile/tree_file_keys.h"

namespace grove::python {

// The value as a number: an int, a float or a NumPy number (TypeError otherwise); an int
// beyond the double range reads as an infinity, which every check refuses.
double NumberFrom(pybind11::handle value, std::string_view name);

// The value as a flag: True or False (also NumPy's); TypeError otherwise.
bool FlagFrom(pybind11::handle value, std::string_view name);

// The value as a text: a str; TypeError otherwise.
std::string TextFrom(pybind11::handle value, std::string_view name);

template <class Record>
pybind11::object FieldValue(const Record& r, const FieldKey<Record>& k) {
  switch (k.Kind) {
    case FieldKind::Number:
      return pybind11::float_(r.*k.Number);
    case FieldKind::Int16:
      return pybind11::int_(static_cast<int>(r.*k.Int16));
    case FieldKind::Single:
      return pybind11::float_(static_cast<double>(r.*k.Single));
    case FieldKind::Flag:
      return pybind11::bool_(r.*k.Flag);
    case FieldKind::Text:
      return pybind11::str(r.*k.Text);
  }
  return pybind11::none();
}

// Checks and stores a value; ValueError with the refusal, TypeError for a value of the wrong
// kind. The record is unchanged on either. A material's picture paths are set as the leaf and
// bark editor sets them, and marked missing when no file is there, as a loaded tree file's are.
template <class Record>
void SetFieldValue(Record& r, const FieldKey<Record>& k, pybind11::handle value);

// Adds a property per key to `cls`, whose objects reach their record through Get().
template <class Record, class Handle>
void BindFields(pybind11::class_<Handle>& cls, std::span<const FieldKey<Record>> keys) {
  for (const FieldKey<Record>& key : keys) {
    const FieldKey<Record>* k = &key;
    cls.def_property(
        std::string(k->Name).c_str(),
        [k](const Handle& h) { return FieldValue(static_cast<const Record&>(h.Get()), *k); },
        [k](const Handle& h, pybind11::handle value) { SetFieldValue(h.Get(), *k, value); });
  }
}

}  // namespace grove::python
