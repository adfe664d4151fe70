-- Two new players; the one playing, added last, is deleted, and the game quits.
Player.Start("deleted.txt", function()
  Player.SkipIntro()
  Player.WaitForScreen("CProfiles")
  Player.AddPlayer("Ann")
  Player.AddPlayer("Bea")
  Player.results.playing_before = GM:GetCurrPlayer().name
  Player.Click(676, 500)  -- Delete
  Player.WaitForScreen("CConfirm")
  TestKey("Return")  -- Yes
  Player.WaitForScreen("CProfiles")
  local current = GM:GetCurrPlayer()
  Player.results.playing_after = current and current.name or ""
  Player.results.selected_after = CurrentProfiles.list:GetSelectedName()
end)
