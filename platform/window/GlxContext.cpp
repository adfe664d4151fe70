// GLX contexts on a display connection of their own.
#include "platform/window/GlxContext.h"
#include "platform/system/ExtensionList.h"
#include "platform/window/X11ErrorTrap.h"


#include <GL/glx.h>

namespace platform::glx {
namespace {

// Opened at the first use and kept while a context made on it lives (GLX keeps the driver's screen
// per connection, and the configurations chosen on it are kept with it); closed with the last
// context, or when no context could be made on it.
struct SConnection
{
    Display* display = nullptr;
    int contexts = 0;
    // ChooseConfig's answers for each kind of buffers, and whether it has looked.
    GLXFBConfig chosen[2] = {};
    bool searched[2] = {};
};

SConnection connection;

Display* Connection()
{
    if (connection.display == nullptr)
        connection.display = XOpenDisplay(nullptr);
    return connection.display;
}

void CloseUnusedConnection()
{
    if (connection.display == nullptr || connection.contexts > 0)
        return;
    XCloseDisplay(connection.display);
    connection = SConnection();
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
// as the connection.
GLXFBConfig ChooseConfig(Display* display, bool depthStencil)
{
    if (!connection.searched[depthStencil])
    {
        connection.chosen[depthStencil] = SearchConfig(display, depthStencil);
        connection.searched[depthStencil] = true;
    }
    return connection.chosen[depthStencil];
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
        {
            x11::ErrorTrap trap(display_);
            glXMakeCurrent(display_, None, nullptr);
            glXDestroyContext(display_, context_);
        }
        --connection.contexts;
        CloseUnusedConnection();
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
    unsigned long id = 0;
    {
        x11::ErrorTrap trap(display);
        int error = 0, event = 0;
        const GLXFBConfig config = glXQueryExtension(display, &error, &event) ? ChooseConfig(display, depthStencil)
                                                                               : nullptr;
        if (XVisualInfo* visual = config != nullptr ? glXGetVisualFromFBConfig(display, config) : nullptr)
        {
            id = visual->visualid;
            XFree(visual);
        }
        if (trap.Failed())
            id = 0;
    }
    if (id == 0)
        CloseUnusedConnection();
    return id;
}

std::unique_ptr<GlContext> CreateContext(unsigned long window, bool depthStencil, std::string& error)
{
    Display* display = Connection();
    std::unique_ptr<GlContext> made;
    if (display != nullptr)
    {
        x11::ErrorTrap trap(display);
        const GLXFBConfig config = ChooseConfig(display, depthStencil);
        const GLXContext context =
            config != nullptr ? glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True) : nullptr;
        if (config == nullptr)
            error = "GLX has no configuration for the window";
        else if (context == nullptr || trap.Failed())
            error = "GLX made no context";
        else if (!glXMakeCurrent(display, window, context) || trap.Failed())
            error = "GLX could not make the context current";
        else
        {
            ++connection.contexts;
            made = std::make_unique<Context>(display, window, context);
        }
        if (made == nullptr && context != nullptr)
        {
            glXMakeCurrent(display, None, nullptr);
            glXDestroyContext(display, context);
        }
    }
    else
        error = "no connection to the X display";
    if (made == nullptr)
        CloseUnusedConnection();
    return made;
}

} // namespace platform::glx
