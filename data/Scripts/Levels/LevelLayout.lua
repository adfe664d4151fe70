-- The checks of a scene's layout before Level.New builds it, and the author's line they are said at.
LevelLayout = {}

-- Whether a place (an object's centre) is in the room: the scene above the panel.
function LevelLayout.IsInRoom(x, y)
  return x >= 0 and x <= SCR_W and y >= 0 and y <= SCENE_H
end

-- Where the author's scene asked for its level: "file:line" of the call of Level.New, which calls
-- this itself (so its caller is two frames up). The documented `return Level.New(levelName,
-- LAYOUT)` is a tail call, which leaves no frame of its caller: then the scene's function (the
-- global named as the level) is looked at, and of its lines the last one that runs before its end
-- is the return with the call. A name that is no string (a misspelt variable) is the level's own.
function LevelLayout.AuthorsLine(levelName)
  local function FileOf(info)
    return info.source:sub(1, 1) == "@" and info.source:sub(2) or info.short_src
  end
  local own = debug.getinfo(2, "t")
  local caller = debug.getinfo(3, "Sl")
  if own and not own.istailcall and caller and caller.what ~= "C" then
    return FileOf(caller) .. ":" .. caller.currentline
  end
  if type(levelName) ~= "string" then
    levelName = play_field:GetLevelScreen():GetName()
  end
  local scene = rawget(_G, levelName)
  local info = type(scene) == "function" and debug.getinfo(scene, "SL")
  if not info or info.what ~= "Lua" then
    return "the scene \"" .. tostring(levelName) .. "\""
  end
  local line = info.linedefined
  for active in pairs(info.activelines or {}) do
    if active < info.lastlinedefined and active > line then
      line = active
    end
  end
  return FileOf(info) .. ":" .. line
end

-- The mistakes of a layout and the level's name it is built for, each a sentence naming the field
-- and the entry; none when it can be built. Every field that Build and the callbacks read is
-- checked here, before anything is made.
function LevelLayout.Mistakes(layout, levelName)
  local mistakes = {}
  local function Say(text, ...)
    mistakes[#mistakes + 1] = string.format(text, ...)
  end
  local function Shown(value)
    return type(value) == "string" and string.format("%q", value) or tostring(value)
  end
  if type(levelName) ~= "string" then
    Say("the level's name, the first argument (the levelName that the scene's function is given), must be a string; it is %s",
      Shown(levelName))
  end
  local function IsNumber(value)
    return type(value) == "number" and value == value and math.abs(value) ~= math.huge
  end
  if type(layout) ~= "table" then
    Say("the layout is %s, not a table", Shown(layout))
    return mistakes
  end

  local folder = layout.folder
  if type(folder) ~= "string" then
    Say("folder must be the folder of the scene's pictures, ending in \"/\"; it is %s", Shown(folder))
    folder = nil
  elseif folder:sub(-1) ~= "/" then
    Say("folder %s must end in \"/\"", Shown(folder))
    folder = nil
  end
  -- Each picture is read whole, as the build will read it: one cut short or damaged is said here
  -- with its entry, not made an object that nobody can see or find. Gives the picture's size.
  local function CheckPicture(what, file)
    if not folder then
      return nil
    end
    local path = folder .. file
    if not HasPicture(path) then
      Say("%s: there is no picture %s", what, Shown(path))
      return nil
    end
    local width, height = GetPictureSize(path)
    if not width then
      Say("%s: the picture %s cannot be read (%s)", what, Shown(path), height)
    end
    return width, height
  end
  if type(layout.background) ~= "string" then
    Say("background must be the file name of the room's picture; it is %s", Shown(layout.background))
  else
    local width, height = CheckPicture("background", layout.background)
    if width and (width ~= SCR_W or height ~= SCENE_H) then
      Say("background: the picture %s is %d x %d; the room's picture is %d x %d, the scene above the panel",
        Shown(folder .. layout.background), width, height, SCR_W, SCENE_H)
    end
  end
  if layout.intro ~= nil and type(layout.intro) ~= "string" then
    Say("intro must be a string-table key (or left out); it is %s", Shown(layout.intro))
  end

  -- Every name of the layout, with the entry it is first given by, and the entry itself.
  local named = { background = "the background" }
  local entries = {}
  -- An entry is named by its field and name ('decor entry "cat"'), or by its place in the list
  -- while it has no name ("decor[3]"); the tool is an entry of its own ('tool "key"').
  local function CheckEntry(entry, field, index, extra)
    local place = index and (field .. "[" .. index .. "]") or field
    local label = place
    if type(entry) ~= "table" then
      Say("%s must be an entry { name = , x = , y = , z = }; it is %s", label, Shown(entry))
      return
    end
    local name = entry.name
    if type(name) ~= "string" or name == "" then
      Say("%s has no name (name = %s)", label, Shown(name))
    else
      label = field .. (index and " entry " or " ") .. Shown(name)
      if named[name] then
        Say("%s: the name %s is already %s; each name once in the layout", label, Shown(name), named[name])
      else
        named[name] = "the name of " .. place
        entries[name] = entry
      end
    end
    for _, key in ipairs({ "x", "y", "z" }) do
      if not IsNumber(entry[key]) then
        Say("%s: %s must be a number; it is %s", label, key, Shown(entry[key]))
      end
    end
    if entry.angle ~= nil and not IsNumber(entry.angle) then
      Say("%s: angle must be a number of degrees (or left out); it is %s", label, Shown(entry.angle))
    end
    if entry.file ~= nil and type(entry.file) ~= "string" then
      Say("%s: file must be a file name (or left out); it is %s", label, Shown(entry.file))
    elseif type(name) == "string" and name ~= "" then
      CheckPicture(label, entry.file or (name .. ".png"))
    end
    if extra then
      extra(entry, label)
    end
  end
  local function CheckList(list, field, extra)
    if type(list) ~= "table" then
      Say("%s must be a list of entries ({} when there are none); it is %s", field, Shown(list))
      return
    end
    for index, entry in ipairs(list) do
      CheckEntry(entry, field, index, extra)
    end
  end

  CheckList(layout.decor, "decor")
  CheckList(layout.items, "items", function(entry, label)
    if type(entry.key) ~= "string" then
      Say("%s: key must be the string-table key of its name on the panel; it is %s", label, Shown(entry.key))
    end
  end)
  local tool = layout.tool
  if type(tool) ~= "table" then
    Say("tool must be a table: the tool, its target and what it changes; it is %s", Shown(tool))
  else
    CheckEntry(tool, "tool")
    CheckList(tool.before, "tool.before")
    CheckList(tool.after, "tool.after")
    if type(tool.tip) ~= "string" then
      Say("tool.tip must be a string-table key; it is %s", Shown(tool.tip))
    end
  end
  local physics = layout.physics
  local bodies = {}
  if type(physics) ~= "table" then
    Say("physics must be a table: the things that fall; it is %s", Shown(physics))
  else
    if not IsNumber(physics.gravity) then
      Say("physics.gravity must be a number of pixels a second squared; it is %s", Shown(physics.gravity))
    end
    if type(physics.bodies) ~= "table" then
      Say("physics.bodies must be a list of names ({} when there are none); it is %s", Shown(physics.bodies))
    else
      for _, name in ipairs(physics.bodies) do
        bodies[name] = true
      end
    end
    if type(physics.push) ~= "table" then
      Say("physics.push must be a table of velocities by body ({} when there are none); it is %s", Shown(physics.push))
    else
      for name, push in pairs(physics.push) do
        if not bodies[name] then
          Say("physics.push names %s, which is not one of physics.bodies", Shown(name))
        end
        if type(push) ~= "table" or not IsNumber(push[1]) or not IsNumber(push[2]) then
          Say("physics.push of %s must be { x, y }, in pixels a second", Shown(name))
        end
      end
    end
    if physics.circles ~= nil and type(physics.circles) ~= "table" then
      Say("physics.circles must be a table such as { cog = true } (or left out); it is %s", Shown(physics.circles))
    elseif physics.circles then
      for name in pairs(physics.circles) do
        if not bodies[name] then
          Say("physics.circles names %s, which is not one of physics.bodies", Shown(name))
        end
      end
    end
    if type(physics.edges) ~= "table" then
      Say("physics.edges must be a list of { x1, y1, x2, y2 } ({} when there are none); it is %s", Shown(physics.edges))
    else
      for index, edge in ipairs(physics.edges) do
        local count = type(edge) == "table" and #edge or 0
        local numbers = count == 4
        for i = 1, count do
          numbers = numbers and IsNumber(edge[i])
        end
        if not numbers then
          Say("physics.edges[%d] must be four numbers { x1, y1, x2, y2 }; it %s", index,
            type(edge) == "table" and ("has " .. count .. " values") or ("is " .. Shown(edge)))
        end
      end
    end
  end

  -- The names that point at entries, checked once every entry is known.
  local function CheckReference(field, name)
    if type(name) ~= "string" then
      Say("%s must be the name of an entry of the layout; it is %s", field, Shown(name))
    elseif not named[name] or name == "background" then
      Say("%s names %s, which is no entry of the layout", field, Shown(name))
    end
  end
  if type(tool) == "table" then
    CheckReference("tool.target", tool.target)
    CheckReference("tool.reveals", tool.reveals)
  end
  if type(physics) == "table" then
    CheckReference("physics.trigger", physics.trigger)
    if type(physics.bodies) == "table" then
      for index, name in ipairs(physics.bodies) do
        local field = "physics.bodies[" .. index .. "]"
        CheckReference(field, name)
        -- Where a body rests outside the room it is put back to a place inside: it must have one.
        local entry = entries[name]
        if entry and IsNumber(entry.x) and IsNumber(entry.y) and not LevelLayout.IsInRoom(entry.x, entry.y) then
          Say("%s names %s, which stands outside the room at (%g, %g); a body starts inside it (x 0 to %d, y 0 to %d)",
            field, Shown(name), entry.x, entry.y, SCR_W, SCENE_H)
        end
      end
    end
  end
  return mistakes
end

-- The string-table keys of a layout without mistakes, each with the field that names it
-- ('items entry "mug"'), so that a missing one can be said at the scene's own line.
function LevelLayout.TextKeys(layout)
  local keys = {}
  if layout.intro then
    keys[#keys + 1] = { field = "intro", key = layout.intro }
  end
  for _, item in ipairs(layout.items) do
    keys[#keys + 1] = { field = string.format("items entry %q", item.name), key = item.key }
  end
  keys[#keys + 1] = { field = "tool.tip", key = layout.tool.tip }
  return keys
end
