// The program's entry point: makes the game application, starts it, runs the frame loop until
// the game quits, and tears it down.
#include "src/Base/GameApp/GameApp.h"

int main()
{
    GameApp application;
    if (application.Init())
        application.Run();
    return 0;
}
