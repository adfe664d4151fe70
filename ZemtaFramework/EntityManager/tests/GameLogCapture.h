// Points the process's game log at a fresh file in the test's scratch folder and reads back
// the messages written to it.
#pragma once

#include "Brackwen/Core/GameLog.h"
#include "platform/files/Files.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

class CGameLogCapture
{
public:
    explicit CGameLogCapture(const std::string& fileName)
    {
        const char* tmp = std::getenv("ORB_TEST_TMP");
        path = std::string(tmp ? tmp : "/tmp") + "/" + fileName;
        std::remove(path.c_str());
        GetGameLog()->SetFile(path);
    }

    // The messages of one kind ("Info", "Debug", "Error" or "Warning"), in the order written.
    std::vector<std::string> Messages(const std::string& kind) const
    {
        std::string bytes;
        platform::ReadWholeFile(path, bytes, platform::ReadLimit::Log);
        std::string text;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
                text += bytes[i];

        const std::string start = kind + ":</FONT>\n\t\t</STRONG></FONT>";
        const std::string end = "\t</FONT></TD>\n</TR>\n";
        std::vector<std::string> messages;
        for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
            const std::size_t from = at + start.size();
            const std::size_t to = text.find(end, from);
            if (to == std::string::npos)
                break;
            messages.push_back(text.substr(from, to - from));
        }
        return messages;
    }

private:
    std::string path;
};
