/*
 * Exposes grown trees to Python. Grow copies a TreeBox's parameters into a ModelBox and runs the
 * generation steps under the core-work lock, and the ModelBox builds its flat arrays once, on
 * first access. Every array property is a read-only NumPy view whose base is the Python Model
 * object, so the model stays alive while any view exists. Mesh objects carry one level of detail's
 * bark counts over those same arrays. The exports refuse models that have not run all stages and
 * turn the failures their user interface collected into Python exceptions through RaiseFailure.
 */
#include "python/model_bindings.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <array>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine_looks.h"
#include "engine/mesh_arrays.h"
#include "export/gltf_export.h"
#include "export/obj_export.h"
#include "generation/generation_steps.h"
#include "model/tree_parameters.h"
#include "model/work_threads.h"
#include "python/core_work.h"
#include "python/script_user_interface.h"

namespace py = pybind11;
namespace fs = std::filesystem;

namespace grove::python {

namespace {

// A grown tree: its parameters as they were when it grew, the generated model, the log of the
// growth, and the flat arrays, built on first use.
struct ModelBox {
  // The grown model: the arrays, the looks and the exports read it, and the tree property copies
  // its parameters back out.
  Tree Generated;
  // How many steps Grow ran, from 0 to GenerationStepCount; RefuseUnfinished refuses any count
  // below the maximum.
  int Stages = 0;
  // The thread count chosen at grow time, used again when the arrays are built later.
  int Threads = 1;
  std::vector<std::string> Log;

  // call_once runs inside RunCoreWork, so the build holds the core-work mutex and runs without the
  // GIL. A second caller gets the same arrays. If the build throws, the flag stays unset and the
  // next call tries again.
  const ModelArrays& Arrays() {
    RunCoreWork([&] {
      std::call_once(built_, [&] {
        // The thread count is process-wide state, so it is set again here in case another call
        // changed it after Grow.
        SetWorkThreads(Threads);
        arrays_ = BuildModelArrays(Generated);
      });
    });
    return arrays_;
  }

 private:
  std::once_flag built_;
  ModelArrays arrays_;
};
using ModelHandle = std::shared_ptr<ModelBox>;

// One level of detail of a model: the bark's first vertices and triangles and all leaves,
// viewed in the model's arrays.
struct MeshView {
  // Holding the Python object rather than the ModelBox keeps the model alive and lets it serve as
  // the base of every view.
  py::object Model;  // the Python model object: the base of every array
  int Level = 0;
  // The bark vertex and triangle counts kept at this level; the leaf arrays are always shown
  // whole.
  int64_t BarkVertices = 0;
  int64_t BarkTriangles = 0;
  ModelBox& Box() const { return *Model.cast<ModelHandle>(); }
};

// A read-only rows × width view of `data`, kept alive by `base`.
template <class T>
py::array View(const FlatArray<T>& data, int64_t rows, int64_t width, py::handle base) {
  // C-order strides: the row stride is width·sizeof(T) and the element stride is sizeof(T), so
  // float positions with width 3 give strides (12, 4).
  const auto w = static_cast<py::ssize_t>(width);
  // With zero rows the pointer is null, so nothing points into an empty buffer. Passing base makes
  // NumPy keep the owner alive rather than own the data.
  py::array view(py::dtype::of<T>(), {static_cast<py::ssize_t>(rows), w},
                 {w * static_cast<py::ssize_t>(sizeof(T)), static_cast<py::ssize_t>(sizeof(T))},
                 rows > 0 ? data.data() : nullptr, base);
  // Every view shares the model's buffers, so writing through one is switched off.
  view.attr("setflags")(py::arg("write") = false);
  return view;
}

// Builds the arrays if needed, then maps level k above 0 to entry k−1 of the indices that
// LowerDetailLevels picks from BarkLevels. With two lower levels, count is 3, so levels 0 to 2 are
// accepted and 3 raises ValueError.
MeshView LevelOfDetail(py::object model, int level) {
  ModelBox& box = *model.cast<ModelHandle>();
  const ModelArrays& arrays = box.Arrays();
  const std::vector<std::size_t> lower =
      LowerDetailLevels(box.Generated.IterationCount, arrays.BarkLevels);
  const int count = static_cast<int>(lower.size()) + 1;
  if (level < 0 || level >= count) {
    RaiseValueError("level of detail must be from 0 to " + std::to_string(count - 1) +
                    " for this tree, not " + std::to_string(level));
  }
  // Starts from the whole bark; a lower level only shortens the counts, since View takes the first
  // rows of each array.
  MeshView view{model, level, arrays.Bark.VertexCount(), arrays.Bark.TriangleCount()};
  if (level > 0) {
    const BarkLevel& kept = arrays.BarkLevels[lower[static_cast<std::size_t>(level - 1)]];
    view.BarkVertices = kept.Vertices;
    view.BarkTriangles = kept.Triangles;
  }
  return view;
}

// Checks stages, works on a copy of the parameters, then runs steps 1 to stages in order and stops
// at the first step that reports failure.
ModelHandle Grow(const TreeBox& box, int stages, std::optional<int> threads) {
  if (stages < 0 || stages > GenerationStepCount)
    RaiseValueError("stages must be 0, 1, 2 or 3, not " + std::to_string(stages));
  auto model = std::make_shared<ModelBox>();
  model->Generated = CopyParameters(box.Parameters);
  model->Stages = stages;
  model->Threads = WorkThreadsAskedFor(threads);
  ScriptUserInterface ui;
  // The lambda returns the refused step's number, or 0 when all steps ran, so the exception is
  // raised only after the GIL is taken back.
  const int refused = RunCoreWork([&] {
    SetWorkThreads(model->Threads);
    for (int step = 1; step <= stages; ++step)
      if (!RunGenerationStep(model->Generated, ui, step)) return step;
    return 0;
  });
  if (refused != 0)
    RaiseFailure(ui, ReportKind::Content, std::string(GenerationStepName(refused)) + " failed");
  // The log is kept only on success, because RaiseFailure always throws.
  model->Log = std::move(ui.Lines);
  return model;
}

// The exports write a tree once all three stages have run, as on the command line.
void RefuseUnfinished(const ModelBox& box) {
  // A model grown with, say, stages=2 is refused here with RuntimeError.
  if (box.Stages < GenerationStepCount) {
    throw std::runtime_error("cannot export before all three stages have run (this model grew " +
                             std::to_string(box.Stages) + "; grow it with stages=3)");
  }
}

void ExportObj(ModelBox& box, const fs::path& path, std::optional<int> threads) {
  RefuseUnfinished(box);
  // The model's stages are checked first, then the threads value, so either refusal comes before
  // anything is written.
  const int n = WorkThreadsAskedFor(threads);
  ScriptUserInterface ui;
  const bool written = RunCoreWork([&] {
    SetWorkThreads(n);
    return OutputOBJFileTo(box.Generated, ui, path.string());
  });
  if (!written) RaiseFailure(ui, ReportKind::File, "the OBJ export failed: " + path.string());
}

// Checks everything before writing: at least one model, one position per model when positions are
// given, no None, all stages run and a known variation for each model. Only then are all trees
// written in one locked call.
void ExportGltf(const fs::path& path, const std::vector<ModelHandle>& models,
                const std::optional<std::vector<std::array<double, 3>>>& positions, bool lod,
                const std::optional<std::string>& variation, std::optional<int> threads) {
  if (models.empty()) RaiseValueError("export_gltf needs at least one model");
  if (positions && positions->size() != models.size()) {
    RaiseValueError("export_gltf needs one position for each model (" +
                    std::to_string(models.size()) + " models, " +
                    std::to_string(positions->size()) + " positions)");
  }
  const int n = WorkThreadsAskedFor(threads);
  ScriptUserInterface ui;
  std::vector<GltfTree> trees;
  for (std::size_t i = 0; i < models.size(); ++i) {
    if (!models[i]) throw py::type_error("export_gltf takes Model objects, not None");
    RefuseUnfinished(*models[i]);
    // A raw pointer into the ModelBox; models holds the shared_ptrs until the write returns.
    GltfTree t{&models[i]->Generated, 0, {0, 0, 0}};
    // A missing variation is passed as the empty string. A negative result means the name was
    // refused, and ui holds the reason.
    t.Variation = VariationAskedFor(*t.Model, variation.value_or(""), ui);
    if (t.Variation < 0) RaiseFailure(ui, ReportKind::Content, "no such colour variation");
    // Without positions, each tree stays at the origin set above.
    if (positions) t.Position = (*positions)[i];
    trees.push_back(t);
  }
  const bool written = RunCoreWork([&] {
    SetWorkThreads(n);
    return OutputGLTFTreesTo(trees, ui, path.string(), lod);
  });
  if (!written) RaiseFailure(ui, ReportKind::File, "the glTF export failed: " + path.string());
}

py::dict LookOf(const EngineLook& look) {
  py::dict d;
  d["name"] = look.Name;
  // An empty picture path becomes None, which stands for the plain colour.
  d["picture"] = look.Picture.empty() ? py::object(py::none()) : py::object(py::str(look.Picture));
  d["colour"] = py::make_tuple(look.Colour[0], look.Colour[1], look.Colour[2]);
  d["roughness"] = look.Roughness;
  d["double_sided"] = look.DoubleSided;
  d["alpha_mask"] = look.CutOut;
  return d;
}

// Resolves the variation the way the glTF export does and builds both looks; the arrays are not
// built.
py::dict Looks(const ModelBox& box, const std::optional<std::string>& variation) {
  ScriptUserInterface ui;
  const int v = VariationAskedFor(box.Generated, variation.value_or(""), ui);
  if (v < 0) RaiseFailure(ui, ReportKind::Content, "no such colour variation");
  py::dict looks;
  looks["bark"] = LookOf(BarkLook(box.Generated, v));
  looks["leaves"] = LookOf(LeafLook(box.Generated, v));
  return looks;
}

// The eight arrays as properties of a class whose objects give a MeshView.
template <class Class, class ViewOf>
void BindArrays(Class& cls, ViewOf viewOf) {
  // Each entry pairs a property name and its docstring with a lambda that captures nothing, so it
  // converts to the plain function pointer Make.
  struct Array {
    const char* Name;
    const char* Doc;
    py::array (*Make)(const MeshView&);
  };
  // Static because each property keeps a pointer to its entry after BindArrays returns.
  static const Array arrays[] = {
      {"bark_positions", "Bark vertex positions: n × 3 float32, metres, +Y up, right-handed.",
       [](const MeshView& v) {
         // The bark arrays are cut to the view's level counts, while the leaf arrays below use
         // their full counts at every level.
         return View(v.Box().Arrays().Bark.Positions, v.BarkVertices, 3, v.Model);
       }},
      {"bark_normals", "Bark vertex normals: n × 3 float32, unit length, outward.",
       [](const MeshView& v) {
         return View(v.Box().Arrays().Bark.Normals, v.BarkVertices, 3, v.Model);
       }},
      {"bark_uvs", "Bark texture coordinates: n × 2 float32, v running upwards.",
       [](const MeshView& v) {
         return View(v.Box().Arrays().Bark.UVs, v.BarkVertices, 2, v.Model);
       }},
      {"bark_indices",
       "Bark triangles: m × 3 uint32 vertex numbers, counter-clockwise seen from outside.",
       [](const MeshView& v) {
         return View(v.Box().Arrays().Bark.Indices, v.BarkTriangles, 3, v.Model);
       }},
      {"leaf_positions", "Leaf vertex positions: n × 3 float32, as bark_positions.",
       [](const MeshView& v) {
         const MeshArrays& l = v.Box().Arrays().Leaves;
         return View(l.Positions, l.VertexCount(), 3, v.Model);
       }},
      {"leaf_normals", "Leaf vertex normals: n × 3 float32, each leaf's plane normal.",
       [](const MeshView& v) {
         const MeshArrays& l = v.Box().Arrays().Leaves;
         return View(l.Normals, l.VertexCount(), 3, v.Model);
       }},
      {"leaf_uvs", "Leaf texture coordinates: n × 2 float32 (the leaf outline).",
       [](const MeshView& v) {
         const MeshArrays& l = v.Box().Arrays().Leaves;
         return View(l.UVs, l.VertexCount(), 2, v.Model);
       }},
      {"leaf_indices", "Leaf triangles: m × 3 uint32 vertex numbers (fans, double-sided).",
       [](const MeshView& v) {
         const MeshArrays& l = v.Box().Arrays().Leaves;
         return View(l.Indices, l.TriangleCount(), 3, v.Model);
       }},
  };
  for (const Array& a : arrays) {
    const Array* array = &a;
    // Each access turns self into a MeshView through viewOf and makes a fresh NumPy view; the
    // buffers behind it are built only once.
    cls.def_property_readonly(
        array->Name, [viewOf, array](py::object self) { return array->Make(viewOf(self)); },
        array->Doc);
  }
}

}  // namespace

// Mesh gets its arrays from a MeshView it holds by value, while Model gets them through level 0 of
// LevelOfDetail.
void BindModel(py::module_& m, py::class_<TreeBox, TreeHandle>& tree) {
  py::class_<MeshView> mesh(m, "Mesh", "The arrays of one level of detail of a model.");
  BindArrays(mesh, [](py::object self) { return self.cast<MeshView>(); });
  mesh.def_readonly("level", &MeshView::Level);

  py::class_<ModelBox, ModelHandle> model(m, "Model", R"(A grown tree (what Tree.grow() returns).

Its arrays (bark_positions, bark_normals, bark_uvs, bark_indices and the same for leaf_) are
read-only NumPy views of buffers the model owns, built once on first use: they keep the model
alive and are never copied. Positions are in metres, +Y up, right-handed, as in the glTF
export, whose vertices and triangles they are.)");
  // A Model's own arrays are level 0, the whole bark, built on first access through LevelOfDetail.
  BindArrays(model, [](py::object self) { return LevelOfDetail(self, 0); });
  model.def_property_readonly(
      "stages", [](const ModelBox& b) { return b.Stages; }, "How many generation stages ran.");
  model.def_property_readonly(
      "log", [](const ModelBox& b) { return b.Log; },
      "The message log of the growth, oldest line first, as the "
      "command line prints it.");
  model.def_property_readonly(
      "tree",
      [](const ModelBox& b) {
        // A new TreeBox, so editing it leaves the model unchanged.
        auto box = std::make_shared<TreeBox>();
        box->Parameters = CopyParameters(b.Generated);
        return box;
      },
      "A copy of the parameters the model grew from.");
  model.def_property_readonly(
      "detail_levels",
      [](ModelBox& b) {
        // Builds the arrays if needed, because the level count comes from BarkLevels.
        return 1 + static_cast<int>(
                       LowerDetailLevels(b.Generated.IterationCount, b.Arrays().BarkLevels).size());
      },
      "How many levels of detail level_of_detail() offers (at least 1: the whole tree).");
  model.def("level_of_detail", &LevelOfDetail, py::arg("level"),
            "The arrays of level of detail `level`: 0 is the whole tree; level k drops the "
            "bark of the top iterations as the glTF export's levels of detail do (the "
            "leaves stay). Views of the model's arrays, like the model's own.");
  model.def("materials", &Looks, py::arg("variation") = py::none(),
            R"(The bark's and the leaves' materials in a colour variation (None: the first), as
the glTF export writes them: {"bark": look, "leaves": look}, each look a dict of name, picture
(a file, or None for the plain colour), colour (linear red, green, blue), roughness,
double_sided and alpha_mask (the picture's alpha cuts the leaf out).)");
  model.def_property_readonly(
      "variations",
      [](const ModelBox& b) {
        std::vector<std::string> names;
        // LastVariation is the last valid index, so the loop includes it.
        for (int v = 0; v <= b.Generated.LastVariation; ++v)
          names.push_back(b.Generated.Variations[static_cast<std::size_t>(v)].VariationName);
        return names;
      },
      "The names of the colour variations.");
  model.def("export_obj", &ExportObj, py::arg("path"), py::arg("threads") = py::none(),
            "Writes a Wavefront OBJ file, as grovecraft-cli --obj does.");
  model.def(
      "export_gltf",
      [](const ModelHandle& self, const fs::path& path, bool lod,
         const std::optional<std::string>& variation, std::optional<int> threads) {
        // The method form is the module-level export called with this one model and no positions.
        ExportGltf(path, {self}, std::nullopt, lod, variation, threads);
      },
      py::arg("path"), py::kw_only(), py::arg("lod") = false, py::arg("variation") = py::none(),
      py::arg("threads") = py::none(),
      "Writes glTF 2.0 (.glb, or .gltf with its files beside it), as grovecraft-cli --gltf "
      "does; lod as --gltf-lod, variation as --variation.");
  model.def("__repr__", [](const ModelBox& b) {
    return "<grovecraft.Model '" + b.Generated.TreeName + "', " + std::to_string(b.Stages) +
           " stages>";
  });

  // The default of 3 runs all stages, the only count the exports accept.
  tree.def("grow", &Grow, py::arg("stages") = 3, py::arg("threads") = py::none(),
           "Runs the generation stages (1 skeleton, 2 and the skin, 3 and the leaves) on a copy "
           "of the parameters and returns the Model; threads as grovecraft-cli --threads "
           "(None: one per processor core). Refusals raise ValueError with the program's "
           "message.");
  m.def("export_gltf", &ExportGltf, py::arg("path"), py::arg("models"),
        py::arg("positions") = py::none(), py::kw_only(), py::arg("lod") = false,
        py::arg("variation") = py::none(), py::arg("threads") = py::none(),
        "Writes several models into one glTF file, each under a root node of its own at its "
        "position (x, y, z in metres, +Y up; the origin when positions is None).");
}

}  // namespace grove::python
