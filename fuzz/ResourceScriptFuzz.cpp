// Resource scripts: parsed, then every resource of the first groups made.
#include "engine/Resource/orbResourceManager.h"
#include "engine/testing/RecordingORB.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>

// The engine object is made once per process, with the game log quieted before it. Each input then
// only clears what was recorded on the previous run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RecordingORB* orb = [] {
        fuzz::QuietGameLog();
        return new RecordingORB();
    }();
    orb->ClearRecording();
    const std::string path = fuzz::WriteInput(data, size, "script.res");
    orbResourceManager manager(path.c_str());
    // Only groups 0 to 2 are precached, whatever the script declares.
    for (int group = 0; group < 3; ++group)
        manager.Precache(group);
    return 0;
}
