// The program icon and the logo of the about window, drawn in code.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace grove::desktop {

// The icon drawn at one size, on a transparent background.
QImage ProgramIconImage(int size);
QIcon ProgramIcon();
QPixmap ProgramLogo(int width, int height);

}  // namespace grove::desktop
