// GameApp's custom cursors: built once per name from the resource script's animations, then reused.
#include "src/Base/GameApp/GameApp.h"

#include "Brackwen/Core/ScriptErrorContext.h"
#include "Brackwen/Core/ScriptHost.h"
#include "engine/Animation/orbAnimation.h"
#include "engine/Resource/orbResourceManager.h"

void GameApp::SetCustomCursor(const std::string& name)
{
    const Brackwen::CCursor* current = GetCursor();
    if (current && current->name == name)
        return;
    std::shared_ptr<Brackwen::CCursor>& cached = m_cursorCache[name];
    if (!cached)
        cached = MakeCursor(name);
    SetCursor(cached);
}

void GameApp::SetCustomCursor(const std::string& name, float delay)
{
    m_pendingCursorName = name;
    m_pendingCursorDelay = delay;
}

Brackwen::CCursor* GameApp::GetCachedCursor(const std::string& name) const
{
    auto found = m_cursorCache.find(name);
    return found == m_cursorCache.end() ? nullptr : found->second.get();
}

// The cursor shapes of the installation are not shipped, so every cursor's system cursor is the
// arrow, which the record's null handle stands for; the small copy beside the arrow is never drawn.
std::shared_ptr<Brackwen::CCursor> GameApp::MakeCursor(const std::string& name)
{
    auto cursor = std::make_shared<Brackwen::CCursor>();
    cursor->name = name;
    cursor->smallCopy = false;
    orbResourceManager* resources = GetResourceManager();
    cursor->animation = resources ? resources->GetAnimation(name) : nullptr;
    if (cursor->animation && !cursor->animation->GetTexture())
    {
        // Its picture could not be made, which the resource script's reader has said at the
        // Texture block: without one a sprite is drawn as a white square, so the cursor draws
        // nothing instead, as one without an animation does.
        cursor->animation = nullptr;
    }
    else if (cursor->animation)
        cursor->animation->Play();
    else if (!resources || !resources->FindRes(RES_ANIMATION, name))
    {
        // Without an animation the cursor draws nothing in the sprite mode; say why, at the script
        // line that asked for it. A block that could not be made was said at its own line.
        ReportAuthorMistake(SaidAt(ScriptPosition(), "the cursor \"" + name +
                                                         "\" has no animation in the resource script (the names "
                                                         "must match exactly, letter case included); it draws nothing."),
                            true);
    }
    return cursor;
}
