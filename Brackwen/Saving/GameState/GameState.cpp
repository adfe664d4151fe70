// Game-state values, their state file, and the Lua classes "CGameStateRecord" and "CGameState".
#include "Brackwen/Saving/GameState/GameState.h"

#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"

#include <luabind/luabind.hpp>

#include <algorithm>
#include <stdexcept>

namespace Brackwen {

// The tag the one-tag GetState overload passes explicitly. It is also the value exported to Lua
// under the same name.
const char* const DEFAULT_TAG_NAME = "Default";

namespace {

// The state file is XML, which cannot hold a NUL: a value with one would be
// written cut or damaged, and the file would then fail its own check at the
// next start, setting the player's progress aside. So nothing holding one is
// stored, whoever calls (scripts get the exception as a Lua error).
void RefuseNul(const std::string& text, const char* what)
{
    if (text.find('\0') != std::string::npos)
        throw std::invalid_argument(std::string("a game state ") + what + " cannot hold a NUL character");
}

// All three strings are checked before the map is touched. Otherwise m_states[tag][name] could
// leave an empty tag or record behind when a later check throws.
void RefuseUnsavable(const std::string& name, const std::string& value, const std::string& tag)
{
    RefuseNul(name, "state name");
    RefuseNul(value, "value");
    RefuseNul(tag, "tag name");
}

} // namespace

// Values may repeat and keep their order. The NUL check also covers scripts that fill a record
// directly.
void CGameState::CGameStateRecord::AddValue(const std::string& value)
{
    RefuseNul(value, "value");
    m_values.push_back(value);
}

// A linear search by exact string comparison.
bool CGameState::CGameStateRecord::HasValue(const std::string& value) const
{
    return std::find(m_values.begin(), m_values.end(), value) != m_values.end();
}

// An index past the end throws instead of returning an empty string. For example, Get(2) on two
// values fails with size 2 in the message.
std::string CGameState::CGameStateRecord::Get(unsigned index) const
{
    if (index >= m_values.size())
        throw std::out_of_range("game state record has no value at index " + std::to_string(index) + " (size " +
                                std::to_string(m_values.size()) + ")");
    return m_values[index];
}

// Removes only the first equal value, so {a, a} less a leaves {a}. A value that is not there
// changes nothing.
void CGameState::CGameStateRecord::RemoveValue(const std::string& value)
{
    auto found = std::find(m_values.begin(), m_values.end(), value);
    if (found != m_values.end())
        m_values.erase(found);
}

// Loads with any-case path matching. A file that cannot be loaded leaves the state empty, and the
// path is kept either way.
CGameState::CGameState(const std::string& path) : m_path(path)
{
    Load(path);
}

// The same, with the caller choosing how the path is matched.
CGameState::CGameState(const std::string& path, platform::PathMatch match) : m_path(path)
{
    Read(path, match);
}

CGameState::CGameState(const CGameState& other)
{
    CopyFrom(other);
}

CGameState& CGameState::operator=(const CGameState& other)
{
    // CopyFrom clears m_states first, so copying onto itself would empty the state before reading
    // it.
    if (this != &other)
        CopyFrom(other);
    return *this;
}

// Records are shared with scripts, so a copy takes records of its own: a
// script changing the copy must not change the original.
void CGameState::CopyFrom(const CGameState& other)
{
    m_states.clear();
    for (const auto& [tag, records] : other.m_states)
    {
        // operator[] adds the tag even when it has no records, so empty tags survive the copy.
        // Each record is then copied into a new shared object.
        Records& mine = m_states[tag];
        for (const auto& [name, record] : records)
            mine[name] = std::make_shared<CGameStateRecord>(*record);
    }
    m_path = other.m_path;
}

void CGameState::AddState(const std::string& name, const std::string& value, const std::string& tag)
{
    RefuseUnsavable(name, value, tag);
    // The slot is created when missing, holding null, and then gets a fresh record.
    std::shared_ptr<CGameStateRecord>& record = m_states[tag][name];
    if (!record)
        record = std::make_shared<CGameStateRecord>();
    record->AddValue(value);
}

void CGameState::SetState(const std::string& name, const std::string& value, const std::string& tag)
{
    RefuseUnsavable(name, value, tag);
    // A missing record is created with this value as its only one.
    if (!HasState(name, tag))
    {
        AddState(name, value, tag);
        return;
    }
    CGameStateRecord& rec = GetState(name, tag);
    if (rec.GetSize() != 1)
    {
        // A list is left whole: overwriting one of several values would lose the others.
        GetGameLog()->Error(std::string("Assertion failed: (rec.GetSize() == 1)<br>") + __FILE__ + "(" +
                            std::to_string(__LINE__) + ") " + __PRETTY_FUNCTION__ + ": ");
        return;
    }
    // Removing and then adding leaves the record holding just the new value.
    rec.RemoveValue(rec.Get(0));
    rec.AddValue(value);
}

bool CGameState::HasState(const std::string& name, const std::string& tag) const
{
    // Uses find rather than operator[], so asking never creates a tag.
    auto records = m_states.find(tag);
    return records != m_states.end() && records->second.count(name) != 0;
}

CGameState::CGameStateRecord& CGameState::GetState(const std::string& name, const std::string& tag)
{
    // Throws out_of_range when there is no such record, through GetSharedState.
    return *GetSharedState(name, tag);
}

// Scripts hold records through this shared pointer. A record a script holds therefore outlives
// RemoveState or Clear, but changes to it then no longer reach this state.
std::shared_ptr<CGameState::CGameStateRecord> CGameState::GetSharedState(const std::string& name,
                                                                         const std::string& tag)
{
    auto records = m_states.find(tag);
    if (records != m_states.end())
    {
        auto record = records->second.find(name);
        if (record != records->second.end())
            return record->second;
    }
    throw std::out_of_range("game state has no state \"" + name + "\" under the tag \"" + tag + "\"");
}

// A missing tag is created empty, so the tag must be one the file can hold.
void CGameState::RemoveState(const std::string& name, const std::string& tag)
{
    RefuseNul(tag, "tag name");
    // Erasing a name that is not there changes nothing.
    m_states[tag].erase(name);
}

void CGameState::RemoveStateValue(const std::string& name, const std::string& value, const std::string& tag)
{
    // Throws when the record is missing. Once its last value goes, the record itself is removed,
    // so no empty record is kept or saved: a record holding only a loses a and then its name.
    CGameStateRecord& record = GetState(name, tag);
    record.RemoveValue(value);
    if (record.GetSize() == 0)
        RemoveState(name, tag);
}

void CGameState::Clear(const std::string& tag)
{
    // An empty tag means every tag, so the empty-named tag that Read can produce cannot be cleared
    // on its own.
    if (tag.empty())
        m_states.clear();
    else
    {
        RefuseNul(tag, "tag name");
        // A named tag is kept but emptied, so it is still written as an empty Tag element.
        m_states[tag].clear();
    }
}

void CGameState::WriteToElement(XMLDocument::XMLElement& element) const
{
    // The layout is Data, holding Tags, holding one Tag per tag with its Name, holding one State
    // per value with Name and Value. A record of three values becomes three State elements of the
    // same name, which Read joins back in order through AddState.
    auto data = std::make_shared<XMLDocument::XMLElement>("Data");
    auto tags = std::make_shared<XMLDocument::XMLElement>("Tags");
    element.AddElement(data);
    data->AddElement(tags);
    for (const auto& [tag, records] : m_states)
    {
        auto tagElement = std::make_shared<XMLDocument::XMLElement>("Tag");
        tagElement->AddAttribute("Name", tag);
        tags->AddElement(tagElement);
        for (const auto& [name, record] : records)
        {
            for (unsigned i = 0; i < record->GetSize(); ++i)
            {
                auto state = std::make_shared<XMLDocument::XMLElement>("State");
                state->AddAttribute("Name", name);
                state->AddAttribute("Value", record->Get(i));
                tagElement->AddElement(state);
            }
        }
    }
}

bool CGameState::Save(const std::string& path) const
{
    XMLDocument document("GameState");
    WriteToElement(*document.GetRootElement());
    // Returns what the document's save reports. m_path is neither used nor changed.
    return document.Save(path);
}

bool CGameState::Load(const std::string& path)
{
    // Matches the path in any case. The stored path is not changed.
    return Read(path, platform::PathMatch::AnyCase);
}

bool CGameState::Read(const std::string& path, platform::PathMatch match)
{
    XMLDocument document("GameState");
    // A failed load returns before clearing, so the current state survives it.
    if (!document.Load(path, match))
        return false;
    m_states.clear();
    const auto& children = document.GetRootElement()->GetElementList();
    auto data = std::find_if(children.begin(), children.end(),
                             [](const auto& child) { return child->GetName() == "Data"; });
    // A file without Data reads as an empty state and still counts as success.
    if (data == children.end())
        return true;
    for (const auto& tags : (*data)->GetElementList())
    {
        // Only Tags elements under Data are read. Any other sibling is skipped.
        if (tags->GetName() != "Tags")
            continue;
        for (const auto& tag : tags->GetElementList())
        {
            // An element without its Name attribute is read under the empty
            // name rather than dropped, so that its values are not lost.
            const std::string tagName = tag->GetAttributeValue("Name");
            // AddState appends, so repeated State elements of one name rebuild a record of several
            // values.
            for (const auto& state : tag->GetElementList())
                AddState(state->GetAttributeValue("Name"), state->GetAttributeValue("Value"), tagName);
        }
    }
    return true;
}

// The binding library finds the raw pointer of a holder through an unqualified
// get_pointer call; the standard library's shared_ptr has none of its own.
CGameState::CGameStateRecord* get_pointer(const std::shared_ptr<CGameState::CGameStateRecord>& record)
{
    return record.get();
}

namespace {

using Record = CGameState::CGameStateRecord;

// Lua cannot use C++ default arguments, so each overload gets a wrapper of its own. The binding
// picks among the same-named ones by their arguments.
void AddStateDefault(CGameState& self, const std::string& name, const std::string& value)
{
    self.AddState(name, value);
}
void AddStateTagged(CGameState& self, const std::string& name, const std::string& value, const std::string& tag)
{
    self.AddState(name, value, tag);
}
void SetStateDefault(CGameState& self, const std::string& name, const std::string& value)
{
    self.SetState(name, value);
}
void SetStateTagged(CGameState& self, const std::string& name, const std::string& value, const std::string& tag)
{
    self.SetState(name, value, tag);
}
bool HasStateDefault(const CGameState& self, const std::string& name)
{
    return self.HasState(name);
}
bool HasStateTagged(const CGameState& self, const std::string& name, const std::string& tag)
{
    return self.HasState(name, tag);
}
std::shared_ptr<Record> GetStateDefault(CGameState& self, const std::string& name)
{
    return self.GetSharedState(name, DEFAULT_TAG_NAME);
}
std::shared_ptr<Record> GetStateTagged(CGameState& self, const std::string& name, const std::string& tag)
{
    return self.GetSharedState(name, tag);
}
void RemoveStateDefault(CGameState& self, const std::string& name)
{
    self.RemoveState(name);
}
void RemoveStateTagged(CGameState& self, const std::string& name, const std::string& tag)
{
    self.RemoveState(name, tag);
}
void RemoveStateValueDefault(CGameState& self, const std::string& name, const std::string& value)
{
    self.RemoveStateValue(name, value);
}
void RemoveStateValueTagged(CGameState& self, const std::string& name, const std::string& value,
                            const std::string& tag)
{
    self.RemoveStateValue(name, value, tag);
}
void ClearAll(CGameState& self)
{
    self.Clear();
}
void ClearTag(CGameState& self, const std::string& tag)
{
    self.Clear(tag);
}
std::string GetPath(const CGameState& self)
{
    return self.GetPath();
}

bool BindGameState()
{
    lua_State* L = GetScriptHost()->GetState();
    // Records are held by shared_ptr, the same holder GetSharedState returns, so scripts share
    // records with the state instead of copying them. A record made by the script constructor
    // belongs to no state, since no binding adds a record to one. The CGameState constructor takes
    // only the path, so it always goes through Load.
    luabind::module(L)[
        luabind::class_<Record, std::shared_ptr<Record>>("CGameStateRecord")
            .def(luabind::constructor<>())
            .def("AddValue", &Record::AddValue)
            .def("HasValue", &Record::HasValue)
            .def("GetSize", &Record::GetSize)
            .def("Get", &Record::Get),
        luabind::class_<CGameState>("CGameState")
            .def(luabind::constructor<const std::string&>())
            .def("AddState", &AddStateDefault)
            .def("AddState", &AddStateTagged)
            .def("SetState", &SetStateDefault)
            .def("SetState", &SetStateTagged)
            .def("HasState", &HasStateDefault)
            .def("HasState", &HasStateTagged)
            .def("GetState", &GetStateDefault)
            .def("GetState", &GetStateTagged)
            .def("RemoveState", &RemoveStateDefault)
            .def("RemoveState", &RemoveStateTagged)
            .def("RemoveStateValue", &RemoveStateValueDefault)
            .def("RemoveStateValue", &RemoveStateValueTagged)
            .def("Clear", &ClearAll)
            .def("Clear", &ClearTag)
            .def("GetPath", &GetPath)
            .def("Save", &CGameState::Save)
            .def("Load", &CGameState::Load)
    ];
    // Exported as a plain string, so scripts can pass the default tag to the tagged overloads.
    luabind::globals(L)["DEFAULT_TAG_NAME"] = DEFAULT_TAG_NAME;
    return true;
}

// Queued like the other bindings, placed by EBindingOrder::GameState.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::GameState, &BindGameState);

} // namespace

} // namespace Brackwen

// Documentation entries keyed by the bound names. They describe the bindings but do not change
// them.
static bool Described = AddScriptDocs("Saving", {
    {"CGameState", "A player's saved progress: named records of string values, with a tag."},
    {"CGameState:CGameState", "The state of the file at that path, read when it is there; the path is kept as given."},
    {"CGameState:AddState", "Adds the value to the record of the name (and tag)."},
    {"CGameState:Clear", "Removes every record, or those of the tag."},
    {"CGameState:GetPath", "The path it was made with."},
    {"CGameState:GetState", "The record of the name (and tag)."},
    {"CGameState:HasState", "Whether it has the record of the name (and tag)."},
    {"CGameState:Load", "Reads the state file at that path; false when it cannot. Its own path stays."},
    {"CGameState:RemoveState", "Removes the record of the name (and tag)."},
    {"CGameState:RemoveStateValue", "Removes the value from the record of the name (and tag)."},
    {"CGameState:Save", "Writes the state file to that path, replacing only a regular file of the player's own; false when it cannot. Its own path stays."},
    {"CGameState:SetState", "Makes the value the only one of the record of the name (and tag)."},
    {"CGameStateRecord", "A record of the saved progress: a list of string values."},
    {"CGameStateRecord:CGameStateRecord", "A new empty record."},
    {"CGameStateRecord:AddValue", "Adds the value."},
    {"CGameStateRecord:Get", "The value of this number (from 0)."},
    {"CGameStateRecord:GetSize", "The number of its values."},
    {"CGameStateRecord:HasValue", "Whether it holds the value."},
    {"DEFAULT_TAG_NAME", "The tag of records kept without one."},
});
