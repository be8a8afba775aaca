// Takes pictures of the preview window showing the default tree's skeleton, mesh and leaves:
//   preview_screenshots [--prelit] OUTPUT_FOLDER [WIDTH HEIGHT]
// --prelit draws with the second renderer (pictures named preview-prelit-*.png). Run it on an
// X display (scripts/preview-screenshots does).
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPixmap>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/templates.h"
#include "preview/preview_window.h"
#include "support/recording_ui.h"

int main(int argc, char** argv) {
  const bool prelit = argc > 1 && std::string(argv[1]) == "--prelit";
  if (prelit) {
    --argc;
    ++argv;
  }
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: preview_screenshots [--prelit] OUTPUT_FOLDER [WIDTH HEIGHT]\n");
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.exists() && !QDir().mkpath(out.path())) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 2;
  }
  const int width = argc == 4 ? std::atoi(argv[2]) : 640;
  const int height = argc == 4 ? std::atoi(argv[3]) : 560;

  grove::SetUseOpenGL(!prelit);
  const std::string prefix = prelit ? "preview-prelit-" : "preview-";
  grove::test::RecordingUi ui;
  grove::Tree tree;
  grove::BuildDefaultTree(tree);
  tree.TreeSeed = 1;

  const auto shoot = [&](int stage, const char* name) {
    grove::ClickPreviewButton(tree, ui, stage);
    grove::frmPreview* window = grove::PreviewWindow();
    window->resize(width, height);
    if (!QTest::qWaitForWindowExposed(window)) std::fprintf(stderr, "window not exposed\n");
    QApplication::processEvents();
    const QString path = out.filePath(QString::fromStdString(prefix + name));
    if (!window->grab().save(path)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      std::exit(2);
    }
    std::printf("%s\n", qPrintable(path));
  };

  if (!grove::CreateSkeleton(tree, ui)) {
    std::fprintf(stderr, "the default tree's skeleton was refused\n");
    return 2;
  }
  shoot(0, "skeleton.png");
  grove::SkinBranches(tree, ui);
  shoot(1, "mesh.png");
  grove::GenerateLeaves(tree, ui);
  grove::BuildLeafMeshes(tree, ui);
  shoot(2, "leaves.png");
  return 0;
}
