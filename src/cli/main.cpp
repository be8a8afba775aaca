// grovecraft-cli: builds a tree (the default one or a tree file), runs the generation stages
// without a window and saves or exports the result. Log lines go to standard output, oldest
// first; errors to standard error as one line each. Exit status 0 success, 1 usage error,
// 2 bad input (or a log that could not be written).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_options.h"
#include "cli/console_user_interface.h"
#include "export/gltf_export.h"
#include "export/obj_export.h"
#include "export/pov_export.h"
#include "export/x_export.h"
#include "generation/generation_steps.h"
#include "headless/headless_renderer.h"
#include "model/large_pages.h"
#include "model/message_log.h"
#include "model/templates.h"
#include "model/tree.h"
#include "model/work_threads.h"
#include "treefile/output_file.h"
#include "treefile/presets.h"
#include "treefile/standard_descriptors.h"
#include "treefile/tree_file.h"

namespace grove::cli {
namespace {

constexpr int ExitSuccess = 0;
constexpr int ExitUsage = 1;
constexpr int ExitBadInput = 2;

constexpr std::string_view TooLargePrefix = "Tree too large: ";

// A step that ends the run when it fails. The steps report their own failures on standard
// error (warnings, error boxes); a failure that only reached the log is repeated there.
struct Step {
  std::string name;
  std::function<bool(Tree&, ConsoleUserInterface&)> run;
};

std::vector<Step> StagesToRun(int stages) {
  std::vector<Step> steps;
  for (int step = 1; step <= stages; ++step) {
    steps.push_back(
        {std::string(GenerationStepName(step)), [step](Tree& tree, ConsoleUserInterface& ui) {
           return RunGenerationStep(tree, ui, step);
         }});
  }
  return steps;
}

// What runs after the stages, in this order.
std::vector<Step> ActionsAfterStages(const Options& o) {
  std::vector<Step> steps;
  if (!o.savePath.empty())
    steps.push_back({"Save", [path = o.savePath](Tree& t, ConsoleUserInterface& ui) {
                       return SaveTreeFileAs(t, ui, path);
                     }});
  if (!o.objPath.empty())
    steps.push_back({"OBJ export", [path = o.objPath](Tree& t, ConsoleUserInterface& ui) {
                       return OutputOBJFileTo(t, ui, path);
                     }});
  if (!o.xPath.empty())
    steps.push_back({"DirectX export", [path = o.xPath](Tree& t, ConsoleUserInterface& ui) {
                       return OutputXFileTo(t, ui, path);
                     }});
  if (!o.povLibrary.empty())
    steps.push_back({"Verdanix export", [path = o.povLibrary](Tree& t, ConsoleUserInterface& ui) {
                       return OutputPOVFileTo(t, ui, path);
                     }});
  if (!o.gltfPath.empty())
    steps.push_back({"glTF export", [&o](Tree& t, ConsoleUserInterface& ui) {
                       GltfOptions options;
                       options.LevelsOfDetail = o.gltfLevelsOfDetail;
                       if (o.WantsEngineLevels()) {
                         options.EngineLevels = true;
                         options.TriangleBudget = o.gltfBudget;
                         options.LevelNodes = o.gltfLevelNodes;
                         std::string error;
                         options.Renderer = HeadlessRenderer(error);
                         if (options.Renderer == nullptr) {
                           ui.ShowWarning(error);
                           return false;
                         }
                       }
                       options.Variation = VariationAskedFor(t, o.variation, ui);
                       return options.Variation >= 0 &&
                              OutputGLTFFileTo(t, ui, o.gltfPath, options);
                     }});
  return steps;
}

// Why the outputs asked for cannot all be written: one would overwrite the tree file that is
// read, two would write the same file (compared as the system sees them: device and inode,
// or folder and name for a file still to be made), or two go to standard output. Empty
// when they can.
std::string OutputClash(const Options& o, const std::string& treeFile, const Tree& tree) {
  struct Output {
    std::string option, path;
  };
  std::vector<Output> outputs;
  int toStandardOutput = 0;
  for (const auto& [option, path] :
       {std::pair{"--save", &o.savePath}, std::pair{"--obj", &o.objPath},
        std::pair{"--x", &o.xPath}, std::pair{"--gltf", &o.gltfPath}}) {
    if (path->empty()) continue;
    if (NamesStandardOutput(*path)) ++toStandardOutput;
    outputs.push_back({option, *path});
  }
  if (toStandardOutput > 1) return "only one file can be written to standard output";
  if (!o.gltfPath.empty()) outputs.push_back({"--gltf", GltfBufferPath(o.gltfPath)});
  if (!o.povLibrary.empty())
    for (const std::string& file : PovExportFiles(tree, o.povLibrary))
      outputs.push_back({"--pov", file});
  const OutputIdentity input = treeFile.empty() ? OutputIdentity{} : IdentityOf(treeFile);
  std::vector<OutputIdentity> seen;
  for (const Output& out : outputs) {
    const OutputIdentity id = out.path.empty() ? OutputIdentity{} : IdentityOf(out.path);
    seen.push_back(id);
    if (!id.Known) continue;
    if (input.Known && id == input)
      return out.option + " would overwrite the tree file that is read (" + out.path + ")";
    for (std::size_t j = 0; j + 1 < seen.size(); ++j) {
      if (seen[j] == id)
        return outputs[j].option + " and " + out.option + " would write the same file (" +
               out.path + ")";
    }
  }
  return {};
}

// Runs one step; on failure makes sure one line reached standard error.
bool RunStep(const Step& step, Tree& tree, ConsoleUserInterface& ui) {
  const int stderrBefore = ui.StderrLineCount();
  const std::size_t linesBefore = ui.Lines().size();
  if (step.run(tree, ui)) return true;
  if (ui.StderrLineCount() == stderrBefore) {
    std::string reason = step.name + " failed";
    for (std::size_t i = ui.Lines().size(); i > linesBefore; --i) {
      if (ui.Lines()[i - 1].rfind(TooLargePrefix, 0) == 0) reason = ui.Lines()[i - 1];
    }
    std::fprintf(stderr, "grovecraft-cli: %s\n", OneLine(reason).c_str());
  }
  return false;
}

int Run(const std::vector<std::string>& args) {
  const ParseResult parsed = ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "grovecraft-cli: %s (try --help)\n", OneLine(parsed.error).c_str());
    return ExitUsage;
  }
  const Options& o = parsed.options;
  if (o.help) {
    std::fputs(UsageText().c_str(), stdout);
    return ExitSuccess;
  }

  const std::string presetFolder = PresetFolder(RunningProgramFolder());
  if (o.listPresets) {
    if (presetFolder.empty()) {
      std::fprintf(stderr, "grovecraft-cli: no presets folder beside the program\n");
      return ExitBadInput;
    }
    for (const std::string& name : PresetNames(presetFolder)) std::printf("%s\n", name.c_str());
    return ExitSuccess;
  }
  std::string treeFile = o.treeFile;
  if (!o.preset.empty()) {
    treeFile = PresetPath(presetFolder, o.preset);
    if (treeFile.empty()) {
      std::fprintf(stderr, "grovecraft-cli: no preset named %s (--list-presets lists them)\n",
                   OneLine(o.preset).c_str());
      return ExitBadInput;
    }
  }

  if (o.stages < 3 &&
      (!o.objPath.empty() || !o.xPath.empty() || !o.povLibrary.empty() || !o.gltfPath.empty())) {
    std::fprintf(stderr,
                 "grovecraft-cli: cannot export before all three stages have run (the exports "
                 "need --stages 3)\n");
    return ExitUsage;
  }

  SetWorkThreads(o.threads > 0 ? o.threads : MachineCores());
  ConsoleUserInterface ui(o.quiet);
  if (o.WritesStandardOutput()) ui.SendLogToStandardError();
  Tree tree;
  BuildDefaultTree(tree);
  tree.TreeSeed = DefaultSeed;
  if (!treeFile.empty() && !OpenTreeFile(tree, ui, treeFile, !o.preset.empty())) {
    if (ui.StderrLineCount() == 0)
      std::fprintf(stderr, "grovecraft-cli: cannot read tree file %s\n", OneLine(treeFile).c_str());
    return ExitBadInput;
  }
  if (!o.preset.empty()) MarkAsNewTree(tree);
  if (o.seed) tree.TreeSeed = *o.seed;
  if (const std::string clash = OutputClash(o, treeFile, tree); !clash.empty()) {
    std::fprintf(stderr, "grovecraft-cli: %s\n", OneLine(clash).c_str());
    return ExitUsage;
  }

  for (const Step& step : StagesToRun(o.stages))
    if (!RunStep(step, tree, ui)) return ExitBadInput;
  for (const Step& step : ActionsAfterStages(o))
    if (!RunStep(step, tree, ui)) return ExitBadInput;
  return ExitSuccess;
}

}  // namespace
}  // namespace grove::cli

int main(int argc, char** argv) {
  // Started with a standard descriptor closed, the first file opened would take its number.
  if (!grove::EnsureStandardDescriptors()) return 2;
  // The stages and the engine levels' renderer work in heaps of their own threads: in large
  // pages too, as in the desktop program (a third fewer first touches of memory).
  grove::RestartWithLargePageHeaps(argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  const int status = grove::cli::Run(args);
  // Log lines that could not be written are a failure too (a full disk, a closed pipe).
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  if (!flushed || std::ferror(stdout)) {
    std::fprintf(stderr, "grovecraft-cli: cannot write to standard output: %s\n",
                 std::strerror(flushed ? EIO : error));
    return status == 0 ? 2 : status;
  }
  return status;
}
