-- The main menu: continue or choose a scene, options, credits, another player, exit.
CMainMenuScreen = Game.Class()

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
  for index, level in ipairs(Progress.LEVELS) do
    local button = Game.Button(screen, "Level" .. index, level.title, SCR_W / 2 + (index - 1.5) * 300, 410)
    if index > Progress.Unlocked() then
      button:SetEnabled(false)
    end
  end
  Game.Button(screen, "Options", "MENU_OPTIONS", SCR_W / 2, 490)
  Game.Button(screen, "Credits", "MENU_CREDITS", SCR_W / 2, 560)
  Game.Button(screen, "Profiles", "MENU_PROFILE", SCR_W / 2, 630)
  Game.Button(screen, "Exit", "MENU_EXIT", SCR_W / 2, 700)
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
