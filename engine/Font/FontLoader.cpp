// The checks shared by the BMFont binary and text readers.
#include "engine/Font/FontLoader.h"

#include <algorithm>

namespace acGraphics {

// Only a reference to bytes is kept, so the string must outlive Load; the path is copied and the
// sink moved.
CFontLoader::CFontLoader(const std::string& bytes, CBMFont& font, const std::string& descriptorPath, LogSink log)
    : m_bytes(bytes), m_font(font), m_path(descriptorPath), m_log(std::move(log))
{
}

void CFontLoader::SetCommonInfo(int lineHeight, int pages)
{
    m_font.lineHeight = lineHeight;
    if (pages < 0 || pages > kMaxPages)
    {
        Log("the descriptor claims " + std::to_string(pages) + " pages; at most " + std::to_string(kMaxPages) + " are read.");
        pages = std::clamp(pages, 0, kMaxPages);
    }
    // The page table is rebuilt empty at the clamped count (1000 claimed gives 256, -1 gives 0): a
    // later common line drops pages already added, and pages read before any common line find no
    // slot.
    m_font.pagePaths.assign(pages, std::string());
}

void CFontLoader::AddPage(int id, const std::string& fileName)
{
    if (id < 0 || id >= static_cast<int>(m_font.pagePaths.size()))
    {
        Log("page " + std::to_string(id) + " is outside its " + std::to_string(m_font.pagePaths.size()) +
            " pages and was left out.");
        return;
    }
    // Pages lie beside the descriptor.
    std::string folder = m_path;
    std::replace(folder.begin(), folder.end(), '/', '\\');
    size_t slash = folder.rfind('\\');
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    m_font.pagePaths[id] = folder + fileName;
}

void CFontLoader::AddChar(int id, const SCharDescriptor& descriptor)
{
    // Negative ids are dropped without a log line.
    if (id < 0)
        return;
    m_font.characters.emplace(id, descriptor);  // the first definition stays
}

} // namespace acGraphics
