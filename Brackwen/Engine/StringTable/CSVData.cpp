// The CSV reader of the string table: lines, quoted cells and "\n" escapes.
#include "Brackwen/Engine/StringTable/CSVData.h"

#include "platform/files/Files.h"

#include <algorithm>
#include <sstream>

namespace {

// The three bytes of the UTF-8 byte-order mark, compared with the start of the file contents in
// Load.
const char kByteOrderMark[] = "\xEF\xBB\xBF";

void ReplaceLineFeedEscapes(std::string& cell)
{
    std::string::size_type at = 0;
    // The search resumes at the replaced position, because the line feed put there cannot start
    // another match. For example, the bytes a, backslash, backslash, n first match at the second
    // backslash and become a, backslash, line feed.
    while ((at = cell.find("\\n", at)) != std::string::npos)
        cell.replace(at, 2, 1, '\n');
}

} // namespace

bool CCSVData::Load(const std::string& path)
{
    // Cleared first, so a load that fails leaves zero rows rather than the rows of an earlier
    // file.
    Clear();
    std::string contents;
    if (!platform::ReadWholeFile(path, contents, platform::ReadLimit::Text))
        return false;
    // A byte-order mark would otherwise become part of the first key.
    if (contents.compare(0, 3, kByteOrderMark) == 0)
        contents.erase(0, 3);

    // getline drops the line feed but keeps a carriage return, which SplitLine then treats as the
    // end of the row.
    std::istringstream stream(contents);
    std::string line;
    // The last line counts too when no line feed ends it.
    while (std::getline(stream, line))
    {
        std::vector<std::string> row = SplitLine(line);
        for (std::string& cell : row)
            ReplaceLineFeedEscapes(cell);
        // Every line yields a row with at least one cell, so an empty line "\n" becomes the row
        // {""}.
        m_rows.push_back(std::move(row));
    }
    return true;
}

void CCSVData::Clear()
{
    m_rows.clear();
}

size_t CCSVData::GetMaxColumnCount() const
{
    // Rows can differ in length, so the widest row is searched for; with no rows the result is 0.
    size_t most = 0;
    for (const auto& row : m_rows)
        most = std::max(most, row.size());
    return most;
}

bool CCSVData::HasCell(size_t row, size_t column) const
{
    return row < m_rows.size() && column < m_rows[row].size();
}

std::string CCSVData::GetCell(size_t row, size_t column) const
{
    // A cell past the end of its row, or a row past the last, reads as an empty string, the same
    // as a cell that is present but empty.
    return HasCell(row, column) ? m_rows[row][column] : std::string();
}

std::vector<std::string> CCSVData::SplitLine(const std::string& line) const
{
    // It starts with one empty cell, and each separator outside quotes opens another, so ";;"
    // gives three empty cells.
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i)
    {
        char c = line[i];
        // A zero byte ends the row even inside quotes, and the cells read so far are kept.
        if (c == '\0')
            break;
        std::string& cell = cells.back();
        if (quoted)
        {
            // Inside quotes the closing byte is always '"' whatever m_quote is, and only a doubled
            // pair whose second byte equals m_quote becomes one '"'. With quote '\'' the line
            // 'a,b',c;d therefore stays a single cell.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == m_quote)
            {
                cell += '"';
                ++i;
            }
            else if (c == '"')
                quoted = false;
            else
                cell += c;
        }
        else if (c == m_quote && cell.empty())
            quoted = true;
        else if (c == m_separator)
            cells.emplace_back();
        else if (c == '\r' || c == '\n')
            break;
        else
            cell += c;
    }
    return cells;
}
