-- The start after the player who was playing was deleted: what follows the intro. Then the
-- player left is chosen for the next start.
Player.Start("asked.txt", function()
  Player.SkipIntro()
  Player.WaitFor("the end of the intro", function() return Player.ScreenName() ~= "CIntro" end)
  Player.results.after_intro = Player.ScreenName()
  Player.WaitForScreen(Player.results.after_intro)
  GM:SetCurrPlayer("Ann")
  GM:SavePlayers()
end)
