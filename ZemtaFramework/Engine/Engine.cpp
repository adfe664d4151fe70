// The engine's life: construction, the process-wide engine pointer, the logged teardown.
#include "ZemtaFramework/Engine/Engine.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Engine/Audio/AudioManager.h"
#include "ZemtaFramework/Entity/CountBase.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "ZemtaFramework/Tracks/Track.h"
#include "engine/DataComplaint.h"
#include "engine/Resource/orbResourceManager.h"

namespace {

ZemtaFramework::CEngine* g_engine = nullptr;

} // namespace

ZemtaFramework::CEngine* GetEngine()
{
    return g_engine;
}

namespace ZemtaFramework {

CEngine::CEngine() : m_orb(orbCreate())
{
    g_engine = this;
    // What the engine core finds wrong in the resource script or the string table reaches the
    // game's author as a script's mistakes do, not app.log alone.
    SetDataComplaintReport([](const std::string& text) { ReportAuthorMistake(text); });
}

CEngine::~CEngine()
{
    // Entities reach their manager through the current one while they are deleted, and new
    // ones must not find a manager that is going away.
    SetCurrentEntityManager(nullptr);
    m_entityManager.reset();
    const int liveEntities = CCountBase::GetLiveEntityCount();
    m_orb->System_Log("----HINT: EntityManager is destroyed (%d).", liveEntities);
    GetGameLog()->Info("EntityManager is destroyed: " + std::to_string(liveEntities));

    m_audioManager.reset();
    const int liveTracks = CTrack::GetLiveCount();
    m_orb->System_Log("----HINT: AudioManager is destroyed (%d).", liveTracks);
    GetGameLog()->Info("AudioManager is destroyed: " + std::to_string(liveTracks));

    if (m_resourceManager)
    {
        m_resourceManager->Purge();
        m_resourceManager.reset();
        LogHint("ResourceManager is destroyed.");
    }

    m_orb->System_Shutdown();
    LogHint("ORB is destroyed.");
    m_orb.reset();

    // The thunks must not reach a destroyed engine.
    if (g_engine == this)
        g_engine = nullptr;
}

void CEngine::LogHint(const std::string& text)
{
    m_orb->System_Log("----HINT: %s", text.c_str());
    GetGameLog()->Info(text);
}

void CEngine::LogWarning(const std::string& text)
{
    m_orb->System_Log("-WARNING: %s", text.c_str());
    GetGameLog()->Warning(text);
}

void CEngine::LogError(const std::string& text)
{
    // "ERORR" is the prefix every existing app.log carries; log readers look for it.
    m_orb->System_Log("ERORR: %s", text.c_str());
    GetGameLog()->Error(text);
}

} // namespace ZemtaFramework
