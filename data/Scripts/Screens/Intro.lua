-- The intro movie with its soundtrack; a click or Escape skips it.
CIntroScreen = Game.Class()

-- The movie fades to black over its last seconds (content/tools/MakeIntroMovie.cpp makes it so):
-- the title and the skip line fade with it.
INTRO_FADE_SECONDS = 1.2

function CIntro(name, screen)
  local self = setmetatable({ screen = screen, time = 0 }, CIntroScreen)
  self.movie = CreateMovieEntity()
  self.movie:AttachTo(screen)
  self.movie:SetXY(SCR_W / 2, SCR_H / 2 - 40)
  self.movie:SetScale(1.6)
  self.movie:SetDestroyOnEnd(false)
  self.started = self.movie:PlayMovie("data/Video/intro.ogv", "data/Sound/intro.ogg") == 1
  self.title = Game.Label(screen, NOTE_FONT, "GAME_NAME", SCR_W / 2, 610, GOLD)
  self.subtitle = Game.Label(screen, GUI_FONT, "GAME_SUBTITLE", SCR_W / 2, 680, CREAM)
  self.skip = Game.Label(screen, GUI_LIGHT_FONT, "INTRO_SKIP", SCR_W - 110, SCR_H - 36, "FF9FB8B0")
  -- A button without pictures over the whole screen takes the click that skips.
  local skip = CreateButton("", "", "", "Skip", screen)
  skip:AttachTo(screen)
  skip:SetRect(0, 0, SCR_W, SCR_H)
  skip:UseRectTestpointOnly(true)
  Game.OnEscape(screen, function() self.skipped = true end)
  return self
end

function CIntroScreen:OnDefaultButtonDepress(name)
  self.skipped = self.time > 0.3
  self.clicked = self.skipped
end

-- No hand over the whole screen.
function CIntroScreen:OnDefaultButtonMouseEnter(name) end

function CIntroScreen:OnDefaultUpdate(dt)
  if self.done then
    return
  end
  self.time = self.time + dt
  local duration = self.started and self.movie:GetDuration() or 0
  if duration > 0 then
    local left = duration - self.movie:GetTimePosition()
    local opacity = math.max(0, math.min(1, left / INTRO_FADE_SECONDS))
    for _, label in ipairs({ self.title, self.subtitle, self.skip }) do
      label:SetOpacity(opacity)
    end
  end
  if self.skipped or not self.started or (self.time > 1 and not self.movie:IsPlaying()) then
    self.done = true
    -- The movie is not stopped here: the screen's fade-out stops it, and its last picture fades
    -- out with the title and the skip line, under the screen that comes next.
    -- The profiles first when the start repaired or set aside something the player should hear of.
    local next
    if GM:GetCurrPlayer() and GM:GetLoadNotice() == "" then
      next = Game.SwitchTo("data/Scripts/Screens/MainMenu.lua", "CMainMenu")
    else
      next = Game.SwitchTo("data/Scripts/Screens/Profiles.lua", "CProfiles")
    end
    -- A player skipping with clicks often clicks on: no click of that burst lands on a button.
    if self.clicked then
      next:HoldClicksUntilRest()
    end
  end
end
