-- The game's start-up: shared helpers, the resources every screen uses, and the first screen.
dofile("data/Scripts/Common.lua")
dofile("data/Scripts/Progress.lua")
dofile("data/Scripts/Commands.lua")
dofile("data/Scripts/Editor/LevelEditor.lua")

function InitResources()
  for _, name in ipairs({ "click", "find", "miss", "hint", "fanfare" }) do
    LoadSound(name, "data/Sound/" .. name .. ".ogg")
  end
  LoadMusic("theme", "data/Sound/music.ogg")
  LoadAmbientSound("room", "data/Sound/ambience.ogg")
end

-- Every start shows the intro; it goes on to the main menu, or to the profiles for a new player.
function StartApplication()
  Game.SwitchTo("data/Scripts/Screens/Intro.lua", "CIntro")
end

-- After every switch between window and full screen (Alt+Enter too).
function FullScreenChange()
  if CurrentOptions then
    CurrentOptions:ShowFullScreen()
  end
end

-- Messages of the program (for example a refused window-mode switch) as the game's own dialog.
function DisplayMessage(caption, text)
  Game.ShowMessage(caption, text)
end
