// Brackwen::CScreenEx: the screen that scripts build and drive: it listens to its buttons and
// list boxes, keeps a timer for delayed actions, makes animation entities and finishes once.
#pragma once

#include "Brackwen/Core/Timer/Timer.h"
#include "Brackwen/GUI/Listbox/ListboxListener.h"
#include "Brackwen/GUI/Screen/ScreenEntity.h"
#include "ZemtaFramework/Listeners/ButtonListener.h"

#include <memory>
#include <string>
#include <vector>

namespace Brackwen {

class CAnimation;
class CAnimExEntity;
class CScreenExDelegate;

// Owned by the entity manager from the end of its constructor (create it with new or
// CreateScreen and never delete it); the delegate is borrowed.
class CScreenEx : public CScreenEntity,
                  public ZemtaFramework::CButtonListener,
                  public ZemtaFramework::CListboxListener
{
public:
    explicit CScreenEx(const std::string& name);
    // Finishes an unfinished screen, tells the delegate it goes, and gives up the screen's
    // holds on the animations it made.
    ~CScreenEx() override;

    // The fade step, then the timer unless it is paused.
    void Update(float dt) override;
    // OnShow, then ScreenShow.
    void Show() override;
    // The fade-out to destruction, then Finish (so a screen reports at once, not at the end of
    // the fade), then Stop once more on every direct child. The delegate hears of the
    // destruction from the destructor only.
    void ScreenDestroy() override;

    // New virtual operations, in slot order: hooks for derived screens.
    virtual void OnShow();
    virtual void OnFinish();

    // Once only: OnFinish, then the delegate's ScreenDidFinish.
    void Finish();
    bool IsFinished() const { return m_finished; }

    Timer& GetTimer() { return m_timer; }

    // A new animation entity attached to the screen, drawing a one-frame animation over the
    // whole texture of that name; the entity manager owns the entity.
    CAnimExEntity* CreateAnimation(const std::string& textureName);
    // A new animation entity attached to the screen with its own copy of the resource
    // animation of that name.
    CAnimExEntity* CreateAnimationByRef(const std::string& animationName);
    // Attaches the entity to the screen, handing it to the entity manager when it has no owner.
    void AttachElement(ZemtaFramework::CEntity* entity);

    void SetDelegate(CScreenExDelegate* delegate) { m_delegate = delegate; }
    CScreenExDelegate* GetDelegate() const { return m_delegate; }

    // The hover reaches the scripts' globals "ScreenButtonMouseEnter" and
    // "ScreenButtonMouseLeave"; presses do nothing here.
    void OnButtonMouseEnter(const std::string& buttonName) override;
    void OnButtonMouseLeave(const std::string& buttonName) override;

private:
    bool m_finished = false;
    Timer m_timer;
    // Shared with the entities that draw them, so that an entity a script detached from the
    // screen keeps its texture after the screen is gone.
    std::vector<std::shared_ptr<CAnimation>> m_createdAnimations;
    CScreenExDelegate* m_delegate = nullptr;
};

// A new screen with an empty name, owned by the entity manager; neither current nor shown.
CScreenEx* CreateScreen();

} // namespace Brackwen
