-- The console command "editor": opens the level editor on the current level, or closes it when
-- it is open. The game's start-up script runs this file after defining its own console
-- functions, which it extends: the game's commands keep working as before.

local registerGameCommands = RegisterConsoleCommands
local processGameCommand = ProcessConsoleCommand

function RegisterConsoleCommands()
  if registerGameCommands then registerGameCommands() end
  Console:RegisterCommand("editor")
end

-- OpenLevelEditor prints why it refuses (cheats off, no level loaded) to the console itself.
function ProcessConsoleCommand(console, line)
  if line == "editor" then
    if not CloseLevelEditor() then
      OpenLevelEditor()
    end
    return ""
  end
  if processGameCommand then
    return processGameCommand(console, line)
  end
end
