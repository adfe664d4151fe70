// Starts the engine on the demo data, runs the frame loop until the window closes, and tears down.
#include "Brackwen/Core/PathHelpers.h"
#include "ZemtaFramework/Display/DisplayModes.h"
#include "ZemtaFramework/Display/SaveFolder.h"
#include "ZemtaFramework/Engine/Engine.h"

namespace {

class CDemoEngine : public ZemtaFramework::CEngine
{
public:
    CDemoEngine()
    {
        m_screenWidth = 1024.0f;
        m_screenHeight = 768.0f;
        ChooseDisplayMode(m_screenWidth, m_screenHeight, m_deviceWidth, m_deviceHeight, false);
        m_saveFolder = FindSaveFolder("Tovrel Game Studios\\Quendral - Velmarch\\SE\\", ".");
        const char* script = "data\\Resource\\main.res";
        if (IsFileExists(GetORB()->Resource_MakePath(script)))
            m_resourceScriptName = script;
    }
};

} // namespace

int main()
{
    CDemoEngine engine;
    engine.ApplySettings();
    if (engine.Init())
        engine.GetORB()->System_Start();
    return 0;
}
