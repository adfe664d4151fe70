// GLX calls that fail when a test says so, passed on to the library otherwise.
#include "platform/window/tests/GlxFaults.h"

#include <GL/glx.h>
#include <dlfcn.h>

EGlxFault glxFault = EGlxFault::NoFault;
int glxContextsAsked = 0;

namespace {

template <class Function>
Function Library(Function, const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" GLXContext glXCreateNewContext(Display* display, GLXFBConfig config, int renderType, GLXContext shared,
                                          Bool direct)
{
    static const auto library = Library(&glXCreateNewContext, "glXCreateNewContext");
    ++glxContextsAsked;
    if (glxFault == EGlxFault::NoContext)
        return nullptr;
    return library(display, config, renderType, shared, direct);
}

extern "C" Bool glXMakeCurrent(Display* display, GLXDrawable drawable, GLXContext context)
{
    static const auto library = Library(&glXMakeCurrent, "glXMakeCurrent");
    // An id no client of a fresh server has been given.
    if (glxFault == EGlxFault::XErrorOnMakeCurrent && context != nullptr)
        drawable = 0x3FFFFFF;
    return library(display, drawable, context);
}
