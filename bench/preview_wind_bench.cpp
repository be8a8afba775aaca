// The preview's frame time with the wind off and on, through the real main window on this
// machine's OpenGL: the tree is loaded as File > New from Preset loads it and grown with the
// controller's step buttons, then
// - off: the Grid box clicked, from the click to the buffer swap of the frame it asks for;
// - on, cold: the Wind box clicked, to the first swap (the wind data computed, the vertex
//   program built and the data uploaded);
// - on, warm: the frames the wind's timer asks for, each from the start of its drawing (the
//   timer's moment) to its swap, and how many frames reach the screen a second;
// - on: the Grid box clicked, as off.
// Prints median, min and max of each and the machine's load. With --shots FOLDER it also
// saves the preview window as the screen shows it with the wind on, twice a quarter second
// apart (wind_1.png, wind_2.png).
//   preview_wind_bench [--preset NAME] [--shots FOLDER]   (English_Oak by default)
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/controller_window.h"
#include "app/main_window.h"
#include "app/message_boxes.h"
#include "app/settings_store.h"
#include "app/startup.h"
#include "preview/frame_timing.h"
#include "preview/preview_surface.h"
#include "preview/preview_window.h"

namespace {

using grove::MonotonicNs;

struct Record {
  std::vector<int64_t> DrawStarts;  // the first part of each frame
  std::vector<int64_t> Swaps;
  bool FrameOpen = false;
};
Record& Seen() {
  static Record r;
  return r;
}

std::string Load() {
  std::ifstream f("/proc/loadavg");
  std::string a, b, c;
  f >> a >> b >> c;
  return a + " " + b + " " + c;
}

// Waits until a swap after `since` and then `quiet` ms without one; the first swap's time.
int64_t FirstSwapAfter(int64_t since, int timeoutMs = 120000) {
  const int64_t end = MonotonicNs() + int64_t{timeoutMs} * 1000000;
  while (MonotonicNs() < end) {
    for (int64_t s : Seen().Swaps)
      if (s > since) return s;
    QTest::qWait(2);
  }
  return -1;
}

void Print(const char* what, std::vector<double> ms) {
  if (ms.empty()) {
    std::printf("%-34s no samples\n", what);
    return;
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%-34s median %8.1f ms  min %8.1f  max %8.1f  (%zu)\n", what, ms[ms.size() / 2],
              ms.front(), ms.back(), ms.size());
}

int Measure(const std::string& name, const QString& shots) {
  QTemporaryDir store;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
  grove::desktop::WriteStoreValue("Verdanix", "Options", "OpenGL", "1");
  grove::desktop::SetMessageBoxAnswerer([](const grove::desktop::MessageBoxRequest& request) {
    if (request.buttons.testFlag(QMessageBox::Discard)) return QMessageBox::Discard;
    return QMessageBox::Ok;
  });
  grove::PreviewFrameObserver().Drawn = [](int64_t start, int64_t) {
    if (!Seen().FrameOpen) Seen().DrawStarts.push_back(start);
    Seen().FrameOpen = true;
  };
  grove::PreviewFrameObserver().Swapped = [](int64_t at) {
    Seen().Swaps.push_back(at);
    Seen().FrameOpen = false;
  };
  grove::Tree tree;
  std::unique_ptr<grove::desktop::FrmMain> main = grove::desktop::StartProgram(tree);
  if (!QTest::qWaitForWindowExposed(main.get())) std::fprintf(stderr, "window not shown\n");
  bool loaded = false;
  for (QAction* action : main->PresetMenu()->actions()) {
    if (action->data().toString().toStdString() == name) {
      action->trigger();
      loaded = true;
    }
  }
  if (!loaded) {
    std::fprintf(stderr, "preview_wind_bench: no preset %s\n", name.c_str());
    return 2;
  }
  QTest::qWait(300);
  for (int i = 0; i < 3; ++i) {
    auto* button = main->Controller()->findChild<QPushButton*>(QString("btnCtrl%1").arg(i));
    if (!button || !button->isEnabled()) {
      std::fprintf(stderr, "preview_wind_bench: step %d is not available\n", i);
      return 2;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::qWait(300);
  }
  grove::frmPreview* window = grove::PreviewWindow();
  if (!window || !grove::OpenGLPreview().LeavesShown) {
    std::fprintf(stderr, "preview_wind_bench: the preview shows no leaves\n");
    return 2;
  }
  QTest::qWait(500);
  const auto clickToSwap = [&](QCheckBox* box) {
    const int64_t t0 = MonotonicNs();
    QTest::mouseClick(box, Qt::LeftButton);
    const int64_t swap = FirstSwapAfter(t0);
    QTest::qWait(50);
    return swap < 0 ? -1.0 : (swap - t0) / 1e6;
  };
  std::printf("%s, preview %dx%d, load %s\n", name.c_str(), window->Surface()->PixelSize().width(),
              window->Surface()->PixelSize().height(), Load().c_str());
  std::vector<double> off;
  for (int i = 0; i < 8; ++i) off.push_back(clickToSwap(window->tckGrid));
  std::printf("wind off, first click to swap       %8.1f ms\n", off.front());
  Print("wind off, click to swap (warm)", std::vector<double>(off.begin() + 1, off.end()));

  const double cold = clickToSwap(window->tckWind);
  std::printf("wind on, Wind ticked to swap (cold)  %8.1f ms\n", cold);
  // The animation: three seconds of the timer's frames.
  QTest::qWait(500);
  // The frame under way is left out: its start is not seen.
  Seen().DrawStarts.clear();
  Seen().Swaps.clear();
  Seen().FrameOpen = true;
  const int64_t from = MonotonicNs();
  QTest::qWait(3000);
  const int64_t to = MonotonicNs();
  std::vector<double> frames;
  const Record r = Seen();
  for (std::size_t i = 0, s = 0; i < r.DrawStarts.size(); ++i) {
    while (s < r.Swaps.size() && r.Swaps[s] < r.DrawStarts[i]) ++s;
    if (s < r.Swaps.size()) frames.push_back((r.Swaps[s] - r.DrawStarts[i]) / 1e6);
  }
  Print("wind on, timer frame to swap (warm)", frames);
  std::printf("wind on, frames on screen a second   %8.1f\n",
              static_cast<double>(r.Swaps.size()) / ((to - from) / 1e9));
  if (!shots.isEmpty()) {
    QWidget* frame = window->parentWidget() ? window->parentWidget() : window;
    for (int k = 1; k <= 2; ++k) {
      if (k == 2) QTest::qWait(250);
      const QPoint at = frame->mapToGlobal(QPoint(0, 0));
      const QImage shot =
          frame->screen()->grabWindow(0, at.x(), at.y(), frame->width(), frame->height()).toImage();
      const QString file = shots + QString("/wind_%1.png").arg(k);
      if (!shot.save(file)) std::fprintf(stderr, "cannot save %s\n", qPrintable(file));
    }
  }
  std::vector<double> on;
  for (int i = 0; i < 7; ++i) on.push_back(clickToSwap(window->tckGrid));
  Print("wind on, click to swap (warm)", on);
  QTest::mouseClick(window->tckWind, Qt::LeftButton);
  QTest::qWait(300);
  Seen().Swaps.clear();
  QTest::qWait(1000);
  std::printf("wind off again, frames in 1 s        %8zu\n", Seen().Swaps.size());
  std::printf("load after %s\n", Load().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::vector<char*> args{const_cast<char*>(GROVECRAFT_SOURCE_DIR "/scripts/with-display")};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execv(args[0], args.data());
    std::perror("preview_wind_bench: cannot start scripts/with-display");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  std::string name = "English_Oak";
  QString shots;
  for (int i = 1; i < argc; i += 2) {
    const std::string option = argv[i];
    if (i + 1 < argc && option == "--preset") {
      name = argv[i + 1];
    } else if (i + 1 < argc && option == "--shots") {
      shots = QString::fromLocal8Bit(argv[i + 1]);
    } else {
      std::fprintf(stderr, "usage: preview_wind_bench [--preset NAME] [--shots FOLDER]\n");
      return 1;
    }
  }
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Verdanix");
  QCoreApplication::setApplicationName("Grovecraft");
  return Measure(name, shots);
}
