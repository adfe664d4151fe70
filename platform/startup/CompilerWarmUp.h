// The drawing driver's shader compiler readied on the driver preload's thread.
#pragma once

#include <functional>

#include <EGL/egl.h>

namespace platform {

// Mesa builds its shader compiler's built-in functions at the first shader
// compiled in a process (tens of milliseconds with the software renderer) and
// frees them again when the last context that compiled a shader is gone. One
// shader compiled here, in a context of its own that needs no window (EGL's
// surfaceless platform), does that work before the window has a context, and
// keeps it done while this object lives: the window's context then compiles
// its first shaders without it.
class CompilerWarmUp
{
public:
    // `egl`: a handle of the loaded EGL library; nothing is done without one,
    // or where the driver offers no windowless context. `cancelled` is asked
    // between the steps: once it answers true, nothing more is done.
    CompilerWarmUp(void* egl, const std::function<bool()>& cancelled);
    // Lets go of the context and the display (tens of milliseconds: the
    // renderer's threads end). The compiler stays ready while any other
    // context that compiled a shader lives.
    ~CompilerWarmUp();
    CompilerWarmUp(const CompilerWarmUp&) = delete;
    CompilerWarmUp& operator=(const CompilerWarmUp&) = delete;

    // Whether the shader was compiled.
    bool Compiled() const { return compiled_; }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    bool compiled_ = false;
    PFNEGLMAKECURRENTPROC makeCurrent_ = nullptr;
    PFNEGLDESTROYCONTEXTPROC destroyContext_ = nullptr;
    PFNEGLTERMINATEPROC terminate_ = nullptr;
    PFNEGLRELEASETHREADPROC releaseThread_ = nullptr;
};

} // namespace platform
