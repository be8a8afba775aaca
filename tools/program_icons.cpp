// Writes the program icon as PNG files into a hicolor icon theme folder, one per usual size:
//   grovecraft_icons OUTPUT_FOLDER   ->  OUTPUT_FOLDER/hicolor/<size>x<size>/apps/grovecraft.png
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "app/program_art.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: grovecraft_icons OUTPUT_FOLDER\n");
    return 1;
  }
  // Painting into images needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString root = QString::fromLocal8Bit(argv[1]) + "/hicolor";
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString folder = QString("%1/%2x%2/apps").arg(root).arg(size);
    if (!QDir().mkpath(folder) ||
        !grove::desktop::ProgramIconImage(size).save(folder + "/grovecraft.png", "PNG")) {
      std::fprintf(stderr, "cannot write the %dx%d icon into %s\n", size, size,
                   folder.toLocal8Bit().constData());
      return 2;
    }
  }
  return 0;
}
