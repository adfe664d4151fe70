// The engine's audio manager as the media entities reach it.
#include "Brackwen/Engine/Media/MediaAudio.h"

#include "ZemtaFramework/Engine/Engine.h"

namespace Brackwen {

CAudioManager* GetEngineAudio()
{
    ZemtaFramework::CEngine* engine = GetEngine();
    return engine ? engine->GetAudioManager() : nullptr;
}

} // namespace Brackwen
