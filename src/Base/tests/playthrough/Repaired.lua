-- Started over a damaged list of players: the profile screen shows, and a message over it tells
-- what was rebuilt and what was kept aside.
Player.Start("repaired.txt", function()
  Player.SkipIntro()
  Player.WaitFor("the message over the profiles", function() return Player.ScreenName() == "CConfirm" end)
  Player.results.profile_screen = CurrentProfiles ~= nil and 1 or 0
  Player.results.message = (GM:GetLoadNotice():gsub("\n", " | "))
  local names = {}
  local players = GM:GetPlayers()
  for i = 0, players:size() - 1 do
    names[#names + 1] = players:get(i).name
  end
  Player.results.players = table.concat(names, ",")
  Player.Wait(1.2)
  Player.Click(512, 484)  -- Done
  Player.WaitFor("the profiles again", function() return Player.ScreenName() == "CProfiles" end)
  Player.Wait(1)
  Player.results.message_again = Player.ScreenName() == "CConfirm" and 1 or 0
end)
