-- The intro skipped with a burst of clicks that goes on over the main menu: seven clicks 0.1 s
-- apart where Exit will be, then clicks where Change Player will be, calmer and calmer (0.45 s
-- to 0.9 s apart), as a player clicks until the intro goes. None of them lands on the menu; after
-- a rest, a click on Options does.
Player.Start("burst.txt", function()
  Player.Wait(1.2)  -- the intro faded in
  for _ = 1, 7 do
    Player.Press(512, 700)  -- Exit
    Player.Wait(0.1)
  end
  for _, gap in ipairs({0.45, 0.45, 0.45, 0.7, 0.7, 0.7, 0.9, 0.9, 0.9}) do
    Player.Press(512, 630)  -- Change Player
    Player.Wait(gap)
  end
  Player.Frames(3)
  Player.results.after_burst = Player.ScreenName()
  Player.Wait(1.2)
  Player.Click(512, 490)  -- Options
  Player.Frames(5)
  Player.results.after_rest = Player.ScreenName()
end)
