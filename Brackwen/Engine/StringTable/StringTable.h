// CStringTable: the localized texts of the game by key.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

class orbStringTable;

// Keys and texts are UTF-8 byte strings. Load fills the table from an engine
// "[ORBSTRINGTABLE]" file or, for a name ending in "csv", from a CSV file of
// key;text rows, and then adds the built-in English messages the file lacks.
class CStringTable
{
public:
    CStringTable();
    ~CStringTable();
    CStringTable(const CStringTable&) = delete;
    CStringTable& operator=(const CStringTable&) = delete;

    void Load(const std::string& path);

    // A missing key reads as "$ NO STRING $" followed by the key; the first time it is asked for
    // after a Load, it is reported to the author (ReportAuthorMistake) at the script line asking.
    std::string Get(const std::string& key) const;
    // The same, a missing key said at `where` ("file:line" and what there asked for it) instead:
    // for a script that asks on behalf of another file's line, such as a scene's layout.
    std::string Get(const std::string& key, const std::string& where) const;
    // Says a key the table lacks to the author as Get does, once, but on standard error and in the
    // log only: for a caller that puts a line of its own about it on the console.
    void ReportMissingOffConsole(const std::string& key) const;
    bool Has(const std::string& key) const;
    void Set(const std::string& key, const std::string& text);
    void AddDefault(const std::string& key, const std::u16string& text);

private:
    void LoadCsv(const std::string& path);
    // Get, with the missing key said at `where`, or at the script line asking when it is null.
    std::string Lookup(const std::string& key, const std::string* where) const;
    // The first time the key is missed after a Load: the author hears of it, at `where` or at the
    // script line asking.
    void ReportMissing(const std::string& key, const std::string* where, bool onConsole) const;

    // Exactly one store is in use: the engine table after loading an engine
    // file, the map otherwise.
    std::map<std::string, std::string> m_map;
    std::shared_ptr<orbStringTable> m_engineTable;
    std::string m_path;
    mutable std::mutex m_reportedMutex;
    mutable std::set<std::string> m_reportedMissing;
};

// The process-wide table, created empty on first use.
CStringTable* GetStringTable();

// UTF-16 to UTF-8; throws the conversion library's error on an unpaired
// surrogate.
std::string WideToUtf8(const std::u16string& text);
