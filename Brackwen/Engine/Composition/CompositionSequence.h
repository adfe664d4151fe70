// CCompositionSequence: an owned list of composition elements played on one timeline inside an
// optional clip rectangle, ending with a Lua action; itself an element, so sequences nest.
#pragma once

#include "Brackwen/Core/KeptLuaValue.h"
#include "Brackwen/Engine/Composition/CompositionElement.h"
#include "Brackwen/Engine/Entity/RenderClipper.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Brackwen {

class CCompositionSequence : public CCompositionElement, public CRenderClipper
{
public:
    CCompositionSequence();
    // Destroys every element, then lets them go.
    ~CCompositionSequence() override;

    void Update(float dt) override;
    void Render() override;
    // The first attachment hands the sequence to the entity manager, unless a sequence owns it.
    void OnAttach() override;
    // Back to the entity base's rule: the notification goes to the entity parent.
    void OnChildDestroyed(ZemtaFramework::CEntity* destroyed) override;
    void SetTransformDirty(bool dirty) override;
    // Inside another sequence the own shown flag; at the top the entity's visible flag.
    void SetVisible(bool visible) override;
    void Rewind(float time) override;
    void Rewind(bool toEnd) override;

    // The sequence takes the element over. An element that already has an owner is refused
    // (false, with an error in the game log), so that every element is deleted exactly once.
    bool AddElement(CCompositionElement* element);
    // Deletes the element at once; while the elements are being walked (an end action of a
    // nested sequence runs inside that walk), at the end of the walk.
    void RemoveElement(CCompositionElement* element);
    CCompositionElement* GetElementByName(const std::string& name) const;
    // Remembered by name until the next play, update or render looks the elements up.
    void RegisterParentInfo(const std::string& childName, const std::string& parentName);
    void ResolveParentInfo();

    void Play();
    void PlayWithDelay(float seconds);
    // Without a pause point pass -1.
    void PlayFrom(float time, float pausePoint = -1.0f);
    void Pause() { halted = true; }
    // Leaves a pause where it stood; otherwise starts again from the beginning.
    void Resume();

    void SetDuration(float seconds);
    float GetDuration() const { return duration; }
    void SetSpeed(float value);
    float GetSpeed() const { return speed; }
    void SetCyclic(bool value) { cyclic = value; }
    bool IsCyclic() const { return cyclic; }
    void SetDestroysOnEnd(bool value) { destroysOnEnd = value; }
    bool IsDestroysOnEnd() const { return destroysOnEnd; }
    void SetConsiderParentOpacity(bool value) { considerParentOpacity = value; }
    float GetCurrentTime() const { return currentTime; }
    bool IsHalted() const { return halted; }
    const std::vector<std::unique_ptr<CCompositionElement>>& GetElements() const { return elements; }

    // The action run at the end of a non-cyclic timeline: a global function by name, or, with
    // an object that is neither nil nor false, that object's method of the name.
    void SetEndAction(const std::string& name);
    void SetEndAction(const std::string& name, const luabind::object& object);

private:
    // Calls `visit` on every element. Elements added meanwhile are visited too; elements removed
    // meanwhile are deleted once the outermost walk is over.
    template <class Visit>
    void ForEachElement(Visit visit);
    void ExtendElementTimes();
    void Restart();
    void RunEndAction();

    bool speedSet = false;
    bool timelineActive = false;
    bool cyclic = false;
    bool delayActive = false;
    bool destroysOnEnd = true;
    bool halted = false;
    bool registered = false;
    bool considerParentOpacity = true;
    std::vector<std::unique_ptr<CCompositionElement>> elements;
    std::vector<CCompositionElement*> leaving;
    int walking = 0;
    std::map<std::string, std::string> parentInfo;
    float duration = 1.0f;
    float currentTime = 0.0f;
    float speed = 1.0f;
    float delay = 0.0f;
    float pausePoint = -1.0f;
    std::string endActionName;
    CKeptLuaValue endActionObject;  // nil: the end action is a global function
};

// A new sequence that nobody owns until it is attached to an entity or added to a sequence.
CCompositionSequence* CreateCompositionSequence();

} // namespace Brackwen
