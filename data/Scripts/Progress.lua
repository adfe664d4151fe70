-- The player's progress, kept as values of the current player's game state and written with the
-- profiles (the state file with its check value).
Progress = {}

Progress.LEVELS = {
  { name = "Kitchen", script = "data/Scripts/Levels/Kitchen.lua", title = "LEVEL_KITCHEN" },
  { name = "Workshop", script = "data/Scripts/Levels/Workshop.lua", title = "LEVEL_WORKSHOP" },
}

-- The file this list is written in, as its chunk names it ("@" and the path).
local SOURCE = debug.getinfo(1, "S").source

-- "file:line" of the entry of Progress.LEVELS at the index, where an author mends its name,
-- script or title: the line of this file that gives the entry's name (the line of the list's
-- start when none does).
function Progress.EntryPlace(index)
  local file = SOURCE:sub(2)
  local name = tostring(Progress.LEVELS[index] and Progress.LEVELS[index].name)
  local entry = "name%s*=%s*[\"']" .. name:gsub("%p", "%%%0") .. "[\"']"
  local start, number = nil, 0
  local text = io.open(file, "r")
  for line in text and text:lines() or function() end do
    number = number + 1
    if not start and line:find("Progress.LEVELS", 1, true) then
      start = number
    elseif start and line:find(entry) then
      text:close()
      return file .. ":" .. number
    end
  end
  if text then
    text:close()
  end
  return file .. ":" .. (start or 1)
end

function Progress.State()
  local player = GM:GetCurrPlayer()
  return player and player.gameState
end

function Progress.Get(name, default)
  local state = Progress.State()
  if state and state:HasState(name) then
    return state:GetState(name):Get(0)
  end
  return default
end

function Progress.GetNumber(name, default)
  return tonumber(Progress.Get(name, nil)) or default
end

function Progress.Set(name, value)
  local state = Progress.State()
  if state then
    state:RemoveState(name)
    state:AddState(name, tostring(value))
  end
end

-- Names kept as a list under one state (the objects found in a level).
function Progress.Add(name, value)
  local state = Progress.State()
  if state and not Progress.Has(name, value) then
    state:AddState(name, value)
  end
end

function Progress.Has(name, value)
  local state = Progress.State()
  return state ~= nil and state:HasState(name) and state:GetState(name):HasValue(value)
end

function Progress.Clear(name)
  local state = Progress.State()
  if state then
    state:RemoveState(name)
  end
end

function Progress.Save()
  GM:SavePlayers()
end

-- Levels open one after the other; the first is always open.
function Progress.Unlocked()
  return Progress.GetNumber("Unlocked", 1)
end

function Progress.CurrentLevel()
  local level = Progress.GetNumber("CurrentLevel", 1)
  if level < 1 or level > #Progress.LEVELS then
    return 1
  end
  return level
end

-- Whether the scene of the list has been played to its end once.
function Progress.IsDone(index)
  return Progress.Get("Completed." .. Progress.LEVELS[index].name, nil) ~= nil
end

-- The game is over when every scene is done, however they were opened (a scene opened from the
-- console and played to its end leaves the scenes before it to play).
function Progress.IsFinished()
  for index in ipairs(Progress.LEVELS) do
    if not Progress.IsDone(index) then
      return false
    end
  end
  return true
end

function Progress.StartLevel(index)
  local level = Progress.LEVELS[index]
  if not level or index > Progress.Unlocked() then
    return false
  end
  Progress.Set("CurrentLevel", index)
  Progress.Save()
  local old = GM:GetCurrentScreen()
  Game.LeaveCurrent(old)
  -- The scene fades in as every screen does: the rest of the clicks that chose it (six fast
  -- clicks on Play, a double click on Continue) lands while it fades and finds nothing.
  local screen = load_level(level.name, level.script, Progress.EntryPlace(index))
  screen:SetOpacity(0)
  screen:ScreenShow()
  return true
end

-- The scene to continue with after the scene at index: the next one not done yet, from the start
-- of the list again after its end; once every scene is done, the one after it.
local function NextToPlay(index)
  local count = #Progress.LEVELS
  for step = 1, count do
    local candidate = (index - 1 + step) % count + 1
    if not Progress.IsDone(candidate) then
      return candidate
    end
  end
  return math.min(index + 1, count)
end

-- A finished level opens the next one and starts over the next time it is played.
function Progress.FinishLevel(name)
  for index, level in ipairs(Progress.LEVELS) do
    if level.name == name then
      Progress.Set("Unlocked", math.max(Progress.Unlocked(), math.min(index + 1, #Progress.LEVELS)))
      Progress.Set("Completed." .. name, 1)
      Progress.Set("CurrentLevel", NextToPlay(index))
    end
  end
  Progress.Save()
end

function Progress.LevelIndex(name)
  for index, level in ipairs(Progress.LEVELS) do
    if level.name == name then
      return index
    end
  end
  return nil
end

-- The folder of a level's pictures, kept loaded while the level runs.
function GetLevelResourcePath(levelName)
  local index = Progress.LevelIndex(levelName) or 1
  return "data/Texture/Level" .. index
end
