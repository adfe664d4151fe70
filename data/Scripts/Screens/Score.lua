-- The short score screen after a scene: time, misses, hints and points; then the next scene.
CScoreScreen = Game.Class()

function CScore(name, screen)
  local score = LastScore or { time = 0, misses = 0, hints = 0, points = 0, level = "" }
  local self = setmetatable({ screen = screen }, CScoreScreen)
  local shade = Game.Picture(screen, "data/Texture/Gui/shade.png", SCR_W / 2, SCR_H / 2, 0)
  shade:SetScaleX(SCR_W / 64)
  shade:SetScaleY(SCR_H / 64)
  local frame = Game.Picture(screen, "data/Texture/Gui/dialog.png", SCR_W / 2, SCR_H / 2, 1)
  frame:SetScaleY(1.2)
  Game.Label(screen, GUI_FONT, "SCORE_TITLE", SCR_W / 2, 218, INK)
  local time = string.format("%d:%02d", math.floor(score.time / 60), math.floor(score.time) % 60)
  local lines = {
    GetString("SCORE_TIME") .. time,
    GetString("SCORE_MISSES") .. score.misses,
    GetString("SCORE_HINTS") .. score.hints,
    GetString("SCORE_POINTS") .. score.points,
  }
  for i, line in ipairs(lines) do
    Game.Text(screen, PLAYER_LIST_FONT, line, SCR_W / 2, 240 + i * 38, INK)
  end
  local index = Progress.LevelIndex(score.level) or #Progress.LEVELS
  self.next = index < #Progress.LEVELS and index + 1 or nil
  -- The buttons keep clear of the frame. The last scene of the list ends the game only when every
  -- scene before it is done too.
  if self.next then
    Game.Button(screen, "Next", "SCORE_NEXT", SCR_W / 2 - 120, 520):SetScale(0.8)
    Game.Button(screen, "Menu", "SCORE_MENU", SCR_W / 2 + 120, 520):SetScale(0.8)
  else
    if Progress.IsFinished() then
      local ending = Game.Label(screen, GUI_LIGHT_FONT, "SCORE_END", SCR_W / 2, 440, "FF8E2C28")
      ending:SetBorderSize(440, 60)
    end
    Game.Button(screen, "Menu", "SCORE_MENU", SCR_W / 2, 520):SetScale(0.8)
  end
  Game.OnEscape(screen, function() self:OnDefaultButtonDepress("Menu") end)
  return self
end

function CScoreScreen:OnDefaultButtonDepress(name)
  if self.leaving then
    return
  end
  self.leaving = true
  Game.CloseDialog(self.screen)
  if name == "Next" then
    Progress.StartLevel(self.next)
  else
    Game.SwitchTo("data/Scripts/Screens/MainMenu.lua", "CMainMenu")
  end
end
