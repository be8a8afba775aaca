// Tooltips and F1 for every control, from the help table. Each window's controls are found
// by what binds them (the tag of a growth or leaf control, a button's tag) or by their object
// name, captions beside them by their text; each gets its tip as tooltip and the anchor of
// its entry in the Settings Guide. F1 opens the guide at the entry of the control the mouse
// rests on while its tooltip shows, else at the control that has the keyboard focus.
#pragma once

#include <QString>

#include "help/control_help.h"

class QWidget;

namespace grove::desktop {

class FrmMain;

// The property that holds a control's guide anchor ("growth-brlangle").
inline constexpr const char* HelpAnchorProperty = "helpAnchor";

// Gives every control of `window` that has an entry in the help table its tooltip and guide
// anchor; returns how many it found. Safe to call again.
int AttachHelp(QWidget* window, help::HelpWindow which);

// The tooltip text of an entry (rich text, so that it wraps).
QString TooltipText(const help::ControlHelp& entry);

// The anchor of the entry that `widget` or the nearest of its parents stands for; empty when
// none does. An open dial of the growth settings window stands for the button that opened it.
QString HelpAnchorAt(QWidget* widget);

// The anchor F1 means now: the control under the mouse while a tooltip shows, else the one
// with the keyboard focus, else the one under the mouse.
QString HelpContextAnchor();

// Adds Help > Settings Guide and the F1 key to the main window, and attaches the help to the
// controller, both editors and the preview each time one of them is opened.
void InstallHelp(FrmMain& main);

}  // namespace grove::desktop
