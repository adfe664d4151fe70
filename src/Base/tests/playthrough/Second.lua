-- Started again: the player is known, and the workshop goes on where it was left.
Player.Start("second.txt", function()
  Player.SkipIntro()
  Player.WaitFor("the first screen", function()
    local name = Player.ScreenName()
    return name == "CMainMenu" or name == "CProfiles"
  end)
  Player.results.profile_screen = Player.ScreenName() == "CProfiles" and 1 or 0
  Player.Wait(1.2)
  -- A double click on Continue: its second click reaches nothing in the scene it opens.
  Player.Press(512, 330)
  Player.Wait(0.07)
  Player.Press(512, 330)
  Player.WaitFor("a scene", function() return CurrentLevel ~= nil end)
  local misses = CurrentLevel.misses
  Player.Wait(1)
  Player.results.double_click_misses = CurrentLevel.misses - misses
  Player.results.level = CurrentLevel.name
  local found, sought = 0, 0
  for _, item in ipairs(CurrentLevel.items) do
    if CurrentLevel:IsFound(item.name) then
      found = found + 1
    elseif CurrentLevel:IsSought(item.name) then
      sought = sought + 1
    end
  end
  Player.results.already_found = found
  Player.results.sought = sought

  -- A wider window: 1280 x 720 shows the 1024 x 768 picture 0.9375 times as large, from x 160.
  -- The click goes where the picture shows the object, worked out here, not by the engine.
  GM:SetFullScreen(false)
  Player.Frames(2)
  TestResizeWindow(1280, 720)
  Player.Frames(3)
  TestSnapshot("resized.bmp")
  local name
  for _, item in ipairs(CurrentLevel.items) do
    if not name and CurrentLevel:IsSought(item.name) then
      name = item.name
    end
  end
  local x, y = Player.PixelOf(name)
  local wx, wy = 160 + x * 0.9375, y * 0.9375
  TestWindowMouse("move", wx, wy)
  TestWindowMouse("down", wx, wy)
  TestWindowMouse("up", wx, wy)
  Player.WaitFor("the find of " .. name .. " in the wider window", function()
    return CurrentLevel:IsFound(name)
  end)
  Player.results.found_after_resize = 1
end)
