-- The credits rolling in a framed column, with a way back to the menu.
CCreditsScreen = Game.Class()

function CCredits(name, screen)
  local self = setmetatable({ screen = screen }, CCreditsScreen)
  Game.Picture(screen, "data/Texture/Gui/menu.png", SCR_W / 2, SCR_H / 2, -10)
  Game.Label(screen, NOTE_FONT, "GAME_NAME", SCR_W / 2, 70, GOLD)
  -- The scroller belongs to this screen and goes with it, by whatever road the screen is left.
  self.roll = CreateCreditsText()
  self.roll:AttachTo(screen)
  self.roll:SetRect(SCR_W / 2 - 300, 230, 600, 400)
  Game.Button(screen, "Back", "CREDITS_BACK", SCR_W / 2, 690)
  Game.OnEscape(screen, function() self:OnDefaultButtonDepress("Back") end)
  return self
end

function CCreditsScreen:OnDefaultButtonDepress(name)
  if name == "Back" then
    Game.SwitchTo("data/Scripts/Screens/MainMenu.lua", "CMainMenu")
  end
end
