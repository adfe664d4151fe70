-- A scripted player: a coroutine that takes one step a frame, clicks through window events and
-- writes what it saw to a results file at the end. Waits count frames, never seconds.
Player = { results = { error = "" }, frame = 0, MAX_FRAMES = 30000 }

function Player.Wait(frames)
  for _ = 1, frames do
    coroutine.yield()
  end
end

function Player.WaitFor(what, test)
  local start = Player.frame
  while not test() do
    if Player.frame - start > 3000 then
      error("waited too long for " .. what)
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
  Player.Wait(40)  -- the fade-in
end

-- A click as a display server with synthetic input sends it: the pointer jumps there and the
-- button goes down and up before the next frame.
function Player.Click(x, y)
  TestMouse("move", x, y)
  TestMouse("down", x, y)
  TestMouse("up", x, y)
  Player.Wait(3)
end

function Player.Drag(x0, y0, x1, y1)
  TestMouse("move", x0, y0)
  Player.Wait(2)
  TestMouse("down", x0, y0)
  Player.Wait(2)
  for i = 1, 10 do
    TestMouse("move", x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * i / 10)
    Player.Wait(1)
  end
  TestMouse("up", x1, y1)
  Player.Wait(3)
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

function Player.Finish()
  local lines = {}
  for key, value in pairs(Player.results) do
    lines[#lines + 1] = key .. "=" .. tostring(value)
  end
  local file = io.open(Player.resultsFile, "w")
  file:write(table.concat(lines, "\n"), "\n")
  file:close()
  App:Exit()
end

-- Called by the test's game every frame.
function PlayerStep()
  if not Player.routine or coroutine.status(Player.routine) == "dead" then
    return
  end
  Player.frame = Player.frame + 1
  local ok, message = coroutine.resume(Player.routine)
  if not ok or Player.frame > Player.MAX_FRAMES then
    Player.results.error = tostring(message or "out of frames")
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
