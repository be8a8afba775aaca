// How each editing control of the growth settings window is bound to a field of the tree:
// one table of tags, and the plain rules that turn a field into what a control shows and a
// control's value back into the field. Sliders work in whole numbers (value = field x
// factor); a divisor in the tag turns the value into the number of the value box.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "model/tree.h"

namespace grove::growth {

enum class ControlKind { Slider, VerticalSlider, CheckBox, DropDown, TextBox, DialButton };
enum class Page { Global = 1, Branches = 2, LeafDistribution = 3, Other = 4 };

// Where the edited field lives: the tree, the current iteration, the current branch spec
// of the current iteration, or its base spec 1.
enum class Scope { OfTree, OfIteration, OfBranch, OfBase };

// The position in the record the window edits: iteration a (1-based, 0 when none) and
// branch spec b (1 the base, 2.. the listed branches).
struct Position {
  int Iteration = 0;
  int Branch = 1;
};

struct Binding {
  std::string_view Tag;  // key, optionally "," and the value box divisor
  std::string_view Caption;
  Page OnPage;
  ControlKind Kind;
  Scope In;
  double Factor = 1;  // sliders: value = field x factor
  int Minimum = 0;
  int Maximum = 0;
  int PageStep = 1;
  int TickSpacing = 20;
  std::string_view Unit;  // label after the value box
  // A slider, check box or drop-down field as a number; null for text and dial buttons.
  double (*Read)(const Tree&, const Position&) = nullptr;
  void (*Write)(Tree&, const Position&, double) = nullptr;
};

// Every bound control of the window, in the order the pages show them.
std::span<const Binding> Bindings();

// The key of a tag (before the comma), lower case as written in the table.
std::string_view KeyOf(std::string_view tag);
// The divisor after the comma; 0 when the tag has none.
int DivisorOf(std::string_view tag);
// The group: the key's first two letters in upper case ("GL", "BR", "LD", "FR", "FM",
// "TR"); empty for a shorter key.
std::string GroupOf(std::string_view tag);
// The binding whose key equals the tag's key (any case); null for keys not in the table.
const Binding* FindBinding(std::string_view tag);

// The slider position that shows a field: field x factor rounded to the nearest whole
// number and kept within the slider's range. Showing never writes this back.
int SliderValueFor(const Binding& binding, double field);
// The field that a slider value stands for: value / factor.
double FieldFromSlider(const Binding& binding, int value);
// The value box: value / divisor in its shortest decimal form ("10", "0.5", "1.5").
std::string ValueBoxText(int value, int divisor);

// Button captions and read-only boxes of the Branches page.
std::string StartRangeCaption(double minimum, double maximum);  // "0.20 - 0.90"
std::string AngleRangeCaption(double minimum, double maximum);  // "30° - 60°"
std::string DupesText(int dupes);                               // "3"
std::string FollowingIterationText(int skipIterations);         // "+2"

// The group a control of this key redraws after a store: 'G' flute, 'B' branch sketch,
// 'L' leaf sketch, 0 nothing.
char RedrawAfterStore(std::string_view key);

// Valid current iteration for the group's stores.
bool HasIteration(const Tree& tree, const Position& at);
// A listed branch is selected in a valid iteration.
bool HasBranch(const Tree& tree, const Position& at);

}  // namespace grove::growth
