-- First start: a new player, the whole kitchen, the score, two finds in the workshop, quit.
Player.Start("first.txt", function()
  Player.Wait(0.5)
  Player.Click(512, 384)  -- skips the intro
  Player.WaitForScreen("CProfiles")
  Player.results.profile_screen = 1
  CurrentProfiles.field:SetText("Tester")
  Player.Click(330, 410)  -- Add
  Player.WaitFor("the new player", function() return GM:GetCurrPlayer() ~= nil end)
  Player.Click(512, 590)  -- Play
  Player.WaitForScreen("CMainMenu")
  Player.Click(512, 330)  -- Play
  Player.WaitForScreen("Kitchen")
  PlayerHookLevel()
  Player.Wait(1.5)
  TestSnapshot("kitchen.bmp")

  -- The books fall off the shelf and settle.
  Player.ClickObject("books")
  Player.WaitFor("the books to settle", function()
    return CurrentLevel.moved and CurrentLevel.settleTime == nil
  end)
  Player.results.knocked_down = 1

  for _, item in ipairs(CurrentLevel.items) do
    if item.name ~= CurrentLevel.layout.tool.reveals then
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
  Player.Click(382, 520)  -- Next scene
  Player.WaitForScreen("Workshop")
  Player.Wait(1)
  Player.Find("hammer")
  Player.Find("saw")
  Player.results.workshop_finds = Player.Count("Workshop.Found")
end)
