// A shared library opened by its file name where it is first needed, rather than linked, so that
// the program's start does not pay for it; it stays loaded until the process ends.
#pragma once

#include <string>

namespace platform {

class SharedLibrary
{
public:
    // Opens `fileName` (a versioned name such as "libfoo.so.1") with every symbol bound at once
    // and none of them shared with the rest of the program.
    explicit SharedLibrary(std::string fileName);

    // Points `function` at the library's function `name`, or leaves it null and records why.
    template <class Function>
    void Find(const char* name, Function& function)
    {
        function = reinterpret_cast<Function>(Symbol(name));
    }

    // Empty while the library is loaded and every function asked for was found; else the first
    // reason it is not usable, e.g. "libfoo.so.1 cannot be loaded: <the loader's message>".
    const std::string& Failure() const { return failure_; }

private:
    void* Symbol(const char* name);

    std::string fileName_;
    void* handle_;
    std::string failure_;
};

} // namespace platform
