-- The cottage kitchen: fourteen things to find; a key in the room opens the locked box with the
-- cake, and the books on the shelf can be knocked down to uncover what lies behind them.
dofile("data/Scripts/Levels/Level.lua")

local LAYOUT = {
  folder = "data/Texture/Level1/",
  background = "back.png",
  intro = "LEVEL_KITCHEN",
  decor = {
    { name = "table", x = 500, y = 468, z = 20 },
    { name = "chair", x = 250, y = 496, z = 25 },
    { name = "cat", x = 690, y = 586, z = 40 },
    { name = "teapot", x = 420, y = 318, z = 30 },
    -- Nothing in the room looks like a sought object but that object: a bunch of bananas beside
    -- the listed banana, or a mug beside the listed mug, would make a fair click a miss.
    { name = "grapes", x = 610, y = 330, z = 31 },
  },
  items = {
    { name = "apple", key = "ITEM_APPLE", x = 790, y = 142, z = 10 },
    { name = "banana", key = "ITEM_BANANA", x = 470, y = 576, z = 15, angle = -12 },
    { name = "pear", key = "ITEM_PEAR", x = 598, y = 254, z = 10 },
    { name = "teacup", key = "ITEM_TEACUP", x = 520, y = 338, z = 32 },
    { name = "cheese", key = "ITEM_CHEESE", x = 268, y = 470, z = 26, angle = 8 },
    { name = "croissant", key = "ITEM_CROISSANT", x = 812, y = 270, z = 10 },
    { name = "muffin", key = "ITEM_MUFFIN", x = 930, y = 140, z = 10 },
    { name = "mug", key = "ITEM_MUG", x = 388, y = 262, z = 10 },
    { name = "pretzel", key = "ITEM_PRETZEL", x = 330, y = 604, z = 15 },
    { name = "corn", key = "ITEM_CORN", x = 90, y = 600, z = 15, angle = 20 },
    -- In front of the sleeping cat: its outline crossing the onion would take the click.
    { name = "onion", key = "ITEM_ONION", x = 676, y = 560, z = 41 },
    { name = "scissors", key = "ITEM_SCISSORS", x = 330, y = 340, z = 10, angle = 10 },
    { name = "magnifier", key = "ITEM_MAGNIFIER", x = 118, y = 166, z = 5, angle = -25 },
    { name = "cake", key = "ITEM_CAKE", x = 880, y = 508, z = 44 },
  },
  -- The key opens the box: the closed box and its padlock go, the open box shows the cake.
  tool = {
    name = "key", x = 226, y = 612, z = 24, angle = 15,
    target = "box_closed", reveals = "cake", tip = "TIP_KEY",
    before = {
      { name = "box_closed", x = 880, y = 560, z = 45 },
      { name = "padlock", x = 880, y = 578, z = 46 },
    },
    after = {
      { name = "box_open", x = 880, y = 560, z = 43 },
    },
  },
  -- A click on the books knocks them and the tin off the shelf.
  physics = {
    gravity = 900,
    trigger = "books",
    bodies = { "books", "carton" },
    push = { books = { 240, -220 }, carton = { 200, -160 } },
    edges = {
      { 40, 200, 300, 200 },   -- the shelf
      { 0, 610, 1024, 610 },   -- the floor
      { 0, 0, 0, 640 }, { 1024, 0, 1024, 640 },
    },
  },
}

-- The books and the milk carton are scene objects of their own, in front of the magnifier.
table.insert(LAYOUT.decor, { name = "books", x = 150, y = 146, z = 12 })
table.insert(LAYOUT.decor, { name = "carton", x = 250, y = 170, z = 12 })

function Kitchen(levelName)
  return Level.New(levelName, LAYOUT)
end
