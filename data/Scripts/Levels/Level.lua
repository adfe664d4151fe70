-- What every scene shares: its objects, the search list, finds and misses, the hint, the tool
-- puzzle, the objects that fall, and the progress kept for the player. A scene's script gives
-- the layout and calls Level.New; the level screen calls the object's methods.
Level = {}
Level.__index = Level
dofile("data/Scripts/Levels/LevelLayout.lua")

local FLIGHT_TIME = 0.9
local HINT_RECHARGE = 20
local HINT_TIME = 3
-- Misses in quick succession (MISS_BURST within MISS_WINDOW seconds) rest the clicks a while.
local MISS_BURST, MISS_WINDOW, MISS_REST = 4, 2, 3
-- How far (in pixels, across plus down) a double click's second click may land from its first.
local SECOND_CLICK_REACH = 16
local PANEL_Y = SCENE_H
local SLOT_X, SLOT_Y = 74, SCENE_H + 64
local WORLD_SCALE = 50

local function Lerp(a, b, t) return a + (b - a) * t end

-- Whether an entry of the list (a table with a field "name") has that name.
local function HasNamed(list, name)
  for _, entry in ipairs(list) do
    if entry.name == name then
      return true
    end
  end
  return false
end

function Level.New(levelName, layout)
  local where = LevelLayout.AuthorsLine(levelName)
  local mistakes = LevelLayout.Mistakes(layout, levelName)
  if #mistakes > 0 then
    for i, mistake in ipairs(mistakes) do
      mistakes[i] = where .. ": " .. mistake .. "."
    end
    error(table.concat(mistakes, "\n"), 0)
  end
  -- The string table says a missing key once, where it is first asked for: here, at the scene's
  -- line, rather than at the lines of this file, the panel or the tip that ask for it later.
  for _, text in ipairs(LevelLayout.TextKeys(layout)) do
    GetString(text.key, where .. ": " .. text.field)
  end
  -- So is a tool's cursor that the resource script lacks, or cannot make (its block's mistake is
  -- said at the block): the held tool then keeps the game's own cursor (see Game.Hover).
  local cursor = "Cursor" .. layout.tool.name
  if not GetAnimation(cursor) then
    Warn(string.format("%s: tool %q: the cursor %q has no animation in the resource script (the names must "
      .. "match exactly, letter case included), or one that it cannot make; while the tool is held the cursor "
      .. "stays the game's own.",
      where, layout.tool.name, cursor))
  end
  local self = setmetatable({
    name = levelName,
    where = where,
    layout = layout,
    screen = play_field:GetLevelScreen(),
    flights = {},
    items = {},          -- the search list, in panel order: { name, key }
    hintCharge = 1,
    recentMisses = {},   -- the times of the last misses, oldest first
    rest = 0,            -- seconds left in which clicks on the scene do nothing
  }, Level)
  CurrentLevel = self
  self.key = function(what) return levelName .. "." .. what end
  if Progress.Get(self.key("Completed"), nil) then
    self:ResetProgress()
  end
  self.time = Progress.GetNumber(self.key("Time"), 0)
  self.misses = Progress.GetNumber(self.key("Misses"), 0)
  self.hints = Progress.GetNumber(self.key("Hints"), 0)
  self:Build()
  return self
end

function Level:ResetProgress()
  for _, what in ipairs({ "Found", "Time", "Misses", "Hints", "Tool", "Moved", "Completed" }) do
    Progress.Clear(self.key(what))
  end
  for _, body in ipairs(self.layout.physics and self.layout.physics.bodies or {}) do
    Progress.Clear(self.key("Rest." .. body))
  end
end

function Level:Picture(file)
  return CreateAnimationByTextureName(self.layout.folder .. file)
end

function Level:Place(name, file, x, y, z, angle)
  local object = play_field:CreateObject(name, self:Picture(file), x, y, z, angle or 0, 1, 1)
  return object
end

function Level:IsFound(name)
  return Progress.Has(self.key("Found"), name)
end

function Level:Build()
  local layout = self.layout
  self:Place("background", layout.background, SCR_W / 2, SCENE_H / 2, 0)
  play_field:IgnoreOnTestPoint("background")

  for _, d in ipairs(layout.decor) do
    self:Place(d.name, d.file or (d.name .. ".png"), d.x, d.y, d.z, d.angle)
  end

  for _, item in ipairs(layout.items) do
    local object = self:Place(item.name, item.file or (item.name .. ".png"), item.x, item.y, item.z, item.angle)
    self.items[#self.items + 1] = item
    if self:IsFound(item.name) then
      self:Remove(object)
    else
      local task = CTask(item.key)
      task:AddObject(item.name)
      self.screen:AddTask(task)
    end
  end

  local tool = layout.tool
  self.toolState = Progress.Get(self.key("Tool"), "")
  local toolObject = self:Place(tool.name, tool.file or (tool.name .. ".png"), tool.x, tool.y, tool.z, tool.angle)
  if self.toolState ~= "" then
    self:Remove(toolObject)
  end
  if self.toolState == "found" and CurrentInventory then
    CurrentInventory:Put(tool.name, layout.folder .. (tool.file or (tool.name .. ".png")))
  end
  for _, d in ipairs(tool.before) do
    local object = self:Place(d.name, d.file or (d.name .. ".png"), d.x, d.y, d.z, d.angle)
    if self.toolState == "used" then
      self:Remove(object)
    end
  end
  for _, d in ipairs(tool.after) do
    local object = self:Place(d.name, d.file or (d.name .. ".png"), d.x, d.y, d.z, d.angle)
    if self.toolState ~= "used" then
      object:Hide()
      play_field:IgnoreOnTestPoint(d.name)
    end
  end
  -- The object the tool brings out stays out of reach until then.
  if self.toolState ~= "used" and play_field:HasObject(tool.reveals) then
    play_field:GetObject(tool.reveals):Hide()
    play_field:IgnoreOnTestPoint(tool.reveals)
  end

  self:BuildPhysics()
end

-- Objects that lie on a shelf until the player knocks them down; they fall and settle, and the
-- place where they came to rest is kept.
function Level:BuildPhysics()
  local physics = self.layout.physics
  -- Box2D moves a body at most two of its units a step: in units of one pixel a falling book
  -- would crawl. The world counts in units of WORLD_SCALE pixels; gravity and pushes are given
  -- in pixels and converted.
  SetWorldScale(WORLD_SCALE)
  SetGravity(0, physics.gravity / WORLD_SCALE)
  for _, edge in ipairs(physics.edges) do
    CreateEdge(edge[1], edge[2], edge[3], edge[4])
  end
  self.moved = Progress.Get(self.key("Moved"), nil) ~= nil
  self.starts = {}
  self.lastInside = {}
  for _, name in ipairs(physics.bodies) do
    local object = play_field:GetObject(name)
    self.starts[name] = { x = object:GetX(), y = object:GetY(), angle = object:GetAngle() }
    local rest = Progress.Get(self.key("Rest." .. name), nil)
    local x, y, angle
    if rest then
      x, y, angle = rest:match("^([^,]+),([^,]+),([^,]+)$")
      x, y, angle = tonumber(x), tonumber(y), tonumber(angle)
    end
    if self.moved and angle then
      self:PutToRest(object, x, y, angle)
    else
      object:RegisterPhysicsObject()
      if physics.circles and physics.circles[name] then
        object:SetAsCircle()
      else
        object:SetAsBox()
      end
      local body = object:GetPhysicsObject()
      body:SetFriction(0.4)
      body:SetRestitution(0.2)
    end
  end
end

function Level:KnockDown()
  local physics = self.layout.physics
  self.falling = 0
  for _, name in ipairs(physics.bodies) do
    local object = play_field:GetObject(name)
    local body = object:GetPhysicsObject()
    if body then
      body:SetActive(true)
      -- A push as a velocity, in pixels per second: the same for light and heavy objects.
      local push = physics.push[name]
      if push then
        body:SetVelocity(push[1] / WORLD_SCALE, push[2] / WORLD_SCALE)
      end
    end
  end
  self.moved = true
  self.settleTime = 0
  Progress.Set(self.key("Moved"), 1)
  PlaySound("miss")
end

-- Once everything lies still (or after a while), the bodies leave the world and their places are kept.
function Level:UpdatePhysics(dt)
  if not self.settleTime then
    return
  end
  self.settleTime = self.settleTime + dt
  for _, name in ipairs(self.layout.physics.bodies) do
    local object = play_field:GetObject(name)
    if LevelLayout.IsInRoom(object:GetX(), object:GetY()) then
      self.lastInside[name] = { x = object:GetX(), y = object:GetY(), angle = object:GetAngle() }
    end
  end
  if self.settleTime < 5 then
    return
  end
  for _, name in ipairs(self.layout.physics.bodies) do
    local object = play_field:GetObject(name)
    object:UnRegisterPhysicsObject()
    local x, y, angle = self:PutToRest(object, object:GetX(), object:GetY(), object:GetAngle())
    Progress.Set(self.key("Rest." .. name), string.format("%.1f,%.1f,%.3f", x, y, angle))
  end
  self.settleTime = nil
  Progress.Save()
end

-- A body lies where it came to rest, inside the room. One that came to rest outside (knocked over
-- a wall, through a gap between the edges, or kept so by an older save) would be lost to the
-- player for good: it stays at its last place inside the room (where it left it), or goes back
-- where it stood, and the author hears which body it was.
function Level:PutToRest(object, x, y, angle)
  if not LevelLayout.IsInRoom(x, y) then
    local name = object:GetName()
    local place = self.lastInside[name] or self.starts[name]
    Warn(string.format("%s: the body \"%s\" came to rest outside the room, at (%.1f, %.1f); it is kept at "
      .. "(%.1f, %.1f) instead. Edges round the room (the walls, and a top edge where a push is strong) "
      .. "keep the bodies in.", self.where, name, x, y, place.x, place.y))
    x, y, angle = place.x, place.y, place.angle
  end
  object:SetXY(x, y)
  object:SetAngle(angle)
  return x, y, angle
end

-- A found object leaves the scene for good.
function Level:Remove(object)
  object:Hide()
  play_field:IgnoreOnTestPoint(object:GetName())
end

function Level:Panel()
  return CurrentPanel
end

-- The level screen's callbacks.
function Level:OnDefaultLoaded()
  Game.PlayMusic()
  PlayAmbientSound("room", true)
  Progress.Set(self.key("Started"), 1)
  Progress.Save()
  if self.layout.intro then
    self:Tip(self.layout.intro)
  end
end

function Level:GetAdditionalLogic()
  return self
end

function Level:OnDefaultButtonPress(name) end

function Level:OnDefaultDestroy()
  if CurrentLevel == self then
    CurrentLevel = nil
  end
end

-- The additional logic: the flight to the panel and the end of the search.
function Level:CreateFlyAnim(object)
  local name = object:GetName()
  local panel = self:Panel()
  local tx, ty = SCR_W / 2, PANEL_Y + 60
  if panel then
    tx, ty = panel:SlotOf(name)
  end
  self:Fly(object, tx, ty, 0.3)
  PlaySound("find")
  return FLIGHT_TIME
end

function Level:Fly(object, tx, ty, endScale, onEnd)
  object:ResetParticleSystem()
  object:AddParticleSystem("data/Particles/find.psi", "Sparkle", false)
  object:AddParticleSystem("data/Particles/trail.psi", "Sparkle", false)
  self.flights[#self.flights + 1] = {
    object = object, x0 = object:GetScrX(), y0 = object:GetScrY(), x1 = tx, y1 = ty,
    scale = endScale, t = 0, onEnd = onEnd,
  }
  object:SetZ(90)
end

function Level:UpdateFlights(dt)
  for i = #self.flights, 1, -1 do
    local f = self.flights[i]
    f.t = math.min(1, f.t + dt / FLIGHT_TIME)
    -- Up first, then down onto the panel: a small arc.
    local t = f.t * f.t * (3 - 2 * f.t)
    local x, y = Lerp(f.x0, f.x1, t), Lerp(f.y0, f.y1, t) - math.sin(f.t * math.pi) * 120
    f.object:SetScrX(x)
    f.object:SetScrY(y)
    f.object:SetScale(Lerp(1.25, f.scale, t))
    if f.t >= 1 then
      table.remove(self.flights, i)
      if f.onEnd then
        f.onEnd(f.object)
      end
    end
  end
end

function Level:IsAllTaskObjectsFound(object)
  return not self.screen:HasTaskObjects()
end

function Level:OnLastItemFound(name) end

function Level:OnObjectReachPanel(object)
  object:ResetParticleSystem()
  self:Remove(object)
  Progress.Add(self.key("Found"), object:GetName())
  if self:Panel() then
    self:Panel():MarkFound(object:GetName())
  end
end

function Level:OnDefaultObjectReachPanel(object)
  self:SaveCounters()
end

function Level:OnDefaultAllItemsFound()
  if self.finished then
    return
  end
  self.finished = true
  PlaySound("fanfare")
  self:SaveCounters()
  LastScore = {
    level = self.name, time = self.time, misses = self.misses, hints = self.hints,
    points = math.max(100, 5000 - math.floor(self.time) * 5 - self.misses * 50 - self.hints * 200),
  }
  Progress.FinishLevel(self.name)
  Progress.Set(self.key("Completed"), 1)
  Progress.Save()
  TimerDoString('Game.ShowDialog("data/Scripts/Screens/Score.lua", "CScore")', 1.5, self.screen:GetTimer())
end

-- The counters go into the player's progress as they change (the time once a second), so that
-- every save holds them, the one when the window is closed mid-scene too.
function Level:KeepCounters()
  Progress.Set(self.key("Time"), math.floor(self.time))
  Progress.Set(self.key("Misses"), self.misses)
  Progress.Set(self.key("Hints"), self.hints)
end

function Level:SaveCounters()
  self:KeepCounters()
  Progress.Save()
end

-- Leaving the scene (for the menu or the next scene); what was found stays saved. The scene ends
-- first, so that one built only in part (its function failed) ends whatever fails after.
function Level:Leave()
  if CurrentLevel == self then
    CurrentLevel = nil
  end
  self.screen:DestroySelf()
  StopAmbientSound("room", true)
  self:SaveCounters()
end

-- Clicks.
function Level:IsSought(name)
  return self.screen:IsTaskObject(name) and self.screen:GetTask(name):HasObject(name)
end

-- A click on the scene's own picture: counted, heard and seen where it landed; too many in a
-- row rest the clicks for a moment. The second click of a double click on an object that the
-- first one found lands where the object was: while the object is on its way to the panel, even
-- a slow double click's second click there is no miss.
function Level:Miss()
  local x, y = Game.Mouse()
  local find = self.lastFind
  if find and self.time - find.time < FLIGHT_TIME and math.abs(x - find.x) + math.abs(y - find.y) <= SECOND_CLICK_REACH then
    return
  end
  self.misses = self.misses + 1
  self:KeepCounters()
  PlaySound("miss")
  local recent = self.recentMisses
  recent[#recent + 1] = self.time
  while recent[1] and recent[1] < self.time - MISS_WINDOW do
    table.remove(recent, 1)
  end
  if #recent >= MISS_BURST then
    self.recentMisses = {}
    self.rest = MISS_REST
  end
  local panel = self:Panel()
  if panel then
    panel:ShowCounters()
    panel:ShowMiss(x, y)
    if self.rest > 0 then
      panel:ShowRest(self.rest)
    end
  end
end

-- Clicks that neither find nor miss: while the clicks rest, or on one of the panel's buttons
-- that lie over the scene (asked of the buttons' own shapes, since the button may take this
-- press only later in the frame).
function Level:IgnoresClick()
  local panel = self:Panel()
  return self.rest > 0 or (panel ~= nil and panel:IsOnButton(Game.Mouse()))
end

-- Objects of the search list, the tool, and whatever is on its way to the panel or the bag: a
-- click on them is never a miss (a double click's second click lands on the flying object).
function Level:IsListed(object)
  local name = object:GetName()
  if name == self.layout.tool.name or HasNamed(self.items, name) then
    return true
  end
  for _, flight in ipairs(self.flights) do
    if flight.object:GetName() == name then
      return true
    end
  end
  return false
end

-- Where and when a click found something, for the second click of a double click.
function Level:NoteFind()
  local x, y = Game.Mouse()
  self.lastFind = { x = x, y = y, time = self.time }
end

function Level:OnObjectMouseDown(object, button)
  if button ~= 1 or self.finished or self:IgnoresClick() then
    return
  end
  local name = object:GetName()
  if self:IsSought(name) then
    self:NoteFind()
    play_field:OnObjectFound(object)
  elseif name == self.layout.tool.name and self.toolState == "" then
    self:NoteFind()
    play_field:OnToolFound(name, object)
  elseif name == self.layout.physics.trigger and not self.moved then
    self:KnockDown()
  elseif self:IsToolTarget(name) and self.toolState ~= "used" then
    self:Tip(self.layout.tool.tip)
  elseif not self:IsListed(object) then
    self:Miss()
  end
end

function Level:OnDefaultObjectFound(object)
  self:StopHint(object)
end

-- A press with the tool held: on its target it is used, anywhere else it goes back to the bag.
function Level:OnDefaultToolApply(tool, object)
  if tool == "" then
    if play_field:GetTool() ~= "" then
      self:DropTool()
    elseif Input_KeyDown(VK_LBUTTON) and select(2, Game.Mouse()) < SCENE_H and not self.finished
        and not self:IgnoresClick() then
      -- Only the button that finds things can miss.
      self:Miss()
    end
    return
  end
  self:ApplyTool(object)
end

-- The tool's target, or anything that belongs to it (the padlock on the box).
function Level:IsToolTarget(name)
  local tool = self.layout.tool
  return name == tool.target or HasNamed(tool.before, name)
end

function Level:ApplyTool(object)
  if object and self:IsToolTarget(object:GetName()) then
    self:UseTool()
  else
    self:Tip("TIP_TOOL_WRONG")
    self:DropTool()
  end
end

-- Released after a drag from the bag: the same as a press with the tool.
function Level:OnDefaultObjectMouseUp(object)
  if play_field:GetTool() ~= "" and self.dragFrom then
    local x, y = Game.Mouse()
    if math.abs(x - self.dragFrom.x) + math.abs(y - self.dragFrom.y) > 24 then
      if object then
        self:ApplyTool(object)
      else
        self:DropTool()
      end
    end
  end
end

function Level:OnDefaultToolFound(object)
  self.toolState = "found"
  Progress.Set(self.key("Tool"), "found")
  Progress.Save()
  PlaySound("find")
  self:Fly(object, SLOT_X, SLOT_Y, 0.9, function(flown)
    flown:ResetParticleSystem()
    self:Remove(flown)
    if CurrentInventory then
      CurrentInventory:Put(self.layout.tool.name, self.layout.folder .. (self.layout.tool.file or (self.layout.tool.name .. ".png")))
    end
  end)
end

function Level:PickTool(name)
  play_field:SetTool(name)
  local x, y = Game.Mouse()
  self.dragFrom = { x = x, y = y }
  if CurrentInventory then
    CurrentInventory:Hold(true)
  end
end

function Level:DropTool()
  play_field:SetTool("")
  self.dragFrom = nil
  if CurrentInventory then
    CurrentInventory:Hold(false)
  end
end

function Level:UseTool()
  local tool = self.layout.tool
  self.toolState = "used"
  Progress.Set(self.key("Tool"), "used")
  Progress.Save()
  if CurrentInventory then
    CurrentInventory:Take()
  end
  self:DropTool()
  PlaySound("hint")
  for _, d in ipairs(tool.before) do
    self:Remove(play_field:GetObject(d.name))
  end
  for _, d in ipairs(tool.after) do
    play_field:GetObject(d.name):Show()
    play_field:DoNotIgnoreOnTestPoint(d.name)
  end
  if not self:IsFound(tool.reveals) then
    local revealed = play_field:GetObject(tool.reveals)
    revealed:Show()
    play_field:DoNotIgnoreOnTestPoint(tool.reveals)
    revealed:AddParticleSystem("data/Particles/find.psi", "Sparkle", false)
  end
end

-- The hint: one object still sought glows; then the hint recharges.
function Level:Hint()
  if self.hintCharge < 1 or self.finished then
    return false
  end
  local candidates = {}
  for _, item in ipairs(self.items) do
    if self:IsSought(item.name) and not play_field:IsIgnoredOnTestPoint(item.name) then
      candidates[#candidates + 1] = item.name
    end
  end
  local name = candidates[math.random(math.max(1, #candidates))]
  if not name then
    -- Nothing is in reach: point at the tool, or where it is to be used.
    name = self.toolState == "" and self.layout.tool.name or self.layout.tool.target
  end
  local object = play_field:GetObject(name)
  object:AddParticleSystem("data/Particles/hint.psi", "Sparkle", false)
  -- The glow stands on the panel's screen, above the scene, so that what covers the object
  -- cannot hide it.
  if self:Panel() then
    local animation = object:GetAnimation()
    self:Panel():ShowHint(object:GetScrX(), object:GetScrY(),
      math.max(animation:GetWidth(), animation:GetHeight()), HINT_TIME)
  end
  self.hinted = object
  self.hints = self.hints + 1
  self:KeepCounters()
  self.hintCharge = 0
  PlaySound("hint")
  return true
end

function Level:StopHint(object)
  if self.hinted and object:GetName() == self.hinted:GetName() then
    self.hinted = nil
    if self:Panel() then
      self:Panel():ShowHint(0, 0, 0, 0)
    end
  end
end

function Level:Tip(key)
  if self:Panel() then
    self:Panel():Tip(key)
  end
end

-- The hand shows over what can be used: the bag's tool target while the tool is held, the
-- objects that can be knocked over, and the tool's target.
function Level:IsActiveObject(object)
  if not object then
    return false
  end
  local name = object:GetName()
  if play_field:GetTool() ~= "" then
    return self:IsToolTarget(name)
  end
  return (name == self.layout.physics.trigger and not self.moved)
      or (self:IsToolTarget(name) and self.toolState ~= "used")
end

function Level:OnUpdateCursorOverObject(object)
  if CurrentInventory and CurrentInventory.over then
    return
  end
  Game.Hover(self:IsActiveObject(object))
end

function Level:OnDefaultUpdate(dt)
  if not self.finished then
    local seconds = math.floor(self.time)
    self.time = self.time + dt
    if math.floor(self.time) ~= seconds then
      self:KeepCounters()
    end
  end
  if self.rest > 0 then
    self.rest = math.max(0, self.rest - dt)
  end
  if self.hintCharge < 1 then
    self.hintCharge = math.min(1, self.hintCharge + dt / HINT_RECHARGE)
  end
  self:UpdateFlights(dt)
  self:UpdatePhysics(dt)
end

function Level:OnDefaultMouseMove(x0, y0, x1, y1) end
function Level:OnDefaultObjectMouseEnter(object) end
function Level:OnDefaultObjectMouseLeave(object) end
