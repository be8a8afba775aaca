// The input box both editors ask a line of text with (a tree name, a colour variation's
// name). Tests answer it instead.
#pragma once

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace grove::editors {

// Asks for a line of text (prompt, title, pre-filled answer); nothing for Cancel.
using TextAsker = std::function<std::optional<std::string>(
    const std::string& prompt, const std::string& title, const std::string& initial)>;
// Answers the questions instead of an input box; an empty asker shows the box again.
void SetTextAsker(TextAsker asker);

std::optional<std::string> AskText(QWidget* parent, const std::string& prompt,
                                   const std::string& title, const std::string& initial);

}  // namespace grove::editors
