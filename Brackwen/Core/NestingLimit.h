// A bound on how deep a call may nest in itself through scripts: a screen switch made by the
// focus callback of the screen being switched to, a level load made by the loaded level.
#pragma once

// Past the limit the call is refused, and so is every call still nested in that chain until its
// outermost call returns: the chain then unwinds at once, instead of trying again at every level
// on the way back (two callbacks per level made that 2^depth tries). Main thread only.
class CNestingLimit
{
public:
    explicit CNestingLimit(int limit) : m_limit(limit) {}
    CNestingLimit(const CNestingLimit&) = delete;
    CNestingLimit& operator=(const CNestingLimit&) = delete;

    // One call's place in the nesting, for as long as the call runs.
    class CScope
    {
    public:
        explicit CScope(CNestingLimit& nesting) : m_nesting(nesting)
        {
            if (++m_nesting.m_depth > m_nesting.m_limit)
                m_nesting.m_tripped = true;
            m_refused = m_nesting.m_tripped;
        }
        ~CScope()
        {
            if (--m_nesting.m_depth == 0)
                m_nesting.m_tripped = false;
        }
        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;

        bool Refused() const { return m_refused; }
        // The outermost call of a chain that went past the limit: the one to clear up after it.
        bool EndsRefusedChain() const { return m_nesting.m_depth == 1 && m_nesting.m_tripped; }
        bool Outermost() const { return m_nesting.m_depth == 1; }

    private:
        CNestingLimit& m_nesting;
        bool m_refused = false;
    };

private:
    int m_limit;
    int m_depth = 0;
    bool m_tripped = false;
};
