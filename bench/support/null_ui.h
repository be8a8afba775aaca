// A user interface that shows nothing, for benchmarks.
#pragma once

#include <string>
#include <vector>

#include "model/user_interface.h"

namespace grove::bench {

using NullUi = QuietUserInterface;

}  // namespace grove::bench
