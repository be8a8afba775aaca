// The layout of the growth settings window: the tab strip, the four pages and the iteration
// panel, in twips inside the window.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>

#include "editors/growth/drawing_area.h"
#include "editors/growth/growth_window.h"
#include "editors/growth/radius_curve.h"
#include "editors/growth/sketches.h"

namespace grove::growth {

namespace {

// Twips: the page area begins at 525, just under the tab strip, and is 4215 high; the iteration
// panel uses the same top and height.
constexpr double BranchesPageTop = 525;
constexpr double PageHeight = 4215;

// Each array's order sets the item index of its drop-down, since the items are added in this
// order.
const char* const FluteShapes[] = {"Circular",
                                   "SIN",
                                   "SIN^2",
                                   "ABS(SIN)",
                                   "ABS(SIN)^0.5",
                                   "ABS(SIN)^0.2",
                                   "ABS(SIN)^0.1 Modified"};
const char* const MeshResolutions[] = {"<Auto>", "Higher", "Lower"};
const char* const PreviewDetails[] = {"<Not Included>", "Low-Res Lines", "High-Res Lines",
                                      "Low-Res Mesh", "High-Res Mesh"};

}  // namespace

// The tab strip and its raised frame are built first, then four page frames fill pages_ before the
// builders place their controls on Page(1) to Page(4); the drop-downs are filled last.
void FrmIterations::BuildPages() {
  tabOption_ = new QTabBar(this);
  tabOption_->setObjectName("tabOption");
  tabOption_->setFont(Font(6.75));
  tabOption_->setExpanding(false);
  tabOption_->setDrawBase(true);
  for (const char* caption : {"Global Settings", "Branches", "Leaf Distribution", "Other Settings"})
    tabOption_->addTab(caption);
  // The strip runs from y 150 to 525, so it is 375 twips high.
  tabOption_->setGeometry(Rect(120, 150, 6615, BranchesPageTop - 150));
  auto* strip = new QFrame(this);
  strip->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  // The frame starts 60 twips above the pages (465) and is 4695 - 315 = 4380 high, ending at 4845;
  // lowering it keeps it behind the tab strip and the pages.
  strip->setGeometry(Rect(120, BranchesPageTop - 60, 6615, 4695 - (BranchesPageTop - 210)));
  strip->lower();
  // A click on a tab closes an open dial; the page follows the strip's current tab however it
  // changes (a click, the mouse wheel, the arrow keys).
  connect(tabOption_, &QTabBar::tabBarClicked, this, [this](int index) {
    CloseDial();
    if (index >= 0) SetVisibleTab(index + 1);
  });
  connect(tabOption_, &QTabBar::currentChanged, this, [this](int index) {
    CloseDial();
    if (index >= 0) SetVisibleTab(index + 1);
  });
  for (int i = 0; i < 4; ++i) {
    auto* page = new QFrame(this);
    // The pages are named TreeFrame1 to TreeFrame4, matching the 1-based numbers used by the
    // builders.
    page->setObjectName(QString("TreeFrame%1").arg(i + 1));
    page->setAutoFillBackground(true);
    page->setBackgroundRole(QPalette::Window);
    page->installEventFilter(this);
    pages_[static_cast<std::size_t>(i)] = page;
  }
  BuildIterationPanel();
  BuildGlobalPage();
  BuildBranchesPage();
  BuildLeafPage();
  BuildOtherPage();
  // Fill the drop-downs.
  auto fill = [this](std::string_view key, auto&& items) {
    if (auto* combo = qobject_cast<QComboBox*>(Control(key))) {
      for (const char* item : items) combo->addItem(item);
    }
  };
  fill("glflutetype", FluteShapes);
  fill("fmmeshres", MeshResolutions);
  fill("fmpreviewdetail", PreviewDetails);
}

void FrmIterations::BuildIterationPanel() {
  iterationFrame_ = new QFrame(this);
  iterationFrame_->setObjectName("IterationFrame");
  // The panel sits at the left of the page area, 615 twips wide and as high as a page.
  iterationFrame_->setGeometry(Rect(240, BranchesPageTop, 615, PageHeight));
  auto* caption = new QLabel("Iteration:", iterationFrame_);
  caption->setFont(Font(6.75));
  caption->setGeometry(Rect(0, 0, 615, 195));
  iterationList_ = new QListWidget(iterationFrame_);
  iterationList_->setObjectName("CurrentIteration");
  QFont bold = Font(9.75, true);
  iterationList_->setFont(bold);
  // The list runs from 210 to PageHeight - 420 = 3795, leaving room for the two buttons placed at
  // 3840 with a height of 345.
  iterationList_->setGeometry(Rect(0, 210, 615, PageHeight - 210 - 420));
  // While updating_ is set, row changes made by the code itself do not reselect an iteration.
  connect(iterationList_, &QListWidget::currentRowChanged, this, [this] {
    if (!updating_) IterationSelected();
  });
  auto* minus = new QPushButton("-", iterationFrame_);
  auto* plus = new QPushButton("+", iterationFrame_);
  // Minus starts at 0 and plus at 315, each 300 wide, leaving a 15-twip gap.
  for (auto [button, tag, left] : {std::tuple{minus, "fmdecreaseiterations", 0.0},
                                   std::tuple{plus, "fmincreaseiterations", 315.0}}) {
    button->setObjectName(tag);
    button->setProperty("tag", tag);
    button->setFont(Font(9.75, true));
    button->setGeometry(Rect(left, PageHeight - 375, 300, 345));
    connect(button, &QPushButton::clicked, this,
            [this, t = std::string(tag)] { HandleButtonClick(t); });
    // buttons_ is the list OpenDial searches for the button matching a dial's tag.
    buttons_.push_back(button);
  }
}

void FrmIterations::BuildGlobalPage() {
  // P is the 1-based page number, the tab index plus one.
  constexpr int P = 1;
  Label(P, "TREE NAME", 120, 150, 1000, "tr", true);
  Bind(P, "trtreename", 1200, 105, 2400);
  PushButton(P, "trtreenamechange", "...", 3660, 105, 375);
  const char* rows[] = {"gltreeheight", "gltreebaseradius", "gltreetipradius", "glgrowthbelowgrnd"};
  // Four rows between the name and the flute drawing (which begins at 1695).
  double top = 465;
  for (const char* key : rows) {
    // Every key in rows must have a binding, since b is dereferenced without a check.
    const Binding* b = FindBinding(key);
    Label(P, QString::fromUtf8(b->Caption.data(), static_cast<int>(b->Caption.size())), 120,
          top + 45, 1620, "gl");
    Bind(P, key, 1740, top, 2820);
    // The value box is added only for tags with a positive divisor.
    if (DivisorOf(b->Tag) > 0) AddValueBox(P, key, 4620, top + 15, 600);
    if (!b->Unit.empty()) Label(P, QString::fromUtf8(b->Unit.data()), 5280, top + 45, 400, nullptr);
    // Rows start at 465, 765, 1065 and 1365, all above the flute drawing at 1695.
    top += 300;
  }
  Rule(P, 1770);
  Label(P, "Trunk Fluting", 120, 1830, 2000, "gl", true);
  Label(P, "Flute shape", 120, 2130, 1000, "gl");
  Bind(P, "glflutetype", 1080, 2085, 1920);
  // Flute rows start at 2445 and step by 315 (2445, 2760, 3075, 3390) in the left column, left of
  // the drawing at x 3120.
  top = 2445;
  for (const char* key : {"glflutecount", "glfluteamount", "glflutestart", "glflutepower"}) {
    const Binding* b = FindBinding(key);
    Label(P, QString::fromUtf8(b->Caption.data(), static_cast<int>(b->Caption.size())), 120,
          top + 45, 1050, "gl");
    Bind(P, key, 1170, top, 1290);
    AddValueBox(P, key, 2490, top + 15, 510);
    top += 315;
  }
  pctFlutePreview_ = new DrawingArea(Page(P), scale_.FontScale);
  pctFlutePreview_->setObjectName("pctFlutePreview");
  pctFlutePreview_->setGeometry(Rect(3120, 1695, 2295, 1815));
  pctFlutePreview_->SetFrame(FluteSketchFrame);
  Rule(P, 3720);
  Label(P, "Mesh Lumpiness", 120, 3825, 1500, "gl", true);
  // The lumpiness row sits below the rule at 3720 and keeps the same value-box and unit columns as
  // the upper rows (4620 and 5280).
  Bind(P, "glmeshdeviation", 1680, 3780, 2880);
  AddValueBox(P, "glmeshdeviation", 4620, 3795, 600);
  Label(P, "%", 5280, 3825, 400, nullptr);
}

void FrmIterations::BuildBranchesPage() {
  constexpr int P = 2;
  Bind(P, "fmcopypreviousbranch", 120, 45, 3600, 255);
  Label(P, "Branches List:", 240, 360, 1335, nullptr);
  branchList_ = new QListWidget(Page(P));
  branchList_->setObjectName("lstBranches");
  branchList_->setFont(Font(6.75));
  branchList_->setGeometry(Rect(240, 570, 1335, 1170));
  // Choosing another branch reruns UpdateForm unless the code itself is changing the row.
  connect(branchList_, &QListWidget::currentRowChanged, this, [this] {
    if (!updating_) UpdateForm("");
  });
  PushButton(P, "bradd", "+", 1620, 570, 345, 345, 9.75);
  PushButton(P, "brdel", "-", 1620, 960, 345, 345, 9.75);
  pctBranchPreview_ = new DrawingArea(Page(P), scale_.FontScale);
  pctBranchPreview_->setObjectName("pctBranchPreview");
  pctBranchPreview_->setGeometry(Rect(240, 1800, 1335, 1365));
  pctBranchPreview_->SetFrame(BranchSketchFrame);

  // L is the left edge of the branch-settings column, right of the list and the +/- buttons.
  constexpr double L = 2040;
  Label(P, "Base Length: ", L, 405, 1000, "br");
  Bind(P, "brbaselength", 3060, 360, 1800);
  AddValueBox(P, "brbaselength", 4890, 375, 540);
  // Each row places a minus button, a narrow field and a plus button at 3690, 4005 and 4515, each
  // 30 twips apart.
  for (auto [caption, key, down, up, top] :
       {std::tuple{"Number of Duplicates", "brdupes", "brdupesdown", "brdupesup", 720.0},
        std::tuple{"Following Iteration", "brskipiteration", "briterationdown", "briterationup",
                   1050.0}}) {
    Label(P, caption, L, top + 45, 1640, "br");
    PushButton(P, down, "-", 3690, top, 285);
    Bind(P, key, 4005, top, 480);
    PushButton(P, up, "+", 4515, top, 285);
  }
  Bind(P, "brhaschildren", L, 1395, 2400, 255);
  Label(P, "Variances", 4380, 1740, 900, "br", true);
  // These captions start 60 twips left of L and line up with fields starting at 3090.
  Label(P, "Start Position: ", L - 60, 2025, 1140, "br");
  Bind(P, "brstartdial", 3090, 1980, 1230);
  Bind(P, "brstartvar", 4380, 1980, 900);
  Label(P, "Branch Length: ", L - 60, 2385, 1140, "br");
  Bind(P, "brlength", 3090, 2340, 780);
  AddValueBox(P, "brlength", 3885, 2355, 420);
  Bind(P, "brlengthdial", 4320, 2340, 315);
  Bind(P, "brlengthvar", 4650, 2340, 630);
  Label(P, "Radius Factor: ", L - 60, 2745, 1140, "br");
  Bind(P, "brradius", 3090, 2700, 780);
  AddValueBox(P, "brradius", 3885, 2715, 420);
  Bind(P, "brradiusdial", 4320, 2700, 315);
  // The three angle rows start at 3090, 3450 and 3810.
  double top = 3090;
  for (auto [caption, tag] : {std::pair{"L-Angle:", "brlangle"}, std::pair{"R-Angle:", "brrangle"},
                              std::pair{"N-Angle:", "brnangle"}}) {
    Label(P, caption, L, top + 45, 1040, "br");
    Bind(P, tag, 3090, top, 1230);
    top += 360;
  }
  Label(P, "Vertical 'Pull'", 4380, 3090, 1200, "br");
  Label(P, "Sky", 5040, 3300, 500, "br");
  // The pull control is 330 by 840 twips, spanning 3300 to 4140 beside the Sky and Grd captions.
  Bind(P, "brverticalpull", 4680, 3300, 330, 840);
  Label(P, "Grd", 5040, 3960, 500, "br");
}

void FrmIterations::BuildLeafPage() {
  constexpr int P = 3;
  Bind(P, "fmcopypreviousleafdistribution", 120, 45, 3420, 255);
  Label(P, "Leaves at tip of branch:", 120, 390, 3000, "ld", true);
  Label(P, "Leaf Count", 120, 705, 1000, "ld");
  Bind(P, "ldtipcount", 1200, 660, 1620);
  AddValueBox(P, "ldtipcount", 2850, 675, 450);
  Label(P, "Leaves down length of branch:", 120, 1020, 3000, "ld", true);
  Label(P, "Leaf Density", 120, 1335, 1000, "ld");
  Bind(P, "ldsidecount", 1200, 1290, 1620);
  AddValueBox(P, "ldsidecount", 2850, 1305, 450);
  Label(P, "/m", 3315, 1335, 285, nullptr);
  Label(P, "Length Distrib.", 120, 1650, 1080, "ld");
  Bind(P, "ldsidestartpos", 1200, 1605, 1620);
  AddValueBox(P, "ldsidestartpos", 2850, 1620, 450);
  Bind(P, "ldsideoffset", 120, 1950, 3000, 255);
  Label(P, "Leaf Rotation", 120, 2280, 1500, "ld", true);
  Label(P, "Variances", 2640, 2280, 900, "ld", true);
  Label(P, "Direction", 120, 2595, 800, "ld");
  Bind(P, "ldleafdirection", 900, 2550, 1260);
  AddValueBox(P, "ldleafdirection", 2175, 2565, 420);
  Bind(P, "ldleafdirectionvar", 2640, 2550, 900);
  Label(P, "Droop", 120, 2955, 800, "ld");
  Bind(P, "ldleafdroop", 900, 2910, 1260);
  Bind(P, "ldleafdroopvar", 2640, 2910, 900);
  Label(P, "Ground", 760, 3195, 560, "ld");
  Label(P, "None", 1340, 3195, 400, "ld");
  Label(P, "Sky", 1920, 3195, 300, "ld");
  Label(P, "Tilt", 120, 3480, 800, "ld");
  Bind(P, "ldleaftilt", 900, 3435, 1260);
  Bind(P, "ldleaftiltvar", 2640, 3435, 900);
  Label(P, "Branch", 900, 3720, 600, "ld");
  Label(P, "Sky", 1920, 3720, 300, "ld");
  pctLeafDistPreview_ = new DrawingArea(Page(P), scale_.FontScale);
  pctLeafDistPreview_->setObjectName("pctLeafDistPreview");
  // The leaf drawing fills the right side of the page, from x 3600 to 5520 and y 300 to 3180.
  pctLeafDistPreview_->setGeometry(Rect(3600, 300, 1920, 2880));
  pctLeafDistPreview_->SetFrame(LeafSketchFrame);
}

void FrmIterations::BuildOtherPage() {
  constexpr int P = 4;
  Label(P, "Branch Thickness:", 120, 30, 2000, nullptr, true);
  pctRadii_ = new DrawingArea(Page(P), scale_.FontScale);
  pctRadii_->setObjectName("pctRadii");
  pctRadii_->setGeometry(Rect(240, 225, 5175, 1605));
  // Mouse tracking lets RadiusMove receive moves with no button held, which it uses to switch the
  // cursor near nodes.
  pctRadii_->setMouseTracking(true);
  txtBranchRad_ = new QLabel(pctRadii_);
  txtBranchRad_->setObjectName("txtBranchRad");
  txtBranchRad_->setFont(Font(6.75));
  txtBranchRad_->setAlignment(Qt::AlignRight | Qt::AlignTop);
  // The label and both shapes let the mouse through, so presses and moves over them still reach
  // pctRadii_.
  txtBranchRad_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The label is right-aligned 30 twips from the area's right edge: 5175 - 855 - 30 = 4290.
  txtBranchRad_->setGeometry(Rect(5175 - 855 - 30, 15, 855, 165));
  shpRadiusLine_ = new QFrame(pctRadii_);
  shpRadiusLine_->setStyleSheet("background: rgb(255,192,192);");
  shpRadiusLine_->setAttribute(Qt::WA_TransparentForMouseEvents);
  shpRadiusLine_->hide();
  shpRadiusCircle_ = new QFrame(pctRadii_);
  shpRadiusCircle_->setObjectName("shpRadiusCircle");
  shpRadiusCircle_->setStyleSheet(
      "background: rgb(255,0,0); border: 1px solid rgb(128,0,0); border-radius: 3px;");
  shpRadiusCircle_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // RadiusPress centres the circle on a node by subtracting half of this width and height.
  shpRadiusCircle_->resize(Px(75), Px(90));
  shpRadiusCircle_->hide();
  QLabel* hint =
      Label(P, "(Left button: Move Node    Right button: Add Node    Shift-Left: Delete)", 240,
            1860, 4440, nullptr, false, 360);
  hint->setWordWrap(true);
  PushButton(P, "fmresetradii", "Reset", 4800, 1860, 615);
  Rule(P, 2250);
  Bind(P, "fmexportmesh", 120, 2310, 1410, 255);
  if (auto* box = qobject_cast<QCheckBox*>(Control("fmexportmesh"))) box->setFont(Font(6.75, true));
  Bind(P, "fmexportnormals", 1560, 2310, 1440, 255);
  Bind(P, "fmexportuv", 3060, 2310, 1500, 255);
  Bind(P, "fmcastshadows", 4620, 2310, 900, 255);
  // Each caption ends a little before its list.
  Label(P, "Mesh Resolution", 120, 2685, 1230, nullptr);
  Bind(P, "fmmeshres", 1410, 2640, 960);
  Label(P, "Verdanix Preview", 2460, 2685, 1260, nullptr);
  Bind(P, "fmpreviewdetail", 3780, 2640, 1500);
  // Both drop-downs are built and filled but start disabled.
  Control("fmmeshres")->setEnabled(false);
  Control("fmpreviewdetail")->setEnabled(false);
  Rule(P, 3030);
  Label(P, "Fractal Settings:", 120, 3120, 1500, "fr", true);
  Bind(P, "fmcopypreviousfractal", 1680, 3090, 2700, 255);
  // Left column entries start at x 120 and right column entries at 2640; each row is 300 twips
  // below the previous one.
  const struct {
    const char* caption;
    const char* key;
    double left, top;
  } fractal[] = {{"Minimum Size", "frfractallimit", 120, 3390},
                 {"Smoothing", "frsmoothing", 2640, 3390},
                 {"Overall Amount", "framount", 120, 3690},
                 {"Balance", "frbalance", 2640, 3690}};
  for (const auto& f : fractal) {
    // The left column's captions are the longer ones.
    const double labelWidth = f.left < 1000 ? 1200 : 900;
    Label(P, f.caption, f.left, f.top + 45, labelWidth, "fr");
    Bind(P, f.key, f.left + labelWidth, f.top, f.left < 1000 ? 1200 : 1260);
  }
  Label(P, "Horizontal", 3480, 3975, 700, "fr");
  Label(P, "Vertical", 4230, 3975, 580, "fr");
  Label(P, "Upwards", 4905, 3090, 750, "fr");
  // The direction control is 300 by 630, from 3300 to 3930, between the Upwards and Downwards
  // captions.
  Bind(P, "frverticaldirection", 5160, 3300, 300, 630);
  Label(P, "Downwards", 4845, 3960, 810, "fr");
}

}  // namespace grove::growth
