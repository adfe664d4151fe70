// EGL contexts on X windows, EGL loaded where it is first needed.
#include "platform/window/EglContext.h"
#include "platform/system/SharedLibrary.h"
#include "platform/window/X11WindowWatch.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace platform::egl {
namespace {

// Holds libEGL.so.1, opened by that name, and the EGL entry points that CreateContext and Context
// call through Egl(). CreateContext checks library.Failure() before it makes any call through
// these pointers.
struct SEgl
{
    SharedLibrary library{"libEGL.so.1"};
    PFNEGLGETPLATFORMDISPLAYPROC getPlatformDisplay = nullptr;
    PFNEGLINITIALIZEPROC initialize = nullptr;
    PFNEGLTERMINATEPROC terminate = nullptr;
    PFNEGLBINDAPIPROC bindApi = nullptr;
    PFNEGLCHOOSECONFIGPROC chooseConfig = nullptr;
    PFNEGLGETCONFIGATTRIBPROC getConfigAttrib = nullptr;
    PFNEGLCREATECONTEXTPROC createContext = nullptr;
    PFNEGLDESTROYCONTEXTPROC destroyContext = nullptr;
    PFNEGLCREATEWINDOWSURFACEPROC createWindowSurface = nullptr;
    PFNEGLDESTROYSURFACEPROC destroySurface = nullptr;
    PFNEGLMAKECURRENTPROC makeCurrent = nullptr;
    PFNEGLSWAPBUFFERSPROC swapBuffers = nullptr;
    PFNEGLSWAPINTERVALPROC swapInterval = nullptr;

    // Looks up each entry point under its EGL name, so every pointer is set by the time Egl()
    // hands the object out.
    SEgl()
    {
        library.Find("eglGetPlatformDisplay", getPlatformDisplay);
        library.Find("eglInitialize", initialize);
        library.Find("eglTerminate", terminate);
        library.Find("eglBindAPI", bindApi);
        library.Find("eglChooseConfig", chooseConfig);
        library.Find("eglGetConfigAttrib", getConfigAttrib);
        library.Find("eglCreateContext", createContext);
        library.Find("eglDestroyContext", destroyContext);
        library.Find("eglCreateWindowSurface", createWindowSurface);
        library.Find("eglDestroySurface", destroySurface);
        library.Find("eglMakeCurrent", makeCurrent);
        library.Find("eglSwapBuffers", swapBuffers);
        library.Find("eglSwapInterval", swapInterval);
    }
};

// Loaded at the first EGL window, kept until the program ends.
const SEgl& Egl()
{
    // A function-local static is built once, on the first call, and a concurrent first call waits
    // for that build to finish.
    static const SEgl egl;
    return egl;
}

// Returns 0 when getConfigAttrib fails, because value starts at 0 and is written only on success.
EGLint Attribute(EGLDisplay display, EGLConfig config, EGLint attribute)
{
    EGLint value = 0;
    Egl().getConfigAttrib(display, config, attribute, &value);
    return value;
}

// A configuration of the window's visual with exactly the buffers asked for.
EGLConfig ChooseConfig(EGLDisplay display, VisualID visual, bool depthStencil)
{
    // The request asks for window surfaces, desktop OpenGL and 8 bits each of red, green and blue.
    // Depth and stencil are 24 and 8, or 0 and 0. EGL treats these sizes as minimums, so the loop
    // below checks them again.
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                 EGL_RED_SIZE,     8,              EGL_GREEN_SIZE,      8,
                                 EGL_BLUE_SIZE,    8,              EGL_DEPTH_SIZE,      depthStencil ? 24 : 0,
                                 EGL_STENCIL_SIZE, depthStencil ? 8 : 0, EGL_NONE};
    // eglChooseConfig returns at most 256 configurations, and any further matches are never looked
    // at.
    EGLConfig configs[256];
    EGLint count = 0;
    if (!Egl().chooseConfig(display, attributes, configs, 256, &count))
        return nullptr;
    // Takes the first configuration, in EGL's order, whose native visual is the window's and whose
    // depth and stencil sizes are exactly the ones asked for. For example, with depthStencil false
    // a configuration with a 24-bit depth buffer passes eglChooseConfig, but it is skipped here.
    for (EGLint i = 0; i < count; ++i)
        if (static_cast<VisualID>(Attribute(display, configs[i], EGL_NATIVE_VISUAL_ID)) == visual &&
            Attribute(display, configs[i], EGL_DEPTH_SIZE) == (depthStencil ? 24 : 0) &&
            Attribute(display, configs[i], EGL_STENCIL_SIZE) == (depthStencil ? 8 : 0))
            return configs[i];
    // Null when no configuration fits. CreateContext then reports that there is no OpenGL
    // configuration.
    return nullptr;
}

class Context : public GlContext
{
public:
    Context(EGLDisplay display, EGLSurface surface, EGLContext context)
        : display_(display), surface_(surface), context_(context)
    {
    }
    // The destructor makes the same calls as a failed CreateContext, so it also terminates the
    // display.
    ~Context() override { Release(display_, surface_, context_); }

    void SwapBuffers() override { Egl().swapBuffers(display_, surface_); }
    void SetSwapInterval(int interval) override { Egl().swapInterval(display_, interval); }

    // Unbinds the context first and destroys only the handles that exist. This lets CreateContext
    // pass in a partly made set, such as a context without a surface.
    static void Release(EGLDisplay display, EGLSurface surface, EGLContext context)
    {
        Egl().makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (surface != EGL_NO_SURFACE)
            Egl().destroySurface(display, surface);
        if (context != EGL_NO_CONTEXT)
            Egl().destroyContext(display, context);
        // The display is terminated together with its context, so each window's EGL display is
        // started and ended on its own.
        Egl().terminate(display);
    }

private:
    EGLDisplay display_;
    EGLSurface surface_;
    EGLContext context_;
};

} // namespace

std::unique_ptr<GlContext> CreateContext(Display* x, ::Window window, bool depthStencil, std::string& error)
{
    // A non-empty Failure() means libEGL did not load. The check runs before any entry point is
    // used.
    if (!Egl().library.Failure().empty())
    {
        error = Egl().library.Failure();
        return nullptr;
    }
    // X errors raised by the calls below are caught here. They are checked once, together with
    // makeCurrent's result.
    x11::ErrorTrap trap(x);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x, window, &attributes) || attributes.visual == nullptr)
    {
        error = "the X window is not there";
        return nullptr;
    }
    // The EGL display is made on the caller's own X connection, so the window id is valid for it.
    const EGLDisplay display = Egl().getPlatformDisplay(EGL_PLATFORM_X11_KHR, x, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !Egl().initialize(display, &major, &minor))
    {
        error = "EGL cannot draw on the X display";
        return nullptr;
    }
    // Each step runs only when the one before it succeeded; otherwise it yields its "none" value.
    // That is why one test below covers the whole chain. A failing bindApi also leaves config
    // null.
    const EGLConfig config =
        Egl().bindApi(EGL_OPENGL_API) ? ChooseConfig(display, XVisualIDFromVisual(attributes.visual), depthStencil)
                                      : nullptr;
    const EGLContext context = config != nullptr ? Egl().createContext(display, config, EGL_NO_CONTEXT, nullptr)
                                                 : EGL_NO_CONTEXT;
    const EGLSurface surface = context != EGL_NO_CONTEXT
                                   ? Egl().createWindowSurface(display, config, window, nullptr)
                                   : EGL_NO_SURFACE;
    if (surface == EGL_NO_SURFACE || !Egl().makeCurrent(display, surface, surface, context) || trap.Failed())
    {
        // A null config means that binding OpenGL or choosing a configuration failed. Anything
        // after that counts as a failure to make the context.
        error = config == nullptr ? "EGL has no OpenGL configuration for the window"
                                  : "EGL made no context for the window";
        // Releases whatever was made and terminates the display that initialize started.
        Context::Release(display, surface, context);
        return nullptr;
    }
    // The Context takes ownership of the three handles and releases them when it is destroyed.
    return std::make_unique<Context>(display, surface, context);
}

} // namespace platform::egl
