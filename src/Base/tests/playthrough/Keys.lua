-- With the question whether to delete a player up, a name typed and Return: the keys go to the
-- question, not to the name field under it. Then, with the question up once more, the window
-- loses the focus and is closed.
Player.Start("keys.txt", function()
  Player.SkipIntro()
  Player.WaitForScreen("CProfiles")
  Player.AddPlayer("Keeper")
  Player.AddPlayer("Gone")

  Player.Click(676, 500)  -- Delete, for the player added last
  Player.WaitForScreen("CConfirm")
  TestType("Zed")
  Player.Frames(10)
  Player.results.field_under_question = CurrentProfiles.field:GetText()
  TestKey("Return")  -- answers Yes
  Player.WaitForScreen("CProfiles")
  local names = {}
  for i = 0, GM:GetPlayers():size() - 1 do
    names[#names + 1] = GM:GetPlayers():get(i).name
  end
  table.sort(names)
  Player.results.players_after_return = table.concat(names, ",")

  -- The player deleted was playing: no one is selected until a name in the list is clicked.
  Player.Click(668, 326)  -- the list's first row
  Player.Frames(5)
  Player.Click(676, 500)  -- Delete, and the window out of focus under the question
  Player.WaitForScreen("CConfirm")
  Player.CloseWhenSuspended("focus lost")
end)
