// grovecraft-cli: builds a tree and runs the generation stages without a window.
#include <cstdio>

#include "cli/console_user_interface.h"
#include "model/templates.h"
#include "model/tree.h"

int main() {
  grove::Tree tree;
  grove::BuildDefaultTree(tree);
  grove::ConsoleUserInterface ui(false);
  ui.NewMessage("Default tree: " + tree.TreeName, true);
  return 0;
}
