-- A question over the current screen with Yes and No, or a message with one button.
CConfirmScreen = Game.Class()

function CConfirm(name, screen)
  local question = Game.pendingQuestion or {}
  Game.pendingQuestion = nil
  local self = setmetatable({ screen = screen, onYes = question.onYes }, CConfirmScreen)
  local shade = Game.Picture(screen, "data/Texture/Gui/shade.png", SCR_W / 2, SCR_H / 2, 0)
  shade:SetScaleX(SCR_W / 64)
  shade:SetScaleY(SCR_H / 64)
  Game.Picture(screen, "data/Texture/Gui/dialog.png", SCR_W / 2, SCR_H / 2, 1)
  -- The text in the middle of the paper above the buttons, which keep clear of the frame.
  local text = question.text or GetString(question.key or "")
  local label = Game.Text(screen, GUI_FONT, text, SCR_W / 2, SCR_H / 2 - 140, INK, 2 + 8)
  label:SetBorderSize(460, 190)
  if question.onYes then
    Game.Button(screen, "Yes", "YES", SCR_W / 2 - 120, SCR_H / 2 + 110):SetScale(0.8)
    Game.Button(screen, "No", "NO", SCR_W / 2 + 120, SCR_H / 2 + 110):SetScale(0.8)
  else
    Game.Button(screen, "No", "OPTIONS_DONE", SCR_W / 2, SCR_H / 2 + 110):SetScale(0.8)
  end
  -- Escape answers No and Return the first answer (Yes, or the message's only button), as the
  -- player would with the mouse; the screen below hears neither.
  Game.OnEscape(screen, function() self:OnDefaultButtonDepress("No") end)
  Game.OnReturn(screen, function() self:OnDefaultButtonDepress(question.onYes and "Yes" or "No") end)
  return self
end

function CConfirmScreen:Close()
  if not self.closing then
    self.closing = true
    Game.CloseDialog(self.screen)
  end
end

function CConfirmScreen:OnDefaultButtonDepress(name)
  if self.closing then
    return
  end
  self:Close()
  if name == "Yes" and self.onYes then
    local below = GM:GetCurrentScreen()
    local belowName = below and below:GetName() or ""
    self.onYes()
    -- An answer that leaves the screen (for the menu) takes the question with it at once, rather
    -- than fading it out over the next screen.
    local now = GM:GetCurrentScreen()
    if (now and now:GetName() or "") ~= belowName then
      self.screen:Hide()
    end
  end
end
