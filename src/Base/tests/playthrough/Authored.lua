-- An author's scene, the scene guide's example, in a copy of the demo's data: opened from the
-- console as the guide says, opened again as after an edit, then played to its end by its layout.

-- A line typed into the console and run, the console shown for it and hidden again. The console
-- takes the characters of key presses, so each comes with a press, as from a keyboard.
local function RunInConsole(line)
  TestKey("`")
  Player.Frames(3)
  for at = 1, #line do
    TestKey("A")
    TestType(line:sub(at, at))
    Player.Frames(1)
  end
  Player.Frames(2)
  TestKey("Return")
  Player.Frames(3)
  TestKey("`")
  Player.Frames(3)
end

Player.Start("authored.txt", function()
  Player.NewPlayer("Author")
  RunInConsole('Progress.Set("Unlocked", 3) Progress.StartLevel(3)')
  Player.WaitForScreen("Pantry")
  Player.results.level = CurrentLevel.name
  Player.results.listed = #CurrentLevel.items
  Player.results.title = GetString("LEVEL_PANTRY")
  Player.results.tip = GetString(CurrentLevel.layout.tool.tip)
  Player.Find("apple")

  -- After an edit: the script runs anew, and what was found stays found.
  local before = CurrentLevel
  RunInConsole("Progress.StartLevel(3)")
  Player.WaitFor("the scene opened again", function() return CurrentLevel ~= nil and CurrentLevel ~= before end)
  Player.WaitForScreen("Pantry")
  Player.results.found_after_reload = CurrentLevel:IsFound("apple") and 1 or 0
  PlayerHookLevel()

  local layout = CurrentLevel.layout
  Player.ClickObject(layout.physics.trigger)
  Player.WaitFor("the bodies to settle", function()
    return CurrentLevel.moved and CurrentLevel.settleTime == nil
  end)
  Player.results.knocked_down = 1

  for _, item in ipairs(CurrentLevel.items) do
    if item.name ~= layout.tool.reveals and not CurrentLevel:IsFound(item.name) then
      Player.Find(item.name)
    end
  end

  Player.ClickObject(layout.tool.name)
  Player.WaitFor("the tool in the bag", function() return CurrentInventory.item ~= nil end)
  local x, y = Player.PixelOf(layout.tool.target)
  Player.Drag(74, 698, x, y)
  Player.WaitFor("the tool to be used", function() return CurrentLevel.toolState == "used" end)
  Player.results.tool_used = 1
  Player.Find(layout.tool.reveals)

  Player.WaitFor("the end of the search", function() return Player.results.all_items_found == 1 end)
  Player.results.found = Player.Count("Pantry.Found")
  Player.WaitForScreen("CScore")
  Player.results.score_shown = 1
  -- The scenes before it were never played: the game goes on with the first of them.
  Player.results.game_finished = Progress.IsFinished() and 1 or 0
  Player.results.continues_with = Progress.CurrentLevel()
end)
