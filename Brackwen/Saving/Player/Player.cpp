// The player record, its preferences block and the Lua class "SPlayer".
#include "Brackwen/Saving/Player/Player.h"

#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Core/StringHelpers.h"

#include <luabind/luabind.hpp>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

namespace Brackwen {

namespace {

std::string FormatBool(bool value)
{
    // Written as "1" or "0", which StringToBool reads back as true and false.
    return value ? "1" : "0";
}

// Element names in the order a new block lists them. "Widescreem" is the
// stored spelling.
const char* const kMusicVolume = "MusicVolume";
const char* const kSoundVolume = "SoundVolume";
const char* const kVoiceVolume = "VoiceVolume";
const char* const kFullscreen = "Fullscreen";
const char* const kWidescreen = "Widescreem";
const char* const kCustomCursor = "CustomCursor";

// Maps a known element name to the text of its field. Any name that matches none of the first five
// falls to the last line and gets the custom cursor flag, so callers pass only the fixed names or
// names that IsPreferenceName accepts.
std::string ValueText(const SPreferences& preferences, const std::string& name)
{
    if (name == kMusicVolume)
        return FormatFloat(preferences.musicVolume);
    if (name == kSoundVolume)
        return FormatFloat(preferences.soundVolume);
    if (name == kVoiceVolume)
        return FormatFloat(preferences.voiceVolume);
    if (name == kFullscreen)
        return FormatBool(preferences.fullscreen);
    if (name == kWidescreen)
        return FormatBool(preferences.widescreen);
    return FormatBool(preferences.customCursor);
}

bool IsPreferenceName(const std::string& name)
{
    for (const char* known : {kMusicVolume, kSoundVolume, kVoiceVolume, kFullscreen, kWidescreen, kCustomCursor})
        if (name == known)
            return true;
    return false;
}

// Looks only at direct children and returns the first one with that name, or null when there is
// none.
XMLDocument::XMLElement* FindChild(const XMLDocument::XMLElement& parent, const std::string& name)
{
    for (const auto& child : parent.GetElementList())
        if (child->GetName() == name)
            return child.get();
    return nullptr;
}

} // namespace

bool StringToBool(const std::string& text, bool fallback)
{
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    if (text.empty())
        return fallback;
    errno = 0;
    char* end = nullptr;
    // strtol skips leading white space and takes a sign, so " -3" reads as true. Text such as "1x"
    // stops early, and a number out of long's range sets ERANGE; both give the fallback.
    const long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE)
        return fallback;
    return value != 0;
}

SPlayer::SPlayer(const std::string& name, const std::string& statePath)
    : name(name), gameState(statePath, platform::PathMatch::Exact)
{
}

void SPlayer::LoadPreferences(const std::string& statePath)
{
    XMLDocument document("GameState");
    if (!document.Load(statePath, platform::PathMatch::Exact))
        return;
    // Every Data child with a Preferences block is applied in turn, so a later block overwrites
    // values that an earlier one set. Unknown element names are ignored.
    for (const auto& data : document.GetRootElement()->GetElementList())
    {
        if (data->GetName() != "Data")
            continue;
        const XMLDocument::XMLElement* block = FindChild(*data, "Preferences");
        if (!block)
            continue;
        for (const auto& item : block->GetElementList())
        {
            const std::string& key = item->GetName();
            const std::string& text = item->GetText();
            // Each bool passes its current value as StringToBool's fallback, so damaged text
            // leaves that value as it was.
            if (key == kMusicVolume)
                preferences.musicVolume = ParseFloatOrDegrees(text);
            else if (key == kSoundVolume)
                preferences.soundVolume = ParseFloatOrDegrees(text);
            else if (key == kVoiceVolume)
                preferences.voiceVolume = ParseFloatOrDegrees(text);
            else if (key == kFullscreen)
                preferences.fullscreen = StringToBool(text, preferences.fullscreen);
            else if (key == kWidescreen)
                preferences.widescreen = StringToBool(text, preferences.widescreen);
            else if (key == kCustomCursor)
                preferences.customCursor = StringToBool(text, preferences.customCursor);
        }
    }
}

void SPlayer::SavePreferences(XMLDocument::XMLElement& root) const
{
    // First pass: the first Data child holding a Preferences block has its known elements
    // rewritten in place, and the method returns at once. Unknown elements in that block are left
    // alone, and a known name missing from it is not added.
    for (const auto& data : root.GetElementList())
    {
        if (data->GetName() != "Data")
            continue;
        if (XMLDocument::XMLElement* block = FindChild(*data, "Preferences"))
        {
            for (const auto& item : block->GetElementList())
                if (IsPreferenceName(item->GetName()))
                    item->SetText(ValueText(preferences, item->GetName()));
            return;
        }
    }
    // Reached only when no Data child has a block. Each Data child then gets a full block listing
    // all six names in order; a root without Data children is left unchanged.
    for (const auto& data : root.GetElementList())
    {
        if (data->GetName() != "Data")
            continue;
        auto block = std::make_shared<XMLDocument::XMLElement>("Preferences");
        for (const char* key : {kMusicVolume, kSoundVolume, kVoiceVolume, kFullscreen, kWidescreen, kCustomCursor})
        {
            auto item = std::make_shared<XMLDocument::XMLElement>(key);
            item->SetText(ValueText(preferences, key));
            block->AddElement(item);
        }
        data->AddElement(block);
    }
}

bool SPlayer::SavePreferencesToFile(const std::string& statePath) const
{
    XMLDocument document("GameState");
    // A file that cannot be loaded is neither created nor replaced; the call returns false.
    if (!document.Load(statePath, platform::PathMatch::Exact))
        return false;
    SavePreferences(*document.GetRootElement());
    return document.Save(statePath, platform::PathMatch::Exact);
}

namespace {

// Returns a copy so that Lua sees "name" as a read-only property, while gameState is bound for
// both reading and writing.
std::string GetName(const SPlayer& player)
{
    return player.name;
}

bool BindPlayer()
{
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<SPlayer>("SPlayer")
            .property("name", &GetName)
            .def_readwrite("gameState", &SPlayer::gameState)
    ];
    return true;
}

// Registers BindPlayer to run later, at the Player point of the binding order; the call itself
// happens during this file's static initialisation.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::Player, &BindPlayer);

} // namespace

} // namespace Brackwen

// Adds the Lua documentation entries for SPlayer under "Saving" during static initialisation.
static bool Described = AddScriptDocs("Saving", {
    {"SPlayer", "A player: a name and the saved progress."},
    {"SPlayer:gameState", "The player's saved progress."},
    {"SPlayer:name", "The player's name, in UTF-8."},
});
