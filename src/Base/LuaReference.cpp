// lua_reference FILE: writes the Lua reference, everything the program's bindings offer to the
// game's scripts with its description, to FILE (the repository keeps it as docs/lua-api.md).
// lua_reference --check FILE: fails when FILE differs from the reference the program would write,
// or when a name has no description or a description names nothing the program offers.
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptDocs/ScriptReference.h"
#include "Brackwen/Core/ScriptHost.h"
#include "platform/files/Files.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// The first line where the two texts differ, counted from 1; 0 when they are the same.
int FirstDifferentLine(const std::string& a, const std::string& b)
{
    std::istringstream left(a), right(b);
    std::string l, r;
    for (int line = 1;; ++line)
    {
        const bool moreLeft = static_cast<bool>(std::getline(left, l));
        const bool moreRight = static_cast<bool>(std::getline(right, r));
        if (!moreLeft && !moreRight)
            return 0;
        if (moreLeft != moreRight || l != r)
            return line;
    }
}

const char* const kUsage = "usage: lua_reference FILE          writes the Lua reference to FILE\n"
                          "       lua_reference --check FILE  fails when FILE is not the reference it would write\n"
                          "       lua_reference --help        prints this\n";

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))
    {
        std::cout << kUsage;
        return 0;
    }
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    // A file name is never taken for an option: "-x" names no file to write.
    if ((argc != 2 && !check) || argv[argc - 1][0] == '-')
    {
        std::cerr << kUsage;
        return 2;
    }
    const std::string path = argv[argc - 1];
    const SScriptReference reference = WriteScriptReference(GetScriptHost()->GetState(), GetScriptDocs());
    for (const std::string& name : reference.undescribed)
        std::cerr << "no description: " << name << "\n";
    for (const std::string& name : reference.unknown)
        std::cerr << "described, but no binding offers it: " << name << "\n";
    bool whole = reference.undescribed.empty() && reference.unknown.empty();
    if (check)
    {
        std::string committed;
        platform::ReadWholeFile(path, committed, platform::ReadLimit::Text);
        if (const int line = FirstDifferentLine(committed, reference.text))
        {
            std::cerr << path << " is out of date from line " << line
                      << " on: write it again with \"lua_reference " << path << "\"\n";
            return 1;
        }
        return whole ? 0 : 1;
    }
    std::ofstream out(path, std::ios::binary);
    out << reference.text;
    out.close();
    if (!out)
    {
        std::cerr << "lua_reference: cannot write " << path << "\n";
        return 1;
    }
    return whole ? 0 : 1;
}
