// GLX calls that a test makes fail.
#pragma once

// This program's own glXCreateNewContext and glXMakeCurrent stand in for the library's where the
// window's code calls them (SDL's OpenGL looks its calls up in the library itself, so it is not
// touched); they pass every call on to the library, failing it as told here.
enum class EGlxFault
{
    NoFault,
    // glXCreateNewContext makes no context.
    NoContext,
    // glXMakeCurrent is sent for a window the server does not know: the server answers with an
    // X error, which Xlib's own handler would end the program for.
    XErrorOnMakeCurrent,
};

extern EGlxFault glxFault;
// How many contexts were asked of glXCreateNewContext.
extern int glxContextsAsked;
