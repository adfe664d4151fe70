// Brackwen::CRefCounter and CValueHolder: a reference count, and a counted value.
#pragma once

#include <atomic>
#include <cstdint>

namespace Brackwen {

// The count changes only by atomic operations. Deleting a holder frees
// nothing it holds: whoever deletes it frees the value first.
class CRefCounter
{
public:
    virtual ~CRefCounter() = default;

    std::int32_t AddRef() { return ++m_count; }
    std::int32_t Release() { return --m_count; }
    // Drops one reference unless it is the last one; false (and the count
    // unchanged) when it is, so that the last one can go where a newcomer
    // cannot take it back meanwhile.
    bool ReleaseUnlessLast()
    {
        std::int32_t count = m_count.load();
        while (count > 1)
            if (m_count.compare_exchange_weak(count, count - 1))
                return true;
        return false;
    }
    std::int32_t Count() const { return m_count.load(); }

private:
    std::atomic<std::int32_t> m_count{0};
};

template <class T>
class CValueHolder : public CRefCounter
{
public:
    explicit CValueHolder(T held) : value(held) {}

    T value;
};

} // namespace Brackwen
