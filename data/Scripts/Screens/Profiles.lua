-- Who is playing: a name typed into the field, the players listed; add, delete and select.
CProfilesScreen = Game.Class()

NAME_LENGTH = 16
-- How long the field's word on a character it dropped stays up.
REFUSAL_SECONDS = 3
-- The list's font inked dark, for the light name field (the field draws in its font's colours).
FIELD_FONT = "data/Font/field.fnt"
-- The players' list: its rectangle's size, its rows, and the room a name has in a row (the list
-- keeps 6 pixels clear at each end of a row, and a longer name ends in an ellipsis).
LIST_W, LIST_H, LIST_ROW_H = 212, 142, 28
LIST_NAME_ROOM = LIST_W - 2 * 6

function CProfiles(name, screen)
  local self = setmetatable({ screen = screen }, CProfilesScreen)
  Game.Picture(screen, "data/Texture/Gui/menu.png", SCR_W / 2, SCR_H / 2, 0)
  Game.Picture(screen, "data/Texture/Gui/dialog.png", SCR_W / 2, 430, 1):SetScale(1.25)
  Game.Label(screen, NOTE_FONT, "GAME_NAME", SCR_W / 2, 70, GOLD)
  Game.Label(screen, GUI_FONT, "PROFILE_TITLE", SCR_W / 2, 255, INK)

  -- Two columns inside the paper: the name field with its button on the left, the players'
  -- list with its button on the right; the messages and Play below both.
  local left, right = 345, 676
  Game.Label(screen, PLAYER_LIST_FONT, "PROFILE_NAME", left, 300, INK)
  Game.Picture(screen, "data/Texture/Gui/field.png", left, 345, 2):SetScaleX(0.9)
  self.field = CreateTextField()
  self.field:AttachTo(screen)
  self.field:SetZ(3)
  self.field:SetRect(left - 136, 325, 272, 40)
  self.field:SetAttribute("Font name", FIELD_FONT)
  self.field:SetMaxLength(NAME_LENGTH)
  self.field:SetAcceptsInternationalCharacters(true)
  self.field:SetEditable(true)
  self.field:SetAction("AddTypedProfile")

  Game.Picture(screen, "data/Texture/Gui/list.png", right, 380, 2):SetScale(0.9)
  self.list = CreateListBoxEntityEx("Players", screen)
  self.list:AttachTo(screen)
  self.list:SetZ(3)
  -- Centred in its picture, and narrower: a long name gives way before the scroll arrows at the
  -- right edge, and no arrow covers the end of a name. Lower and shorter than the picture, so
  -- that the top row keeps clear of the frame.
  self.listX, self.listY = right, 383
  self.list:SetXY(self.listX, self.listY)
  self.list:SetRectSize(LIST_W, LIST_H)
  -- The names in the main menu's letters, which hold a name of 16 letters whole.
  self.list:SetFont(GUI_LIGHT_FONT)
  self.list:SetSelectFont(GUI_LIGHT_FONT)
  self.list:SetLineHeight(LIST_ROW_H)
  self.list:SetColor(INK)
  -- A name still too long for its row shows whole over it, on a slip of paper, while the mouse
  -- is on it.
  self.slip = Game.Picture(screen, "data/Texture/Gui/field.png", right, 0, 30)
  self.slip:Hide()
  self.slipName = Game.Text(screen, GUI_LIGHT_FONT, "", right, 0, INK)
  self.slipName:SetZ(31)
  -- The selected name, drawn in white, stands on a dark bar inside the list's picture.
  -- The list draws its own copy of the picture; the animation is the screen's until it goes.
  self.selectPicture = CreateAnimationByTextureName("data/Texture/Gui/select.png")
  self.list:SetSelectSprite(self.selectPicture)
  self.list:SetDisplaySelectionUnderText(true)

  -- Arrows over the list's right edge scroll it when it holds more players than it shows.
  self.up = self:Arrow("ListUp", right + 124, 317, 0)
  self.down = self:Arrow("ListDown", right + 124, 443, math.pi)
  -- The length of the name, told while it is typed.
  self.length = Game.Text(screen, GUI_LIGHT_FONT, "", left, 385, INK)
  self.length:SetScale(0.85)

  Game.Button(screen, "Add", "PROFILE_ADD", left, 435)
  self.delete = Game.Button(screen, "Delete", "PROFILE_DELETE", right, 500)
  -- Above the buttons, in a row of its own, so that no button hides it.
  self.message = Game.Text(screen, GUI_LIGHT_FONT, "", SCR_W / 2, 550, "FF8E2C28")
  self.message:SetZ(20)
  self.play = Game.Button(screen, "Select", "PROFILE_SELECT", SCR_W / 2, 603)
  CurrentProfiles = self
  self:Refresh()
  return self
end

function CProfilesScreen:Arrow(name, x, y, angle)
  local arrow = CreateButton("ListArrow", "ListArrow", "ListArrow", name, self.screen)
  arrow:AttachTo(self.screen)
  arrow:SetXY(x, y)
  arrow:SetAngle(angle)
  arrow:SetZ(10)
  arrow:SetActionSound("click")
  return arrow
end

function CProfilesScreen:OnDefaultUpdate(dt)
  local first, shown = self.list:GetFirstRow(), self.list:GetShownRows()
  self:ShowArrow(self.up, first > 0)
  self:ShowArrow(self.down, first + shown < self.list:GetItemCount())
  -- Characters, not bytes, as the field counts them: a name may hold letters of any script.
  local length = select(2, self.field:GetText():gsub("[^\128-\191]", ""))
  self.length:SetText(string.format(GetString("PROFILE_LENGTH"), length, NAME_LENGTH))
  self.length:SetColor(length >= NAME_LENGTH and "FF8E2C28" or INK)
  -- Play starts a listed player, or the one whose name is typed.
  self.play:SetEnabled(self.playerCount > 0 or self:TypedName() ~= "")
  -- What was said about a name goes once the name is changed.
  local typed = self.field:GetText()
  if typed ~= self.typed then
    self.typed = typed
    if not self.refusalShown then
      self:Say(nil)
    end
  end
  -- A character the field drops is said so, as a taken name is, for long enough to be read
  -- while the letters typed after it come in.
  local refusal = self.field:GetRefusal()
  if refusal == "class" then
    local refused = self.field:GetRefusedCharacter()
    -- The fonts take "<" for the start of a colour tag: that one is told without being shown.
    self.message:SetText(refused == "<" and GetString("PROFILE_THAT_NOT_IN_NAME")
      or string.format(GetString("PROFILE_NOT_IN_NAME"), refused))
    self.refusalShown = REFUSAL_SECONDS
  elseif refusal == "font" then
    self.message:SetText(GetString("PROFILE_NOT_SHOWN"))
    self.refusalShown = REFUSAL_SECONDS
  elseif self.refusalShown then
    self.refusalShown = self.refusalShown - dt
    if self.refusalShown <= 0 then
      self:Say(nil)
    end
  end
  -- Delete deletes the selected player: with none, it shows that it does nothing.
  self.delete:SetEnabled(self.list:GetSelectedName() ~= "")
  self:ShowLongName()
  self:TellLoadNotice()
end

-- The whole of a name cut in the list, over its row while the mouse is on that row.
function CProfilesScreen:ShowLongName()
  local x, y = Game.Mouse()
  local top = self.listY - LIST_H / 2
  local row = math.floor((y - top) / LIST_ROW_H)
  local name = nil
  if math.abs(x - self.listX) <= LIST_W / 2 and row >= 0 and row < self.list:GetShownRows() then
    name = self.names[self.list:GetFirstRow() + row + 1]
  end
  local width = name and self.slipName:GetWidth(name) or 0
  if width <= LIST_NAME_ROOM then
    self.slip:Hide()
    self.slipName:SetText("")
    return
  end
  local middle = top + (row + 0.5) * LIST_ROW_H
  self.slip:SetXY(self.listX, middle)
  self.slip:SetScaleX((width + 36) / 320)
  self.slip:SetScaleY((LIST_ROW_H + 6) / 44)  -- over the selection bar, which is taller than a row
  self.slip:Show()
  self.slipName:SetXY(self.listX, middle - 2)
  self.slipName:SetText(name)
end

function CProfilesScreen:ShowArrow(arrow, shown)
  if shown then
    arrow:Show()
  else
    arrow:Hide()
  end
end

function CProfilesScreen:Refresh()
  self.list:RemoveAllItems()
  local players = GM:GetPlayers()
  local current = GM:GetCurrPlayer()
  self.names = {}
  for i = 0, players:size() - 1 do
    local player = players:get(i)
    self.names[i + 1] = player.name
    self.list:AddItem(player.name, i)
    if current and player.name == current.name then
      self.list:SetSelectedPos(i)
    end
  end
  self.playerCount = players:size()
end

-- What the start repaired or kept aside, told once, in a message over the screen once it shows.
function CProfilesScreen:TellLoadNotice()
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
  self.refusalShown = nil
end

function CProfilesScreen:TypedName()
  return (self.field:GetText():gsub("^%s+", ""):gsub("%s+$", ""))
end

-- True when the typed name became the current player.
function CProfilesScreen:AddTyped()
  local name = self:TypedName()
  if name == "" then
    -- Blanks alone are no name: they go, so that the field shows what it holds.
    self.field:SetText("")
    self.typed = ""
    self:Say("PROFILE_EMPTY")
    return false
  end
  if not GM:AddPlayer(name) then
    self:Say("PROFILE_EXISTS")
    return false
  end
  GM:SetCurrPlayer(name)
  GM:SavePlayers()
  self.field:SetText("")
  self:Say(nil)
  self:Refresh()
  return true
end

-- Return in the name field does what Play does: a typed name is added and plays, and with no
-- name typed the selected player plays. With neither, it says that blanks are no name. A Return
-- that answered a question over the screen is no Return of the field's.
function AddTypedProfile()
  local self = CurrentProfiles
  if not self or Game.keyTaken then
    return
  end
  if self:TypedName() ~= "" or self.list:GetSelectedName() ~= "" then
    self:OnDefaultButtonDepress("Select")
  else
    self:AddTyped()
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
  if name == "ListUp" or name == "ListDown" then
    self.list:ScrollBy(name == "ListUp" and -1 or 1)
  elseif name == "Add" then
    self:AddTyped()
  elseif name == "Delete" then
    local selected = self.list:GetSelectedName()
    if selected ~= "" then
      Game.Confirm("CONFIRM_DELETE", function()
        local current = GM:GetCurrPlayer()
        local wasCurrent = current ~= nil and current.name == selected
        GM:DeletePlayer(selected)
        -- Nobody plays in the place of the player who went until chosen: the list shows none
        -- selected, and the next start asks who is playing.
        if wasCurrent then
          GM:SetCurrPlayer("")
        end
        GM:SavePlayers()
        if CurrentProfiles then
          CurrentProfiles:Refresh()
        end
      end, selected)
    end
  elseif name == "Select" then
    local typed = self:TypedName()
    if typed ~= "" then
      -- A new player types a name and presses Play: the name is added, as Add would; a name
      -- already listed is that player's.
      if not self:AddTyped() then
        GM:SetCurrPlayer(typed)
      end
    else
      local selected = self.list:GetSelectedName()
      if selected ~= "" then
        GM:SetCurrPlayer(selected)
      end
    end
    if GM:GetCurrPlayer() then
      GM:SavePlayers()
      Game.SwitchTo("data/Scripts/Screens/MainMenu.lua", "CMainMenu")
    elseif GM:GetPlayers():size() > 0 then
      self:Say("PROFILE_PICK")
    else
      self:Say("PROFILE_NONE")
    end
  end
end

function CProfilesScreen:OnDefaultBeforeDestroy()
  if CurrentProfiles == self then
    CurrentProfiles = nil
  end
  DeleteAnimation(self.selectPicture)
  self.selectPicture = nil
end
