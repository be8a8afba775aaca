/*
 * Exposes a tree's parameter set to Python through pybind11. A Tree object wraps a shared TreeBox.
 * Its Iterations, BranchSpecs, Variations and Materials lists hand out handles that hold that box
 * and a position, so every object taken from one Tree edits the same parameters. Setters convert
 * the Python value, check it against the tree file's limits through the Check functions and raise
 * before anything is stored. Loading and saving run the tree file code with the GIL released, and
 * a ScriptUserInterface gathers its reports for the raised error.
 */
#include "python/tree_bindings.h"

#include <dlfcn.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <array>
#include <filesystem>
#include <utility>
#include <vector>

#include "model/geometry.h"
#include "model/iteration_edits.h"
#include "model/templates.h"
#include "model/tree_parameters.h"
#include "python/parameter_fields.h"
#include "python/script_user_interface.h"
#include "treefile/image_files.h"
#include "treefile/presets.h"
#include "treefile/tree_file.h"
#include "treefile/tree_file_keys.h"
#include "treefile/tree_file_limits.h"

namespace py = pybind11;
namespace fs = std::filesystem;

namespace grove::python {

namespace {

// Moves the parameters into a new shared box; every element object later taken from the returned
// Tree shares this one box.
TreeHandle Hold(Tree&& parameters) {
  auto box = std::make_shared<TreeBox>();
  box->Parameters = std::move(parameters);
  return box;
}

// The Check functions give an empty text for an allowed value, so only a non-empty refusal reaches
// RaiseValueError.
void Refuse(const std::string& refusal) {
  if (!refusal.empty()) RaiseValueError(refusal);
}

// A Python sequence (not a text) as a list of its items; TypeError otherwise.
std::vector<py::handle> Items(py::handle value, std::string_view name, const char* wanted) {
  // A str is itself a Python sequence, so it is refused explicitly; otherwise "12" would pass as
  // the two items "1" and "2".
  if (PyUnicode_Check(value.ptr()) || !PySequence_Check(value.ptr()))
    throw py::type_error(std::string(name) + " takes " + wanted);
  std::vector<py::handle> items;
  for (py::handle item : py::reinterpret_borrow<py::sequence>(value)) items.push_back(item);
  return items;
}

// A sequence of `width` finite numbers.
template <std::size_t Width>
std::array<double, Width> Numbers(py::handle value, std::string_view name, const char* wanted) {
  const std::vector<py::handle> items = Items(value, name, wanted);
  // The item count must match exactly: for Numbers<2>, a triple (1, 2, 3) is refused with
  // TypeError rather than cut to its first two numbers.
  if (items.size() != Width) throw py::type_error(std::string(name) + " takes " + wanted);
  std::array<double, Width> numbers{};
  for (std::size_t i = 0; i < Width; ++i) {
    numbers[i] = NumberFrom(items[i], name);
    // Each item is converted and then checked as finite, so a NaN or infinity stops the whole
    // setter before its caller stores anything.
    Refuse(CheckFiniteNumber(name, numbers[i]));
  }
  return numbers;
}

// --- Tree -------------------------------------------------------------------------------

Tree DefaultTree() {
  Tree tree;
  BuildDefaultTree(tree);
  // The defaults from BuildDefaultTree get the seed DefaultTreeSeed on top.
  tree.TreeSeed = DefaultTreeSeed;
  return tree;
}

// Loads a tree file over the default tree, as the command line does.
Tree LoadedTree(const std::string& path, bool picturesBesideFile) {
  Tree tree = DefaultTree();
  ScriptUserInterface ui;
  bool loaded = false;
  {
    // The GIL is released only around the file work, which touches no Python object; other Python
    // threads can run while the file is read.
    py::gil_scoped_release release;
    loaded = OpenTreeFile(tree, ui, path, picturesBesideFile);
  }
  // When loading fails, the reports that ui collected during OpenTreeFile feed the raised error.
  if (!loaded) RaiseFailure(ui, ReportKind::Content, "the tree file could not be read: " + path);
  return tree;
}

TreeHandle PresetTree(const std::string& name) {
  // The name is checked before it becomes part of a file path under the preset folder.
  if (!IsPresetName(name))
    RaiseValueError("a ready tree's name holds letters, digits and _ only, not \"" + name + "\"");
  const std::string path = PresetPath(ModulePresetFolder(), name);
  // An empty path from PresetPath means no preset file of that name exists.
  if (path.empty()) RaiseValueError("no ready tree named " + name + " (presets() lists them)");
  // Presets are read with picturesBesideFile true, while load() passes false.
  Tree tree = LoadedTree(path, true);
  MarkAsNewTree(tree);
  return Hold(std::move(tree));
}

void SaveTree(TreeBox& box, const fs::path& path) {
  // The file code works on a copy, so nothing in the box changes while the GIL is released. Only
  // the copy's FilePath is taken back, after the save is checked.
  Tree copy = CopyParameters(box.Parameters);
  ScriptUserInterface ui;
  bool saved = false;
  {
    py::gil_scoped_release release;
    saved = SaveTreeFileAs(copy, ui, path.string());
  }
  if (!saved)
    RaiseFailure(ui, ReportKind::File, "the tree file could not be saved: " + path.string());
  box.Parameters.FilePath = copy.FilePath;
}

std::string TreeText(const TreeBox& box) {
  const Tree& t = box.Parameters;
  // Python's repr of the float gives its shortest exact text, e.g. "1.0", where std::to_string
  // would give "1.000000".
  return "<grovecraft.Tree '" + t.TreeName + "', " + std::to_string(t.IterationCount) +
         " iterations, seed " + py::repr(py::float_(t.TreeSeed)).cast<std::string>() + ">";
}

// --- Iterations -------------------------------------------------------------------------

void AppendIteration(const IterationList& list) {
  Tree& tree = list.Box->Parameters;
  // The count the tree would have after the append is checked, so at the limit the call is refused
  // before AddIteration runs.
  Refuse(CheckCount(IterationCountLimit, static_cast<std::size_t>(tree.IterationCount) + 1));
  AddIteration(tree);
}

void PopIteration(const IterationList& list) {
  Tree& tree = list.Box->Parameters;
  // The count after removing one is checked before RemoveIteration runs, so the limit decides
  // whether pop() may go on.
  Refuse(CheckCount(IterationCountLimit, static_cast<std::size_t>(tree.IterationCount) - 1));
  RemoveIteration(tree);
}

py::list RadiusNodesOf(const IterationHandle& h) {
  py::list out;
  // A new Python list of (X, Y) tuples is built; changing that list leaves the tree as it is, so
  // changes must go through the setter.
  for (const RadiusNode& n : h.Get().RadiusNodes) out.append(py::make_tuple(n.X, n.Y));
  return out;
}

void SetRadiusNodes(const IterationHandle& h, py::handle value) {
  std::vector<RadiusNode> nodes;
  // The whole new node list is built and checked before it replaces the old one, so one bad pair
  // leaves the iteration's nodes unchanged.
  for (py::handle item : Items(value, "RadiusNodes", "a list of (X, Y) pairs")) {
    const auto xy = Numbers<2>(item, "RadiusNodes", "a list of (X, Y) pairs");
    nodes.push_back({xy[0], xy[1]});
  }
  Refuse(CheckCount(RadiusNodeCountLimit, nodes.size()));
  h.Get().RadiusNodes = std::move(nodes);
}

py::list LeafNodesOf(const IterationHandle& h) {
  py::list out;
  // Same as RadiusNodesOf, with (X, Y, Z) triples.
  for (const LeafNode& n : h.Get().LeafNodes) out.append(py::make_tuple(n.X, n.Y, n.Z));
  return out;
}

void SetLeafNodes(const IterationHandle& h, py::handle value) {
  std::vector<LeafNode> nodes;
  for (py::handle item : Items(value, "LeafNodes", "a list of (X, Y, Z) triples")) {
    const auto xyz = Numbers<3>(item, "LeafNodes", "a list of (X, Y, Z) triples");
    nodes.push_back({xyz[0], xyz[1], xyz[2]});
  }
  // The count is checked only after every triple has converted; the old nodes are replaced last.
  Refuse(CheckCount(LeafNodeCountLimit, nodes.size()));
  h.Get().LeafNodes = std::move(nodes);
}

// --- Branch definitions ------------------------------------------------------------------

py::list CurveOf(const ModifierCurve& curve) {
  py::list out;
  // The returned list is a copy of the curve's values; the setter is the only way to change the
  // curve.
  for (double v : curve.Values) out.append(v);
  return out;
}

void SetCurve(ModifierCurve& curve, std::string_view name, py::handle value) {
  std::vector<double> values;
  for (py::handle item : Items(value, name, "a list of numbers"))
    values.push_back(NumberFrom(item, name));
  // All values are converted first and then checked together, before the curve is touched.
  Refuse(CheckModifierValues(name, values.data(), values.size()));
  curve.Values = std::move(values);
  // LastIndex follows the new length: eleven values (T = 0, 0.1, ... 1) give LastIndex 10.
  curve.LastIndex = static_cast<int16_t>(curve.Values.size() - 1);
}

// An iteration with CopySegment takes its branch definitions from the one before whenever the
// copy rules run (adding or deleting one, growing): its own list cannot be changed.
void RefuseCopiedList(const IterationHandle& owner) {
  // Number is 1-based, and iteration 1 has no iteration before it, so CopySegment blocks edits
  // only from iteration 2 on.
  if (owner.Number >= 2 && owner.Get().CopySegment) {
    RaiseValueError("iteration " + std::to_string(owner.Number) +
                    " copies its branch definitions from iteration " +
                    std::to_string(owner.Number - 1) +
                    " (CopySegment): change those, or set CopySegment to False first");
  }
}

void AppendBranchSpec(const BranchSpecList& list, std::optional<long> copyOf) {
  // Checked first, so a copied list is refused before its count or copy_of is looked at.
  RefuseCopiedList(list.Owner);
  Iteration& it = list.Owner.Get();
  // The count after adding one is checked.
  Refuse(CheckCount(BranchSpecCountLimit, static_cast<std::size_t>(it.BranchSpecCount()) + 1));
  int source = 1;  // the template's side branch
  // copy_of is a Python index (negative from the end), turned into the 1-based source. With 3
  // definitions, copy_of=-1 gives position 2 and source 3.
  if (copyOf) source = ListPosition(*copyOf, it.BranchSpecCount(), "branch definition") + 1;
  AddBranchSpec(list.Owner.Box->Parameters, list.Owner.Number, source);
}

void DeleteBranchSpecAt(const BranchSpecList& list, long index) {
  RefuseCopiedList(list.Owner);
  Iteration& it = list.Owner.Get();
  const int position = ListPosition(index, it.BranchSpecCount(), "branch definition");
  // Position 0 is the continuation, which every iteration keeps.
  if (position == 0) RaiseValueError("The continuation (BranchSpecs[0]) cannot be deleted.");
  ScriptUserInterface ui;
  // AddBranchSpec and DeleteBranchSpec count definitions from 1, so the 0-based position gets 1
  // added.
  DeleteBranchSpec(list.Owner.Box->Parameters, ui, list.Owner.Number, position + 1);
  // DeleteBranchSpec reports a refusal as a warning in ui; the last warning becomes the
  // ValueError.
  if (!ui.Warnings.empty()) RaiseValueError(ui.Warnings.back());
}

// --- Colour variations -------------------------------------------------------------------

// A list index given as a Python int (TypeError otherwise).
long IndexFrom(py::handle key, const char* what) {
  // A Python bool is a subclass of int, so True and False are refused explicitly instead of acting
  // as indices 1 and 0.
  if (!PyLong_Check(key.ptr()) || PyBool_Check(key.ptr()))
    throw py::type_error(std::string(what) + " indices are int or str, not " +
                         Py_TYPE(key.ptr())->tp_name);
  return key.cast<long>();
}

int VariationPosition(const VariationList& list, py::handle key) {
  const Tree& tree = list.Box->Parameters;
  // A name picks the first live variation with that name; an unknown name gives KeyError rather
  // than IndexError.
  if (PyUnicode_Check(key.ptr())) {
    const std::string name = key.cast<std::string>();
    // Only entries 0 to LastVariation count. The vector can hold more, which is why append and
    // delete trim it first.
    for (int v = 0; v <= tree.LastVariation; ++v)
      if (tree.Variations[static_cast<std::size_t>(v)].VariationName == name) return v;
    throw py::key_error("no colour variation named " + name);
  }
  return ListPosition(IndexFrom(key, "colour variation"), tree.LastVariation + 1,
                      "colour variation");
}

void AppendVariation(const VariationList& list, const std::string& name) {
  Tree& tree = list.Box->Parameters;
  Refuse(CheckFieldText("VariationName", name));
  // LastVariation + 1 variations are live, so + 2 is the count after the append: a tree with one
  // variation checks 2.
  Refuse(CheckCount(VariationCountLimit, static_cast<std::size_t>(tree.LastVariation) + 2));
  // Trims to the live entries, so the pushed template lands at index LastVariation + 1.
  tree.Variations.resize(static_cast<std::size_t>(tree.LastVariation) + 1);
  tree.Variations.push_back(GetTemplates().VariationTemplate);
  tree.Variations.back().VariationName = name;
  // Its colours as a tree file keeps them, as PlainColour sets them.
  for (Material& m : tree.Variations.back().Materials)
    m.PlainColour = SplitColour(PackColour(m.PlainColour));
  ++tree.LastVariation;
}

void DeleteVariation(const VariationList& list, py::handle key) {
  Tree& tree = list.Box->Parameters;
  // The position is found first, so a bad key raises KeyError or IndexError before the count
  // check.
  const int position = VariationPosition(list, key);
  // LastVariation is the count left after the deletion: with one variation, 0 is checked.
  Refuse(CheckCount(VariationCountLimit, static_cast<std::size_t>(tree.LastVariation)));
  tree.Variations.resize(static_cast<std::size_t>(tree.LastVariation) + 1);
  // Handles keep their Index, so after the erase a handle to a later variation names the one that
  // followed it.
  tree.Variations.erase(tree.Variations.begin() + position);
  --tree.LastVariation;
}

int MaterialSlot(py::handle key) {
  if (PyUnicode_Check(key.ptr())) {
    const std::string name = key.cast<std::string>();
    // A name is matched against MaterialClassNames; an index goes through ListPosition over the
    // fixed slot count.
    for (int slot = 0; slot < MaterialSlotCount; ++slot)
      if (MaterialClassNames[static_cast<std::size_t>(slot)] == name) return slot;
    throw py::key_error("no material slot named " + name +
                        " (Trunk, Branch, Twig, Stalk and Leaf are)");
  }
  return ListPosition(IndexFrom(key, "material slot"), MaterialSlotCount, "material slot");
}

py::tuple ColourOf(const MaterialHandle& h) {
  const auto& bgr = h.Get().PlainColour;
  // PlainColour is stored blue, green, red; Python sees red, green, blue.
  return py::make_tuple(bgr[2], bgr[1], bgr[0]);
}

void SetColour(const MaterialHandle& h, py::handle value) {
  const auto rgb = Numbers<3>(value, "PlainColour", "(red, green, blue), each from 0 to 1");
  for (double c : rgb) Refuse(CheckColourChannel(c));
  // A tree file holds each channel in 8 bits: the colour is kept as the file keeps it.
  h.Get().PlainColour = SplitColour(PackColour({rgb[2], rgb[1], rgb[0]}));
}

// A list class with len(), indexing and iteration over element objects made by `at`.
template <class List, class Element>
void BindListAccess(py::class_<List>& cls, int (*count)(const List&),
                    Element (*at)(const List&, int), const char* what) {
  // count and at are plain function pointers, so the lambdas copy them; the binding code passes
  // capture-free lambdas, which convert to them.
  cls.def("__len__", count);
  cls.def("__getitem__", [count, at, what](const List& list, long index) {
    // Negative indices count from the end; an out-of-range index raises IndexError through
    // ListPosition.
    return at(list, ListPosition(index, count(list), what));
  });
  cls.def("__iter__", [count, at](const List& list) {
    py::list items;
    // The handles are gathered into a list before iteration starts, so an append during the loop
    // does not lengthen it.
    for (int i = 0; i < count(list); ++i) items.append(py::cast(at(list, i)));
    return py::iter(items);
  });
}

}  // namespace

std::string ModulePresetFolder() {
  Dl_info info{};
  // dladdr names the shared object that holds this function; when that fails, PresetFolder gets an
  // empty folder.
  if (dladdr(reinterpret_cast<void*>(&ModulePresetFolder), &info) == 0 || info.dli_fname == nullptr)
    return PresetFolder({});
  // <prefix>/lib/python3/dist-packages holds the module as <prefix>/bin holds the programs.
  const fs::path prefix = fs::path(info.dli_fname).parent_path() / ".." / ".." / "..";
  // PresetFolder gets <prefix>/bin, the folder the programs live in.
  return PresetFolder((prefix / "bin").string());
}

// Defines every class on m and returns Tree's class.
py::class_<TreeBox, TreeHandle> BindTree(py::module_& m) {
  py::class_<TreeBox, TreeHandle> tree(m, "Tree",
                                       R"(A tree's parameter set, as a .gtf tree file holds it.

Attributes carry the tree file's key names (TreeName, TreeHeight, TreeBaseRadius, ...);
Iterations and Variations are lists of their elements. Values a tree file could not hold are
refused with ValueError.)");
  tree.def_static(
      "default", [] { return Hold(DefaultTree()); },
      "The default tree, with seed 1 (as the command line grows it).");
  tree.def_static("preset", &PresetTree, py::arg("name"),
                  "The ready tree `name` (see presets()), without a file of its own.");
  tree.def_static(
      "load", [](const fs::path& path) { return Hold(LoadedTree(path.string(), false)); },
      py::arg("path"), "A tree file, read as the command line reads it.");
  tree.def("save", &SaveTree, py::arg("path"),
           "Saves the parameter set as a tree file; an existing file is replaced only by a "
           "complete new one.");
  tree.def(
      "copy", [](const TreeBox& box) { return Hold(CopyParameters(box.Parameters)); },
      "An independent copy of the parameter set.");
  tree.def("__copy__", [](const TreeBox& box) { return Hold(CopyParameters(box.Parameters)); });
  tree.def("__deepcopy__",
           [](const TreeBox& box, py::handle) { return Hold(CopyParameters(box.Parameters)); });
  tree.def("__eq__", [](const TreeBox& a, py::handle b) -> py::object {
    // NotImplemented for a non-Tree lets Python try the other operand's __eq__ before it falls
    // back to identity.
    if (!py::isinstance<TreeBox>(b)) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
    return py::bool_(SameParameters(a.Parameters, b.cast<const TreeBox&>().Parameters));
  });
  tree.def("__repr__", &TreeText);
  tree.def_property_readonly(
      "FilePath", [](const TreeBox& box) { return box.Parameters.FilePath; },
      "The tree file last loaded or saved; empty for a new tree or a ready tree.");
  tree.def_property_readonly(
      "Iterations", [](const TreeHandle& box) { return IterationList{box}; },
      "The growth iterations; Iterations[0] is iteration 1, the trunk.");
  tree.def_property_readonly(
      "Variations", [](const TreeHandle& box) { return VariationList{box}; },
      "The colour variations (at least one).");
  // The tree file's tree-wide keys.
  for (const FieldKey<Tree>& key : TreeKeys()) {
    // Each property keeps a pointer to its key, so the keys TreeKeys() yields must outlive the
    // module.
    const FieldKey<Tree>* k = &key;
    tree.def_property(
        std::string(k->Name).c_str(),
        [k](const TreeBox& box) { return FieldValue(box.Parameters, *k); },
        [k](TreeBox& box, py::handle value) { SetFieldValue(box.Parameters, *k, value); });
  }

  py::class_<IterationList> iterations(m, "Iterations",
                                       "The tree's iterations, trunk first; append() adds an "
                                       "iteration as the growth settings' Add Iteration does, "
                                       "pop() removes the last.");
  BindListAccess<IterationList, IterationHandle>(
      iterations, [](const IterationList& l) { return l.Box->Parameters.IterationCount; },
      [](const IterationList& l, int i) {
        // Iterations[0] is iteration 1, so the 0-based position becomes the 1-based Number.
        return IterationHandle{l.Box, i + 1};
      },
      "iteration");
  // append and pop take no index; pop removes the last iteration only.
  iterations.def("append", &AppendIteration);
  iterations.def("pop", &PopIteration);

  py::class_<IterationHandle> iteration(m, "Iteration", "One growth iteration.");
  // The iteration's tree-file fields come from IterationKeys; the node lists below need their own
  // conversion.
  BindFields<Iteration>(iteration, IterationKeys());
  iteration.def_property("RadiusNodes", &RadiusNodesOf, &SetRadiusNodes,
                         "The radius curve: (X, Y) pairs, X the position along the branch.");
  iteration.def_property("LeafNodes", &LeafNodesOf, &SetLeafNodes,
                         "The leaf outline: (X, Y, Z) triples; only iteration 1's is grown.");
  iteration.def_property_readonly(
      "BranchSpecs",
      [](const IterationHandle& h) {
        // Get() is called only for its check: a handle whose iteration is gone raises IndexError
        // instead of handing out a list.
        h.Get();
        return BranchSpecList{h};
      },
      "The branch definitions; BranchSpecs[0] is the continuation.");
  iteration.def("__repr__", [](const IterationHandle& h) {
    // Checked before printing, so the repr of a vanished iteration raises IndexError.
    h.Get();
    return "<grovecraft.Iteration " + std::to_string(h.Number) + ">";
  });

  py::class_<BranchSpecList> specs(m, "BranchSpecs",
                                   "An iteration's branch definitions; append(copy_of=None) "
                                   "adds one (a copy of another, or the template's), del "
                                   "removes one (the continuation and the last side branch "
                                   "stay).");
  BindListAccess<BranchSpecList, BranchSpecHandle>(
      specs, [](const BranchSpecList& l) { return l.Owner.Get().BranchSpecCount(); },
      [](const BranchSpecList& l, int i) {
        // Position 0 is the continuation, which is Number 1 in the handle's 1-based count.
        return BranchSpecHandle{l.Owner, i + 1};
      },
      "branch definition");
  // With copy_of left as None, AppendBranchSpec starts from the template's side branch.
  specs.def("append", &AppendBranchSpec, py::arg("copy_of") = py::none());
  specs.def("__delitem__", &DeleteBranchSpecAt);

  py::class_<BranchSpecHandle> spec(m, "BranchSpec", "One branch definition.");
  // BranchSpec fields come from SegmentKeys; the two modifier curves are lists and are bound by
  // hand.
  BindFields<BranchSpec>(spec, SegmentKeys());
  spec.def_property(
      "LengthModifier", [](const BranchSpecHandle& h) { return CurveOf(h.Get().LengthModifier); },
      [](const BranchSpecHandle& h, py::handle v) {
        SetCurve(h.Get().LengthModifier, "LengthModifier", v);
      },
      "The length curve over the start position: values at T = 0, 0.1, ... 1; a negative "
      "value marks a point without a node.");
  spec.def_property(
      "RadiusModifier", [](const BranchSpecHandle& h) { return CurveOf(h.Get().RadiusModifier); },
      [](const BranchSpecHandle& h, py::handle v) {
        SetCurve(h.Get().RadiusModifier, "RadiusModifier", v);
      },
      "The radius curve over the start position, as LengthModifier.");
  spec.def("__repr__", [](const BranchSpecHandle& h) {
    // Checked first; Number - 1 prints the Python index, so the continuation shows as 0.
    h.Get();
    return "<grovecraft.BranchSpec " + std::to_string(h.Number - 1) + " of iteration " +
           std::to_string(h.Owner.Number) + ">";
  });

  py::class_<VariationList> variations(m, "Variations",
                                       "The colour variations, also by name; append(name) adds "
                                       "one made from the template, del removes one.");
  variations.def("__len__",
                 [](const VariationList& l) { return l.Box->Parameters.LastVariation + 1; });
  variations.def("__getitem__", [](const VariationList& l, py::handle key) {
    // The key may be a name or an int; VariationPosition turns it into a 0-based index.
    return VariationHandle{l.Box, VariationPosition(l, key)};
  });
  variations.def("__iter__", [](const VariationList& l) {
    py::list items;
    // As in BindListAccess, the handles are listed before iteration starts.
    for (int v = 0; v <= l.Box->Parameters.LastVariation; ++v)
      items.append(py::cast(VariationHandle{l.Box, v}));
    return py::iter(items);
  });
  variations.def("append", &AppendVariation, py::arg("name"));
  variations.def("__delitem__", &DeleteVariation);

  py::class_<VariationHandle> variation(m, "Variation", "One colour variation.");
  variation.def_property(
      "VariationName", [](const VariationHandle& h) { return h.Get().VariationName; },
      [](const VariationHandle& h, py::handle value) {
        // Converted and checked first, so a refused name leaves the old one in place.
        std::string name = TextFrom(value, "VariationName");
        Refuse(CheckFieldText("VariationName", name));
        h.Get().VariationName = std::move(name);
      });
  variation.def_property_readonly(
      "Materials",
      [](const VariationHandle& h) {
        // Checks the variation still exists before handing out its materials.
        h.Get();
        return MaterialList{h};
      },
      "The five materials: Trunk, Branch, Twig, Stalk, Leaf (by index or name).");
  variation.def("__repr__", [](const VariationHandle& h) {
    return "<grovecraft.Variation '" + h.Get().VariationName + "'>";
  });

  py::class_<MaterialList> materials(m, "Materials", "A colour variation's five materials.");
  // Every variation has the same fixed number of slots.
  materials.def("__len__", [](const MaterialList&) { return MaterialSlotCount; });
  materials.def("__getitem__", [](const MaterialList& l, py::handle key) {
    // A slot name such as "Leaf" or an int index selects the slot.
    return MaterialHandle{l.Owner, MaterialSlot(key)};
  });
  materials.def("__iter__", [](const MaterialList& l) {
    py::list items;
    for (int slot = 0; slot < MaterialSlotCount; ++slot)
      items.append(py::cast(MaterialHandle{l.Owner, slot}));
    return py::iter(items);
  });

  py::class_<MaterialHandle> material(m, "Material", "One material of a colour variation.");
  // Material fields come from MaterialKeys; PlainColour is bound by hand for its channel order.
  BindFields<Material>(material, MaterialKeys());
  material.def_property("PlainColour", &ColourOf, &SetColour,
                        "The colour without a picture: (red, green, blue), each from 0 to 1, "
                        "kept in steps of 1/255 as a tree file keeps it.");
  material.def_property_readonly("Slot", [](const MaterialHandle& h) {
    // Gives the slot's name from MaterialClassNames.
    return std::string(MaterialClassNames[static_cast<std::size_t>(h.Slot)]);
  });
  material.def("__repr__", [](const MaterialHandle& h) {
    // Get() raises IndexError when the variation is gone, before the repr is built.
    h.Get();
    return "<grovecraft.Material " +
           std::string(MaterialClassNames[static_cast<std::size_t>(h.Slot)]) + " of '" +
           h.Owner.Get().VariationName + "'>";
  });

  m.def(
      "presets", [] { return PresetNames(ModulePresetFolder()); },
      "The names of the ready trees, sorted.");
  return tree;
}

}  // namespace grove::python
