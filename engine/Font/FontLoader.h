// The BMFont descriptor record and the base of its binary and text readers.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace acGraphics {

struct SCharDescriptor
{
    int x = 0, y = 0, width = 0, height = 0;
    int xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
};

// What a binary or text descriptor says, read before the font takes it.
struct CBMFont
{
    int lineHeight = 0;
    std::vector<std::string> pagePaths;          // sized by the page count
    std::map<int, SCharDescriptor> characters;  // by id, ascending
};

// A reader fills the record through the operations below, which check what
// the file claims (page ids against the page count, ids, sizes) and log what
// they refuse.
class CFontLoader
{
public:
    // More pages than a character record can address are refused.
    static constexpr int kMaxPages = 256;

    // The reader says what it refuses through `log`, one sentence at a time.
    using LogSink = std::function<void(const std::string&)>;

    CFontLoader(const std::string& bytes, CBMFont& font, const std::string& descriptorPath, LogSink log);
    virtual ~CFontLoader() = default;

    // 0 when the descriptor was read to its end; -1 when reading stopped early.
    virtual int Load() = 0;

protected:
    void SetCommonInfo(int lineHeight, int pages);
    void AddPage(int id, const std::string& fileName);
    void AddChar(int id, const SCharDescriptor& descriptor);
    void Log(const std::string& message) const { m_log(message); }

    const std::string& m_bytes;
    CBMFont& m_font;
    std::string m_path;
    LogSink m_log;
};

} // namespace acGraphics
