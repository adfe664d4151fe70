// CApplication's focus handling: movies and the current music pause while the window is out of
// focus, and the display checks run again when it comes back.
#include "Brackwen/Engine/Application/Application.h"

#include "Brackwen/Engine/Audio/AudioManager.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "ZemtaFramework/MovieEntity/MovieEntity.h"
#include "ZemtaFramework/Tracks/MusicTrack.h"

#include <algorithm>

namespace Brackwen {

namespace {

// A movie counts while its parent exists and is not paused, itself or through an ancestor.
bool IsMovieInRunningTree(const ZemtaFramework::CEntity& entity)
{
    return dynamic_cast<const ZemtaFramework::CMovieEntity*>(&entity) && entity.GetParent() &&
           !entity.GetParent()->IsPaused();
}

} // namespace

bool CApplication::FocusLost()
{
    CEngine::FocusLost();
    m_hasFocus = false;

    // Only the movies stopped here are resumed at focus gain: one the game had stopped itself
    // must stay stopped. A second loss before the gain adds to what the first one stopped.
    if (m_entityManager)
        for (const auto& entity : m_entityManager->GetEntities())
            if (IsMovieInRunningTree(*entity) && !entity->IsPaused())
            {
                entity->Stop();
                m_moviesStoppedAtFocusLoss.push_back(entity.get());
            }

    if (m_audioManager)
        if (ZemtaFramework::CMusicTrack* music = m_audioManager->GetCurrentMusic(); music && !music->IsPaused())
        {
            music->Pause();
            m_musicPausedAtFocusLoss = music;
        }

    m_deviceLostAtFocusLoss = m_orb->Gfx_IsDeviceLost();
    return false;
}

bool CApplication::FocusGain()
{
    CEngine::FocusGain();
    m_hasFocus = true;

    if (m_skipNextFocusCheck)
    {
        m_skipNextFocusCheck = false;
    }
    else if (!m_deviceLostAtFocusLoss && !m_quit)
    {
        ReadWorkArea();
        if (CheckResolution())
        {
            ForceFullScreenIfNeeded();
            ForceWindowIfNeeded();
        }
        else
        {
            PerformExit();
            ShowLocalizedBox("ERRORS", "RESOLUTION_NOT_SUPPORTED");
        }
    }

    // The track may have been removed or replaced while out of focus; only the same current
    // track resumes.
    if (m_audioManager && m_musicPausedAtFocusLoss && m_audioManager->GetCurrentMusic() == m_musicPausedAtFocusLoss)
        m_musicPausedAtFocusLoss->Play(m_musicPausedAtFocusLoss->GetFinishCallback());
    m_musicPausedAtFocusLoss = nullptr;

    // The stopped movies are looked up among the live entities, since the manager may have
    // deleted some of them meanwhile.
    if (m_entityManager)
        for (const auto& entity : m_entityManager->GetEntities())
            if (IsMovieInRunningTree(*entity) &&
                std::find(m_moviesStoppedAtFocusLoss.begin(), m_moviesStoppedAtFocusLoss.end(), entity.get()) !=
                    m_moviesStoppedAtFocusLoss.end())
                entity->Go();
    m_moviesStoppedAtFocusLoss.clear();
    return false;
}

bool CApplication::OnSessionUnlock()
{
    m_skipNextFocusCheck = true;
    return false;
}

} // namespace Brackwen
