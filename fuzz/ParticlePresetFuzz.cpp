// Particle presets: a record of any bytes, fired and run for a few frames.
#include "engine/Particles/orbParticleSystem.h"
#include "engine/testing/RecordingORB.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RecordingORB* orb = new RecordingORB();
    orb->ClearRecording();
    if (size < orbParticleSystemInfo::kFileSize)
        return 0;
    orbParticleSystemInfo preset;
    preset.ReadPreset(data);
    orbParticleSystem system(preset);
    system.FireAt(10.0f, 20.0f);
    for (int frame = 0; frame < 8; ++frame)
        system.Update(1.0f / 30.0f);
    return 0;
}
