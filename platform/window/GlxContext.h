// OpenGL on an X window through GLX, on a display connection of its own, for windows that SDL
// makes without OpenGL. SDL's own start of OpenGL on X makes a context of its own and drops it
// again only to read the driver's extensions, on the way to the first frame (its figure is in
// platform/startup/FastStart.h).
#pragma once

#include "platform/window/GlContext.h"

#include <memory>
#include <string>

namespace platform::glx {

// The X visual a window drawn with GLX is to be made with: true colour at the screen's depth,
// double-buffered, with a 24-bit depth and 8-bit stencil buffer or with neither. 0 where GLX
// cannot draw on the display (SDL's own OpenGL then serves).
//
// The connection is opened here and kept while a context made on it lives; it is closed with the
// last one, and at once where no context could be made. The X errors a refusing driver answers
// with are caught (X11ErrorTrap.h) and make the call fail.
unsigned long ChooseVisual(bool depthStencil);

// A context for the X window (made with ChooseVisual's visual), current on the calling thread;
// null with the reason in error.
std::unique_ptr<GlContext> CreateContext(unsigned long window, bool depthStencil, std::string& error);

} // namespace platform::glx
