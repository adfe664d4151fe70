// Which mouse clicks reach the game around a change of focus: none made while
// the window is inactive, and not the click that makes it active again.
#pragma once

class CFocusClickFilter
{
public:
    void Deactivated();
    // Presses that arrive before the next frame are the click that brought
    // the window back (the system reports the focus with it, in either order).
    void Activated();
    void FrameRan();

    // Whether a press or a release of a mouse button (1, 2 or 4) reaches the
    // game. A release goes with its press: kept back when the press was.
    bool PassPress(int button);
    bool PassRelease(int button);

private:
    bool m_active = true;
    bool m_activating = false;
    unsigned m_keptBack = 0;  // one bit per button whose press was kept back
};
