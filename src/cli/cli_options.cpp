/*
 * Reads the command line into Options through one table of option rows. Each row names an option,
 * says whether it takes a value, and carries a function that checks and stores that value,
 * returning an error text or an empty one. ParseCommandLine walks the arguments, looks each option
 * up in the table, hands it its value and stops at the first error, then checks the options
 * against each other. UsageText prints the same table, so the help lists options in the table's
 * order.
 */
#include "cli/cli_options.h"

#include <charconv>
#include <cmath>
#include <functional>

#include "model/work_threads.h"
#include "treefile/output_file.h"
#include "treefile/presets.h"

namespace grove::cli {
namespace {

// A row links an option's name to its help line and to its store function; lookup compares the
// whole name, the part before any '='.
struct OptionSpec {
  const char* name;
  const char* valueName;  // nullptr: a switch without a value
  const char* help;
  // Stores the value; returns an error text, empty when fine.
  std::function<std::string(Options&, const std::string&)> apply;
};

// Accepts only a whole text that is a finite float: "1.5" stores 1.5, "1.5x" stops the parse
// before the end, and "inf" or "nan" parse but fail the finiteness test; "--seed=" reaches here
// empty and is refused.
std::string ParseSeed(Options& o, const std::string& v) {
  float seed = 0;
  const char* end = v.data() + v.size();
  auto [ptr, ec] = std::from_chars(v.data(), end, seed);
  if (v.empty() || ec != std::errc() || ptr != end || !std::isfinite(seed))
    return "--seed needs a number, not \"" + v + "\"";
  o.seed = seed;
  return {};
}

// A single digit only: "3" stores 3, while "03" fails the length test and "4" the range test.
std::string ParseStages(Options& o, const std::string& v) {
  if (v.size() != 1 || v[0] < '0' || v[0] > '3')
    return "--stages needs 0, 1, 2 or 3, not \"" + v + "\"";
  o.stages = v[0] - '0';
  return {};
}

// Same whole-text rule as the seed, bounded to 1..MaxWorkThreads; the 0 that Options reads as one
// thread per core cannot be given here and comes only from the default.
std::string ParseThreads(Options& o, const std::string& v) {
  int threads = 0;
  const char* end = v.data() + v.size();
  auto [ptr, ec] = std::from_chars(v.data(), end, threads);
  if (v.empty() || ec != std::errc() || ptr != end || threads < 1 || threads > MaxWorkThreads) {
    return "--threads needs a whole number from 1 to " + std::to_string(MaxWorkThreads) +
           ", not \"" + v + "\"";
  }
  o.threads = threads;
  return {};
}

// Any value under MinTriangleBudget, 0 included, is refused, so a budget given on the line is
// always positive and turns the engine chain on through WantsEngineLevels.
std::string ParseBudget(Options& o, const std::string& v) {
  long long n = 0;
  const char* end = v.data() + v.size();
  auto [ptr, ec] = std::from_chars(v.data(), end, n);
  if (v.empty() || ec != std::errc() || ptr != end || n < MinTriangleBudget ||
      n > MaxTriangleBudget) {
    return "--gltf-budget needs a whole number of triangles from " +
           std::to_string(MinTriangleBudget) + " to " + std::to_string(MaxTriangleBudget) +
           ", not \"" + v + "\"";
  }
  o.gltfBudget = n;
  return {};
}

// Makes the store function for a path option: the member pointer picks the field, and name goes
// into the error for an empty value such as "--obj=".
std::function<std::string(Options&, const std::string&)> Path(std::string Options::*field,
                                                              const char* name) {
  return [field, name](Options& o, const std::string& v) -> std::string {
    if (v.empty()) return std::string(name) + " needs a path";
    o.*field = v;
    return {};
  };
}

// An option without a value that switches a field on.
std::function<std::string(Options&, const std::string&)> Flag(bool Options::*field) {
  // The value text is ignored; ParseCommandLine already refuses "--quiet=1" for a switch, so only
  // the bare name reaches here.
  return [field](Options& o, const std::string&) {
    o.*field = true;
    return std::string();
  };
}

std::string ParsePresetName(Options& o, const std::string& v) {
  if (!IsPresetName(v)) return "--preset needs a name of letters, digits and _, not \"" + v + "\"";
  o.preset = v;
  return {};
}

// Built once, on the first call, as a function-local static; lookup and help text both walk it in
// order.
const std::vector<OptionSpec>& OptionTable() {
  static const std::vector<OptionSpec> table = {
      {"--seed", "N", "random seed (default: the file's own; 1 for the default tree)", ParseSeed},
      {"--stages", "0|1|2|3",
       "stages to run: 1 skeleton, 2 and the skin, 3 and the leaves (default 3)", ParseStages},
      {"--quiet", nullptr, "no log lines and no progress", Flag(&Options::quiet)},
      {"--save", "PATH", "save the parameter set as a tree file after the stages",
       Path(&Options::savePath, "--save")},
      {"--obj", "PATH", "write the model as a Wavefront OBJ file",
       Path(&Options::objPath, "--obj")},
      {"--x", "PATH", "write the model as a DirectX .x file", Path(&Options::xPath, "--x")},
      {"--pov", "LIBRARY_DIR", "export the model into the Verdanix object library LIBRARY_DIR",
       Path(&Options::povLibrary, "--pov")},
      {"--help", nullptr, "show this text", Flag(&Options::help)},
      {"--gltf", "PATH", "write the model as glTF 2.0 (.glb, or .gltf with files beside it)",
       Path(&Options::gltfPath, "--gltf")},
      {"--gltf-lod", nullptr, "add the lower levels of detail of the bark to the glTF file",
       Flag(&Options::gltfLevelsOfDetail)},
      {"--gltf-engine", nullptr,
       "write the glTF file for real-time engines: levels of detail LOD0 (the full tree) to "
       "LOD3 and an impostor LOD4",
       Flag(&Options::gltfEngine)},
      {"--gltf-budget", "N",
       "as --gltf-engine, with LOD0 at most N triangles (the lower levels follow it)", ParseBudget},
      {"--gltf-lod-nodes", nullptr,
       "as --gltf-engine, the levels as sibling nodes <tree>_LOD0 .. <tree>_LOD4 instead of "
       "MSFT_lod",
       Flag(&Options::gltfLevelNodes)},
      {"--variation", "NAME", "the colour variation the glTF file uses (default: the first)",
       [](Options& o, const std::string& v) {
         if (v.empty()) return std::string("--variation needs a name");
         o.variation = v;
         return std::string();
       }},
      {"--preset", "NAME", "start from the ready tree NAME instead of a tree file",
       ParsePresetName},
      {"--list-presets", nullptr, "list the names of the ready trees, one a line, and stop",
       Flag(&Options::listPresets)},
      {"--threads", "N",
       "threads for the stages and exports (default: one per processor core); the result is "
       "the same for every N",
       ParseThreads},
  };
  return table;
}

}  // namespace

bool Options::WritesStandardOutput() const {
  return NamesStandardOutput(savePath) || NamesStandardOutput(objPath) ||
         NamesStandardOutput(xPath) || NamesStandardOutput(gltfPath);
}

// Arguments that are not options become the tree file: anything shorter than two characters or not
// starting with '-' ("-" alone is a file name), or the one after "--". A second file is an error
// naming both.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.size() < 2 || arg[0] != '-' || arg == "--") {
      // A trailing "--" has nothing after it, and args[++i] would read past the end.
      if (arg == "--" && i + 1 == args.size()) {
        r.error = "-- needs a tree file after it";
        return r;
      }
      const std::string file = arg == "--" ? args[++i] : arg;  // "--" lets a name start with -
      if (!r.options.treeFile.empty()) {
        r.error =
            "only one tree file can be given (\"" + r.options.treeFile + "\" and \"" + file + "\")";
        return r;
      }
      r.options.treeFile = file;
      continue;
    }
    // For "--seed=7" the name is "--seed" and the value "7"; without '=', substr with npos as the
    // count takes the whole argument.
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& s : OptionTable())
      if (name == s.name) spec = &s;
    if (spec == nullptr) {
      r.error = "unknown option " + name;
      return r;
    }
    std::string value;
    if (spec->valueName == nullptr) {
      if (eq != std::string::npos) {
        r.error = name + " takes no value";
        return r;
      }
    } else if (eq != std::string::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      r.error = name + " needs a value (" + spec->valueName + ")";
      return r;
    }
    r.error = spec->apply(r.options, value);
    if (!r.error.empty()) return r;
  }
  const Options& o = r.options;
  if (!o.preset.empty() && !o.treeFile.empty()) {
    r.error = "give either a tree file or --preset, not both";
    return r;
  }
  // NamesStandardOutput gives a bool per path; summing them counts the outputs asking for standard
  // output. The checks form one else-if chain, so only the first broken rule is reported.
  if (NamesStandardOutput(o.savePath) + NamesStandardOutput(o.objPath) +
          NamesStandardOutput(o.xPath) + NamesStandardOutput(o.gltfPath) >
      1) {
    r.error = "only one of --save, --obj, --x and --gltf can write to standard output";
  } else if (o.gltfPath.empty() &&
             (o.gltfLevelsOfDetail || !o.variation.empty() || o.WantsEngineLevels())) {
    r.error =
        "--gltf-lod, --gltf-engine, --gltf-budget, --gltf-lod-nodes and --variation need "
        "--gltf";
  } else if (o.gltfLevelsOfDetail && o.WantsEngineLevels()) {
    r.error =
        "--gltf-lod (the bark's levels) and the engine levels cannot be combined: the "
        "engine levels have their own";
  }
  return r;
}

std::string UsageText() {
  std::string s =
      "Usage: grovecraft-cli [TREE.gtf] [options]\n"
      "Builds a tree (the default tree, the one in TREE.gtf or the ready tree named by --preset),\n"
      "runs the generation stages and writes the message log to standard output, oldest line\n"
      "first.\n\n";
  // Left column: two spaces, the name and any value name, padded to 24 characters so the help
  // texts line up; "  --seed N" gets 14 spaces, and a longer left part gets one space before its
  // help.
  for (const OptionSpec& o : OptionTable()) {
    std::string left = std::string("  ") + o.name;
    if (o.valueName) left += std::string(" ") + o.valueName;
    if (left.size() < 24)
      left.resize(24, ' ');
    else
      left += ' ';
    s += left + o.help + "\n";
  }
  s += "\nA PATH of - (or /dev/stdout) writes that file to standard output; the log then goes\n"
       "to standard error.\n";
  s += "\nExit status: 0 success, 1 usage error, 2 bad input (a tree file that cannot be read,\n"
       "a tree a stage refuses, a failed save or export).\n";
  return s;
}

}  // namespace grove::cli
