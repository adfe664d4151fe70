-- The panel under the scene: the search list, the counters, the hint with its recharge, the
-- bag's frame and the way to the menu. Found objects fly to their names here.
CPanelScreen = Game.Class()

local COLUMNS = { 250, 430, 610, 790 }
-- The widest a name may be drawn, in pixels: the room between two columns, less a gap.
local COLUMN_W = 170
local LABEL_SCALE = 0.9
local ROWS = { 678, 699, 720, 741 }
local FOUND_COLOR = "FFB3A47E"

function CPanel(name, screen)
  local self = setmetatable({ screen = screen, labels = {}, slots = {} }, CPanelScreen)
  CurrentPanel = self
  Game.Picture(screen, "data/Texture/Gui/panel.png", SCR_W / 2, SCENE_H + 64, 0)
  self.hint = CreateButton("HintUp", "HintOver", "HintDown", "Hint", screen)
  self.hint:AttachTo(screen)
  self.hint:SetXY(950, SCENE_H + 60)
  self.hint:SetZ(10)
  self.hint:SetActionSound("click")
  self.hintLabel = Game.Label(screen, GUI_LIGHT_FONT, "PANEL_HINT", 950, SCENE_H + 86, CREAM)
  self.charge = Game.Picture(screen, "data/Texture/Gui/slider_fill.png", 950, SCENE_H + 116, 12)
  -- Top left, clear of the level editor's panel, which opens at the top right.
  self.menu = Game.Button(screen, "Menu", "PANEL_MENU", 80, 26)
  self.menu:SetScale(0.55)
  -- Found and misses on a dark band at the top of the scene, large enough to read in a small window.
  local band = Game.Picture(screen, "data/Texture/Gui/shade.png", SCR_W / 2, 20, 92)
  band:SetScaleX(340 / 64)
  band:SetScaleY(36 / 64)
  self.counters = Game.Text(screen, GUI_LIGHT_FONT, "", SCR_W / 2, 18, CREAM)
  self.counters:SetZ(93)
  -- Tips stand above everything, on a band across the scene's bottom edge and the panel's top,
  -- above the search list: clear of the things on the floor to be found, and of the wall.
  self.tipBand = Game.Picture(screen, "data/Texture/Gui/shade.png", SCR_W / 2, SCENE_H + 12, 95)
  self.tipBand:SetScaleX(720 / 64)
  self.tipBand:SetScaleY(32 / 64)
  self.tipBand:Hide()
  self.tip = Game.Text(screen, GUI_FONT, "", SCR_W / 2, SCENE_H + 12, CREAM)
  self.tip:SetZ(96)
  self.tipTime = 0
  -- The signs drawn over the scene: where a click missed, and the glow round a hinted object.
  self.missMark = Game.Picture(screen, "data/Texture/Gui/miss.png", 0, 0, 97)
  self.missMark:Hide()
  self.missTime = 0
  self.glow = Game.Picture(screen, "data/Texture/Gui/hint_glow.png", 0, 0, 94)
  self.glow:Hide()
  self.glowTime = 0
  Game.OnEscape(screen, function() self:OnDefaultButtonDepress("Menu") end)
  return self
end

-- Called by the level screen once the scene's object exists.
function CPanelScreen:OnSceneStart()
  local level = CurrentLevel
  if not level then
    return
  end
  for index, item in ipairs(level.items) do
    local column = COLUMNS[(index - 1) % #COLUMNS + 1]
    local row = ROWS[math.floor((index - 1) / #COLUMNS) + 1] or ROWS[#ROWS]
    local label = Game.Label(self.screen, GUI_LIGHT_FONT, item.key, column, row, INK)
    -- A long name, or a key the string table lacks ("$ NO STRING $" and the key), shrinks to keep
    -- to its column, clear of its neighbours and of the bag's frame.
    local width = label:GetWidth(GetString(item.key)) * LABEL_SCALE
    label:SetScale(width > COLUMN_W and LABEL_SCALE * COLUMN_W / width or LABEL_SCALE)
    self.labels[item.name] = label
    self.slots[item.name] = { column, row + 10 }
    if level:IsFound(item.name) then
      label:SetColor(FOUND_COLOR)
    end
  end
  self:ShowCounters()
end

-- The panel's buttons lie partly over the scene; a click on them is no miss.
function CPanelScreen:IsOnButton(x, y)
  return self.menu:TestPoint(x, y) or self.hint:TestPoint(x, y)
end

local MISS_SIGN_TIME = 0.6

function CPanelScreen:ShowMiss(x, y)
  self.missMark:SetXY(x, y)
  self.missMark:SetOpacity(1)
  self.missMark:Show()
  self.missTime = MISS_SIGN_TIME
end

-- Clicks rest after a burst of misses: the tip says so for as long as they rest.
function CPanelScreen:ShowRest(seconds)
  self:Tip("TIP_REST", seconds)
end

-- A glow round (x, y) for the given time, big enough for an object of that size; no time ends it.
function CPanelScreen:ShowHint(x, y, size, seconds)
  self.glowTime = seconds
  self.glowSize = size
  self.glow:SetXY(x, y)
  if seconds > 0 then
    self.glow:Show()
  else
    self.glow:Hide()
  end
end

function CPanelScreen:SlotOf(name)
  local slot = self.slots[name]
  if slot then
    return slot[1], slot[2]
  end
  return SCR_W / 2, SCENE_H + 60
end

function CPanelScreen:MarkFound(name)
  if self.labels[name] then
    self.labels[name]:SetColor(FOUND_COLOR)
  end
  self:ShowCounters()
end

function CPanelScreen:ShowCounters()
  local level = CurrentLevel
  if not level then
    return
  end
  local found = 0
  for _, item in ipairs(level.items) do
    if level:IsFound(item.name) then
      found = found + 1
    end
  end
  self.counters:SetText(GetString("PANEL_FOUND") .. found .. " / " .. #level.items .. "        " ..
    GetString("PANEL_MISSES") .. level.misses)
end

function CPanelScreen:Tip(key, seconds)
  self.tip:SetText(GetString(key))
  self.tipBand:Show()
  self.tipTime = seconds or 4
end

-- The hint's glow pulses while it lasts and fades out in its last half second.
function CPanelScreen:UpdateSigns(dt)
  if self.missTime > 0 then
    self.missTime = self.missTime - dt
    self.missMark:SetOpacity(math.max(0, self.missTime / MISS_SIGN_TIME))
    if self.missTime <= 0 then
      self.missMark:Hide()
    end
  end
  if self.glowTime > 0 then
    self.glowTime = self.glowTime - dt
    local pulse = 1 + 0.12 * math.sin(self.glowTime * 2 * math.pi * 1.5)
    self.glow:SetScale(pulse * math.max(0.8, (self.glowSize + 60) / 128))
    self.glow:SetOpacity(math.min(1, math.max(0, self.glowTime) * 2))
    if self.glowTime <= 0 then
      self.glow:Hide()
    end
  end
end

function CPanelScreen:OnDefaultUpdate(dt)
  local level = CurrentLevel
  if level then
    self.charge:SetScaleX(0.3 * level.hintCharge)
    self.hint:SetEnabled(level.hintCharge >= 1)
  end
  self:UpdateSigns(dt)
  if self.tipTime > 0 then
    self.tipTime = self.tipTime - dt
    if self.tipTime <= 0 then
      self.tip:SetText("")
      self.tipBand:Hide()
    end
  end
end

function CPanelScreen:OnDefaultButtonDepress(name)
  if name == "Hint" and CurrentLevel then
    CurrentLevel:Hint()
  elseif name == "Menu" then
    Game.Confirm("CONFIRM_MENU", function()
      Game.SwitchTo("data/Scripts/Screens/MainMenu.lua", "CMainMenu")
    end)
  end
end

function CPanelScreen:OnDefaultBeforeDestroy()
  if CurrentPanel == self then
    CurrentPanel = nil
  end
end
