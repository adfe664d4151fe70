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

    // The messages of one kind ("Info", "Debug", "Error" or "Warning"), in the order written. An
    // entry the log counted instead of copying stands here as often as it was made.
    std::vector<std::string> Messages(const std::string& kind) const
    {
        std::string bytes;
        platform::ReadWholeFile(path, bytes, platform::ReadLimit::Log);
        std::string text;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
                text += bytes[i];

        const std::string labelEnd = ":</FONT>\n\t\t</STRONG></FONT>";
        const std::string end = "\t</FONT></TD>\n</TR>\n";
        const std::string repeats = "The entry above came ";
        std::vector<std::string> messages;
        bool lastOfKind = false;
        for (std::size_t at = text.find(labelEnd); at != std::string::npos; at = text.find(labelEnd, at + 1)) {
            const std::size_t from = at + labelEnd.size();
            const std::size_t to = text.find(end, from);
            if (to == std::string::npos)
                break;
            const std::string message = text.substr(from, to - from);
            const std::size_t labelStart = text.rfind('>', at) + 1;
            const std::string label = text.substr(labelStart, at - labelStart);
            if (label == "Info" && message.rfind(repeats, 0) == 0) {
                if (lastOfKind)
                    messages.insert(messages.end(), std::stoul(message.substr(repeats.size())), messages.back());
                continue;
            }
            lastOfKind = label == kind;
            if (lastOfKind)
                messages.push_back(message);
        }
        return messages;
    }

private:
    std::string path;
};
