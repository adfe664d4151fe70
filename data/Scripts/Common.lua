-- Shared pieces of the game's screens: pictures, labels, buttons, sounds and screen changes.
Game = {}

SCENE_H = 640            -- the scene above the panel
GOLD = "FFF4DC8F"
INK = "FF3E2512"
CREAM = "FFFFF4D8"
BUTTON_TEXT_W = 190       -- the room for a caption on a button

-- A picture centred on (x, y), drawn by the screen it belongs to.
function Game.Picture(screen, file, x, y, z)
  local picture = screen:CreateAnimation(file)
  picture:SetXY(x, y)
  picture:SetZ(z or 0)
  return picture
end

-- A text from the string table (Game.Label) or as given (Game.Text), centred on x.
function Game.Text(parent, font, text, x, y, color, alignment)
  local label = CreateTextEntityWOLocalization(font, text)
  label:AttachTo(parent)
  label:SetXY(x, y)
  label:SetZ(5)
  label:SetTextAlignment(alignment or 2)
  label:SetColor(color or CREAM)
  return label
end

function Game.Label(parent, font, key, x, y, color, alignment)
  return Game.Text(parent, font, GetString(key), x, y, color, alignment)
end

-- A button of the game's look, named for the screen's button callbacks, with a caption from the
-- string table; the screen is its listener.
function Game.Button(screen, name, key, x, y)
  local button = CreateButton("ButtonUp", "ButtonOver", "ButtonDown", name, screen)
  button:AttachTo(screen)
  button:SetXY(x, y)
  button:SetZ(10)
  button:SetTitle(GetString(key))
  local caption = button:GetCaption()
  caption:SetFont(GUI_FONT)
  caption:SetTextAlignment(2 + 8)
  caption:SetColor(CREAM)
  caption:SetHighlightColor("FFFFFFFF")
  -- A long caption shrinks to keep clear of the button's rounded ends.
  local width = caption:GetWidth(GetString(key))
  if width > BUTTON_TEXT_W then
    caption:SetScale(BUTTON_TEXT_W / width)
  end
  button:SetActionSound("click")
  return button
end

VK_LBUTTON = 1
VK_ESCAPE = 27
VK_RETURN = 13

-- A key runs onKey while the screen takes keys: a screen covered by a dialog leaves them to the
-- dialog. A button without pictures, out of the mouse's reach, carries the key.
function Game.OnKey(screen, keyCode, onKey)
  local key = CreateButton("", "", "", "Key" .. keyCode, screen)
  key:AttachTo(screen)
  key:SetRect(-10, -10, 0, 0)
  key:UseRectTestpointOnly(true)
  key:SetKeyEquivalent(keyCode)
  -- One press does one thing. A dialog that a key closes may uncover the screen below within the
  -- same frame, whose key would then act too: the press counts as taken until the game timer's
  -- next step.
  key:SetAction("Key" .. keyCode, function()
    if Game.keyTaken then
      return
    end
    Game.keyTaken = true
    GTimerDoString("Game.keyTaken = false", 0)
    onKey()
  end)
  return key
end

-- Escape runs onEscape (the player closes what is on top, or leaves it).
function Game.OnEscape(screen, onEscape)
  return Game.OnKey(screen, VK_ESCAPE, onEscape)
end

-- Return runs onReturn (Alt+Return switches between window and full screen and is no key).
function Game.OnReturn(screen, onReturn)
  return Game.OnKey(screen, VK_RETURN, onReturn)
end

-- The mouse in screen coordinates, as the mouse holder follows it every frame.
function Game.Mouse()
  return MouseHolder:GetX(), MouseHolder:GetY()
end

-- The hand shows over whatever can be clicked; a tool taken from the bag is the cursor itself,
-- where the resource script has its animation (a scene says one missing as it opens).
function Game.Hover(over)
  local held = CurrentLevel and play_field:GetTool() or ""
  if held ~= "" and GetAnimation("Cursor" .. held) then
    App:SetCustomCursor("Cursor" .. held)
  else
    App:SetCustomCursor(over and "CursorActive" or "CursorDefault")
  end
end

-- Ends what is on screen now: a scene with everything in it, or the current screen. A scene
-- whose function failed has no level object to leave by, but its screen (with the panel and the
-- bag in it) is there all the same, under the dialog that asked to leave: it ends too.
function Game.LeaveCurrent(old)
  if CurrentLevel then
    CurrentLevel:Leave()
  else
    local level = play_field and play_field:GetLevelScreen()
    if level then
      level:DestroySelf()
    end
    if old and old ~= level then
      old:ScreenDestroy()
    end
  end
  Game.Hover(false)
end

-- Leaves the current screen for a new one, which fades in over the old one as that fades out:
-- nothing of the old screen is drawn over the new one.
function Game.SwitchTo(file, class)
  local old = GM:GetCurrentScreen()
  local screen = CreateScriptedScreen(file, class)
  screen:SetOpacity(0)
  GM:SetCurrentScreen(screen)
  screen:ScreenShow()
  if old then
    old:SetZ(screen:GetZ() - 100)
  end
  Game.LeaveCurrent(old)
  return screen
end

-- A dialog over the current screen; the screen below waits until the dialog is gone. A dialog
-- over a dialog (a message over the options) stands above it, frame, text and buttons alike.
function Game.ShowDialog(file, class)
  local below = GM:GetCurrentScreen()
  local z = 100
  if below and below:GetScrZ() >= z then
    z = below:GetScrZ() + 100
  end
  local screen = CreateScriptedScreen(file, class)
  screen:SetZ(z)
  screen:SetOpacity(0)
  GM:SetCurrentScreen(screen)
  screen:ScreenShow()
  Game.Hover(false)
  return screen
end

-- Closes a dialog. Its button under the mouse goes with it and tells no leave, so the cursor
-- turns back from the hand here.
function Game.CloseDialog(screen)
  screen:ScreenDestroy()
  Game.Hover(false)
end

-- A question with Yes and No; onYes runs when the player agrees. Values after onYes fill the
-- string's "%s" places (a name is a value there, never read as a format).
function Game.Confirm(key, onYes, ...)
  local text = select("#", ...) > 0 and string.format(GetString(key), ...) or nil
  Game.pendingQuestion = { key = key, text = text, onYes = onYes }
  return Game.ShowDialog("data/Scripts/Screens/Confirm.lua", "CConfirm")
end

-- A message of the program, shown with the same dialog and a single button.
function Game.ShowMessage(caption, text)
  Game.pendingQuestion = { text = text, caption = caption }
  return Game.ShowDialog("data/Scripts/Screens/Confirm.lua", "CConfirm")
end

function Game.PlayMusic()
  if GetCurrentMusicTrackName() ~= "theme" then
    PlayMusic("theme", true)
  end
end

-- A Lua class whose objects the screens' constructor functions return.
function Game.Class()
  local class = {}
  class.__index = class
  -- The callbacks a screen receives and most screens ignore.
  function class:OnDefaultUpdate(dt) end
  function class:OnDefaultGainFocus() end
  function class:OnDefaultLostFocus() end
  function class:OnDefaultButtonPress(name) end
  function class:OnDefaultButtonDepress(name) end
  function class:OnDefaultButtonMouseEnter(name) Game.Hover(true) end
  function class:OnDefaultButtonMouseLeave(name) Game.Hover(false) end
  function class:OnDefaultObjectMouseEnter(object) end
  function class:OnDefaultObjectMouseLeave(object) end
  function class:OnObjectMouseDown(object) end
  function class:OnDefaultObjectMouseUp(object) end
  function class:OnListboxClicked(name, text) end
  function class:OnDefaultBeforeDestroy() end
  return class
end
