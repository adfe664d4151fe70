-- The console: every line is Lua, run at once; what it returns is printed.
function RegisterConsoleCommands()
  for _, name in ipairs({ "Progress.StartLevel(", "Progress.Save()", "CurrentLevel", "GM", "App", "play_field" }) do
    Console:RegisterCommand(name)
  end
end

function ProcessConsoleCommand(console, line)
  -- An expression prints its value; anything else runs as a statement.
  local chunk = loadstring("return " .. line) or loadstring(line)
  if not chunk then
    local _, message = loadstring(line)
    return message
  end
  local results = { pcall(chunk) }
  if not results[1] then
    return tostring(results[2])
  end
  local out = {}
  for i = 2, #results do
    out[#out + 1] = tostring(results[i])
  end
  return table.concat(out, "  ")
end
