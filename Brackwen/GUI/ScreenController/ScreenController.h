// Brackwen::CScreenController: which screen is current; the screens it shows report to it, and
// it falls back to the previous screen when the current one is destroyed.
#pragma once

#include "Brackwen/GUI/ScreenEx/ScreenExDelegate.h"

#include <vector>

namespace Brackwen {

// Never hides, stops or destroys a screen: the scripts do, and the screen's destructor tells
// the controller. The screens are borrowed (the entity manager owns them). Main thread only.
class CScreenController : public CScreenExDelegate
{
public:
    CScreenController() = default;
    // Cuts the link of the listed screens to the controller, unless ReleaseScreens did.
    ~CScreenController() override;

    CScreenController(const CScreenController&) = delete;
    CScreenController& operator=(const CScreenController&) = delete;

    CScreenEx* GetCurrentScreen() const { return m_currentScreen; }
    // Takes the old screen off the entity manager's screen stack (it stays alive and listed)
    // and pushes the new one; null leaves no current screen.
    void SetCurrentScreen(CScreenEx* screen);

    // Calls the scripts' global "ScreenDidFinish" with the screen, when there is one.
    void ScreenDidFinish(CScreenEx* screen) override;
    // Forgets the screen; when it was current, the last listed screen becomes current again.
    void ScreenWillBeDestroyed(CScreenEx* screen) override;

    // Clears the delegate of every listed screen, so that screens deleted later no longer call
    // back. The list stays.
    virtual void ReleaseScreens();

    // Oldest first; a screen shown again further down stands in it twice.
    const std::vector<CScreenEx*>& GetScreens() const { return m_screens; }

private:
    std::vector<CScreenEx*> m_screens;
    CScreenEx* m_currentScreen = nullptr;
    // After ReleaseScreens the listed screens no longer tell the controller when they are
    // deleted, so the list may hold dead screens and must not be touched again.
    bool m_released = false;
};

} // namespace Brackwen
