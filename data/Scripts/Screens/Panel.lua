-- The panel under the scene: the search list, the counters, the hint with its recharge, the
-- bag's frame and the way to the menu. Found objects fly to their names here.
CPanelScreen = Game.Class()

local COLUMNS = { 250, 430, 610, 790 }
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
  self.menu = Game.Button(screen, "Menu", "PANEL_MENU", SCR_W - 80, 26)
  self.menu:SetScale(0.55)
  self.counters = Game.Text(screen, GUI_LIGHT_FONT, "", SCR_W / 2, SCENE_H + 14, INK)
  self.counters:SetScale(0.8)
  -- Tips stand above everything in the scene.
  self.tipBand = Game.Picture(screen, "data/Texture/Gui/shade.png", SCR_W / 2, SCENE_H - 32, 95)
  self.tipBand:SetScaleX(720 / 64)
  self.tipBand:SetScaleY(44 / 64)
  self.tipBand:Hide()
  self.tip = Game.Text(screen, GUI_FONT, "", SCR_W / 2, SCENE_H - 52, CREAM)
  self.tip:SetZ(96)
  self.tipTime = 0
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
    label:SetScale(0.9)
    self.labels[item.name] = label
    self.slots[item.name] = { column, row + 10 }
    if level:IsFound(item.name) then
      label:SetColor(FOUND_COLOR)
    end
  end
  self:ShowCounters()
end

-- The panel's buttons lie partly over the scene; a click on them is no miss.
function CPanelScreen:IsMouseOnButton()
  return self.menu:IsMouseOver() or self.hint:IsMouseOver()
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

function CPanelScreen:Tip(key)
  self.tip:SetText(GetString(key))
  self.tipBand:Show()
  self.tipTime = 4
end

function CPanelScreen:OnDefaultUpdate(dt)
  local level = CurrentLevel
  if level then
    self.charge:SetScaleX(0.3 * level.hintCharge)
    self.hint:SetEnabled(level.hintCharge >= 1)
  end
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
