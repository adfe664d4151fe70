// Brackwen::CValueHolderPointer: a counted handle on a cached value.
#pragma once

#include "Brackwen/Engine/ResourceCache/CRefCounter.h"

#include <mutex>

namespace Brackwen {

// Each handle that holds a holder counts one reference. The last reference
// is never dropped by the handle itself: it calls its owner's release
// callback with the holder, and the callback drops that reference where
// nobody can hand the holder out again meanwhile (for the texture cache,
// under the cache mutex) and decides what happens to the value. A handle
// without an owner deletes the holder when its count reaches 0.
//
// One handle may be used from several threads; its own mutex guards its
// holder pointer. Lock order: a handle's mutex, then the owner's.
template <class T, class Owner>
class CValueHolderPointer
{
public:
    using Holder = CValueHolder<T>;
    using Callback = void (Owner::*)(Holder*);

    CValueHolderPointer() = default;

    CValueHolderPointer(Owner* owner, Holder* holder, Callback callback)
        : m_holder(holder), m_owner(owner), m_callback(callback)
    {
        if (m_holder)
            m_holder->AddRef();
    }

    CValueHolderPointer(const CValueHolderPointer& other)
    {
        std::lock_guard<std::mutex> lock(other.m_mutex);
        m_holder = other.m_holder;
        m_owner = other.m_owner;
        m_callback = other.m_callback;
        if (m_holder)
            m_holder->AddRef();
    }

    CValueHolderPointer& operator=(const CValueHolderPointer& other)
    {
        Assign(other);
        return *this;
    }

    virtual ~CValueHolderPointer() { Release(); }

    // The value, or 0 / null for an empty handle.
    T Get() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_holder ? m_holder->value : T();
    }

    // Takes the other handle's holder. The new reference is added before the
    // old one is dropped, so assigning a handle to itself (or to a handle on
    // the same holder) never lets the count touch 0.
    void Assign(const CValueHolderPointer& other)
    {
        Holder* holder;
        Owner* owner;
        Callback callback;
        {
            std::lock_guard<std::mutex> lock(other.m_mutex);
            holder = other.m_holder;
            owner = other.m_owner;
            callback = other.m_callback;
            if (holder)
                holder->AddRef();
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        Holder* old = m_holder;
        Owner* oldOwner = m_owner;
        Callback oldCallback = m_callback;
        m_holder = holder;
        m_owner = owner;
        m_callback = callback;
        Drop(old, oldOwner, oldCallback);
    }

    // One more reference on the holder, beyond the handle's own; nothing for an empty handle.
    void AddRef()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_holder)
            m_holder->AddRef();
    }

    // Drops this handle's reference; the handle is empty afterwards.
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Drop(m_holder, m_owner, m_callback);
        m_holder = nullptr;
        m_owner = nullptr;
        m_callback = nullptr;
    }

private:
    static void Drop(Holder* holder, Owner* owner, Callback callback)
    {
        if (!holder || holder->ReleaseUnlessLast())
            return;
        if (owner && callback)
            (owner->*callback)(holder);
        else if (holder->Release() == 0)
            delete holder;
    }

    mutable std::mutex m_mutex;
    Holder* m_holder = nullptr;
    Owner* m_owner = nullptr;
    Callback m_callback = nullptr;
};

} // namespace Brackwen
