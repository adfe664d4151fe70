-- Who is playing: a name typed into the field, the players listed; add, delete and select.
CProfilesScreen = Game.Class()

function CProfiles(name, screen)
  local self = setmetatable({ screen = screen }, CProfilesScreen)
  Game.Picture(screen, "data/Texture/Gui/menu.png", SCR_W / 2, SCR_H / 2, 0)
  Game.Picture(screen, "data/Texture/Gui/dialog.png", SCR_W / 2, 430, 1):SetScale(1.25)
  Game.Label(screen, NOTE_FONT, "GAME_NAME", SCR_W / 2, 70, GOLD)
  Game.Label(screen, GUI_FONT, "PROFILE_TITLE", SCR_W / 2, 232, INK)

  Game.Label(screen, PLAYER_LIST_FONT, "PROFILE_NAME", 330, 290, INK)
  Game.Picture(screen, "data/Texture/Gui/field.png", 330, 340, 2)
  self.field = CreateTextField()
  self.field:AttachTo(screen)
  self.field:SetZ(3)
  self.field:SetRect(175, 320, 310, 40)
  self.field:SetAttribute("Font name", PLAYER_LIST_FONT)
  self.field:SetMaxLength(16)
  self.field:SetAcceptsInternationalCharacters(true)
  self.field:SetEditable(true)
  self.field:SetAction("AddTypedProfile")

  Game.Picture(screen, "data/Texture/Gui/list.png", 690, 380, 2)
  self.list = CreateListBoxEntityEx("Players", screen)
  self.list:AttachTo(screen)
  self.list:SetZ(3)
  self.list:SetXY(690, 380)
  self.list:SetRectSize(300, 160)
  self.list:SetFont(PLAYER_LIST_FONT)
  self.list:SetSelectFont(PLAYER_LIST_FONT)
  self.list:SetLineHeight(30)
  self.list:SetColor(INK)

  self.message = Game.Text(screen, GUI_LIGHT_FONT, "", SCR_W / 2, 485, "FF8E2C28")
  Game.Button(screen, "Add", "PROFILE_ADD", 330, 410)
  Game.Button(screen, "Delete", "PROFILE_DELETE", 690, 510)
  self.play = Game.Button(screen, "Select", "PROFILE_SELECT", SCR_W / 2, 590)
  CurrentProfiles = self
  self:Refresh()
  return self
end

function CProfilesScreen:Refresh()
  self.list:RemoveAllItems()
  local players = GM:GetPlayers()
  local current = GM:GetCurrPlayer()
  for i = 0, players:size() - 1 do
    local player = players:get(i)
    self.list:AddItem(player.name, i)
    if current and player.name == current.name then
      self.list:SetSelectedPos(i)
    end
  end
  self.play:SetEnabled(players:size() > 0)
end

-- What the start repaired or kept aside, told once, in a message over the screen once it shows.
function CProfilesScreen:OnDefaultUpdate(dt)
  if not Game.loadNoticeShown then
    Game.loadNoticeShown = true
    local notice = GM:GetLoadNotice()
    if notice ~= "" then
      Game.ShowMessage(GetString("WARNING"), notice)
    end
  end
end

function CProfilesScreen:Say(key)
  self.message:SetText(key and GetString(key) or "")
end

function CProfilesScreen:AddTyped()
  local name = self.field:GetText():gsub("^%s+", ""):gsub("%s+$", "")
  if name == "" then
    return self:Say("PROFILE_EMPTY")
  end
  if not GM:AddPlayer(name) then
    return self:Say("PROFILE_EXISTS")
  end
  GM:SetCurrPlayer(name)
  GM:SavePlayers()
  self.field:SetText("")
  self:Say(nil)
  self:Refresh()
end

-- Enter in the name field adds the player, as the button does.
function AddTypedProfile()
  if CurrentProfiles then
    CurrentProfiles:AddTyped()
  end
end

function CProfilesScreen:OnListboxClicked(name, text)
  local selected = self.list:GetSelectedName()
  if selected ~= "" then
    GM:SetCurrPlayer(selected)
    self:Say(nil)
  end
end

function CProfilesScreen:OnDefaultButtonDepress(name)
  if name == "Add" then
    self:AddTyped()
  elseif name == "Delete" then
    local selected = self.list:GetSelectedName()
    if selected ~= "" then
      Game.Confirm("CONFIRM_DELETE", function()
        GM:DeletePlayer(selected)
        GM:SavePlayers()
        if CurrentProfiles then
          CurrentProfiles:Refresh()
        end
      end)
    end
  elseif name == "Select" then
    local selected = self.list:GetSelectedName()
    if selected ~= "" then
      GM:SetCurrPlayer(selected)
    end
    if GM:GetCurrPlayer() then
      GM:SavePlayers()
      Game.SwitchTo("data/Scripts/Screens/MainMenu.lua", "CMainMenu")
    else
      self:Say("PROFILE_NONE")
    end
  end
end

function CProfilesScreen:OnDefaultBeforeDestroy()
  if CurrentProfiles == self then
    CurrentProfiles = nil
  end
end
