// Where every part of the program prints for the player's eyes: the in-game
// console. Lines printed before the console exists are kept for it.
#pragma once

#include <string>

// What the in-game console offers to the printers below.
class IConsoleSink
{
public:
    virtual ~IConsoleSink() = default;
    virtual void AddLine(const std::string& text) = 0;  // one output line
    virtual void Show() = 0;                            // visible and running
};

// One line on the console.
void ConsolePrint(const std::string& text);

// Makes the console visible and running.
void ShowConsole();

// The console attaches itself once it exists. It then receives the lines
// printed before (oldest first, at most the last 1000) and, when ShowConsole
// was asked meanwhile, one Show. Afterwards lines go to it directly.
void AttachConsole(IConsoleSink* console);

// The console detaches itself before it goes away; later lines are kept again.
// Detaching a console that is not attached does nothing.
void DetachConsole(IConsoleSink* console);
