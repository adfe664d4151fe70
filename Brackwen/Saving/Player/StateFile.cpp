// Writing and checking a player's state file.
#include "Brackwen/Saving/Player/StateFile.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/StringHelpers.h"
#include "platform/files/Files.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace Brackwen {

namespace {

// Stands for a missing guarded element in ComputeChecksum and for a missing Checksum in
// VerifyChecksum.
const int kMissingElementChecksum = -1;
const int kFileCannotBeOpened = 2;  // the XML reader's error id

// A strict decimal reading: a Value that is not a whole number cannot match.
bool ParseDecimal(const std::string& text, int& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    // The whole text must be consumed and fit in 32 bits. "12" gives 12. "0x1F" stops after "0"
    // and is refused. "3000000000" fits long long but exceeds INT32_MAX and is refused. strtoll
    // skips leading white space, so " 12" is accepted.
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

} // namespace

int ComputeChecksum(const XMLDocument::XMLElement* element)
{
    if (!element)
        return kMissingElementChecksum;
    // FNV-1a over the written text: cheap, and any changed byte changes it.
    std::uint32_t hash = 2166136261u;
    // The hash covers the text GetString returns for the element, one byte at a time.
    for (unsigned char byte : element->GetString(""))
    {
        hash ^= byte;
        hash *= 16777619u;
    }
    // Read as signed 32 bits, so a hash of 0x80000000 or above comes out negative. The Checksum
    // attribute holds this signed number, which ParseDecimal accepts within its range.
    return static_cast<int>(static_cast<std::int32_t>(hash));
}

bool VerifyChecksum(const XMLDocument& document, const std::string& guardedName)
{
    // Any reader error other than an unopened file fails the check; an unopened file goes on to
    // the element checks.
    if (document.GetErrorId() != 0 && document.GetErrorId() != kFileCannotBeOpened)
        return false;
    const auto& children = document.GetRootElement()->GetElementList();
    int expected = kMissingElementChecksum;
    for (const auto& child : children)
    {
        // Only the first Checksum with a Value attribute counts. One without Value is skipped, and
        // a Value that is not a whole decimal number fails the check at once.
        if (child->GetName() == "Checksum" && child->HasAttribute("Value"))
        {
            if (!ParseDecimal(child->GetAttributeValue("Value"), expected))
                return false;
            break;
        }
    }
    // The readers take the first guarded element; a second one would let a
    // file pass on the checked copy while its values come from the other.
    const XMLDocument::XMLElement* guarded = nullptr;
    for (const auto& child : children)
    {
        if (child->GetName() != guardedName)
            continue;
        if (guarded)
            return false;
        guarded = child.get();
    }
    // With no Checksum and no guarded element, both sides are -1 and the check passes.
    return ComputeChecksum(guarded) == expected;
}

std::string MakeStateFilePath(const std::string& saveFolder, const std::string& name)
{
    std::string leaf;
    for (unsigned char c : name)
    {
        // Escapes the separators, the escape mark itself, control bytes and DEL as "%" plus two
        // upper-case hex digits into the four-byte buffer (three characters and the NUL). For
        // example, "a/b" becomes "a%2Fb", giving a path ending in "data\a%2Fb_state.xml". Bytes
        // from 0x80 up, such as UTF-8, pass unchanged.
        if (c == '/' || c == '\\' || c == '%' || c < 0x20 || c == 0x7f)
        {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            leaf += escaped;
        }
        else
        {
            leaf += static_cast<char>(c);
        }
    }
    return saveFolder + "data\\" + leaf + "_state.xml";
}

bool PlayerNameFromStateFileName(const std::string& fileName, std::string& name)
{
    const std::string suffix = "_state.xml";
    if (fileName.size() < suffix.size() || fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string leaf = fileName.substr(0, fileName.size() - suffix.size());
    name.clear();
    for (size_t i = 0; i < leaf.size(); ++i)
    {
        if (leaf[i] != '%')
        {
            name += leaf[i];
            continue;
        }
        // A "%" needs two hex digits after it; a leaf such as "a%4" ends too soon and is refused.
        if (i + 2 >= leaf.size() || !std::isxdigit(static_cast<unsigned char>(leaf[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(leaf[i + 2])))
            return false;
        // Lower-case or needless escapes decode here but fail the closing round trip. "a%2fb"
        // gives "a/b", which encodes back as "a%2Fb"; "%41" gives "A", which encodes back as "A".
        name += static_cast<char>(std::stoi(leaf.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    // Only a name that comes back to this very file is that file's player.
    return MakeStateFilePath("", name) == "data\\" + fileName;
}

bool SetDamagedFileAside(const std::string& path, const std::string& what)
{
    // An empty name from SetFileAside is taken as failure: it is logged as an error and false is
    // returned.
    const std::string aside = platform::SetFileAside(path, platform::PathMatch::Exact);
    if (!aside.empty())
        GetGameLog()->Warning("The damaged " + EscapeHtml(what) + " " + EscapeHtml(path) + " was set aside as " +
                              EscapeHtml(aside) + ".");
    else
        GetGameLog()->Error("The damaged " + EscapeHtml(what) + " " + EscapeHtml(path) +
                            " could not be set aside; the next save replaces it.");
    return !aside.empty();
}

bool SavePlayerStateFile(const SPlayer& player, bool* tooLarge)
{
    XMLDocument document("GameState");
    XMLDocument::XMLElement& root = *document.GetRootElement();
    // The order matters. The game state fills root first, SavePreferences then adds its block
    // under the Data written there, and only then is the checksum taken over root's first child.
    // The sum therefore covers the preferences too and matches VerifyChecksum's "Data" lookup on
    // load.
    player.gameState.WriteToElement(root);
    player.SavePreferences(root);
    auto checksum = std::make_shared<XMLDocument::XMLElement>("Checksum");
    checksum->AddAttribute("Value", ComputeChecksum(root.GetElementList().front().get()));
    root.AddElement(checksum);
    const bool saved = document.Save(player.gameState.GetPath(), platform::PathMatch::Exact);
    // tooLarge is only ever set to true here, never cleared, so the caller must start it at false.
    if (tooLarge && document.WasTooLarge())
        *tooLarge = true;
    return saved;
}

std::unique_ptr<SPlayer> LoadPlayerStateFile(const std::string& name, const std::string& path,
                                             EStateFileProblem* problem)
{
    EStateFileProblem ignored;
    EStateFileProblem& outcome = problem ? *problem : ignored;
    outcome = EStateFileProblem::None;
    XMLDocument document("GameState");
    if (!document.Load(path, platform::PathMatch::Exact))
    {
        // An unparsable file has already been named in the log by the reader.
        if (document.GetErrorId() == kFileCannotBeOpened)
        {
            GetGameLog()->Warning("The state file " + EscapeHtml(path) + " of the player \"" + EscapeHtml(name) +
                                  "\" is missing or cannot be opened.");
            outcome = EStateFileProblem::Missing;
        }
        else
        {
            GetGameLog()->Warning("The state file of the player \"" + EscapeHtml(name) + "\" cannot be read.");
            SetDamagedFileAside(path, "state file of the player \"" + name + "\"");
            outcome = EStateFileProblem::SetAside;
        }
        return nullptr;
    }
    if (!VerifyChecksum(document, "Data"))
    {
        GetGameLog()->Warning("The state file " + EscapeHtml(path) + " of the player \"" + EscapeHtml(name) +
                              "\" fails its check.");
        SetDamagedFileAside(path, "state file of the player \"" + name + "\"");
        outcome = EStateFileProblem::SetAside;
        return nullptr;
    }
    // The SPlayer constructor reads the file again through its game state, and LoadPreferences
    // reads it a third time, both with an exact match.
    auto player = std::make_unique<SPlayer>(name, path);
    player->LoadPreferences(path);
    return player;
}

} // namespace Brackwen
