-- Started again: the player is known, and the workshop goes on where it was left.
Player.Start("second.txt", function()
  Player.Wait(0.5)
  Player.Click(512, 384)  -- skips the intro
  Player.WaitFor("the first screen", function()
    local name = Player.ScreenName()
    return name == "CMainMenu" or name == "CProfiles"
  end)
  Player.results.profile_screen = Player.ScreenName() == "CProfiles" and 1 or 0
  Player.Wait(1.2)
  Player.Click(512, 330)  -- Continue
  Player.WaitFor("a scene", function() return CurrentLevel ~= nil end)
  Player.Wait(1)
  Player.results.level = CurrentLevel.name
  local found, sought = 0, 0
  for _, item in ipairs(CurrentLevel.items) do
    if CurrentLevel:IsFound(item.name) then
      found = found + 1
    elseif CurrentLevel:IsSought(item.name) then
      sought = sought + 1
    end
  end
  Player.results.already_found = found
  Player.results.sought = sought
end)
