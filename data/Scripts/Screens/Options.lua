-- Options over the current screen: music and sound volume, window modes, the custom cursor.
COptionsScreen = Game.Class()

local function Slider(screen, value, y, action)
  local slider = CreateSlider()
  slider:AttachTo(screen)
  slider:SetZ(5)
  slider:SetRect(SCR_W / 2 - 20, y - 12, 240, 24)
  slider:SetBackgroundTexture("data/Texture/Gui/slider_back.png")
  slider:SetFillTexture("data/Texture/Gui/slider_fill.png")
  slider:SetKnobTexture("data/Texture/Gui/slider_knob.png")
  slider:SetKnobSize(32)
  slider:SetValue(value)
  slider:SetContinuous(true)
  slider:SetAction(action)
  return slider
end

local function CheckBox(screen, on, y, action)
  local box = CreateCheckBox()
  box:AttachTo(screen)
  box:SetZ(5)
  box:SetRect(SCR_W / 2 + 80, y - 18, 36, 36)
  box:SetOnTexture("data/Texture/Gui/check_on.png")
  box:SetOffTexture("data/Texture/Gui/check_off.png")
  box:SetState(on and 1 or 0)
  box:SetAction(action)
  return box
end

function COptions(name, screen)
  local self = setmetatable({ screen = screen }, COptionsScreen)
  local shade = Game.Picture(screen, "data/Texture/Gui/shade.png", SCR_W / 2, SCR_H / 2, 0)
  shade:SetScaleX(SCR_W / 64)
  shade:SetScaleY(SCR_H / 64)
  local frame = Game.Picture(screen, "data/Texture/Gui/dialog.png", SCR_W / 2, SCR_H / 2, 1)
  frame:SetScaleY(1.45)
  Game.Label(screen, GUI_FONT, "OPTIONS_TITLE", SCR_W / 2, 172, INK)
  local labelX = SCR_W / 2 - 60
  local rows = { "OPTIONS_MUSIC", "OPTIONS_SOUND", "OPTIONS_FULLSCREEN", "OPTIONS_CURSOR" }
  -- The wide picture is a choice only on a wide desktop whose display can also switch to the
  -- game's own size: elsewhere full screen always shows the game scaled and centred on the
  -- desktop, and the box would change nothing.
  local wide = GM:IsWidescreenModeSupported() and App:HasScreenSizeMode()
  if wide then
    table.insert(rows, 4, "OPTIONS_WIDESCREEN")
  end
  local rowY = {}
  for i, key in ipairs(rows) do
    rowY[key] = 200 + i * 60
    Game.Label(screen, PLAYER_LIST_FONT, key, labelX, rowY[key] - 12, INK, 1)
  end
  self.music = Slider(screen, GM:GetMusicVolume(), rowY.OPTIONS_MUSIC, "OptionsMusicChanged")
  self.sound = Slider(screen, GM:GetSoundVolume(), rowY.OPTIONS_SOUND, "OptionsSoundChanged")
  self.fullscreen = CheckBox(screen, GM:GetFullScreen(), rowY.OPTIONS_FULLSCREEN, "OptionsFullScreenChanged")
  if wide then
    self.widescreen = CheckBox(screen, GM:GetWidescreen(), rowY.OPTIONS_WIDESCREEN, "OptionsWidescreenChanged")
    -- What the box does, under it.
    Game.Label(screen, GUI_LIGHT_FONT, "OPTIONS_WIDESCREEN_NOTE", labelX, rowY.OPTIONS_WIDESCREEN + 12, INK, 1)
      :SetScale(0.7)
  end
  self.cursor = CheckBox(screen, GM:GetShowCustomCursor(), rowY.OPTIONS_CURSOR, "OptionsCursorChanged")
  Game.Button(screen, "Done", "OPTIONS_DONE", SCR_W / 2, 590)
  Game.OnEscape(screen, function() self:OnDefaultButtonDepress("Done") end)
  Game.OnReturn(screen, function() self:OnDefaultButtonDepress("Done") end)
  CurrentOptions = self
  self:ShowControls()
  return self
end

-- The sliders' tracks and the empty boxes are drawn in their own colours, which the dialog's
-- fades do not reach: they show only while the dialog is fully there, not floating over it.
function COptionsScreen:ShowControls()
  local shown = not self.closing and self.screen:GetScrOpacity() >= 1
  if shown == self.controlsShown then
    return
  end
  self.controlsShown = shown
  for _, control in ipairs({ self.music, self.sound, self.fullscreen, self.cursor, self.widescreen }) do
    if shown then
      control:Show()
    else
      control:Hide()
    end
  end
end

function COptionsScreen:OnDefaultUpdate(dt)
  self:ShowControls()
end

function OptionsMusicChanged() GM:SetMusicVolume(CurrentOptions.music:GetValue()) end
function OptionsSoundChanged()
  GM:SetSoundVolume(CurrentOptions.sound:GetValue())
  PlaySound("click")
end
-- The box shows the window as it is, also after Alt+Enter switched it with the options open.
function COptionsScreen:ShowFullScreen()
  self.fullscreen:SetState(GM:GetFullScreen() and 1 or 0)
end

function OptionsFullScreenChanged()
  GM:SetFullScreen(CurrentOptions.fullscreen:GetState() ~= 0)
  -- A switch the display or the game refused left the window as it was; the box shows the window.
  CurrentOptions:ShowFullScreen()
end
function OptionsWidescreenChanged() GM:SetWidescreen(CurrentOptions.widescreen:GetState() ~= 0) end
function OptionsCursorChanged() GM:SetShowCustomCursor(CurrentOptions.cursor:GetState() ~= 0) end

function COptionsScreen:OnDefaultButtonDepress(name)
  if name == "Done" and not self.closing then
    self.closing = true
    self:ShowControls()
    GM:SavePlayers()
    Game.CloseDialog(self.screen)
  end
end

function COptionsScreen:OnDefaultBeforeDestroy()
  if CurrentOptions == self then
    CurrentOptions = nil
  end
end
