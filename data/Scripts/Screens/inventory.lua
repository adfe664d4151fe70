-- The bag in the panel's left corner: the tool found in the scene waits here until the player
-- drags it onto the place where it is used.
CInventoryScreen = Game.Class()

local SLOT_X, SLOT_Y = 74, SCENE_H + 64

function CInventory(name, screen)
  local self = setmetatable({ screen = screen }, CInventoryScreen)
  CurrentInventory = self
  Game.Label(screen, GUI_LIGHT_FONT, "PANEL_INVENTORY", SLOT_X, SCENE_H + 100, GOLD):SetScale(0.8)
  return self
end

function CInventoryScreen:Put(name, file)
  if self.item then
    return
  end
  self.name = name
  self.item = self.screen:CreateObject(name, CreateAnimationByTextureName(file), SLOT_X, SLOT_Y - 6, 20, 0, 1, 1)
end

-- While the tool is held it is the cursor, and the bag shows it faded.
function CInventoryScreen:Hold(held)
  if self.item then
    self.item:SetOpacity(held and 0.35 or 1)
  end
  Game.Hover(false)
end

function CInventoryScreen:Take()
  if self.item then
    self.screen:DeleteObject(self.name)
    self.item = nil
  end
end

function CInventoryScreen:OnObjectMouseDown(object)
  if CurrentLevel and play_field:GetTool() == "" then
    CurrentLevel:PickTool(object:GetName())
  end
end

function CInventoryScreen:OnDefaultObjectMouseEnter(object)
  self.over = true
  Game.Hover(true)
end

function CInventoryScreen:OnDefaultObjectMouseLeave(object)
  self.over = false
  Game.Hover(false)
end

function CInventoryScreen:OnDefaultBeforeDestroy()
  if CurrentInventory == self then
    CurrentInventory = nil
  end
end
