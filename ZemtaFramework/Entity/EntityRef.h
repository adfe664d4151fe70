// CEntityRef: a borrower's reference to an entity that reads null once the entity is deleted.
#pragma once

#include <memory>
#include <type_traits>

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

} // namespace ZemtaFramework
