// OpenGL on an X window through EGL, for an X server that has no GLX, on which SDL's OpenGL
// cannot start.
#pragma once

#include "platform/window/GlContext.h"

#include <memory>
#include <string>

#include <X11/Xlib.h>

namespace platform::egl {

// A context for the X window (of the display's connection, made with its visual, true colour at
// the screen's depth), current on the calling thread, with a 24-bit depth and 8-bit stencil
// buffer or with neither; null with the reason in error. The display's EGL is let go with the
// context: one such window at a time.
std::unique_ptr<GlContext> CreateContext(Display* display, ::Window window, bool depthStencil, std::string& error);

} // namespace platform::egl
