-- The demo game's start-up: the first screen, made current and faded in.
function StartApplication()
  local screen = CreateScriptedScreen("data/Scripts/MainMenu.lua", "CMainMenu")
  GM:SetCurrentScreen(screen)
  screen:ScreenShow()
end

-- The console calls this once when it is made; the demo adds no commands of its own.
function RegisterConsoleCommands()
end
