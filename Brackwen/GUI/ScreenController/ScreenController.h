// Brackwen::CScreenController: which screen is current; the screens it shows report to it, and
// it falls back to the previous screen when the current one is destroyed.
#pragma once

#include "Brackwen/Core/NestingLimit.h"
#include "Brackwen/GUI/ScreenEx/ScreenExDelegate.h"
#include "ZemtaFramework/Entity/EntityRef.h"

#include <vector>

namespace Brackwen {

// Never hides, stops or destroys a screen: the scripts do, and the screen's destructor tells
// the controller. The screens are borrowed (the entity manager owns them) through references
// that read null once a screen is deleted, whether or not it told the controller. Main thread
// only.
class CScreenController : public CScreenExDelegate
{
public:
    CScreenController() = default;
    // Cuts the link of the listed screens to the controller.
    ~CScreenController() override;

    CScreenController(const CScreenController&) = delete;
    CScreenController& operator=(const CScreenController&) = delete;

    CScreenEx* GetCurrentScreen() const { return m_currentScreen.Get(); }
    // How deep switches may nest: a switch made by a focus callback that the switch itself called.
    static constexpr int kMaxNestedSwitches = 16;

    // Takes the old screen off the entity manager's screen stack (it stays alive and listed, and
    // covered: it takes no clicks) and pushes the new one, which takes clicks once the clicks that
    // made it current are over; null leaves no current screen. Nested deeper than
    // kMaxNestedSwitches (see CNestingLimit) the switch is refused with std::runtime_error,
    // which a script sees as the call's error.
    void SetCurrentScreen(CScreenEx* screen);

    // Calls the scripts' global "ScreenDidFinish" with the screen, when there is one.
    void ScreenDidFinish(CScreenEx* screen) override;
    // Forgets the screen; when it was current, the last listed screen becomes current again.
    // A screen fading out to its destruction stays listed and current until then; the keys
    // pass it meanwhile (see CScreenEntity::HoldsKeysBack).
    void ScreenWillBeDestroyed(CScreenEx* screen) override;

    // Clears the delegate of every listed screen, so that screens deleted later no longer call
    // back. The list stays.
    virtual void ReleaseScreens();

    // The listed screens that still exist, oldest first; a screen shown again further down
    // stands in it twice.
    std::vector<CScreenEx*> GetScreens() const;

private:
    using ScreenRef = ZemtaFramework::CEntityRef<CScreenEx>;

    void SwitchTo(CScreenEx* screen);

    std::vector<ScreenRef> m_screens;
    ScreenRef m_currentScreen;
    CNestingLimit m_switches{kMaxNestedSwitches};
};

} // namespace Brackwen
