-- First start: a new player, the whole kitchen, the score, two finds in the workshop, quit.
Player.Start("first.txt", function()
  Player.SkipIntro()
  Player.WaitForScreen("CProfiles")
  Player.AddPlayer("Tester")
  Player.results.profile_screen = 1

  -- Delete asks first; a click on Play under the question reaches nothing, and No keeps the player.
  Player.Click(676, 500)  -- Delete
  Player.WaitForScreen("CConfirm")
  Player.Click(512, 603)  -- Play, under the question
  Player.Wait(1.2)
  Player.results.under_delete = Player.ScreenName()
  Player.Click(SCR_W / 2 + 120, SCR_H / 2 + 110)  -- No
  Player.WaitForScreen("CProfiles")
  Player.results.kept_player = GM:GetCurrPlayer() and GM:GetCurrPlayer().name or ""
  Player.Click(512, 603)  -- Play
  Player.WaitForScreen("CMainMenu")

  -- The credits come with their screen and go with it.
  Player.Click(512, 560)  -- Credits
  Player.WaitForScreen("CCredits")
  Player.results.credits_shown = TestCountCredits()
  Player.Wait(3.8)  -- five seconds into the credits
  TestSnapshot("credits.bmp")
  Player.Click(512, 690)  -- Back
  Player.WaitForScreen("CMainMenu")
  Player.WaitFor("the credits to go with their screen", function() return TestCountCredits() == 0 end, 5)

  -- A message of the program over the options (a refused window-mode switch says one) stands
  -- above them; one Escape closes the message only, the next one the options.
  Player.Click(512, 490)  -- Options
  Player.WaitForScreen("COptions")
  local options = GM:GetCurrentScreen()
  -- Exit lies under the options: a click on it asks nothing.
  Player.Click(512, 700)
  Player.Wait(1.2)
  Player.results.under_options = Player.ScreenName()
  DisplayMessage("Warning", "A message over the options")
  Player.WaitForScreen("CConfirm")
  Player.results.message_above = GM:GetCurrentScreen():GetScrZ() > options:GetScrZ() and 1 or 0
  TestKey("Escape")
  Player.WaitForScreen("COptions")
  TestKey("Escape")
  Player.WaitForScreen("CMainMenu")

  -- Six fast clicks on Play, where the teacup lies in the kitchen: the first opens the kitchen,
  -- the others land while it fades in and reach nothing in it.
  for _ = 1, 6 do
    Player.Press(512, 330)
    Player.Wait(0.07)
  end
  Player.WaitForScreen("Kitchen")
  PlayerHookLevel()
  Player.results.fast_clicks_found = Player.Count("Kitchen.Found")
  Player.results.fast_clicks_misses = CurrentLevel.misses
  Player.Wait(1.5)
  TestSnapshot("kitchen.bmp")
  local misses = CurrentLevel.misses

  -- The Menu button over the scene, pointed at and pressed in one frame, and Escape: the
  -- scene's menu opens, and No or Escape close it, without a miss.
  Player.Click(CurrentPanel.menu:GetScrX(), CurrentPanel.menu:GetScrY())
  Player.WaitForScreen("CConfirm")
  Player.Click(SCR_W / 2 + 120, SCR_H / 2 + 110)  -- No
  Player.WaitForScreen("Kitchen")
  TestKey("Escape")
  Player.WaitForScreen("CConfirm")
  TestKey("Escape")
  Player.WaitForScreen("Kitchen")
  Player.results.escape = 1

  -- A double click on a sought object: the second click lands on it on its way to the panel.
  local x, y = Player.PixelOf("apple")
  Player.Click(x, y)
  local apple = play_field:GetObject("apple")
  Player.Click(apple:GetScrX(), apple:GetScrY())
  Player.WaitFor("the flight of the apple", function() return CurrentLevel:IsFound("apple") end)
  -- A slow double click on the muffin: the second click lands on the wall where it was.
  x, y = Player.PixelOf("muffin")
  Player.Click(x, y)
  Player.Wait(0.4)
  Player.Click(x, y)
  Player.WaitFor("the flight of the muffin", function() return CurrentLevel:IsFound("muffin") end)
  Player.results.unfair_misses = CurrentLevel.misses - misses

  -- A click on the empty room is a miss, seen where it landed; four in a row rest the clicks,
  -- and a sought object clicked meanwhile is neither found nor missed.
  x, y = Player.EmptyPoint()
  Player.Press(x, y)
  Player.WaitFor("a miss", function() return CurrentLevel.misses > misses end)
  Player.results.miss_sign = CurrentPanel.missMark:IsVisible() and 1 or 0
  for _ = 1, 3 do
    Player.Press(x, y)
    Player.Frames(1)
  end
  Player.WaitFor("four misses", function() return CurrentLevel.misses >= misses + 4 end)
  Player.results.misses = CurrentLevel.misses - misses
  Player.results.resting = CurrentLevel.rest > 0 and 1 or 0
  Player.ClickObject("pear")
  Player.Frames(3)
  Player.results.found_while_resting = CurrentLevel:IsSought("pear") and 0 or 1
  Player.results.misses_while_resting = CurrentLevel.misses - misses - 4
  Player.WaitFor("the clicks to rest no more", function() return CurrentLevel.rest == 0 end, 5)

  -- The books fall off the shelf and settle.
  Player.ClickObject("books")
  Player.WaitFor("the books to settle", function()
    return CurrentLevel.moved and CurrentLevel.settleTime == nil
  end)
  Player.results.knocked_down = 1

  for _, item in ipairs(CurrentLevel.items) do
    if item.name ~= CurrentLevel.layout.tool.reveals and not CurrentLevel:IsFound(item.name) then
      Player.Find(item.name)
    end
  end

  -- The key goes to the bag, from there onto the box, which opens on the cake.
  Player.ClickObject("key")
  Player.WaitFor("the key in the bag", function() return CurrentInventory.item ~= nil end)
  local x, y = Player.PixelOf("box_closed")
  Player.Drag(74, 698, x, y)
  Player.WaitFor("the box to open", function() return CurrentLevel.toolState == "used" end)
  Player.results.tool_used = 1
  Player.Find("cake")

  Player.WaitFor("the end of the search", function() return Player.results.all_items_found == 1 end)
  Player.results.found = Player.Count("Kitchen.Found")
  Player.WaitForScreen("CScore")
  Player.results.score_shown = 1
  Player.Click(392, 520)  -- Next scene
  Player.WaitForScreen("Workshop")
  Player.Wait(1)
  Player.Find("hammer")
  Player.Find("saw")
  Player.results.workshop_finds = Player.Count("Workshop.Found")
end)
