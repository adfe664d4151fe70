// The application's render context: a frame stamp advanced once per rendered
// frame, and a stack of render states (rectangles).
#pragma once

#include "engine/Math2D.h"

#include <deque>
#include <memory>

namespace Brackwen {

class CRenderContext
{
public:
    class CRenderState
    {
    public:
        virtual ~CRenderState() = default;
        SRect2D rect = kNullRect2D;
    };

    virtual ~CRenderContext() = default;

    // The stamp counts 1..1000 and starts again at 1, so code that caches it
    // sees a change every frame. Returns true.
    bool AdvanceFrame();
    int GetFrame() const { return m_frame; }

    // A new state holding the null rectangle goes on top.
    void Push();
    // Removes the top state; nothing when the stack is empty.
    void Pop();
    // The top state; null when the stack is empty.
    CRenderState* Top();
    // Overwrites the top state's rectangle; nothing when the stack is empty.
    void SetTop(float x, float y, float width, float height);

    // The context of the running application, or null before start-up and
    // after exit. The application owns it and sets it here.
    static CRenderContext* GetCurrent();
    static void SetCurrent(CRenderContext* context);

private:
    static constexpr int kLastFrame = 1000;

    int m_frame = 0;
    std::deque<std::unique_ptr<CRenderState>> m_states;  // top at the back
};

} // namespace Brackwen
