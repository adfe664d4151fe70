// Zip archives made by tests: stored, deflated and password-protected entries.
#pragma once

#include <string>
#include <vector>

namespace zipfixture {

struct SEntry
{
    std::string name;
    std::string data;
    std::string password;  // empty: not encrypted
    bool deflate = true;
};

// Writes the archive; false when it cannot be written.
bool WriteZip(const std::string& path, const std::vector<SEntry>& entries);

// A folder of its own inside the test's scratch folder, emptied first.
std::string ScratchFolder(const std::string& name);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

} // namespace zipfixture
