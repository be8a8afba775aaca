// Standard input, output and error as a careful Unix program makes sure of them at start.
#pragma once

namespace grove {

// Opens /dev/null onto any of the descriptors 0, 1 and 2 that is closed, so that no file the
// program opens later takes their place (where a log line written to standard output would
// land inside an export). False when one could not be opened.
bool EnsureStandardDescriptors();

}  // namespace grove
