// The program icon and the logo of the about window, drawn in code.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace grove::desktop {

QIcon ProgramIcon();
QPixmap ProgramLogo(int width, int height);

}  // namespace grove::desktop
