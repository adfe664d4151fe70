// One shader compiled in a windowless context of its own, kept until the window's first frame is
// presented.
#include "platform/startup/CompilerWarmUp.h"
#include "platform/system/ExtensionList.h"


#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <dlfcn.h>

namespace platform {
namespace {

// A texture lookup, so that the built-in functions a picture's shader uses are made too.
const char* const kShader = "#version 120\n"
                            "uniform sampler2D picture;\n"
                            "varying vec2 uv;\n"
                            "void main() { gl_FragColor = texture2D(picture, uv); }\n";

// Looks a symbol up in the already opened library and casts it to the given function type. The
// result is null when the symbol is absent.
template <class Function>
Function Find(void* library, const char* name)
{
    return reinterpret_cast<Function>(dlsym(library, name));
}

} // namespace

// Every early return leaves compiled_ unset. cancelled is checked between the costly steps, so the
// caller can stop the warm-up.
CompilerWarmUp::CompilerWarmUp(void* egl, const std::function<bool()>& cancelled)
{
    if (egl == nullptr || cancelled())
        return;
    const auto getProcAddress = Find<PFNEGLGETPROCADDRESSPROC>(egl, "eglGetProcAddress");
    const auto queryString = Find<PFNEGLQUERYSTRINGPROC>(egl, "eglQueryString");
    const auto initialize = Find<PFNEGLINITIALIZEPROC>(egl, "eglInitialize");
    const auto bindApi = Find<PFNEGLBINDAPIPROC>(egl, "eglBindAPI");
    const auto createContext = Find<PFNEGLCREATECONTEXTPROC>(egl, "eglCreateContext");
    makeCurrent_ = Find<PFNEGLMAKECURRENTPROC>(egl, "eglMakeCurrent");
    destroyContext_ = Find<PFNEGLDESTROYCONTEXTPROC>(egl, "eglDestroyContext");
    terminate_ = Find<PFNEGLTERMINATEPROC>(egl, "eglTerminate");
    releaseThread_ = Find<PFNEGLRELEASETHREADPROC>(egl, "eglReleaseThread");
    // All the functions the destructor calls are checked here, before display_ is ever set. Any
    // display the destructor sees therefore comes with non-null destroy, terminate and release
    // functions.
    if (!getProcAddress || !queryString || !initialize || !bindApi || !createContext || !makeCurrent_ ||
        !destroyContext_ || !terminate_ || !releaseThread_)
        return;
    // Passing EGL_NO_DISPLAY asks for the client extensions, which list the surfaceless platform.
    // That platform needs no window system.
    if (!HasExtension(queryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless"))
        return;
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(getProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
        return;
    display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display_ == EGL_NO_DISPLAY || !initialize(display_, &major, &minor))
    {
        // A display that failed to initialize is forgotten, so the destructor does not terminate
        // it.
        display_ = EGL_NO_DISPLAY;
        return;
    }
    // A context without a configuration, current without a surface.
    const char* extensions = queryString(display_, EGL_EXTENSIONS);
    if (cancelled() || !HasExtension(extensions, "EGL_KHR_no_config_context") ||
        !HasExtension(extensions, "EGL_KHR_surfaceless_context") || !bindApi(EGL_OPENGL_API))
        return;
    // OpenGL, not OpenGL ES, is bound, because the shader is written for desktop GLSL 1.20. No
    // configuration is needed, as nothing is drawn.
    context_ = createContext(display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
    if (context_ == EGL_NO_CONTEXT || cancelled() ||
        !makeCurrent_(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_))
        return;
    // Shader entry points are not part of the base GL library exports, so they are looked up
    // through EGL.
    const auto createShader = reinterpret_cast<PFNGLCREATESHADERPROC>(getProcAddress("glCreateShader"));
    const auto shaderSource = reinterpret_cast<PFNGLSHADERSOURCEPROC>(getProcAddress("glShaderSource"));
    const auto compileShader = reinterpret_cast<PFNGLCOMPILESHADERPROC>(getProcAddress("glCompileShader"));
    const auto deleteShader = reinterpret_cast<PFNGLDELETESHADERPROC>(getProcAddress("glDeleteShader"));
    if (createShader && shaderSource && compileShader && deleteShader)
    {
        // Zero means no shader could be made. The shader is deleted straight after compiling,
        // because only the compile work is wanted.
        if (const GLuint shader = createShader(GL_FRAGMENT_SHADER))
        {
            shaderSource(shader, 1, &kShader, nullptr);
            compileShader(shader);
            deleteShader(shader);
            compiled_ = true;
        }
    }
    // Releases the context from this thread. The context itself lives on until the destructor.
    makeCurrent_(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// The context is destroyed before its display is terminated, and the thread's EGL state is
// released last.
CompilerWarmUp::~CompilerWarmUp()
{
    if (display_ == EGL_NO_DISPLAY)
        return;
    if (context_ != EGL_NO_CONTEXT)
        destroyContext_(display_, context_);
    terminate_(display_);
    releaseThread_();
}

} // namespace platform
