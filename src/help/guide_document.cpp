/*
 * Builds the Settings Guide as one HTML string. GuideHtml walks HelpSections in order and, within
 * each, the ControlHelpTable entries whose Section equals the section's Id. For each entry it
 * writes an anchored heading, the italic tip and the guide paragraph, and adds a picture table
 * when FindPicture has a row for that entry. Every text taken from the tables goes through
 * HtmlText before it is appended, anchor names and image paths included.
 */
#include "help/guide_document.h"

#include "help/control_help.h"
#include "help/setting_pictures.h"

namespace grove::help {

namespace {

// Each picture is drawn at this width; the files are made at it.
constexpr std::string_view PictureWidth = "160";

// Builds two rows: images first, then their captions. A variant with an empty caption is skipped
// in both rows, so each caption stays under its image. For example, captions {"", "+1 (as is)",
// "+2 on the limbs"} give two columns, the mid and the high picture.
void Pictures(std::string& out, const SettingPicture& picture, std::string_view folder) {
  out += "<table cellspacing=\"4\" cellpadding=\"0\"><tr>";
  for (int i = 0; i < PictureCount; ++i) {
    if (picture.Captions[static_cast<std::size_t>(i)].empty()) continue;
    out += "<td><img src=\"";
    // The folder and the file name are escaped separately and joined directly, so the folder must
    // end with its own separator.
    out += HtmlText(folder);
    out += HtmlText(PictureFileName(picture, i));
    out += "\" width=\"";
    out += PictureWidth;
    out += "\"></td>";
  }
  out += "</tr><tr>";
  for (int i = 0; i < PictureCount; ++i) {
    const std::string_view caption = picture.Captions[static_cast<std::size_t>(i)];
    if (caption.empty()) continue;
    out += "<td align=\"center\"><small>";
    out += HtmlText(caption);
    out += "</small></td>";
  }
  out += "</tr></table>";
}

}  // namespace

// Escapes one byte at a time. Bytes above 0x7F pass through unchanged, so UTF-8 text stays intact.
// The reserve is only a lower bound, because each entity makes the string longer.
std::string HtmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string TooltipHtml(std::string_view tip) {
  return "<p>" + HtmlText(tip) + "</p>";
}

std::string_view HeadingOf(std::string_view caption) {
  // Strips any run of trailing blanks and colons, so "L-Angle: " becomes "L-Angle", and a caption
  // made only of them becomes empty. The result is a view into the caller's text.
  while (!caption.empty() && (caption.back() == ' ' || caption.back() == ':')) {
    caption.remove_suffix(1);
  }
  return caption;
}

std::string GuideHtml(std::string_view pictureFolder) {
  std::string out = "<html><body>";
  out += "<h1><a name=\"top\"></a>Settings Guide</h1>";
  out += "<p>" + HtmlText(GuideIntroduction()) + "</p>";
  out +=
      "<p>Rest the mouse on a control to see what it does; press F1 on it to open this guide "
      "at its entry. Pictures show a tree with a setting low, as it is and high.</p>";
  for (const HelpSection& section : HelpSections()) {
    out += "<h2><a name=\"" + HtmlText(section.Id) + "\"></a>" + HtmlText(section.Title) + "</h2>";
    out += "<p>" + HtmlText(section.Intro) + "</p>";
    // The whole table is scanned once per section. Entries therefore keep table order inside their
    // section, and an entry whose Section matches no section id is never written.
    for (const ControlHelp& entry : ControlHelpTable()) {
      if (entry.Section != section.Id) continue;
      out += "<h3><a name=\"" + HtmlText(AnchorOf(entry)) + "\"></a>" +
             HtmlText(HeadingOf(entry.Caption)) + "</h3>";
      out += "<p><i>" + HtmlText(entry.Tip) + "</i></p>";
      out += "<p>" + HtmlText(entry.Guide) + "</p>";
      if (const SettingPicture* picture = FindPicture(entry.Window, entry.Key)) {
        Pictures(out, *picture, pictureFolder);
      }
    }
  }
  out += "</body></html>";
  return out;
}

}  // namespace grove::help
