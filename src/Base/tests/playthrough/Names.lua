-- A new player typed on the keyboard with letters of several scripts: the name reaches the list
-- and the saved files whole, and the profile screen's words about it name it as typed.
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

  -- A name that is taken is said so until the name is changed.
  TestType("Zo\195\171 \195\145 \230\188\162\229\173\151")
  Player.Frames(10)
  TestKey("Return")
  Player.Frames(5)
  Player.results.taken = CurrentProfiles.message:GetText()
  TestType("x")
  Player.Frames(5)
  Player.results.changed = CurrentProfiles.message:GetText()
  CurrentProfiles.field:SetText("")

  -- The question before a player is deleted names that player.
  local show = Game.ShowDialog
  Game.ShowDialog = function(file, class)
    Player.results.question = Game.pendingQuestion.text or GetString(Game.pendingQuestion.key)
    return show(file, class)
  end
  Player.Click(676, 500)  -- Delete
  Player.WaitForScreen("CConfirm")
  Game.ShowDialog = show
  TestKey("Escape")
  Player.WaitForScreen("CProfiles")

  -- As the README has it: type your name and press Play.
  TestType("Ann")
  Player.Frames(10)
  Player.Click(512, 603)  -- Play
  Player.WaitForScreen("CMainMenu")
  Player.results.played = GM:GetCurrPlayer().name
end)
