-- A scripted player: a coroutine that takes one step a frame, clicks through window events and
-- writes what it saw to a results file at the end. Waits count the game's own time, which is
-- what the scenes count too, so a fast machine that draws many frames a second waits as long
-- in the game as a slow one.
Player = { results = { error = "" }, frame = 0, time = 0, WAIT_LIMIT = 60 }

-- Whole frames, for events that are read at the start of the next frame.
function Player.Frames(count)
  for _ = 1, count do
    coroutine.yield()
  end
end

function Player.Wait(seconds)
  local finish = Player.time + seconds
  while Player.time < finish do
    coroutine.yield()
  end
end

-- Waits until the test holds, for at most `limit` seconds of game time (WAIT_LIMIT by default).
function Player.WaitFor(what, test, limit)
  limit = limit or Player.WAIT_LIMIT
  local startTime, startFrame = Player.time, Player.frame
  while not test() do
    if Player.time - startTime > limit then
      error(string.format("waited %.1f s of game time (%d frames) for %s", Player.time - startTime,
        Player.frame - startFrame, what))
    end
    coroutine.yield()
  end
end

function Player.ScreenName()
  local screen = GM:GetCurrentScreen()
  return screen and screen:GetName() or ""
end

function Player.WaitForScreen(name)
  Player.WaitFor("the screen " .. name, function() return Player.ScreenName() == name end)
  Player.Wait(1.2)  -- the fade-in
end

-- A click as a display server with synthetic input sends it: the pointer jumps there and the
-- button goes down and up before the next frame.
function Player.Press(x, y)
  TestMouse("move", x, y)
  TestMouse("down", x, y)
  TestMouse("up", x, y)
end

function Player.Click(x, y)
  Player.Press(x, y)
  Player.Frames(3)
end

function Player.Drag(x0, y0, x1, y1)
  TestMouse("move", x0, y0)
  Player.Frames(2)
  TestMouse("down", x0, y0)
  Player.Frames(2)
  for i = 1, 10 do
    TestMouse("move", x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * i / 10)
    Player.Frames(1)
  end
  TestMouse("up", x1, y1)
  Player.Frames(3)
end

-- A click skips the intro once it has faded in: a click during a fade reaches nothing.
function Player.SkipIntro()
  Player.Wait(1.2)
  Player.Click(512, 384)
end

-- On the profile screen: a new player's name typed and added.
function Player.AddPlayer(name)
  CurrentProfiles.field:SetText(name)
  Player.Click(345, 435)  -- Add
  Player.WaitFor("the new player", function() return GM:GetCurrPlayer() ~= nil end)
end

-- From the start of the game to the main menu: the intro skipped, a new player added and played.
function Player.NewPlayer(name)
  Player.SkipIntro()
  Player.WaitForScreen("CProfiles")
  Player.AddPlayer(name)
  Player.Click(512, 603)  -- Play
  Player.WaitForScreen("CMainMenu")
end

function Player.Hits(name, x, y)
  local hit = play_field:FindObjectByPos(Vector(x, y))
  return hit ~= nil and hit:GetName() == name
end

-- A point of the scene where the object's own pixels are on top.
function Player.PixelOf(name)
  local object = play_field:GetObject(name)
  local animation = object:GetAnimation()
  local w, h = animation:GetWidth(), animation:GetHeight()
  local cx, cy = object:GetScrX(), object:GetScrY()
  for radius = 0, math.max(w, h) / 2, 3 do
    for step = 0, 15 do
      local angle = step * math.pi / 8
      -- Whole pixels, and only where the neighbours are the object's too.
      local x = math.floor(cx + math.cos(angle) * radius)
      local y = math.floor(cy + math.sin(angle) * radius)
      if y < SCENE_H - 2 and Player.Hits(name, x, y) and Player.Hits(name, x - 2, y) and Player.Hits(name, x + 2, y)
          and Player.Hits(name, x, y - 2) and Player.Hits(name, x, y + 2) then
        return x, y
      end
    end
  end
  error("no pixel of " .. name .. " can be clicked")
end

-- A point of the scene where a click finds nothing: no object and none of the panel's buttons.
function Player.EmptyPoint()
  for y = 60, SCENE_H - 80, 20 do
    for x = 40, SCR_W - 40, 20 do
      if not play_field:FindObjectByPos(Vector(x, y)) and not CurrentPanel:IsOnButton(x, y) then
        return x, y
      end
    end
  end
  error("the scene has no empty point")
end

function Player.ClickObject(name)
  local x, y = Player.PixelOf(name)
  Player.Click(x, y)
end

function Player.Find(name)
  Player.ClickObject(name)
  Player.WaitFor("the flight of " .. name, function()
    return CurrentLevel:IsFound(name)
  end)
end

function Player.Count(stateName)
  local state = GM:GetCurrPlayer().gameState
  return state:HasState(stateName) and state:GetState(stateName):GetSize() or 0
end

-- A new player of this name, in the kitchen scene through the menu's Play.
function Player.PlayKitchenAs(name)
  Player.NewPlayer(name)
  Player.Click(512, 330)  -- Play
  Player.WaitForScreen("Kitchen")
end

-- Runs a table of cases, each { name, setup or nil, use }: the setup, a few frames of the game,
-- then the use of what the setup kept (a case without a setup uses what the case before kept).
-- Each result is "ok" or the error; the frame count after the last case is kept too.
function Player.RunCases(cases)
  local kept = {}
  for _, case in ipairs(cases) do
    local name, setup, use = case[1], case[2], case[3]
    if setup then
      kept = {}
      local ok, message = pcall(setup, kept)
      if not ok then error(name .. " setup: " .. tostring(message)) end
      Player.Frames(10)
    end
    local ok, message = pcall(use, kept)
    Player.results[name] = ok and "ok" or tostring(message)
    collectgarbage()
    Player.Frames(10)
  end
  Player.results.frames_after = Player.frame
end

-- The window minimized or out of focus ("minimized", "focus lost") and then closed, twice, once
-- the game has stopped running frames for it: the close is pushed by the game timer's step that
-- ends the second the game runs on out of focus (the same delay, set in the same frame) and is
-- read with the next events, when no frame runs any more. The results are written just before,
-- with what `beforeClose` adds; a game that the close does not end stays on for the test to see.
function Player.CloseWhenSuspended(windowEvent, beforeClose)
  local focusLost = AppFocusLost
  AppFocusLost = function()
    AppFocusLost = focusLost
    if focusLost then focusLost() end
    Player.beforeClose = beforeClose
    GTimerDoString("Player.CloseNow()", 1.0)
  end
  TestWindowEvent(windowEvent)
  Player.Wait(30)
  error("the window " .. windowEvent .. " kept the game running")
end

function Player.CloseNow()
  if Player.beforeClose then Player.beforeClose() end
  Player.WriteResults()
  TestCloseWindow()
  TestCloseWindow()
end

function Player.WriteResults()
  local lines = {}
  for key, value in pairs(Player.results) do
    lines[#lines + 1] = key .. "=" .. tostring(value)
  end
  local file = io.open(Player.resultsFile, "w")
  file:write(table.concat(lines, "\n"), "\n")
  file:close()
end

function Player.Finish()
  Player.WriteResults()
  App:Exit()
end

-- Called by the test's game every frame; PlayerFrameTime is the frame's game time in seconds.
function PlayerStep()
  local dt = PlayerFrameTime or 0
  if not Player.routine or coroutine.status(Player.routine) == "dead" then
    return
  end
  Player.frame = Player.frame + 1
  Player.time = Player.time + dt
  local ok, message = coroutine.resume(Player.routine)
  if not ok then
    Player.results.error = tostring(message)
    Player.routine = nil
    Player.Finish()
  elseif coroutine.status(Player.routine) == "dead" then
    Player.Finish()
  end
end

function Player.Start(resultsFile, body)
  Player.resultsFile = resultsFile
  Player.routine = coroutine.create(body)
end

-- The end of the search is told by the level screen; the player notes it.
function PlayerHookLevel()
  if Level and not Level.playerHooked then
    local original = Level.OnDefaultAllItemsFound
    Level.OnDefaultAllItemsFound = function(self)
      Player.results.all_items_found = 1
      return original(self)
    end
    Level.playerHooked = true
  end
end
