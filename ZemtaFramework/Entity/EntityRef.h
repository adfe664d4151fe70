// CEntityRef: a borrower's reference to an entity that reads null once the entity is deleted.
#pragma once

#include <memory>
#include <type_traits>
#include <vector>

namespace ZemtaFramework {

class CEntity;

// The slot an entity clears in its destructor. Every reference to the entity shares it, so a
// borrower can keep an entity across frames without knowing when or by whom it is deleted.
using EntityLifeToken = std::shared_ptr<CEntity*>;

template <class T>
class CEntityRef
{
public:
    CEntityRef() = default;
    CEntityRef(T* entity) { Reset(entity); }

    void Reset(T* entity = nullptr)
    {
        if (entity) {
            m_token = entity->GetLifeToken();
            m_entity = entity;
        } else {
            m_token.reset();
            m_entity = nullptr;
        }
    }

    // A part of an entity, such as an interface it implements (a control's listener), read
    // through the entity's life: null once the entity is deleted. Without an entity behind it a
    // part cannot be followed, and the reference stays null.
    template <class Whole>
    void ResetPart(T* part, const Whole* whole)
    {
        if (part && whole) {
            m_token = whole->GetLifeToken();
            m_entity = part;
        } else {
            m_token.reset();
            m_entity = nullptr;
        }
    }

    // Null once the entity has been deleted; a destroyed entity not yet swept still answers.
    T* Get() const { return (m_token && *m_token) ? m_entity : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // True while the entity exists and has not been marked destroyed.
    bool IsLive() const
    {
        T* entity = Get();
        return entity && entity->IsAlive();
    }

    friend bool operator==(const CEntityRef& a, const CEntityRef& b) { return a.Get() == b.Get(); }
    friend bool operator!=(const CEntityRef& a, const CEntityRef& b) { return !(a == b); }

private:
    EntityLifeToken m_token;
    // Kept typed beside the token so that Get needs no cast through the base.
    T* m_entity = nullptr;
};

// The entities of a container of references that still exist, in their order.
template <class References>
auto AliveEntities(const References& references)
{
    std::vector<decltype(references.begin()->Get())> alive;
    for (const auto& reference : references)
        if (auto* entity = reference.Get())
            alive.push_back(entity);
    return alive;
}

} // namespace ZemtaFramework
