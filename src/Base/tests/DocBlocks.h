// The examples of the documents, read by the tests that run them as they stand there.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

// The text of the fenced block on the line after a marker line, in a file of the repository;
// empty when the file has no such block.
inline std::string BlockAfter(const std::string& file, const std::string& marker)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string whole = text.str();
    const auto fence = whole.find(marker + "\n```");
    const auto start = fence == std::string::npos ? fence : whole.find('\n', fence + marker.size() + 1);
    const auto end = start == std::string::npos ? start : whole.find("\n```", start);
    if (end == std::string::npos)
        return {};
    return whole.substr(start + 1, end - start);
}
