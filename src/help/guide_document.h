// The Settings Guide as one HTML document made from the help table: the introduction, then
// per window (and per page of the growth settings window) each control's tip, its paragraph
// and, for settings that change the tree's shape, its three pictures. Every entry carries
// the anchor AnchorOf gives it, so that the guide can be opened at a control.
#pragma once

#include <string>
#include <string_view>

namespace grove::help {

// `pictureFolder` is put before each picture's file name ("qrc:/guide/").
std::string GuideHtml(std::string_view pictureFolder);

// A caption as a heading: without the trailing blanks and colon of a label ("L-Angle").
std::string_view HeadingOf(std::string_view caption);

// A control's tooltip: its one-line tip as rich text, so that a long line wraps.
std::string TooltipHtml(std::string_view tip);

// Text with &, <, > and " written as HTML entities.
std::string HtmlText(std::string_view text);

}  // namespace grove::help
