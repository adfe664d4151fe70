// The owner of every entity: update phases, render order, screen stack and hierarchy dump.
#include "ZemtaFramework/EntityManager/EntityManager.h"

#include "Brackwen/Core/GameLog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <locale>
#include <sstream>
#include <typeinfo>

using ZemtaFramework::CEntity;

namespace {

CEntityManager* currentEntityManager = nullptr;

// Ordered sorts need a total order: a NaN layer or depth (a script dividing by zero) would
// break the comparison and let the sort run past the vector's ends, so NaN sorts as 0.
float SortKey(float value)
{
    return std::isnan(value) ? 0.0f : value;
}

std::string ClassName(const CEntity& entity)
{
    const char* raw = typeid(entity).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(raw);
}

// Marks the first occurrence of each keyword, so that the eye finds the interesting entities
// in a long dump. Case-sensitive on purpose: the "Layer:" label must stay unmarked.
void HighlightKeywords(std::string& line)
{
    static const struct { const char* word; const char* colour; } keywords[] = {
        {"area", "#ffff88"},
        {"layer", "#aaffff"},
        {"zoom", "#ffaaff"},
    };
    for (const auto& keyword : keywords) {
        const std::string word = keyword.word;
        const std::size_t at = line.find(word);
        if (at == std::string::npos)
            continue;
        line.insert(at + word.size(), "</em>");
        line.insert(at, std::string("<em style=\"background-color:") + keyword.colour + "\">");
    }
}

// One of the manager's walks over its lists, during which entities' code runs.
class CAtWork
{
public:
    explicit CAtWork(int& count) : count(count) { ++count; }
    ~CAtWork() { --count; }
    CAtWork(const CAtWork&) = delete;
    CAtWork& operator=(const CAtWork&) = delete;

private:
    int& count;
};

} // namespace

CEntityManager* GetCurrentEntityManager()
{
    return currentEntityManager;
}

void SetCurrentEntityManager(CEntityManager* manager)
{
    currentEntityManager = manager;
}

CEntityManager::CEntityManager()
{
    entities.reserve(2048);
    renderList.reserve(2048);
    pending.reserve(2048);
}

CEntityManager::~CEntityManager()
{
    // The lists do not own; emptying them first spares every dying entity a search, and
    // clearing the flags keeps an entity that outlives the manager (a Lua-owned one) from
    // reaching back into it.
    auto releaseLists = [this] {
        for (CEntity* entity : renderList)
            entity->inRenderList = false;
        renderList.clear();
        for (CEntity* entity : screenStack)
            entity->screenStackCount = 0;
        screenStack.clear();
    };
    releaseLists();
    const CAtWork working(atWork);
    // Destructors may hand over new entities; they are deleted in the next round.
    while (!entities.empty() || !pending.empty()) {
        std::vector<std::unique_ptr<CEntity>> merged;
        merged.swap(entities);
        for (auto& entity : merged)
            entity.reset();
        std::vector<std::unique_ptr<CEntity>> waiting;
        waiting.swap(pending);
        for (auto& entity : waiting)
            entity.reset();
    }
    releaseLists();
    if (currentEntityManager == this)
        currentEntityManager = nullptr;
}

bool CEntityManager::AddEntity(CEntity* entity)
{
    if (!entity || !entity->TakeOwnership(ZemtaFramework::EEntityOwner::Manager, "The entity manager"))
        return false;
    pending.emplace_back(entity);
    entity->OnRegister();
    return true;
}

bool CEntityManager::CancelAddEntity(CEntity* entity)
{
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (it->get() == entity) {
            it->release();
            entity->ReleaseOwnership();
            pending.erase(it);
            return true;
        }
    }
    return false;
}

void CEntityManager::DeleteDead(std::vector<std::unique_ptr<CEntity>>& list)
{
    for (std::size_t i = 0; i < list.size();) {
        CEntity* entity = list[i].get();
        if (entity->IsAlive()) {
            ++i;
            continue;
        }
        Withdraw(entity);
        std::unique_ptr<CEntity> dying = std::move(list[i]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        dying.reset();
    }
}

bool CEntityManager::DeleteDestroyed()
{
    if (atWork > 0)
        return false;
    const CAtWork working(atWork);
    DeleteDead(entities);
    DeleteDead(pending);
    return true;
}

void CEntityManager::Update(float dt)
{
    const CAtWork working(atWork);
    DeleteDead(entities);

    // Entities handed over during these updates wait in the pending list, so the count is fixed.
    const std::size_t count = entities.size();
    for (std::size_t i = 0; i < count; ++i) {
        CEntity* entity = entities[i].get();
        if (entity->IsActive())
            entity->Update(dt);
    }

    // UpdateRenderList may hand over more entities; they are merged in this same pass.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        entities.push_back(std::move(pending[i]));
        entities.back()->UpdateRenderList();
    }
    pending.clear();
}

void CEntityManager::Render()
{
    const CAtWork working(atWork);
    if (sortNeeded) {
        SortRenderList();
        sortNeeded = false;
    }
    for (std::size_t i = 0; i < renderList.size(); ++i) {
        CEntity* entity = renderList[i];
        if (entity->IsAlive())
            entity->Render();
    }
}

void CEntityManager::SortRenderList()
{
    // The keys walk the parent chain; computing them once keeps the sort at n log n walks.
    struct Keyed { float layer; float depth; CEntity* entity; };
    std::vector<Keyed> keyed;
    keyed.reserve(renderList.size());
    for (CEntity* entity : renderList)
        keyed.push_back({SortKey(entity->GetLayer()), SortKey(entity->GetScrZ()), entity});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return a.layer < b.layer || (a.layer == b.layer && a.depth < b.depth);
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        renderList[i] = keyed[i].entity;
}

void CEntityManager::PushScreen(CEntity* screen)
{
    if (!screen)
        return;
    if (!screenStack.empty())
        screenStack.back()->OnDeactivate();
    screenStack.push_back(screen);
    ++screen->screenStackCount;
    screen->OnActivate();
}

void CEntityManager::RemoveScreen(CEntity* screen)
{
    if (!screen || screenStack.empty())
        return;
    screen->OnDeactivate();
    if (!screenStack.empty() && screenStack.back() == screen) {
        screenStack.pop_back();
        --screen->screenStackCount;
        if (!screenStack.empty())
            screenStack.back()->OnActivate();
    } else {
        RemoveAllFromScreenStack(screen);
    }
}

void CEntityManager::RemoveAllFromScreenStack(CEntity* entity)
{
    screenStack.remove(entity);
    entity->screenStackCount = 0;
}

void CEntityManager::Withdraw(CEntity* entity)
{
    if (entity->inRenderList)
        RemoveFromRenderList(entity);
    if (entity->screenStackCount > 0) {
        const bool wasTop = !screenStack.empty() && screenStack.back() == entity;
        // Every occurrence goes: a screen pushed twice must not leave a dangling entry below.
        RemoveAllFromScreenStack(entity);
        if (wasTop && !screenStack.empty())
            screenStack.back()->OnActivate();
    }
}

void CEntityManager::AddToRenderList(CEntity* entity)
{
    if (!entity || std::find(renderList.begin(), renderList.end(), entity) != renderList.end())
        return;
    renderList.push_back(entity);
    entity->inRenderList = true;
    sortNeeded = true;
}

void CEntityManager::RemoveFromRenderList(CEntity* entity)
{
    auto it = std::find(renderList.begin(), renderList.end(), entity);
    if (it == renderList.end())
        return;
    entity->inRenderList = false;
    renderList.erase(it);
}

CEntity* CEntityManager::FindByName(const std::string& fullName) const
{
    if (fullName.empty())
        return nullptr;
    for (const auto& entity : entities)
        if (entity->GetFullName() == fullName)
            return entity.get();
    return nullptr;
}

void CEntityManager::DestroyByName(const std::string& fullName)
{
    if (CEntity* entity = FindByName(fullName))
        entity->Destroy();
}

void CEntityManager::DestroyEntity(CEntity* entity)
{
    for (const auto& owned : entities) {
        if (owned.get() == entity) {
            entity->Destroy();
            return;
        }
    }
}

void CEntityManager::DumpHierarchy() const
{
    GetGameLog()->Info("<STRONG>Entity Hierarchy:</STRONG>\n\n");
    for (const auto& entity : entities)
        if (!entity->GetParent())
            DumpEntity(entity.get(), 0);
}

void CEntityManager::DumpEntity(const CEntity* entity, int depth) const
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << (entity->GetName().empty() ? "[anonimous]" : entity->GetName())
        << "<FONT color=\"RoyalBlue\"> [" << ClassName(*entity) << "]</FONT>"
        << "<FONT color=\"DarkCyan\"> Layer: " << entity->GetLayer()
        << ", scrZ: " << entity->GetScrZ()
        << ", scrX: " << entity->GetScrX()
        << ", scrY: " << entity->GetScrY()
        << (entity->IsVisible() ? " IsVisible: true" : " IsVisible: false")
        << ", opacity: " << entity->GetOpacity() << "</FONT>";
    std::string line = out.str();
    HighlightKeywords(line);

    std::string entry;
    for (int i = 0; i < depth; ++i)
        entry += ". .  ";
    GetGameLog()->Info(entry + line + "\n");

    std::vector<const CEntity*> children(entity->GetChildren().begin(), entity->GetChildren().end());
    std::stable_sort(children.begin(), children.end(), [](const CEntity* a, const CEntity* b) {
        return SortKey(a->GetScrZ()) < SortKey(b->GetScrZ());
    });
    for (const CEntity* child : children)
        DumpEntity(child, depth + 1);
}
