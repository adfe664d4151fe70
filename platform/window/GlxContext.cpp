// GLX contexts on a display connection of their own.
#include "platform/window/GlxContext.h"
#include "platform/window/ExtensionList.h"


#include <GL/glx.h>

namespace platform::glx {
namespace {

// Opened at the first use and kept until the program ends: the contexts made on it live as long
// as their windows, and GLX keeps the driver's screen per connection.
Display* Connection()
{
    static Display* const display = XOpenDisplay(nullptr);
    return display;
}

int Attribute(Display* display, GLXFBConfig config, int attribute)
{
    int value = 0;
    glXGetFBConfigAttrib(display, config, attribute, &value);
    return value;
}

// A configuration with exactly the buffers asked for, on a visual of the screen's own depth (a
// deeper one would have the window's picture blended by a compositor).
GLXFBConfig SearchConfig(Display* display, bool depthStencil)
{
    const int screen = DefaultScreen(display);
    const int attributes[] = {GLX_X_RENDERABLE, True,        GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
                              GLX_RENDER_TYPE,  GLX_RGBA_BIT, GLX_X_VISUAL_TYPE, GLX_TRUE_COLOR,
                              GLX_RED_SIZE,     8,            GLX_GREEN_SIZE,    8,
                              GLX_BLUE_SIZE,    8,            GLX_DOUBLEBUFFER,  True,
                              GLX_DEPTH_SIZE,   depthStencil ? 24 : 0, GLX_STENCIL_SIZE, depthStencil ? 8 : 0,
                              None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, screen, attributes, &count);
    GLXFBConfig chosen = nullptr;
    for (int i = 0; i < count && chosen == nullptr; ++i)
    {
        XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[i]);
        if (visual != nullptr && visual->depth == DefaultDepth(display, screen) &&
            Attribute(display, configs[i], GLX_DEPTH_SIZE) == (depthStencil ? 24 : 0) &&
            Attribute(display, configs[i], GLX_STENCIL_SIZE) == (depthStencil ? 8 : 0))
            chosen = configs[i];
        if (visual != nullptr)
            XFree(visual);
    }
    if (configs != nullptr)
        XFree(configs);
    return chosen;
}

// SearchConfig's answer, looked up once for each kind of buffers: the window's visual and its
// context take the same (on the thread that makes windows). GLX keeps its configurations as long
// as the connection, which is kept until the program ends.
GLXFBConfig ChooseConfig(Display* display, bool depthStencil)
{
    static GLXFBConfig chosen[2] = {};
    static bool searched[2] = {};
    if (!searched[depthStencil])
    {
        chosen[depthStencil] = SearchConfig(display, depthStencil);
        searched[depthStencil] = true;
    }
    return chosen[depthStencil];
}

class Context : public GlContext
{
public:
    Context(Display* display, GLXWindow window, GLXContext context)
        : display_(display), window_(window), context_(context)
    {
    }

    ~Context() override
    {
        glXMakeCurrent(display_, None, nullptr);
        glXDestroyContext(display_, context_);
    }

    void SwapBuffers() override { glXSwapBuffers(display_, window_); }

    void SetSwapInterval(int interval) override
    {
        const char* extensions = glXQueryExtensionsString(display_, DefaultScreen(display_));
        const auto find = [](const char* name) { return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)); };
        if (HasExtension(extensions, "GLX_EXT_swap_control"))
        {
            if (auto set = reinterpret_cast<PFNGLXSWAPINTERVALEXTPROC>(find("glXSwapIntervalEXT")))
                set(display_, window_, interval);
        }
        else if (HasExtension(extensions, "GLX_MESA_swap_control"))
        {
            if (auto set = reinterpret_cast<int (*)(unsigned)>(find("glXSwapIntervalMESA")))
                set(static_cast<unsigned>(interval));
        }
        else if (interval > 0 && HasExtension(extensions, "GLX_SGI_swap_control"))
        {
            if (auto set = reinterpret_cast<PFNGLXSWAPINTERVALSGIPROC>(find("glXSwapIntervalSGI")))
                set(interval);
        }
    }

private:
    Display* display_;
    GLXWindow window_;
    GLXContext context_;
};

} // namespace

unsigned long ChooseVisual(bool depthStencil)
{
    Display* display = Connection();
    if (display == nullptr)
        return 0;
    int error = 0, event = 0;
    if (!glXQueryExtension(display, &error, &event))
        return 0;
    const GLXFBConfig config = ChooseConfig(display, depthStencil);
    if (config == nullptr)
        return 0;
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, config);
    const unsigned long id = visual != nullptr ? visual->visualid : 0;
    if (visual != nullptr)
        XFree(visual);
    return id;
}

std::unique_ptr<GlContext> CreateContext(unsigned long window, bool depthStencil, std::string& error)
{
    Display* display = Connection();
    const GLXFBConfig config = display != nullptr ? ChooseConfig(display, depthStencil) : nullptr;
    if (config == nullptr)
    {
        error = "GLX has no configuration for the window";
        return nullptr;
    }
    const GLXContext context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
    if (context == nullptr)
    {
        error = "GLX made no context";
        return nullptr;
    }
    if (!glXMakeCurrent(display, window, context))
    {
        glXDestroyContext(display, context);
        error = "GLX could not make the context current";
        return nullptr;
    }
    return std::make_unique<Context>(display, window, context);
}

} // namespace platform::glx
