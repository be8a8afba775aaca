// Draws the level builders' views without a display: an OpenGL 3.3 context on Mesa's
// surfaceless EGL platform (software rendering), drawing into off-screen pictures. Works on
// the command line, in the tests and in CI alike.
#pragma once

#include <memory>
#include <string>

#include "engine/render_port.h"

namespace grove {

// The process's headless renderer, opened on first use; null with a reason in `error` when
// the system has no surfaceless EGL with OpenGL 3.3. Use it from one thread at a time.
ViewRenderer* HeadlessRenderer(std::string& error);

}  // namespace grove
