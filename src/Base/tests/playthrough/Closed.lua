-- The window closed in the middle of a scene, after misses and no find since the last save.
Player.Start("closed.txt", function()
  Player.PlayKitchenAs("Closer")
  local x, y = Player.EmptyPoint()
  Player.Click(x, y)
  Player.Click(x, y)
  Player.WaitFor("two misses", function() return CurrentLevel.misses >= 2 end)
  Player.Wait(1.2)  -- a whole second of play counted too
  Player.results.misses = CurrentLevel.misses
  Player.results.seconds = math.floor(CurrentLevel.time)
  Player.WriteResults()
  TestCloseWindow()
  Player.Wait(30)  -- the game ends before this
  error("the closed window did not end the game")
end)
