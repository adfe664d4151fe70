// CApplication's life and plain operations: construction, teardown, the loop, messages, the
// window-mode thunks and the settings the shell reads and writes.
#include "Brackwen/Engine/Application/Application.h"

#include "Brackwen/Engine/Preloader/CResourcePreloadManager.h"
#include "Brackwen/Engine/StringTable/StringTable.h"
#include "engine/RenderContext.h"
#include "platform/files/Files.h"
#include "platform/window/Desktop.h"
#include "platform/window/Window.h"


namespace Brackwen {

void ShowMessageBox(CApplication& application, const std::string& caption, const std::string& text)
{
    ORB* orb = application.GetORB();
    // The owner is the engine's own window, taken from its window-handle state.
    auto* owner = static_cast<platform::Window*>(orb->System_GetStateHwnd(ORB_HWND));
    // The lambda only borrows orb, and it is used only while the box call runs.
    platform::ShowMessageBox(owner, caption, text, [orb](const std::string& line) { orb->System_Log("%s", line.c_str()); });
}

CApplication::CApplication()
{
    m_iniFileName = "app.ini";
}

CApplication::~CApplication()
{
    if (m_renderContext)
    {
        // If this context is the current one, the current pointer is cleared first, so nothing is
        // left pointing at the destroyed context.
        if (CRenderContext::GetCurrent() == m_renderContext.get())
            CRenderContext::SetCurrent(nullptr);
        m_renderContext.reset();
        m_orb->System_Log("----HINT: RenderContext is destroyed.");
    }

    // The worker loads through the engine core, which the engine's destructor shuts down next.
    if (m_preloader)
    {
        m_preloader->Stop();
        m_orb->System_Log("----HINT: ResourcePreloadManager is stopped.");
    }

    // The factory and cursor are shared pointers. Resetting them drops only the application's
    // reference.
    m_factory.reset();
    m_cursor.reset();
    m_orb->System_Log("----HINT: Cursor and factory are released.");
}

bool CApplication::Run()
{
    m_orb->Random_Seed(0);
    return m_orb->System_Start();
}

void CApplication::PerformExit()
{
}

void CApplication::ShowMessage(const std::string& caption, const std::string& text)
{
    ShowMessageBox(*this, caption, text);
}

void CApplication::OnWindowModeChanged()
{
}

void CApplication::ShowLocalizedBox(const std::string& captionKey, const std::string& textKey)
{
    ShowMessageBox(*this, GetStringTable()->Get(captionKey), GetStringTable()->Get(textKey));
}

void CApplication::ShowLocalizedMessage(const std::string& captionKey, const std::string& textKey)
{
    ShowMessage(GetStringTable()->Get(captionKey), GetStringTable()->Get(textKey));
}

bool CApplication::IsFullScreen() const
{
    // Full screen is read as the opposite of the engine's windowed flag.
    return !m_orb->System_GetStateBool(ORB_WINDOWED);
}

bool CApplication::IsWidescreen() const
{
    return m_orb->System_GetStateBool(ORB_WIDESCREEN);
}

void CApplication::SetWidescreen(bool widescreen)
{
    m_orb->System_SetStateBool(ORB_WIDESCREEN, widescreen);
}

bool CApplication::GetDontSuspend() const
{
    return m_orb->System_GetStateBool(ORB_DONTSUSPEND);
}

void CApplication::SetDontSuspend(bool dontSuspend)
{
    m_orb->System_SetStateBool(ORB_DONTSUSPEND, dontSuspend);
}

void CApplication::Minimize()
{
    if (auto* window = static_cast<platform::Window*>(m_orb->System_GetStateHwnd(ORB_HWND)))
        window->Minimize();
}

void CApplication::OpenUrlFromFile(const std::string& fileName)
{
    std::string text;
    // A file that cannot be read, whether missing or over the Settings read limit, is ignored.
    if (!platform::ReadWholeFile(fileName, text, platform::ReadLimit::Settings))
        return;
    // When there is no newline, find gives npos and substr takes the whole text.
    const std::string line = text.substr(0, text.find('\n'));
    // Link files written on other systems end their line in "\r"; blanks are never part of an
    // address.
    const auto first = line.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return;
    const auto last = line.find_last_not_of(" \t\r\n");
    // The trimmed span keeps inner blanks. For " a b\r", first is 1 and last is 3, which passes "a
    // b".
    platform::OpenWithDesktop(line.substr(first, last - first + 1));
}

bool CApplication::BeforeWindowModeChangeThunk()
{
    // The static thunks reach the application through the global engine. If that engine is not a
    // CApplication, the cast gives null and the switch is refused.
    auto* application = dynamic_cast<CApplication*>(GetEngine());
    return application && application->CanLeaveFullScreen();
}

bool CApplication::AfterWindowModeChangeThunk()
{
    if (auto* application = dynamic_cast<CApplication*>(GetEngine()))
        application->OnWindowModeChanged();
    // Returns false in every case, after notifying the application when there is one.
    return false;
}

} // namespace Brackwen
