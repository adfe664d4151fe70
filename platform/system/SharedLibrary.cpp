// Shared libraries opened with the dynamic loader; never closed, since the functions looked up in
// them are kept for the rest of the process.
#include "platform/system/SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace platform {

SharedLibrary::SharedLibrary(std::string fileName)
    : fileName_(std::move(fileName)), handle_(dlopen(fileName_.c_str(), RTLD_NOW | RTLD_LOCAL))
{
    if (!handle_)
    {
        const char* reason = dlerror();
        failure_ = fileName_ + " cannot be loaded: " + (reason ? reason : "the loader gives no reason");
    }
}

void* SharedLibrary::Symbol(const char* name)
{
    if (!handle_)
        return nullptr;
    void* symbol = dlsym(handle_, name);
    if (!symbol && failure_.empty())
        failure_ = fileName_ + " has no function " + name;
    return symbol;
}

} // namespace platform
