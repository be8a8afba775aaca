// The help for every control a user touches: the controller, the growth settings window with
// its pop-up dials, the leaf and bark editor and the preview's option strip. One table holds,
// for each control, a one-line tip (what it changes in the tree, its unit and range, what a
// larger value does) and a paragraph. The tooltips, the Settings Guide and the settings
// section of the manual page are all made from it. Plain data, no window code.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace grove::help {

// The window a control belongs to.
enum class HelpWindow { Controller, GrowthSettings, LeafEditor, Preview };

// A part of the guide: a window, or a page of the growth settings window.
struct HelpSection {
  std::string_view Id;  // anchor of the section ("growth-branches")
  HelpWindow Window;
  std::string_view Title;  // as the window or tab shows it ("Branches")
  std::string_view Tip;    // one line, the tab's tooltip where the section is a page
  std::string_view Intro;  // the paragraph that opens the section
};

struct ControlHelp {
  HelpWindow Window;
  std::string_view Section;  // Id of its HelpSection
  // How the window knows the control: the key of its binding tag ("gltreeheight", "lfsize"),
  // the tag of a push button ("bradd"), or the object name of an untagged control
  // ("btnCtrl0", "pctRadii").
  std::string_view Key;
  // Further keys or object names that show the same help (the "-" and "+" beside a box),
  // separated by blanks.
  std::string_view Also;
  std::string_view Caption;  // the caption the user sees beside or on the control
  std::string_view Tip;      // one line
  std::string_view Guide;    // the paragraph of the guide and the manual page
  // For the buttons that open a pop-up dial: one line on how the dial is used, shown as the
  // dial's own tooltip.
  std::string_view DialTip = {};
};

std::span<const HelpSection> HelpSections();
std::span<const ControlHelp> ControlHelpTable();

// The opening of the guide and of the manual section: how a tree grows.
std::string_view GuideIntroduction();

// The entry of a key or of one of its Also names in a window; null when there is none.
const ControlHelp* FindHelp(HelpWindow window, std::string_view key);
// The section with this Id; null when there is none.
const HelpSection* FindSection(std::string_view id);

// The anchor of an entry in the guide: "<window>-<key>", as "growth-brlangle".
std::string AnchorOf(const ControlHelp& entry);
// "controller", "growth", "leaf", "preview".
std::string_view WindowWord(HelpWindow window);

}  // namespace grove::help
