/*
 * Builds the one-line messages that refuse a loaded or edited value; each check returns the empty
 * text when the value is allowed. Numbers in the messages go through Shown, which names NaN and
 * the infinities itself and passes other values to FormatPlain. CheckFieldNumber picks its test by
 * the FieldKind from the key tables and narrows some 16-bit fields by name.
 */
#include "treefile/tree_file_limits.h"

#include <cmath>
#include <limits>

#include "model/number_format.h"
#include "model/templates.h"

namespace grove {

namespace {

std::string Shown(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "infinity" : "-infinity";
  return FormatPlain(value);
}

std::string WholeNumberRange(std::string_view name, long least, long most, double value) {
  std::string s(name);
  s += " must be a whole number from ";
  AppendInteger(s, least);
  s += " to ";
  AppendInteger(s, most);
  return s + ", not " + Shown(value);
}

struct Int16Range {
  std::string_view Name;
  long Least, Most;
};
// 16-bit fields the reader keeps narrower than their type.
constexpr Int16Range NarrowFields[] = {
    {"FluteType", 0, 6}, {"PreviewDetail", 0, 4},      {"MeshResolution", 0, 2},
    {"Dupes", 1, 32767}, {"SkipIterations", 1, 32767},
};

}  // namespace

std::string CheckFieldNumber(std::string_view name, FieldKind kind, double value) {
  switch (kind) {
    case FieldKind::Number:
      return CheckFiniteNumber(name, value);
    case FieldKind::Int16: {
      long least = std::numeric_limits<int16_t>::min(), most = std::numeric_limits<int16_t>::max();
      for (const Int16Range& r : NarrowFields) {
        if (r.Name == name) {
          least = r.Least;
          most = r.Most;
        }
      }
      // Written as a negated range test so that NaN, for which every comparison is false, is
      // refused as well; nearbyint then refuses fractions. For FluteType, 3 passes, while 3.5 and
      // 7 both get the range message.
      if (!(value >= static_cast<double>(least) && value <= static_cast<double>(most)) ||
          value != std::nearbyint(value))
        return WholeNumberRange(name, least, most, value);
      return {};
    }
    case FieldKind::Single:
      // A finite double above the float maximum, such as 1e39, would become infinity once stored
      // in the float field.
      if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return std::string(name) +
               " must be a finite number within the single-precision range, not " + Shown(value);
      return {};
    case FieldKind::Flag:
    case FieldKind::Text:
      break;
  }
  return std::string(name) + " is not a number";
}

std::string CheckFieldText(std::string_view name, std::string_view text) {
  if (text.find_first_of("\r\n") != std::string_view::npos)
    return std::string(name) + " must be one line: a tree file cannot hold a line break in it";
  if (!text.empty() && (text.front() == ' ' || text.back() == ' '))
    return std::string(name) + " must not begin or end with a blank: a tree file cannot keep it";
  return {};
}

std::string CheckFiniteNumber(std::string_view name, double value) {
  if (std::isfinite(value)) return {};
  return std::string(name) + " must be a finite number, not " + Shown(value);
}

std::string CheckColourChannel(double value) {
  // NaN fails both comparisons and is refused; 0 and 1 themselves pass.
  if (value >= 0 && value <= 1) return {};
  return "PlainColour channels must lie from 0 to 1, not " + Shown(value);
}

std::string CheckCount(const CountLimit& limit, std::size_t count) {
  if (count >= limit.Least && count <= limit.Most) return {};
  std::string s = "A tree holds from ";
  AppendInteger(s, static_cast<long long>(limit.Least));
  s += " to ";
  AppendInteger(s, static_cast<long long>(limit.Most));
  s += " ";
  s += limit.What;
  if (limit.PerIteration) s += " per iteration";
  s += ", not ";
  AppendInteger(s, static_cast<long long>(count));
  return s;
}

std::string CheckModifierValues(std::string_view name, const double* values, std::size_t count) {
  // The count comes from the default modifier curve: its last index plus one is the number of
  // values that every curve holds.
  const std::size_t held =
      static_cast<std::size_t>(GetTemplates().DefaultModifierCurve.LastIndex) + 1;
  std::string s(name);
  if (count != held) {
    s += " must hold ";
    AppendInteger(s, static_cast<long long>(held));
    s += " values, not ";
    AppendInteger(s, static_cast<long long>(count));
    return s;
  }
  for (std::size_t k = 0; k < count; ++k) {
    if (!std::isfinite(values[k])) return s + " must hold finite numbers, not " + Shown(values[k]);
  }
  // Reached only once the count matched and every value proved finite, so a NaN is reported as not
  // finite rather than as negative.
  if (values[0] < 0 || values[count - 1] < 0)
    return s + " must have its first and last values 0 or more: the curve always has nodes there";
  return {};
}

}  // namespace grove
