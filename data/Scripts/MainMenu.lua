-- The demo's first screen: a greeting and a button that ends the game.
MainMenu = {}
MainMenu.__index = MainMenu

function CMainMenu(name, screen)
  local greeting = CreateTextEntityWOLocalization("SystemFont", "Welcome to Quendral")
  greeting:AttachTo(screen)
  greeting:SetXY(SCR_W / 2, SCR_H / 3)

  local exit = CButtonEntity("Cursor", "Cursor", "Cursor", "Exit", screen)
  exit:AttachTo(screen)
  exit:SetXY(SCR_W / 2, SCR_H / 2)
  exit:SetTitle("Exit")
  exit:GetCaption():SetFont("SystemFont")
  return setmetatable({}, MainMenu)
end

-- A button acts when it is released over it.
function MainMenu:OnDefaultButtonDepress(buttonName)
  if buttonName == "Exit" then
    App:Exit()
  end
end

-- The screen calls every one of these; the demo has nothing to do in them.
function MainMenu:OnDefaultUpdate(dt) end
function MainMenu:OnDefaultGainFocus() end
function MainMenu:OnDefaultLostFocus() end
function MainMenu:OnDefaultButtonPress(buttonName) end
function MainMenu:OnDefaultButtonMouseEnter(buttonName) end
function MainMenu:OnDefaultButtonMouseLeave(buttonName) end
function MainMenu:OnDefaultBeforeDestroy() end
