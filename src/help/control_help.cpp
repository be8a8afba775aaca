/*
 * Holds the program's context help as constant tables and answers lookups into them. It keeps one
 * guide introduction paragraph, a list of help sections, and one entry per control. Each control
 * entry carries its window, its section id, its key, extra names, a label and its help texts.
 * FindHelp, FindSection and AnchorOf search or read these arrays in place, scanning them in
 * declaration order. All data sits in constexpr arrays with static storage, so every pointer, span
 * and view handed out stays valid for the whole run. Nothing here is ever changed, so no call
 * order is required.
 */
#include "help/control_help.h"

#include <array>

namespace grove::help {

namespace {

using enum HelpWindow;

// The guide's opening paragraph, handed out by GuideIntroduction. The adjacent literals
// concatenate into one literal, so the view covers the whole text and points into static storage.
// The paragraph sets up the terms the control entries rely on, such as parent vector, base branch,
// side branch, iteration and the quoted button and slider names. Rewording here should keep those
// terms in step with the entries in Table.
constexpr std::string_view Introduction =
    "Grovecraft grows a tree in three steps that the controller runs in order: \"Create "
    "Skeleton\" grows the branches as lines, \"Skin Trunk & Branches\" wraps them in a mesh and "
    "\"Generate Leaves\" adds the leaves. The skeleton is built from growth iterations, one per "
    "level of branching. Each iteration receives a parent vector (for iteration 1 an upright "
    "line one unit long) and its base branch follows that vector for the \"Base Length\" share "
    "of it. The side branches of the iteration (Branch 01, Branch 02, ...) sprout along the "
    "base branch and are turned away from it by their L-, R- and N-angles. A side branch that "
    "has children is not drawn itself: it becomes the parent vector of its following "
    "iteration, whose base branch draws its first part and whose side branches fork from it. "
    "So the trunk is the base branch of iteration 1, its first forks are the side branches of "
    "iteration 1, and the last iteration, the tip, ends every line. Every random choice within "
    "a range comes from the seed: the same settings and the same seed always grow the same "
    "tree. The skeleton has no size of its own; it is scaled so that its highest point stands "
    "at \"Total Tree Height\". Radii are given in metres and millimetres and leaf sizes in "
    "millimetres, independently of that scale.";

// Each section gives, in initializer order, its id, its window, a title, a one-line summary and a
// longer text. The eight ids are distinct, so FindSection's first match is the only one. Each
// entry in Table names one of these ids as its second value. The GrowthSettings window owns five
// sections (the four pages and the iteration panel), and each other window owns one. HelpSections
// returns the sections in this array order.
constexpr HelpSection Sections[] = {
    {"controller", Controller, "Controller",
     "The seed, the three generation steps with their previews, and the export",
     "The controller runs the generation steps in order. A step becomes available once the "
     "step before it has run, and running an earlier step again withdraws the later ones. "
     "Changing a setting changes nothing that was generated until a step runs again, unless "
     "\"Live\" is ticked."},
    {"growth-global", GrowthSettings, "Global Settings",
     "Tree-wide values: name, height, trunk radii, trunk flutes and bark lumpiness",
     "Values that hold for the whole tree. A slider's value is shown in the grey box beside "
     "it; the trunk's flute profile is drawn on the right."},
    {"growth-iterations", GrowthSettings, "Iterations",
     "The growth iterations: one per level of branching",
     "The list on the left of the Branches, Leaf Distribution and Other Settings pages picks "
     "the iteration those pages edit. Iteration 01 makes the trunk and its first forks; each "
     "further iteration makes the next level of branches; the last one, \"Tip\", ends every "
     "line and carries no side branches."},
    {"growth-branches", GrowthSettings, "Branches",
     "The branches of the selected iteration: lengths, thickness, start positions and angles",
     "Each iteration has one base branch, set by \"Base Length\", and one or more side "
     "branches, listed as Branch 01, Branch 02 and so on; the controls beside and below the "
     "list edit the selected side branch of the iteration selected on the left. The tip "
     "iteration has no side branches, so the page is greyed there. The buttons that show a "
     "range and the two \"=>\" buttons open a small dial over the window; a click elsewhere "
     "closes it."},
    {"growth-leaves", GrowthSettings, "Leaf Distribution",
     "Where the leaves sit on the selected iteration's branches and how they are turned",
     "Leaves grow on the branches of every iteration that asks for them: at the tips (\"Leaf "
     "Count\") and along the sides (\"Leaf Density\"). Their outline and size are set in the "
     "leaf and bark editor and are the same on every iteration. Most trees carry their leaves "
     "on the last one or two iterations. The drawing on the right sketches one branch of this "
     "iteration with its leaves."},
    {"growth-other", GrowthSettings, "Other Settings",
     "Branch thickness, export switches and the fractal bending of the selected iteration",
     "The thickness curves of all iterations, what is skinned and exported per iteration, and "
     "the fractal settings that bend the selected iteration's branches from straight lines "
     "into natural, crooked ones."},
    {"leaf", LeafEditor, "Leaf and Branch Texture",
     "Leaf outline, size and curvature, and the colours, pictures and finish of leaves and bark",
     "The upper half edits the leaf: its size, outline and curvature (every iteration takes "
     "them) and its look. The lower half edits the bark of trunk and branches. Colours and "
     "pictures are those of the first colour variation. The finish values (shininess, diffuse, "
     "ambient, roughness) are written into the exports; the preview lights every surface "
     "alike."},
    {"preview", Preview, "3-D Preview", "The options along the top of the preview window",
     "Drag with the left mouse button to turn the view, with Shift held to move in and out, "
     "with Alt to zoom and with Ctrl to raise or lower it; a right click lists these. The "
     "options along the top edge are not stored: each opening of the window starts from them "
     "afresh."},
};

// Each entry gives, in initializer order, its window, a section id from Sections, its Key, its
// Also list, the control's label, a short tip and a long text. The six dial entries (brstartdial,
// brlengthdial, brradiusdial, brlangle, brrangle, brnangle) add an eighth string with the mouse
// hint; the rest stop at seven. Order matters: FindHelp returns the first match in this order, and
// ControlHelpTable hands the entries out in it. Lookups are per window, so one name may recur
// across windows. "Label1" is an Also name of lfsize under LeafEditor and of sldFastDraw under
// Preview, and FindHelp(Preview, "Label1") reaches only sldFastDraw.
constexpr ControlHelp Table[] = {
    // ---- Controller ----
    {Controller, "controller", "txtTreeSeed", "lblSeed", "Seed:",
     "The tree's random seed: the same settings and seed always grow the same tree; any "
     "positive number",
     "Every random choice of the growth comes from one chain of random numbers that restarts "
     "at this seed when \"Create Skeleton\" and \"Generate Leaves\" run: where within its "
     "range each angle, length and start position falls, the fractal bends, the lumpiness of "
     "the bark and the turn and size of each leaf. The same settings with the same seed always "
     "grow exactly the same tree; another seed grows a sibling of the same kind. Any positive "
     "number is taken, fractions included; 0, negative numbers and text are ignored and the "
     "seed stays as it was."},
    {Controller, "controller", "btnRandomSeed", "", "RND",
     "Draw a new random seed, a whole number 0-99999: a new tree of the same kind",
     "Puts a new random whole number between 0 and 99999 into the seed box. Run the steps "
     "again to see the new tree; the settings stay as they are."},
    {Controller, "controller", "tckAutoPreview", "", "Auto",
     "Show each step in the 3-D preview as soon as it has run",
     "While ticked, each generation step opens the preview window (or redraws it) with its "
     "result as soon as it has run. Unticked, the steps run without a preview and the "
     "\"Preview\" buttons show a step's result on demand."},
    {Controller, "controller", "tckLive", "", "Live",
     "Run the steps again after each change of the tree, up to the step reached, and redraw "
     "the preview",
     "While ticked, every change of a setting runs again the generation steps it reaches "
     "(none for a colour or picture, only the leaves for a leaf setting) on a thread of their "
     "own, while the windows keep answering, and the open preview shows the result: with "
     "fewer triangles while a slider moves and in full once it rests. A tree whose run takes "
     "longer than a second is followed once the slider is let go; the controller then says "
     "\"updates on release\" beside the box, and \"updating\u2026\" while the preview lags "
     "behind the settings. Ticking the box again follows every change again."},
    {Controller, "controller", "spnThreads", "", "Threads",
     "Threads used to skin, to generate leaves and to export, 1-64; the result is the same "
     "for every number",
     "How many processor threads the skin and leaf steps and the exports share their work "
     "among. More threads finish large trees sooner; the model and every exported file are "
     "exactly the same for every number. Kept for the next start."},
    {Controller, "controller", "btnCtrl0", "", "Create Skeleton",
     "Step 1: grow the branches as lines from the settings and the seed",
     "Grows the skeleton: every branch as a line of nodes with its thickness, from the growth "
     "settings and the seed. A copy of the tree's settings is saved first as "
     "GrovecraftBackUpSave.gtf. Running it again withdraws the skin and the leaves until their "
     "steps run again. The message log lists the branches grown per iteration."},
    {Controller, "controller", "btnCtrl1", "", "Skin Trunk & Branches",
     "Step 2: wrap every branch in a mesh of rings, with the trunk's flutes and the bark's "
     "lumpiness",
     "Builds the mesh of trunk and branches: a ring of vertices around every node, with more "
     "sides on thick branches than on thin ones, the flutes of the trunk and the lumpiness of "
     "the bark. Only iterations with \"Export Mesh:\" ticked are skinned. The message log "
     "lists the vertices and polygons per iteration."},
    {Controller, "controller", "btnCtrl2", "", "Generate Leaves",
     "Step 3: place the leaves on the branches and build their meshes",
     "Places the leaves that the Leaf Distribution page asks for on the skeleton and builds "
     "each leaf from the outline of the leaf editor. A tree without any leaves defined gets a "
     "warning instead. Afterwards the exports are available."},
    {Controller, "controller", "btnGrow", "", "Grow",
     "Grow the whole tree: skeleton, skin and leaves in turn (Ctrl+G)",
     "Runs the three steps one after the other, as the step buttons would, and shows the "
     "result in the preview once. It stops at a step that cannot run; a tree without leaves "
     "grows up to its skin. With Auto or Live ticked, a tree opened or started from a ready "
     "tree grows at once to the step the old one had reached."},
    {Controller, "controller", "btnCtrl3", "", "Export to Verdanix",
     "Write the finished tree into the scene program's object library as POV-Ray mesh2 files",
     "Writes the finished tree into the Verdanix object library: the POV-Ray mesh file, one "
     "tree include and one object-library file per colour variation, and copies of the "
     "pictures. The File menu's Export submenu offers DirectX, OBJ and glTF as well."},
    {Controller, "controller", "btnPreview0", "", "Preview (skeleton)",
     "Show the skeleton in the 3-D preview: one coloured line per branch",
     "Shows the skeleton in the 3-D preview, each iteration's branches as lines in a colour "
     "of their own."},
    {Controller, "controller", "btnPreview1", "", "Preview (trunk and branches)",
     "Show the skinned trunk and branches in the 3-D preview",
     "Shows the mesh of trunk and branches in the 3-D preview, with the bark picture where "
     "\"Export UV Coords\" is ticked."},
    {Controller, "controller", "btnPreview2", "", "Preview (leaves)",
     "Show the tree with its leaves in the 3-D preview",
     "Shows the whole tree with its leaves in the 3-D preview."},

    // ---- Growth Settings: Global Settings ----
    {GrowthSettings, "growth-global", "trtreename", "", "TREE NAME",
     "The tree's name, used for the exported files and objects",
     "The name the exports give the tree's files, folders and objects. It may hold only the "
     "letters A-Z and a-z, the digits 0-9 and \"_\"; change it with the \"...\" button."},
    {GrowthSettings, "growth-global", "trtreenamechange", "", "... (rename the tree)",
     "Rename the tree: letters A-Z, a-z, digits and _ only",
     "Asks for a new name for the tree. A name with any other character is refused and asked "
     "for again; an empty answer or Cancel keeps the old name."},
    {GrowthSettings, "growth-global", "gltreeheight", "", "Total Tree Height",
     "Height of the finished tree, 1.0-51.0 m: the whole skeleton is scaled so that its top "
     "stands this high",
     "The skeleton grows in units of its own; it is then scaled so that its highest branch "
     "end stands this many metres above the ground, and the exports are in that scale. The "
     "trunk radii and the leaf size are set in metres and millimetres of their own, so a "
     "taller tree with the same radii looks more slender and its leaves look smaller."},
    {GrowthSettings, "growth-global", "gltreebaseradius", "", "Base Radius",
     "Radius of the trunk at its foot, 0.02-3.00 m (where the Branch Thickness curve is 1); "
     "larger makes the whole tree thicker",
     "Every node's radius comes from the Branch Thickness curve of its iteration (Other "
     "Settings). Where that curve has the value y (0 to 1) the radius is the Tip Radius + "
     "(Base Radius - Tip Radius) x y squared, times the Radius Factor and radius modifier of "
     "the branch and of its parents. With the curves as \"Reset\" makes them, y is 1 at the "
     "foot of the trunk, so this is the trunk's radius there; a larger value thickens the "
     "trunk most and the finest twigs hardly at all."},
    {GrowthSettings, "growth-global", "gltreetipradius", "", "Tip Radius",
     "Radius of the finest branch tips, 1-50 mm (where the Branch Thickness curve reaches 0)",
     "The radius, in millimetres, where the Branch Thickness curve is 0: with the curves as "
     "\"Reset\" makes them, at the end of the tip iteration's branches. Raise it for stubby, "
     "blunt twigs; keep it small for fine ones."},
    {GrowthSettings, "growth-global", "glgrowthbelowgrnd", "", "Growth Below Ground",
     "How far the trunk reaches below the ground, 0-0.30 skeleton units (the trunk's first "
     "parent vector is 1 unit long)",
     "Lengthens the trunk downward below the ground, so that a tree set on uneven ground or "
     "on a slope has no gap under its foot. The value is in the skeleton's own units: the "
     "upright parent vector of iteration 1 is one unit long, and the whole skeleton is then "
     "scaled to \"Total Tree Height\". The flutes keep widening below the ground."},
    {GrowthSettings, "growth-global", "glflutetype", "", "Flute shape",
     "Cross-section of the trunk's flutes (ridges at its foot): Circular swells evenly, the "
     "others make ridges of different sharpness",
     "How the ridges around the foot of the trunk look in cross-section. \"Circular\" has no "
     "ridges: the trunk just widens toward the ground. \"SIN\" makes soft, even waves. "
     "\"SIN^2\" makes narrow, sharp ridges with wide shallow valleys between them. "
     "\"ABS(SIN)\" makes broad rounded ridges that meet in sharp creases. \"ABS(SIN)^0.5\" and "
     "\"ABS(SIN)^0.2\" make ever fuller ridges with ever narrower creases, and \"ABS(SIN)^0.1 "
     "Modified\" an almost round swelling cut by narrow deep slots. The drawing beside the "
     "sliders shows the profile and the cross-section."},
    {GrowthSettings, "growth-global", "glflutecount", "", "Node Count",
     "Number of flutes (ridges) around the trunk, 1-12",
     "How many ridges run around the foot of the trunk. Has no effect with the \"Circular\" "
     "flute shape or a \"Radial scale\" of 0."},
    {GrowthSettings, "growth-global", "glfluteamount", "", "Radial scale",
     "Depth of the flutes at the ground, 0-5 times the trunk's radius; 0 makes a round trunk",
     "How far the ridges stand out at ground level, as a multiple of the trunk's radius there: "
     "at 1 the crest of a ridge lies twice as far from the trunk's centre as the trunk's own "
     "radius. Above the ground the flutes fade until \"Start position\"; below it they keep "
     "growing."},
    {GrowthSettings, "growth-global", "glflutestart", "", "Start position",
     "Where the flutes have faded out, 0-1 along the trunk's first section from the ground; "
     "larger carries them higher",
     "The height at which the flutes have faded away, as a share of the trunk's first "
     "section: the base branch of iteration 1, from the ground (0) to where it ends (1). "
     "Only that section is fluted. At 0 the trunk has no flutes at all."},
    {GrowthSettings, "growth-global", "glflutepower", "", "Curve shape",
     "How the flutes fade going up, 0-5: 1 a straight taper, larger values flare them only at "
     "the foot, smaller keep them full higher up",
     "The exponent of the flutes' fade between the ground and \"Start position\". At 1 their "
     "depth falls in a straight line; at 2 and above it falls fast just above the ground, so "
     "the flutes flare like buttresses at the very foot; below 1 they stay deep most of the "
     "way up and end abruptly. At 0 they keep their full depth up to the start position."},
    {GrowthSettings, "growth-global", "glmeshdeviation", "", "Mesh Lumpiness",
     "Random bumps in the surface of trunk and branches, 0-100 %: each ring point's radius "
     "varies by up to half this share",
     "Moves every vertex of every ring of the mesh in or out by a random amount: at 100 % a "
     "point's radius lies anywhere between half and one and a half times the smooth radius. "
     "Small values (5-15 %) give bark a natural unevenness; large ones make a gnarled, lumpy "
     "trunk. The bumps come from the seed."},
    {GrowthSettings, "growth-global", "pctFlutePreview", "", "flute drawing",
     "The trunk's flute profile (left, ground at the bottom) and its cross-section at the "
     "ground (right)",
     "On the left the radius of one ridge from the ground (bottom) upward, with the start "
     "position marked in red; on the right the cross-section of the trunk at the ground, with "
     "the unfluted trunk as a green circle. It follows the flute settings as they change."},

    // ---- Growth Settings: iteration panel ----
    {GrowthSettings, "growth-iterations", "CurrentIteration", "", "Iteration:",
     "The growth iteration (level of branching) that this page edits; \"Tip\" is the last",
     "Picks the iteration that the Branches, Leaf Distribution and Other Settings pages "
     "show. Iterations are numbered from the trunk outward; the last is listed as \"Tip\"."},
    {GrowthSettings, "growth-iterations", "fmincreaseiterations", "", "+ (add an iteration)",
     "Add an iteration before the tip, a copy of its neighbour: one more level of branching",
     "Adds an iteration just before the tip, a copy of the iteration before the tip, so "
     "every line of the tree forks once more. The number of branches grows quickly with each "
     "level. The thickness curves are not reset; press \"Reset\" on Other Settings for an even "
     "taper again."},
    {GrowthSettings, "growth-iterations", "fmdecreaseiterations", "", "- (remove an iteration)",
     "Remove the last iteration; the one before becomes the tip (at least two remain)",
     "Removes the last iteration. The iteration before it becomes the tip: it keeps its "
     "other settings but loses its side branches. A tree keeps at least two iterations."},

    // ---- Growth Settings: Branches ----
    {GrowthSettings, "growth-branches", "fmcopypreviousbranch", "",
     "Copy Branches from Previous Iteration",
     "This iteration takes all branch definitions of the iteration before it; its own are "
     "greyed",
     "While ticked, this iteration's base and side branches become copies of the iteration "
     "before it, at once and again each time the skeleton grows, and the controls of the "
     "page are greyed. A run of iterations that copy all take the branches of the last "
     "iteration before the run. Not available on iteration 01 and on the tip."},
    {GrowthSettings, "growth-branches", "lstBranches", "", "Branches List:",
     "The side branches of this iteration; the controls below edit the selected one",
     "Lists the side branches of the selected iteration. Each is a kind of branch that grows "
     "on every base branch of this iteration, with as many copies as its \"Number of "
     "Duplicates\". The sketch below draws them."},
    {GrowthSettings, "growth-branches", "bradd", "", "+ (add a branch)",
     "Add a side branch: a copy of the selected one",
     "Adds a side branch to this iteration, a copy of the selected branch (or of a standard "
     "one when none is selected), and selects it."},
    {GrowthSettings, "growth-branches", "brdel", "", "- (delete the branch)",
     "Delete the selected side branch (one must remain)",
     "Deletes the selected side branch. The last side branch of an iteration cannot be "
     "deleted."},
    {GrowthSettings, "growth-branches", "brbaselength", "", "Base Length: ",
     "Length of this iteration's base branch, 0.01-1 of the parent vector: larger grows a "
     "longer straight piece before the forks",
     "The base branch follows the parent vector from its start for this share of its length "
     "and is always drawn; on iteration 01 it is the trunk up to the first forks. The side "
     "branches sprout along it at their start positions, and each is shorter by the part of "
     "the base branch below its start. A larger value thus makes a longer straight piece and "
     "shorter branches above it."},
    {GrowthSettings, "growth-branches", "brdupes", "brdupesdown brdupesup", "Number of Duplicates",
     "How many copies of the selected branch grow on each base branch, 1 or more, spread in "
     "order over its start range",
     "Each copy gets angles and a length of its own within their ranges. With two copies or "
     "more they start evenly spaced from the lower to the upper end of the start range "
     "(loosened by the start variance); a single copy starts anywhere in the range. Every "
     "copy with children grows the whole following iteration, so the number of branches "
     "multiplies with each level: raise it carefully on early iterations."},
    {GrowthSettings, "growth-branches", "brskipiteration", "briterationdown briterationup",
     "Following Iteration",
     "Which iteration grows the selected branch's children: +1 the next, +2 skips one, and so "
     "on",
     "A branch with children becomes the parent vector of the iteration this many levels "
     "on (at most the tip). +1 continues with the next iteration; +2 and more skip levels, so "
     "this branch's part of the tree has fewer forks and ends sooner in twigs, as a side "
     "shoot of an old trunk does."},
    {GrowthSettings, "growth-branches", "brhaschildren", "", "Branch Has Children?",
     "Ticked: the branch forks further, as the parent of its following iteration; unticked: "
     "it stays a single branch",
     "Ticked, the branch is not drawn as one line: it becomes the parent vector of its "
     "following iteration, whose base branch draws its first part and whose side branches "
     "fork from it, and so on to the tip. Unticked, the branch is drawn as it is, a twig "
     "without branches of its own (its leaves come from this iteration). Branches of the tip "
     "iteration never have children."},
    {GrowthSettings, "growth-branches", "brstartdial", "", "Start Position: ",
     "Where along the base branch the selected branch starts: a range from 0 (its start) to "
     "1 (its end); click to set",
     "The branch starts at a point of this range along the base branch, chosen at random, or "
     "evenly spaced from the lower to the upper end when it has several duplicates. 1.00 - "
     "1.00 makes a fork at the end of the base branch; 0.20 - 0.90 spreads branches along it. "
     "On the dial a left click sets the lower end and a right click the upper end.",
     "Left click: the lower end of the start range; right click: the upper end"},
    {GrowthSettings, "growth-branches", "brstartvar", "", "Start variance",
     "Randomness of each duplicate's start within its share of the start range, 0-1 (0: "
     "evenly spaced)",
     "With two or more duplicates, 0 spaces them exactly evenly over the start range and 1 "
     "lets each fall anywhere within its own share of it, for a less regular look. A single "
     "copy starts at random anywhere in the range whatever this says."},
    {GrowthSettings, "growth-branches", "brlength", "", "Branch Length: ",
     "Length of the selected branch, 0-1 of the parent vector (less the part of the base "
     "branch below its start)",
     "The branch's length as a share of its parent vector, less the part of the base branch "
     "below its start, times its length modifier and length variance. For a branch with "
     "children this is the parent vector its following iteration works on, so it scales "
     "everything that grows from it."},
    {GrowthSettings, "growth-branches", "brlengthdial", "", "=> (Length Modifier)",
     "Length Modifier: scales the length by where the branch starts along its parent, 0.1-1 "
     "times; click to draw the curve",
     "A curve over the start position (left: the start of the base branch, right: its end) "
     "that multiplies the length by 0.1 + 0.9 times the curve's value. A curve falling to the "
     "right gives long low branches and short high ones, as in a spruce; a rising one the "
     "opposite. On the dial a left click or drag sets the nearest of the eleven points, a "
     "right click removes an inner point; the curve runs straight between the points that "
     "are set.",
     "Left click or drag: set a point of the length curve; right click: remove an inner point"},
    {GrowthSettings, "growth-branches", "brlengthvar", "", "Length variance",
     "Random spread of the length, 0-1: each branch is up to half this share longer or "
     "shorter",
     "Each branch's length is multiplied by a random factor between 1 - half this value and "
     "1 + half this value: at 1 between half and one and a half times. Gives a crown an "
     "irregular outline."},
    {GrowthSettings, "growth-branches", "brradius", "", "Radius Factor: ",
     "Thickness of the selected branch relative to its parent, 0.10-2.00 times; its children "
     "inherit it",
     "Multiplies the radius that the Branch Thickness curve gives this branch, relative to "
     "the branch it grows from; the branches that grow from it take its radius as their own "
     "starting point. Below 1 the side branches are thinner than their parent, as in most "
     "trees."},
    {GrowthSettings, "growth-branches", "brradiusdial", "", "=> (Radius Modifier)",
     "Radius Modifier: scales the thickness by where the branch starts along its parent, "
     "0.1-1 times; click to draw the curve",
     "A curve over the start position that multiplies the branch's radius by 0.1 + 0.9 times "
     "the curve's value: for example thick low branches and thin high ones. The dial works "
     "as the length modifier's: a left click or drag sets the nearest of the eleven points, "
     "a right click removes an inner point.",
     "Left click or drag: set a point of the radius curve; right click: remove an inner point"},
    {GrowthSettings, "growth-branches", "brlangle", "", "L-Angle:",
     "Angle between the selected branch and its parent's direction, 0-180 degrees: larger "
     "spreads the branches wider",
     "How far the branch leans away from the direction of the branch it grows from, chosen "
     "at random between the two values shown. 0 continues straight on, 90 stands at right "
     "angles, and more than 90 points back toward the parent's base, as drooping branches "
     "do. The dial is a half circle: a left click sets the smaller angle, a right click the "
     "larger; a click on the left half sets 0, or 180 low down near the bottom.",
     "Left click: the smaller angle; right click: the larger angle"},
    {GrowthSettings, "growth-branches", "brrangle", "", "R-Angle:",
     "Where around its parent the selected branch sprouts, in degrees; 0-360 lets it sprout "
     "anywhere around",
     "Turns the branch around the direction of its parent, chosen at random between the two "
     "values shown. Branches of one iteration with different ranges (for example 0-10, "
     "120-130 and 240-250) sprout on different sides, evenly around the parent; a range of "
     "0-360 lets each copy sprout on any side. On the dial a left click sets the first angle "
     "and a right click the second; the range runs clockwise from the first to the second.",
     "Left click: the first angle; right click: the second (the range runs clockwise)"},
    {GrowthSettings, "growth-branches", "brnangle", "", "N-Angle:",
     "Turns the selected branch about its own length, in degrees: the plane in which its own "
     "children fork",
     "Rolls the branch about its own axis by an angle chosen at random between the two "
     "values. The branch itself keeps its place; the roll turns the direction from which its "
     "children's R-angles are counted, so it decides in which plane the next level forks. "
     "Flat, fan-like branching comes from a fixed value; 0-360 mixes the planes at random. On "
     "the dial a left click sets the first angle and a right click the second.",
     "Left click: the first angle; right click: the second (the range runs clockwise)"},
    {GrowthSettings, "growth-branches", "brverticalpull", "", "Vertical 'Pull'",
     "Bends the selected branch toward straight up (\"Sky\", +1) or straight down (\"Grd\", "
     "-1); 0 leaves it",
     "Turns the branch toward the vertical after its angles are applied, by the square of the "
     "value times the angle that separates it from the vertical: +1 turns it straight up, "
     "-1 straight down, +0.5 or -0.5 a quarter of the way. The branches that grow from it "
     "start from the turned direction. Upward pull makes a narrow, upright crown; downward "
     "pull a weeping one."},
    {GrowthSettings, "growth-branches", "pctBranchPreview", "", "branch sketch",
     "Sketch of this iteration's branches: brown the base branch, green the side branches, "
     "light green the selected one; drag to turn it",
     "A quick 3-D sketch of the selected iteration: its base branch in brown (with its parent "
     "in orange) and each side branch in green at its lower start position and mean angles, "
     "the selected one with a light halo. Drag on it with the left mouse button to turn it."},

    // ---- Growth Settings: Leaf Distribution ----
    {GrowthSettings, "growth-leaves", "fmcopypreviousleafdistribution", "",
     "Copy Leaf Distribution from Preview Iteration",
     "This iteration takes the leaf distribution of the iteration before it (droop "
     "excepted); its own are greyed",
     "While ticked, this iteration's leaf counts, density, length distribution, offset, "
     "direction and tilt (with their variances) become copies of the iteration before it, at "
     "once and again each time the leaves grow, and the controls are greyed. The droop is "
     "not copied. This switch is not kept in the tree file."},
    {GrowthSettings, "growth-leaves", "ldtipcount", "", "Leaf Count",
     "Leaves at the tip of each branch of this iteration, 0-30, fanned around the branch's "
     "direction",
     "How many leaves sit at the end of every branch of this iteration. One points along the "
     "branch; more are fanned out evenly to both sides, over 90 - \"Direction\" degrees each "
     "way."},
    {GrowthSettings, "growth-leaves", "ldsidecount", "", "Leaf Density",
     "Leaves along the sides of this iteration's branches, 0-20 positions per metre; a pair "
     "at each unless offset",
     "How closely leaves sit along each branch of this iteration, in leaf positions per "
     "metre of the leafy part of the branch (from \"Length Distrib.\" to the tip), plus one. "
     "Each position carries a pair of opposite leaves, or a single leaf when \"Offset Left and "
     "Right sides\" is ticked. Leaves are many: the number of leaves grows with the number of "
     "branches."},
    {GrowthSettings, "growth-leaves", "ldsidestartpos", "", "Length Distrib.",
     "Where along each branch the side leaves begin, 0 (its base) to 0.95",
     "Side leaves run from this point of the branch to its tip, 0 being the branch's base "
     "and 1 its tip. Raise it to keep the inner parts of the branches bare, as in a dense "
     "crown."},
    {GrowthSettings, "growth-leaves", "ldsideoffset", "", "Offset Left and Right sides",
     "Alternate single leaves left and right instead of opposite pairs",
     "Unticked, each leaf position carries two leaves facing each other. Ticked, the leaves "
     "alternate: one on the left at each position and one on the right half-way between."},
    {GrowthSettings, "growth-leaves", "ldleafdirection", "", "Direction",
     "Angle of the leaves toward the branch's tip, -80 to 80 degrees: 0 straight out, larger "
     "closer along the branch",
     "Side leaves start pointing straight out from the branch; this angle swings them toward "
     "the branch's tip (positive) or its base (negative). For tip leaves it sets the fan: "
     "they spread over 90 minus this angle to each side, so larger values gather them "
     "along the branch."},
    {GrowthSettings, "growth-leaves", "ldleafdirectionvar", "", "Direction variance",
     "Random spread of the leaf direction, 0-1: up to 30 degrees either way at 1",
     "Each leaf's direction is turned by a random angle of up to 30 degrees times this value "
     "to either side."},
    {GrowthSettings, "growth-leaves", "ldleafdroop", "", "Droop",
     "Lets the leaves hang toward straight down (\"Ground\", -100) or levels them toward "
     "horizontal (\"Sky\", +100); 0 none",
     "Turns each leaf's length toward straight down (negative values, toward \"Ground\") or "
     "toward the horizontal (positive values, toward \"Sky\"). At 100 either way a leaf's "
     "remaining angle to that target shrinks to about a third; at 10 to about 70 %."},
    {GrowthSettings, "growth-leaves", "ldleafdroopvar", "", "Droop variance",
     "Random share of the droop, 0-1: at 1 each leaf droops anywhere between none and the "
     "full amount",
     "Each leaf takes a random part of the droop: 0 gives every leaf the full droop, 1 "
     "anything between none and the full droop."},
    {GrowthSettings, "growth-leaves", "ldleaftilt", "", "Tilt",
     "Turns each leaf about its length so that its face turns up to the sky, 0 (\"Branch\") to "
     "100 (\"Sky\")",
     "Leaves start with their faces along the branch (\"Branch\"). Tilt turns each one about "
     "its own length so that the face looks up: at 100 a leaf keeps about a tenth of its "
     "sideways lean and lies almost flat to the sky, as leaves that catch the light do."},
    {GrowthSettings, "growth-leaves", "ldleaftiltvar", "", "Tilt variance",
     "Random share of the tilt, 0-1: at 1 each leaf tilts anywhere between none and the "
     "full amount",
     "Each leaf takes a random part of the tilt: 0 gives every leaf the full tilt, 1 anything "
     "between none and the full tilt."},
    {GrowthSettings, "growth-leaves", "pctLeafDistPreview", "", "leaf sketch",
     "Sketch of one branch of this iteration with its side and tip leaves",
     "One branch of the selected iteration (brown, base at the bottom) with its side leaves "
     "and tip leaves (green), at their direction. It follows the leaf settings as they "
     "change."},

    // ---- Growth Settings: Other Settings ----
    {GrowthSettings, "growth-other", "pctRadii", "", "Branch Thickness:",
     "Thickness along the branches of each iteration (one cell each): drag a node, right-click "
     "to add one, Shift-click to delete",
     "One cell per iteration, from the trunk on the left to the tip on the right; the height "
     "of the line is the thickness from \"Tip Radius\" (bottom) to \"Base Radius\" (top), and "
     "the grey grid lines stand at equal steps of radius. Within a cell the curve runs along "
     "the iteration's branches from their base to their end. Drag a node of the selected "
     "iteration up or down (the radius in metres shows at the top right), right-click inside "
     "its cell to add a node, Shift-click a node to delete it."},
    {GrowthSettings, "growth-other", "fmresetradii", "", "Reset",
     "Reset every iteration's thickness curve to one straight taper from the trunk's foot to "
     "the tips",
     "Gives every iteration, not only the selected one, a straight curve, so that together "
     "they taper evenly from \"Base Radius\" at the foot of the trunk to \"Tip Radius\" at the "
     "end of the tip."},
    {GrowthSettings, "growth-other", "fmexportmesh", "", "Export Mesh:",
     "Skin this iteration's branches and include them in the preview's mesh and the exports",
     "Unticked, the branches of this iteration get no mesh: they vanish from the skinned "
     "preview and from every export, while their leaves stay. Use it to drop tiny twigs that "
     "the leaves hide anyway."},
    {GrowthSettings, "growth-other", "fmexportnormals", "", "Export Normals",
     "Write vertex normals for this iteration's mesh into the POV-Ray, DirectX and OBJ "
     "exports, for smooth shading",
     "With normals a renderer shades the branches smoothly; without them they look faceted "
     "and the files are smaller."},
    {GrowthSettings, "growth-other", "fmexportuv", "", "Export UV Coords",
     "Texture coordinates for this iteration's mesh: the bark picture in the preview and the "
     "exports (off: plain colour)",
     "Ticked, the bark picture is wrapped around this iteration's branches in the preview and "
     "the exports; unticked, they show the plain bark colour and the files carry no texture "
     "coordinates."},
    {GrowthSettings, "growth-other", "fmcastshadows", "", "Shadows",
     "This iteration's branches cast shadows in the Verdanix (POV-Ray) scene",
     "Unticked, the export marks this iteration's branches as casting no shadow in the scene "
     "program; they still receive shadows. Twigs without shadows render faster."},
    {GrowthSettings, "growth-other", "fmmeshres", "", "Mesh Resolution",
     "Not used by Grovecraft: a value kept in the tree file for other programs (always "
     "disabled)",
     "Shows the mesh resolution a tree file holds (<Auto>, Higher or Lower) and saves it back "
     "unchanged. Grovecraft itself always picks the number of sides of each ring from the "
     "branch's thickness, so the list is disabled and can be ignored."},
    {GrowthSettings, "growth-other", "fmpreviewdetail", "", "Verdanix Preview",
     "Not used by Grovecraft: the scene program's preview detail, kept in the tree file "
     "(always disabled)",
     "Shows the detail (<Not Included>, lines or mesh, low or high resolution) with which a "
     "tree file asks the Verdanix scene program to preview this iteration, and saves it back "
     "unchanged. Nothing in Grovecraft uses it, so the list is disabled and can be ignored."},
    {GrowthSettings, "growth-other", "fmcopypreviousfractal", "", "Copy from Previous Iteration",
     "This iteration takes the fractal settings of the iteration before it; its own are "
     "greyed",
     "While ticked, the five fractal settings become copies of the iteration before it, at "
     "once and again each time the skeleton grows, and the sliders are greyed. Not available "
     "on iteration 01."},
    {GrowthSettings, "growth-other", "frfractallimit", "", "Minimum Size",
     "Bends are added until the pieces are shorter than this, 0.01-0.20 skeleton units: "
     "smaller gives finer bends (more polygons)",
     "Each branch is halved again and again, its midpoints moved, until its pieces are "
     "shorter than this length in skeleton units (the trunk's first parent vector is 1 unit). "
     "Smaller values give finer, more detailed bends and many more nodes, rings and polygons; "
     "a branch shorter than this stays straight."},
    {GrowthSettings, "growth-other", "frsmoothing", "", "Smoothing",
     "Smoothing passes over each bent branch, 0-3: each rounds the bends and doubles the "
     "nodes (more polygons)",
     "Each pass puts a new node on a smooth curve between every two nodes, rounding the kinks "
     "that the bending leaves. Every pass about doubles a branch's nodes, rings and "
     "polygons."},
    {GrowthSettings, "growth-other", "framount", "", "Overall Amount",
     "How crooked this iteration's branches are, 0 (straight) to 1",
     "Each midpoint of the halving moves by about this share of half its piece's length: "
     "0 keeps the branches straight, 0.3 bends them gently, 1 makes them wild and "
     "knotted."},
    {GrowthSettings, "growth-other", "frbalance", "", "Balance",
     "Kind of bending, 0 (\"Horizontal\": random in every direction across the branch) to 1 "
     "(\"Vertical\": only up and down)",
     "At 0 the bends go any way across the branch at random. Toward 1 they go more and more "
     "in the vertical plane of the branch, where \"Vertical Direction\" decides whether they "
     "bow its middle up or down."},
    {GrowthSettings, "growth-other", "frverticaldirection", "", "Vertical Direction",
     "Which way the vertical bends go: top (\"Upwards\", 0) lets branch ends curl up, bottom "
     "(\"Downwards\", 1) lets them arch over and hang",
     "Steers the vertical part of the bending (see \"Balance\"). With the thumb at the top, by "
     "\"Upwards\", the middles of the branches are pushed down, so each branch dips and its "
     "end curls upward. At the bottom, by \"Downwards\", the middles are pushed up, so "
     "branches arch and their ends hang down. In the middle, bends go either way."},

    // ---- Leaf and Branch Texture ----
    {LeafEditor, "leaf", "lfsize", "lbl30 Label1", "Leaf Size (Base to tip)",
     "Length of each leaf from its stalk to its tip, 20-1000 mm",
     "The length of a leaf in millimetres; the outline's square (on the right) is this size, "
     "so the leaf's width follows its outline. Leaves keep this size whatever \"Total Tree "
     "Height\" is."},
    {LeafEditor, "leaf", "lfsizevar", "lbl31", "Variance:",
     "Random spread of the leaf sizes, 0-100 %: each leaf up to half this share larger or "
     "smaller",
     "Each leaf's size is multiplied by a random factor between 1 - half this share and "
     "1 + half this share: at 100 % between half and one and a half times."},
    {LeafEditor, "leaf", "lffilename", "lbl0", "Leaf Texture File:",
     "The picture painted on each leaf over the outline's square; its dark background is left "
     "out",
     "A picture of a leaf, painted over the outline's square, base at the bottom. In the "
     "preview its dark pixels become see-through, so a leaf photographed on black shows its "
     "own shape. \"(Use plain colour)\" means no picture. A picture that has moved is looked "
     "for beside the tree file."},
    {LeafEditor, "leaf", "lfloadimage", "", "... (leaf picture)",
     "Choose the leaf picture (a JPEG file)",
     "Opens a file dialog to choose the leaf picture. A file that is no picture is refused "
     "and the old one kept."},
    {LeafEditor, "leaf", "lfclearimage", "", "X (leaf picture)",
     "Use the plain leaf colour instead of a picture",
     "Forgets the leaf picture: the leaves show the plain leaf colour."},
    {LeafEditor, "leaf", "lfcolour", "lbl1", "Leaf Colour:",
     "Colour of leaves without a picture and in the exports' simpler levels of detail; click "
     "to choose",
     "The leaves' colour where no picture is used: in the preview, in the exports' far "
     "levels of detail and in the glTF file; the DirectX file always names it as the leaves' "
     "material colour."},
    {LeafEditor, "leaf", "lfcalculate", "", "<<  Calculate (leaf colour)",
     "Set the leaf colour to the average colour of the leaf picture, its dark background left "
     "out",
     "Averages the colour of every pixel of the leaf picture brighter than a tenth, so the "
     "dark background does not count, and makes it the leaf colour. Needs a picture."},
    {LeafEditor, "leaf", "lfdoubleilluminate", "", "Use 'Double Illuminate'",
     "POV-Ray export: light the leaves on both sides, as light shining through them",
     "Marks the leaves double_illuminate in the Verdanix (POV-Ray) export: the side turned "
     "away from a light is lit as well, as thin leaves against the sun are."},
    {LeafEditor, "leaf", "lfusepng", "", "Use PNG",
     "Exports use the PNG file of the same name (with its transparency) instead of the "
     "picture; enabled when that file exists",
     "Where a PNG file with the same name as the leaf picture lies beside it (oak.jpg and "
     "oak.png, the ending in any letter case), the exports can use it instead, with its "
     "transparency for the leaf's outline. Untick it to go back to the picture itself, also "
     "when the PNG file has gone."},
    {LeafEditor, "leaf", "lfhasunderside", "", "Underside",
     "Give the leaves' underside a finish of its own (the right-hand column) in the POV-Ray "
     "export",
     "Ticked, the Verdanix (POV-Ray) export gives the underside of the leaves the shininess, "
     "diffuse and ambient values of the right-hand column; unticked, both sides share the "
     "topside's."},
    {LeafEditor, "leaf", "lfshininesstop", "lbl3", "Shininess (Topside)",
     "Highlight on the leaves' upper side, 0-1: larger gives brighter gloss",
     "The strength of the highlight on the leaves' upper side: POV-Ray's phong in the "
     "Verdanix export, and a smoother, glossier material in the glTF export."},
    {LeafEditor, "leaf", "lfdiffusetop", "lbl4", "Diffuse (Topside)",
     "How strongly the leaves' upper side reflects the light, 0-1",
     "The share of the light the upper side reflects (POV-Ray diffuse): larger makes lit "
     "leaves brighter."},
    {LeafEditor, "leaf", "lfambienttop", "lbl5", "Ambient (Topside)",
     "Light of their own on the leaves' upper side, 0-1: lifts their shadows",
     "How bright the upper side is without direct light (POV-Ray ambient): larger makes the "
     "shaded parts of the crown less dark."},
    {LeafEditor, "leaf", "lfshininessbottom", "", "Shininess (Underside)",
     "Highlight on the leaves' underside, 0-1 (with \"Underside\" ticked)",
     "As the topside's shininess, for the underside of the leaves; used when \"Underside\" is "
     "ticked."},
    {LeafEditor, "leaf", "lfdiffusebottom", "", "Diffuse (Underside)",
     "How strongly the leaves' underside reflects the light, 0-1 (with \"Underside\" ticked)",
     "As the topside's diffuse value, for the underside of the leaves; used when "
     "\"Underside\" is ticked."},
    {LeafEditor, "leaf", "lfambientbottom", "", "Ambient (Underside)",
     "Light of their own on the leaves' underside, 0-1 (with \"Underside\" ticked)",
     "As the topside's ambient value, for the underside of the leaves; used when "
     "\"Underside\" is ticked."},
    {LeafEditor, "leaf", "pctLeaf", "lbl6", "leaf outline",
     "The leaf outline over its picture: drag a node to move it, right-click near an edge to "
     "add one, Shift-click to delete",
     "The leaf as every iteration grows it: its outline over the picture, base at the bottom. "
     "The red node is the stalk, from which the leaf is built as a fan of triangles. Drag a "
     "node with the left button to move it, right-click near the middle of an edge to add a "
     "node there, Shift-click a node to delete it (the stalk and the last three nodes stay)."},
    {LeafEditor, "leaf", "lfcurvature", "lbl8", "Leaf Curvature",
     "Bends the leaf's edges back behind its face, 0-1: larger curls the blade more",
     "The blade's edges bend back behind its face, more the further they lie from the middle "
     "line: at 0.1 the edges of a leaf as wide as it is long lie an eighth of its length "
     "behind; at 1 the blade curls into a deep trough."},
    {LeafEditor, "leaf", "trfilename", "lbl10", "Trunk/Branch Texture File:",
     "The bark picture wrapped around trunk and branches (where \"Export UV Coords\" is "
     "ticked)",
     "A picture of bark, wrapped once around each branch and stretched along it. "
     "\"(Use plain colour)\" means no picture. A picture that has moved is looked for beside "
     "the tree file."},
    {LeafEditor, "leaf", "trloadimage", "", "... (bark picture)",
     "Choose the bark picture (a JPEG file)",
     "Opens a file dialog to choose the bark picture. A file that is no picture is refused "
     "and the old one kept."},
    {LeafEditor, "leaf", "trclearimage", "", "X (bark picture)",
     "Use the plain bark colour instead of a picture",
     "Forgets the bark picture: trunk and branches show the plain bark colour."},
    {LeafEditor, "leaf", "trcolour", "lbl9", "Trunk/Branch Colour:",
     "Colour of trunk and branches without a picture and in the exports' simpler levels of "
     "detail; click to choose",
     "The bark's colour where no picture is used: in the preview, in the exports' far levels "
     "of detail and in the glTF file; the DirectX file always names it as the bark's material "
     "colour."},
    {LeafEditor, "leaf", "trcalculate", "", "<<  Calculate (bark colour)",
     "Set the bark colour to the average colour of the bark picture",
     "Averages the colour of every pixel of the bark picture that is not pure black and makes "
     "it the bark colour. Needs a picture."},
    {LeafEditor, "leaf", "pctTrunk", "", "bark preview",
     "The bark picture, or the bark colour when there is none",
     "Shows the bark picture, or the plain bark colour when there is none."},
    {LeafEditor, "leaf", "trroughness", "lbl55", "Roughness",
     "Bumpiness of the bark in the POV-Ray export, 0-1",
     "The depth of the bump pattern (POV-Ray granite) that the Verdanix export puts on the "
     "bark picture: 0 smooth, larger deeper grooves."},
    {LeafEditor, "leaf", "trshininess", "lbl56", "Shininess (bark)",
     "Highlight on the bark, 0-1: larger gives brighter gloss",
     "The strength of the highlight on trunk and branches: POV-Ray's phong in the Verdanix "
     "export, and a smoother material in the glTF export."},
    {LeafEditor, "leaf", "trdiffuse", "lbl57", "Diffuse (bark)",
     "How strongly the bark reflects the light, 0-1",
     "The share of the light the bark reflects (POV-Ray diffuse): larger makes lit bark "
     "brighter."},
    {LeafEditor, "leaf", "trambient", "lbl58", "Ambient (bark)",
     "Light of its own on the bark, 0-1: lifts its shadows",
     "How bright the bark is without direct light (POV-Ray ambient): larger makes its shaded "
     "side less dark."},
    {LeafEditor, "leaf", "cboVariation", "lblVariation", "Colour Variation:",
     "The colour variation (a season) whose leaf and bark the controls above edit and the "
     "preview shows",
     "A tree can carry several colour variations, such as Summer, Autumn and Blossom: each "
     "with its own leaf and bark pictures, colours and finish, while the shape stays the same. "
     "The one chosen here is the one the controls above edit and the preview shows; the "
     "exports write each variation (the glTF export the one its dialog names)."},
    {LeafEditor, "leaf", "vaadd", "btnVariationAdd", "Add... (colour variation)",
     "Add a colour variation: a copy of the shown one under a new name",
     "Asks for a name and adds a colour variation that starts as a copy of the shown one; "
     "the editor then shows the new one. Undo takes it away again."},
    {LeafEditor, "leaf", "varename", "btnVariationRename", "Rename... (colour variation)",
     "Rename the shown colour variation",
     "Asks for a new name for the shown colour variation: letters, digits and \"_\" only (it "
     "becomes part of file names), and no two variations share one. Undo gives back the old "
     "name."},
    {LeafEditor, "leaf", "vadelete", "btnVariationDelete", "Delete (colour variation)",
     "Delete the shown colour variation (a tree keeps at least one)",
     "Deletes the shown colour variation and shows the one before it. A tree keeps at least "
     "one, so the button is disabled while only one is left. Undo brings it back."},

    // ---- Preview ----
    {Preview, "preview", "btnBackColour", "", "background colour",
     "Background colour of the preview; click to choose",
     "The colour behind the tree. Click the small square at the left end of the strip to "
     "choose another."},
    {Preview, "preview", "tckSilhouette", "", "Silhouette",
     "Draw the tree dark on white, without light, to judge its outline",
     "Draws the tree unlit, dark against a white background, so that the outline of the crown "
     "and the gaps in it stand out."},
    {Preview, "preview", "sldFastDraw", "Label1", "Fast Draw:",
     "Iterations drawn while the view is dragged, 1 (trunk only) to all: fewer turn faster",
     "While you drag the view only the first this many iterations are drawn, so that large "
     "trees turn smoothly; the whole tree is drawn again when you let go."},
    {Preview, "preview", "tckGrid", "", "Grid", "Show the ground grid",
     "Shows a grid on the ground at the tree's foot."},
    {Preview, "preview", "tckAxes", "", "Axes", "Show the axes at the tree's foot",
     "Shows the three axes at the tree's foot."},
    {Preview, "preview", "previewSurface", "", "mouse and keys in the picture",
     "Drag to turn, wheel to zoom toward the pointer, middle-drag to pan, F to frame the tree",
     "Drag with the left button to turn the tree (up and down tilts the view). Turn the wheel "
     "to move toward the point under the pointer or away from it: that point stays where it "
     "is. Drag with the middle button to slide the view sideways and up or down; the tree "
     "follows the pointer. Shift-drag moves in and out, Alt-drag changes the focal length, "
     "Ctrl-drag raises and lowers the view; these drags go as far as suits the size of the "
     "tree shown. F frames the tree. A right click lists the drags. The corner of the picture "
     "shows the tree's height and a ruler on the ground at its foot, both in metres: the "
     "preview draws every tree about the same size, so these tell a sapling from an oak."},
    {Preview, "preview", "actFrameTree", "", "Frame Tree (View menu, F)",
     "Fit the whole tree in the preview, as large as it fits with a small margin",
     "Moves the camera, turned as it is, so that everything the preview shows of the tree "
     "(skeleton, skin and leaves) fills the picture with a small margin. Each new build does "
     "this by itself until you move the camera with the mouse; Reset View turns that back "
     "on."},
    {Preview, "preview", "actResetView", "", "Reset View (View menu)",
     "Return the preview to its start camera; new builds frame the tree again",
     "Puts the camera back where it stood when the program started and lets each new build "
     "frame the tree again, as it did before you moved the camera."},
    {Preview, "preview", "tckWind", "", "Wind",
     "Let the tree sway and its leaves flutter in the wind",
     "Moves the tree as a wind shader in a game engine moves it, with the same wind data as the "
     "glTF export: the whole tree leans downwind, each branch swings about the point where it "
     "leaves its parent, and each leaf flutters from its stalk. The trunk's foot stays still. "
     "The preview draws frame after frame while the box is ticked, and none while it is not. "
     "The OpenGL renderer only; the box is kept for the next start."},
    {Preview, "preview", "sldWindStrength", "lblWindStrength",
     "Strength:", "How hard the wind blows: the middle is a fresh breeze, the right end a gale",
     "How far the tree leans, the branches swing and the leaves flutter: nothing at the left "
     "end, a fresh breeze in the middle (the tips lean some 3 % of the tree's height), twice "
     "that at the right end."},
    {Preview, "preview", "sldWindDirection", "lblWindDirection", "Direction:",
     "Which way the wind blows, turning round the tree from the red axis to the green one",
     "The way the wind blows, in degrees round the tree: 0 along the red (X) axis, 90 along the "
     "green (Z) axis, and so on round to 359."},
};

// Reports whether word equals one whole token of words, where tokens are separated by single
// spaces. For example, with words "brdupesdown brdupesup" and word "brdupesup", the first token
// "brdupesdown" (0 to 11) fails. The next starts at 12, no further space is found, and the token
// runs to 21 and matches. A doubled, leading or trailing space yields an empty token. FindHelp,
// the only caller, passes a non-empty word, so such an empty token cannot match it.
bool HasWord(std::string_view words, std::string_view word) {
  // Index of the first character of the token being tested; each pass moves it just past the space
  // that ended the previous token.
  std::size_t start = 0;
  // Uses <= rather than < so that a token ending at the very end of words, or the single empty
  // token of an empty string, is still tested. After the last token start becomes size + 1 and the
  // loop stops.
  while (start <= words.size()) {
    // find returns npos when no space follows, and the min clamps that to size, so the last token
    // runs to the end of words.
    const std::size_t end = std::min(words.find(' ', start), words.size());
    // The comparison is exact and case-sensitive, so a prefix such as "brdupes" does not match the
    // token "brdupesdown".
    if (words.substr(start, end - start) == word) return true;
    // Steps over the separating space. Since end is at most size, start is at most size + 1 and
    // cannot wrap around.
    start = end + 1;
  }
  // Reached only after every token has been compared without a match.
  return false;
}

}  // namespace

// Exposes the eight sections in declaration order as a read-only span over the static array, so
// callers can iterate or index without copying.
std::span<const HelpSection> HelpSections() {
  return Sections;
}

// Exposes every control entry in table order, grouped by window as declared. A help page that
// walks this span lists the controls in the same order FindHelp searches them.
std::span<const ControlHelp> ControlHelpTable() {
  return Table;
}

// The view points at the static introduction literal, so it may be stored and kept beyond the
// call.
std::string_view GuideIntroduction() {
  return Introduction;
}

// Finds the help entry of a control by name within one window, returning a pointer into the static
// Table or null. Two passes give an entry whose own Key equals key priority over any entry that
// merely lists key among its Also names, even one declared earlier. Within each pass the first
// entry in table order wins. For example, FindHelp(GrowthSettings, "brdupesup") finds no Key in
// the first pass, and the second pass returns the brdupes entry through its Also list.
const ControlHelp* FindHelp(HelpWindow window, std::string_view key) {
  // An empty key returns null at once. Without this, the second pass would match the first entry
  // of the window whose Also string is empty. HasWord tests that string's one empty token, which
  // equals an empty key, so FindHelp(Controller, "") would return btnRandomSeed.
  if (key.empty()) return nullptr;
  // First pass: only exact Key matches, restricted to entries of the requested window.
  for (const ControlHelp& entry : Table) {
    if (entry.Window == window && entry.Key == key) return &entry;
  }
  // Second pass over the whole table, run only when no entry of the window owns key as its Key.
  // Here the extra names such as "lblSeed" or "briterationup" resolve to their control's entry.
  for (const ControlHelp& entry : Table) {
    if (entry.Window == window && HasWord(entry.Also, key)) return &entry;
  }
  // Neither a Key nor an Also name of this window matched. Names that belong only to another
  // window end up here too.
  return nullptr;
}

// Scans the sections for an exact id match and returns a pointer into the static Sections array.
// Because the ids are distinct, at most one section can match. An unknown or empty id yields null,
// since no section has an empty id.
const HelpSection* FindSection(std::string_view id) {
  for (const HelpSection& section : Sections) {
    if (section.Id == id) return &section;
  }
  return nullptr;
}

// Gives the word that starts a control's anchor in AnchorOf. The word is not a section id: every
// GrowthSettings entry gets "growth" whether its section is "growth-global", "growth-branches" or
// another growth page.
std::string_view WindowWord(HelpWindow window) {
  switch (window) {
    case Controller:
      return "controller";
    // One prefix for all five growth sections, so anchors of that window differ only by Key.
    case GrowthSettings:
      return "growth";
    case LeafEditor:
      return "leaf";
    case Preview:
      return "preview";
  }
  // Reached only for a value outside the four enumerators, such as an integer cast to HelpWindow,
  // or an enumerator added without a case above. Such entries get "help" as their anchor prefix.
  return "help";
}

// Builds the anchor of a control entry as the window word, a hyphen and the Key. For example,
// brlength gives "growth-brlength", lfsize gives "leaf-lfsize" and tckWind gives
// "preview-tckWind". Anchors are distinct as long as no two entries of one window share a Key,
// which is the same condition FindHelp's first pass needs to tell entries apart.
std::string AnchorOf(const ControlHelp& entry) {
  // Builds the string directly from the view; std::string's constructor from a string_view is
  // explicit, so this direct initialisation is the form that compiles.
  std::string anchor(WindowWord(entry.Window));
  anchor += '-';
  anchor += entry.Key;
  return anchor;
}

}  // namespace grove::help
