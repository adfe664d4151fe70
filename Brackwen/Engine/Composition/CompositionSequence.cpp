// CCompositionSequence: the timeline, ownership of the elements, parent lookup by name, the end
// action and the clipped drawing.
#include "Brackwen/Engine/Composition/CompositionSequence.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptCall.h"
#include "engine/RenderContext.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"

#include <algorithm>

namespace Brackwen {

// It has no animation of its own, is drawn from the manager's render list, and starts stopped.
CCompositionSequence::CCompositionSequence() : CCompositionElement(nullptr)
{
    SetDrawnByManager(true);
    Stop();
}

CCompositionSequence::~CCompositionSequence()
{
    // Each element is asked to destroy itself before the lists that hold them are cleared.
    ForEachElement([](CCompositionElement& element) { element.Destroy(); });
    endActionObject = CKeptLuaValue();
    endActionName.clear();
    parentInfo.clear();
    elements.clear();
}

CCompositionSequence* CreateCompositionSequence()
{
    return new CCompositionSequence();
}

template <class Visit>
void CCompositionSequence::ForEachElement(Visit visit)
{
    // By index: an element added during the walk may move the vector.
    ++walking;
    for (std::size_t i = 0; i < elements.size(); ++i)
        visit(*elements[i]);
    // Only the outermost walk applies the waiting removals.
    if (--walking > 0 || leaving.empty())
        return;
    std::vector<CCompositionElement*> gone;
    // Swapped out first, so that with walking back at zero each RemoveElement erases at once.
    gone.swap(leaving);
    for (CCompositionElement* element : gone)
        RemoveElement(element);
}

void CCompositionSequence::OnAttach()
{
    // A sequence registers with the manager at most once, and only while nobody owns it.
    if (registered || GetOwner() != ZemtaFramework::EEntityOwner::Nobody)
        return;
    registered = true;
    if (CEntityManager* manager = GetManager()) {
        manager->AddEntity(this);
    } else {
        GetGameLog()->Error("A composition sequence was attached without an entity manager; nobody owns it.");
    }
}

void CCompositionSequence::OnChildDestroyed(ZemtaFramework::CEntity* destroyed)
{
    // The entity's handling is used instead of CCompositionElement's, which passes the call up the
    // parent elements.
    CEntity::OnChildDestroyed(destroyed);
}

bool CCompositionSequence::AddElement(CCompositionElement* element)
{
    // Owning itself, the sequence would never be deleted.
    if (!element || element == this)
        return false;
    // A sequence the manager took but has not merged yet may still change hands.
    if (element->GetOwner() == ZemtaFramework::EEntityOwner::Manager)
        if (CEntityManager* manager = element->GetManager())
            manager->CancelAddEntity(element);
    // If ownership cannot be taken, the element is not added.
    if (!element->TakeOwnership(ZemtaFramework::EEntityOwner::Parent, "The composition sequence \"" + GetName() + "\""))
        return false;
    element->SetDrawnByManager(false);
    // The element now leaves the manager's render list, since this sequence draws it.
    element->UpdateRenderList();
    elements.emplace_back(element);
    return true;
}

void CCompositionSequence::RemoveElement(CCompositionElement* element)
{
    // Inside a walk the removal is deferred, so that the indices of that walk stay valid.
    if (walking > 0) {
        leaving.push_back(element);
        return;
    }
    // Every entry holding this element is erased.
    elements.erase(std::remove_if(elements.begin(), elements.end(),
                                  [element](const auto& owned) { return owned.get() == element; }),
                   elements.end());
}

// A linear search that returns the first element with the name.
CCompositionElement* CCompositionSequence::GetElementByName(const std::string& name) const
{
    for (const auto& element : elements)
        if (element->GetName() == name)
            return element.get();
    return nullptr;
}

void CCompositionSequence::RegisterParentInfo(const std::string& childName, const std::string& parentName)
{
    // Empty names and a child named as its own parent are ignored. A later pair for the same child
    // replaces the earlier one.
    if (!childName.empty() && !parentName.empty() && childName != parentName)
        parentInfo[childName] = parentName;
}

void CCompositionSequence::ResolveParentInfo()
{
    // Pairs whose names match no element are dropped too, since the map is cleared after one pass.
    // SetParentElement may still refuse a pair that would make a cycle.
    for (const auto& [childName, parentName] : parentInfo) {
        CCompositionElement* child = GetElementByName(childName);
        CCompositionElement* parent = GetElementByName(parentName);
        if (child && parent)
            child->SetParentElement(parent);
    }
    parentInfo.clear();
}

void CCompositionSequence::ExtendElementTimes()
{
    // Only takes effect after SetDuration.
    if (!timelineActive)
        return;
    ForEachElement([this](CCompositionElement& element) {
        CAnimationEffectorEx* effector = element.GetEffector();
        // Example: with a duration of 5, an effector time of 3 becomes 5, while 7 stays 7.
        effector->SetAnimationTime(std::max(effector->GetAnimationTime(), duration));
    });
}

void CCompositionSequence::Restart()
{
    // Parents are linked and times extended before the rewind, so the rewind already sees both.
    ResolveParentInfo();
    ExtendElementTimes();
    Rewind(false);
    Go();
}

void CCompositionSequence::Play()
{
    Restart();
}

void CCompositionSequence::PlayWithDelay(float seconds)
{
    delay = seconds;
    delayActive = true;
    Restart();
}

void CCompositionSequence::PlayFrom(float time, float newPausePoint)
{
    currentTime = time;
    pausePoint = newPausePoint;
    // When halted, Resume only clears the flag; it does not restart.
    if (halted)
        Resume();
    Rewind(currentTime);
    Go();
}

void CCompositionSequence::Resume()
{
    // A halted sequence just goes on. Any other Resume starts it over from the beginning.
    if (halted) {
        halted = false;
        return;
    }
    Restart();
}

void CCompositionSequence::SetDuration(float seconds)
{
    timelineActive = true;
    duration = seconds;
}

void CCompositionSequence::SetSpeed(float value)
{
    // Giving the current value again leaves speedSet as it is, so the speed only applies once a
    // different value has been set.
    if (value == speed)
        return;
    speed = value;
    speedSet = true;
}

void CCompositionSequence::SetEndAction(const std::string& name)
{
    endActionName = name;
}

void CCompositionSequence::SetEndAction(const std::string& name, const luabind::object& object)
{
    endActionName = name;
    endActionObject = CKeptLuaValue(object);
}

void CCompositionSequence::RunEndAction()
{
    if (endActionName.empty())
        return;
    // A copy: the action may set another end action, or end the sequence, while it runs.
    const std::string name = endActionName;
    if (endActionObject.IsSet())
        CallLuaMethod(endActionObject.Get(), name);
    else
        GetScriptHost()->CallFunction(name);
}

void CCompositionSequence::SetTransformDirty(bool dirty)
{
    CCompositionElement::SetTransformDirty(dirty);
    // Only true is passed on to the elements.
    if (dirty)
        ForEachElement([](CCompositionElement& element) { element.SetTransformDirty(true); });
}

void CCompositionSequence::SetVisible(bool visible)
{
    // Inside a parent element, only the element's own shown flag changes; a sequence on its own
    // changes its entity visibility.
    if (GetParentElement())
        CCompositionElement::SetVisible(visible);
    else
        CEntity::SetVisible(visible);
}

void CCompositionSequence::Rewind(float time)
{
    GetEffector()->SetCurrentTime(time);
    Update(0.0f);
    GetEffector()->Go();
    ForEachElement([time](CCompositionElement& element) { element.Rewind(time); });
    // Example: time 7 with a duration of 5 leaves currentTime at 5.
    currentTime = std::min(time, duration);
}

void CCompositionSequence::Rewind(bool toEnd)
{
    CCompositionElement::Rewind(toEnd);
    ForEachElement([toEnd](CCompositionElement& element) { element.Rewind(toEnd); });
    currentTime = toEnd ? duration : 0.0f;
}

void CCompositionSequence::Update(float dt)
{
    // Example: a delay of 0.25 with dt 0.1 runs 0.15, then 0.05, then -0.05. The third frame plays
    // on with its whole dt.
    if (delayActive) {
        delay -= dt;
        if (delay > 0.0f)
            return;
        delayActive = false;
    }
    if (halted)
        return;
    // The sequence's own effector gets the unscaled dt; the speed applies only to the timeline and
    // the elements.
    UpdateElement(dt);
    if (speedSet)
        dt *= speed;
    // While hidden, the timeline does not advance.
    if (!IsShown())
        return;

    if (timelineActive) {
        currentTime += dt;
        // Example: with a duration of 2, a time of 1.95 plus 0.1 gives 2.05, so the end is
        // reached. A cyclic sequence rewinds its elements and starts again; any other stops or
        // destroys itself and then runs the end action.
        if (currentTime > duration) {
            if (cyclic) {
                ForEachElement([](CCompositionElement& element) { element.Rewind(false); });
                currentTime = 0.0f;
                Go();
                return;
            }
            if (destroysOnEnd)
                Destroy();
            else
                Stop();
            RunEndAction();
            return;
        }
        // -1 means no pause point. Once it is reached, the point is cleared and the sequence
        // halts, but this frame's element update still runs.
        if (pausePoint != -1.0f && pausePoint <= currentTime) {
            pausePoint = -1.0f;
            halted = true;
        }
    }

    // Parent pairs registered after Play are resolved here.
    ResolveParentInfo();
    ForEachElement([dt](CCompositionElement& element) {
        // Elements that are paused are skipped.
        if (!element.IsPaused())
            element.Update(dt);
    });
}

void CCompositionSequence::Render()
{
    ResolveParentInfo();
    UpdateTransform();
    // When the sequence's own transform was recomputed this frame, its elements are marked dirty
    // so that they follow it.
    if (const CRenderContext* context = CRenderContext::GetCurrent())
        if (GetTransformStamp() == context->GetFrame())
            ForEachElement([](CCompositionElement& element) { element.SetTransformDirty(true); });

    const float factor = GetOpacityFactor();
    float ownOpacity = GetOpacity();
    if (const CEntity* entityParent = GetParent())
        ownOpacity *= entityParent->GetScrOpacity();
    const float composed = ownOpacity * factor;
    // A factor below 0.01 always hides the sequence; the composed opacity counts only when
    // considerParentOpacity is set.
    if (factor < 0.01f || (considerParentOpacity && composed < 0.01f))
        return;

    const float halfWidth = GetVisibleWidth();
    const float halfHeight = GetVisibleHeight();
    // The visible sizes are half extents around the screen position. Example: half width 50 at
    // scale 2 gives a clip from x - 100, 200 wide.
    if (halfWidth > 0.0f && halfHeight > 0.0f) {
        const float w = halfWidth * GetScrScaleX();
        const float h = halfHeight * GetScrScaleY();
        SetClippingRect(GetScrX() - w, GetScrY() - h, 2.0f * w, 2.0f * h);
    }

    BeginClipping();
    ForEachElement([this, composed](CCompositionElement& element) {
        if (!element.IsShown())
            return;
        if (considerParentOpacity)
            element.SetOpacityFactor(composed);
        // The sequence's blend colour replaces each element's own colour.
        if (UsesBlendColor())
            element.SetBlendColor(GetBlendColor());
        element.Render();
    });
    EndClipping();
}

} // namespace Brackwen
