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
  self.back = Game.Button(screen, "Back", "CREDITS_BACK", SCR_W / 2, 690)
  Game.OnEscape(screen, function() self:OnDefaultButtonDepress("Back") end)
  self:ShowOverlays()
  return self
end

-- The roll and the Back button stand over the screen's own picture only: while the credits fade
-- in over the menu, or out as it comes back, the menu shows through that picture, and they would
-- be drawn over its buttons. So they come in over the second half of the fade and go in the first
-- half of the fade-out, as the intro's title and skip line fade with its movie.
function CCreditsScreen:ShowOverlays()
  local opacity = math.max(0, 2 * self.screen:GetScrOpacity() - 1)
  self.roll:SetOpacity(opacity)
  self.back:SetOpacity(opacity)
end

function CCreditsScreen:OnDefaultUpdate(dt)
  self:ShowOverlays()
end

function CCreditsScreen:OnDefaultButtonDepress(name)
  if name == "Back" then
    Game.SwitchTo("data/Scripts/Screens/MainMenu.lua", "CMainMenu")
  end
end
