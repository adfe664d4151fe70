-- The old workshop: thirteen tools to find; the magnet fishes the big gear out of the bucket, and
-- the crate on the high shelf tips over with its cogs when it is clicked.
dofile("data/Scripts/Levels/Level.lua")

local LAYOUT = {
  folder = "data/Texture/Level2/",
  background = "back.png",
  intro = "LEVEL_WORKSHOP",
  decor = {
    { name = "anvil", x = 170, y = 566, z = 30 },
    { name = "lantern", x = 880, y = 318, z = 30 },
    { name = "broom", x = 975, y = 520, z = 28, angle = -8 },
    { name = "crate", x = 880, y = 120, z = 20 },
    { name = "cog", x = 800, y = 148, z = 21 },
    { name = "cog2", file = "cog.png", x = 762, y = 148, z = 21 },
  },
  items = {
    { name = "hammer", key = "ITEM_HAMMER", x = 352, y = 150, z = 10, angle = -10 },
    { name = "saw", key = "ITEM_SAW", x = 520, y = 104, z = 10 },
    { name = "wrench", key = "ITEM_WRENCH", x = 650, y = 196, z = 10, angle = 20 },
    { name = "screwdriver", key = "ITEM_SCREWDRIVER", x = 440, y = 262, z = 10, angle = 35 },
    { name = "brush", key = "ITEM_BRUSH", x = 596, y = 276, z = 10, angle = -20 },
    { name = "drill", key = "ITEM_DRILL", x = 300, y = 350, z = 12 },
    { name = "axe", key = "ITEM_AXE", x = 420, y = 560, z = 12, angle = 10 },
    { name = "trowel", key = "ITEM_TROWEL", x = 720, y = 362, z = 12 },
    { name = "telescope", key = "ITEM_TELESCOPE", x = 110, y = 102, z = 12 },
    { name = "thermometer", key = "ITEM_THERMOMETER", x = 920, y = 108, z = 8, angle = 80 },
    { name = "scissors", key = "ITEM_SCISSORS", x = 524, y = 358, z = 12, angle = 70 },
    { name = "roller", key = "ITEM_ROLLER", x = 820, y = 582, z = 12, angle = -60 },
    { name = "gear", key = "ITEM_GEAR", x = 690, y = 590, z = 35 },
  },
  -- The magnet, dragged onto the bucket, brings the big gear out of the water.
  tool = {
    name = "magnet", x = 200, y = 120, z = 11, angle = 10,
    target = "bucket", reveals = "gear", tip = "TIP_MAGNET",
    before = {},
    after = {},
  },
  physics = {
    gravity = 900,
    trigger = "crate",
    bodies = { "crate", "cog", "cog2" },
    circles = { cog = true, cog2 = true },
    push = { crate = { -260, -200 }, cog = { -240, -150 }, cog2 = { -200, -120 } },
    edges = {
      { 760, 170, 1010, 170 },  -- the high shelf
      { 80, 376, 944, 376 },    -- the workbench
      { 0, 610, 1024, 610 },    -- the floor
      { 0, 0, 0, 640 }, { 1024, 0, 1024, 640 },
    },
  },
}

table.insert(LAYOUT.decor, { name = "bucket", x = 620, y = 556, z = 40 })

function Workshop(levelName)
  return Level.New(levelName, LAYOUT)
end
