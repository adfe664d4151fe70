// Brackwen::CScreenExDelegate: what a script-driven screen tells its owner.
#pragma once

namespace Brackwen {

class CScreenEx;

class CScreenExDelegate
{
public:
    virtual ~CScreenExDelegate() = default;
    // The screen finished; told once per screen.
    virtual void ScreenDidFinish(CScreenEx* screen) {}
    // Told once, from the screen's destructor: the pointer must not be kept.
    virtual void ScreenWillBeDestroyed(CScreenEx* screen) {}
};

} // namespace Brackwen
