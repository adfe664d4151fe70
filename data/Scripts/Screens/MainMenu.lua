-- The main menu: continue or choose a scene, options, credits, another player, exit.
CMainMenuScreen = Game.Class()

-- The scene buttons: three in a row, their centres 300 pixels apart (a button is 256 wide).
local LEVEL_COLUMNS, LEVEL_SPACING = 3, 300
-- The first row of scene buttons, the full pitch of a row, the extra gap before Options, and
-- where Exit stands.
local MENU_LEVELS_Y, MENU_PITCH, MENU_GAP, MENU_EXIT_Y = 410, 70, 10, 700

function CMainMenu(name, screen)
  local self = setmetatable({ screen = screen }, CMainMenuScreen)
  Game.Picture(screen, "data/Texture/Gui/menu.png", SCR_W / 2, SCR_H / 2, 0)
  Game.Label(screen, NOTE_FONT, "GAME_NAME", SCR_W / 2, 70, GOLD)
  Game.Label(screen, GUI_FONT, "GAME_SUBTITLE", SCR_W / 2, 196, CREAM)
  local player = GM:GetCurrPlayer()
  Game.Text(screen, GUI_LIGHT_FONT, GetString("MENU_WELCOME") .. (player and player.name or ""), SCR_W / 2, 240, "FFBFD8D0")

  local started = Progress.Get("Started", nil) ~= nil
  if Progress.IsFinished() then
    -- Nothing is left to continue; the scenes below can be played again.
    Game.Label(screen, GUI_FONT, "MENU_FINISHED", SCR_W / 2, 330, GOLD)
  else
    Game.Button(screen, "Play", started and "MENU_CONTINUE" or "MENU_PLAY", SCR_W / 2, 330)
  end
  -- One button per scene, in rows of three under Play, then the game's own buttons down to
  -- Exit. The rows and buttons take the room between; when more rows would not fit at the full
  -- size, every button below Play shrinks to keep Exit where it is.
  local rows = math.ceil(#Progress.LEVELS / LEVEL_COLUMNS)
  local pitch = math.min(MENU_PITCH, (MENU_EXIT_Y - MENU_LEVELS_Y - MENU_GAP) / (rows + 3))
  local scale = pitch / MENU_PITCH
  for index, level in ipairs(Progress.LEVELS) do
    local row = math.floor((index - 1) / LEVEL_COLUMNS)
    local inRow = math.min(LEVEL_COLUMNS, #Progress.LEVELS - row * LEVEL_COLUMNS)
    local column = (index - 1) % LEVEL_COLUMNS
    local x = SCR_W / 2 + (column - (inRow - 1) / 2) * LEVEL_SPACING
    -- A title the string table lacks is said at the entry's own line, before the button asks.
    GetString(level.title, Progress.EntryPlace(index) .. ": title")
    local button = Game.Button(screen, "Level" .. index, level.title, x, MENU_LEVELS_Y + row * pitch)
    button:SetScale(scale)
    if index > Progress.Unlocked() then
      button:SetEnabled(false)
    end
  end
  local y = MENU_LEVELS_Y + (rows - 1) * pitch + MENU_GAP
  for _, entry in ipairs({ { "Options", "MENU_OPTIONS" }, { "Credits", "MENU_CREDITS" },
                           { "Profiles", "MENU_PROFILE" }, { "Exit", "MENU_EXIT" } }) do
    y = y + pitch
    Game.Button(screen, entry[1], entry[2], SCR_W / 2, y):SetScale(scale)
  end
  Game.PlayMusic()
  return self
end

function CMainMenuScreen:OnDefaultButtonDepress(name)
  if name == "Play" then
    Progress.Set("Started", 1)
    Progress.StartLevel(Progress.CurrentLevel())
  elseif name:sub(1, 5) == "Level" then
    Progress.Set("Started", 1)
    Progress.StartLevel(tonumber(name:sub(6)))
  elseif name == "Options" then
    Game.ShowDialog("data/Scripts/Screens/Options.lua", "COptions")
  elseif name == "Credits" then
    Game.SwitchTo("data/Scripts/Screens/Credits.lua", "CCredits")
  elseif name == "Profiles" then
    Game.SwitchTo("data/Scripts/Screens/Profiles.lua", "CProfiles")
  elseif name == "Exit" then
    Game.Confirm("CONFIRM_EXIT", function() App:Exit() end)
  end
end
