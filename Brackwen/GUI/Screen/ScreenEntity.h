// Brackwen::CScreenEntity: one whole screen of the game: fades of its opacity, a fade-out that
// can end in its destruction, and whether it is the top of the entity manager's screen stack.
#pragma once

#include "Brackwen/GUI/Control/GUIControl.h"
#include "ZemtaFramework/Entity/EntityRef.h"

#include <string>

namespace Brackwen {

// Draws nothing itself: its children draw, and their opacity follows the screen's through the
// entity tree. It does not hand itself to the entity manager; the classes derived from it do.
class CScreenEntity : public CGUIControl
{
public:
    explicit CScreenEntity(const std::string& name);

    // The fade step, and how long the mouse buttons have rested: a screen has no key equivalent
    // and no mouse tracking of its own.
    void Update(float dt) override;
    // Pause the screen and every direct child that plays media (movies, sounds, voices); other
    // children are paused through the screen.
    void Stop() override;
    void Go() override;
    void OnActivate() override;
    void OnDeactivate() override;

    // New virtual operations, in slot order.
    // Fades out and then destroys the screen.
    virtual void ScreenDestroy();
    // A hook for scripts; the screens of the game forward the name to their Lua object.
    virtual void ButtonPress(const std::string& name);
    virtual bool IsActiveScreen();

    // A fade starts from the opacity the screen has now.
    void ScreenShow();
    void ScreenHide();

    float GetFadeSpeedMultiplier() const { return m_fadeSpeedMultiplier; }
    // Stored as given: 0 or a negative value makes a fade never end.
    void SetFadeSpeedMultiplier(float multiplier) { m_fadeSpeedMultiplier = multiplier; }
    bool IsDestroy() const { return m_destroyAfterFade; }
    bool IsFadingIn() const { return m_fadingIn; }
    bool IsFadingOut() const { return m_fadingOut; }

    // Set by the screen controller: the screen that is no longer current (covered by a dialog, or
    // left for another screen) is covered. Made current for the first time, it takes clicks once
    // the mouse buttons have rested for half a second, or from the first press that starts while
    // it is current and fully shown: the rest of a click sequence that began before, or a button
    // held across the change, does not land on it, and a player who goes on clicking quickly is
    // heard as soon as the screen is there. Uncovered again, it takes clicks once they have
    // rested: it is shown already, and quick clicks belong to the dialog that went. `over` is the
    // screen made current in its place (null for none): while that one fades out to its
    // destruction, the keys pass it to this screen (see HoldsKeysBack); its clicks do not.
    void SetCovered(bool covered, CScreenEntity* over = nullptr);
    bool IsCovered() const { return m_covered; }
    // Takes no click, not even one that starts once it is shown, until the mouse buttons have
    // rested for a second: for a screen that a burst of clicks meant for the screen before leads
    // to (the intro skipped with a click), every click of the burst is the burst's, however calm.
    void HoldClicksUntilRest();

protected:
    void StopChildren();
    void GoChildren();
    // While covered, fading in or out, or waiting for the mouse to rest: no click reaches the
    // screen's controls, its objects or anything else on it.
    bool HoldsMouseBack() const override;
    // While covered, or fading out as it is left: keys go to the dialog over it, or to the screen
    // that replaces it. A screen that fades out to its destruction passes them on to the screen it
    // covers at once, so that nothing typed right after a dialog closes is lost, while it stays
    // current (and covering) until it is deleted.
    bool HoldsKeysBack() const override;

private:
    bool m_fadingOut = false;
    bool m_fadingIn = false;
    bool m_destroyAfterFade = false;  // never cleared once set
    bool m_activeScreen = false;
    float m_fadeSpeedMultiplier = 1.0f;
    bool m_covered = false;
    ZemtaFramework::CEntityRef<CScreenEntity> m_coveredBy;
    bool m_waitingForRest = false;
    bool m_restOnly = false;  // while waiting, a new press is no end of the wait
    float m_mouseRest = 0.0f;  // seconds without a mouse button down, up or held
    bool m_holdingBurst = false;  // waiting for the longer rest that ends a burst of clicks
    bool m_shownWhileCurrent = false;  // as of the last update: current, and no fade running

    void WatchMouseRest(float dt);
    // Fading out to its destruction, or destroyed and not yet deleted; a ScreenShow in between
    // brings it back.
    bool LeavesForGood() const;
    // A mouse button went down this frame while the screen was current and fully shown.
    bool StartsNewClick() const;
};

} // namespace Brackwen
