// Placing a function's code by the loader's own record of the files it mapped.
#include "platform/system/CodeFile.h"

#include <dlfcn.h>

namespace platform {

bool SameCodeFile(const void* function, const void* other)
{
    Dl_info first = {};
    Dl_info second = {};
    return dladdr(function, &first) != 0 && dladdr(other, &second) != 0 && first.dli_fbase != nullptr &&
           first.dli_fbase == second.dli_fbase;
}

} // namespace platform
