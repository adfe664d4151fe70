-- The kitchen chosen and clicked on every 0.3 s from then on, as an impatient player does, then
-- the window minimized in the middle of the scene, after misses and no find since the last save,
-- and closed from the taskbar.
Player.Start("closed.txt", function()
  Player.NewPlayer("Closer")

  -- Play, then a click on the room every 0.3 s: the clicks while the scene fades in find and miss
  -- nothing; the first that starts once it is fully shown counts.
  Player.Press(512, 330)  -- Play
  Player.WaitFor("the kitchen", function() return CurrentLevel ~= nil end)
  local screen = CurrentLevel.screen
  local x, y = Player.EmptyPoint()
  local shown, counted, pressesAfterShown = false, false, 0
  local clickAt, stopAt = Player.time, Player.time + 6
  while not counted and Player.time < stopAt do
    if Player.time >= clickAt then
      Player.Press(x, y)
      clickAt = clickAt + 0.3
      pressesAfterShown = pressesAfterShown + (shown and 1 or 0)
    end
    Player.Frames(1)
    shown = shown or screen:GetScrOpacity() >= 1
    counted = CurrentLevel.misses > 0
  end
  -- 1: the first click that started once the scene was shown counted (0: it went down in the
  -- frame in which the fade ended).
  Player.results.quick_clicks_after_shown_until_counted = counted and pressesAfterShown or "none in 6 s"

  while CurrentLevel.misses < 2 do
    Player.Wait(0.6)
    Player.Click(x, y)
    Player.Frames(2)
  end
  -- A right click on the room is no miss.
  Player.Wait(0.6)
  TestRightClick(x, y)
  Player.Frames(3)
  Player.results.right_click_misses = CurrentLevel.misses - 2
  Player.Wait(1.2)  -- a whole second of play counted too
  Player.results.misses = CurrentLevel.misses
  Player.CloseWhenSuspended("minimized", function()
    Player.results.seconds = math.floor(CurrentLevel.time)
  end)
end)
