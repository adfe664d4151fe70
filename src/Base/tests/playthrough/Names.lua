-- A new player typed on the keyboard with letters of several scripts: the name reaches the list
-- and the saved files whole.
Player.Start("names.txt", function()
  Player.SkipIntro()
  Player.WaitForScreen("CProfiles")
  TestType("Zo\195\171 \195\145 \230\188\162\229\173\151")  -- "Zoë Ñ 漢字"
  Player.Frames(20)
  Player.results.typed = CurrentProfiles.field:GetText()
  TestKey("Return")
  Player.WaitFor("the new player", function() return GM:GetCurrPlayer() ~= nil end)
  Player.results.player = GM:GetCurrPlayer().name
  Player.results.listed = CurrentProfiles.list:GetSelectedName()

  -- As the README has it: type your name and press Play.
  TestType("Ann")
  Player.Frames(10)
  Player.Click(512, 603)  -- Play
  Player.WaitForScreen("CMainMenu")
  Player.results.played = GM:GetCurrPlayer().name
end)
