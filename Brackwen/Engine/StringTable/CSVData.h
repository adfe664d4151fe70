// CCSVData: a CSV file as rows of byte-string cells.
#pragma once

#include <string>
#include <vector>

// Cells are split at the separator; a cell that starts with the quote byte
// runs to the closing double quote, and a doubled double quote inside it is
// one double quote. "\n" in a cell becomes a line feed.
class CCSVData
{
public:
    CCSVData() = default;
    virtual ~CCSVData() = default;

    // False when the file cannot be opened.
    virtual bool Load(const std::string& path);
    virtual void Clear();

    size_t GetRowCount() const { return m_rows.size(); }
    size_t GetMaxColumnCount() const;
    bool HasCell(size_t row, size_t column) const;
    std::string GetCell(size_t row, size_t column) const;  // empty when absent

    void SetSeparator(char separator) { m_separator = separator; }
    void SetQuote(char quote) { m_quote = quote; }

private:
    std::vector<std::string> SplitLine(const std::string& line) const;

    std::vector<std::vector<std::string>> m_rows;
    char m_separator = ';';
    char m_quote = '"';
};
