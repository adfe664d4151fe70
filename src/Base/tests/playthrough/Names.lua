-- A new player typed on the keyboard with letters of several scripts: the name reaches the list
-- and the saved files whole, and the profile screen's words about it name it as typed.
Player.Start("names.txt", function()
  Player.SkipIntro()
  Player.WaitForScreen("CProfiles")

  -- What the field takes, and what it says of what it does not, each typed as a player types.
  local field = CurrentProfiles.field
  local function typed(text, frames)
    field:SetText("")
    Player.Frames(2)
    -- An input method's text comes in pieces of at most 31 bytes.
    for piece in text:gmatch("[^\n]+") do
      TestType(piece)
    end
    Player.Frames(frames or 30)
    return field:GetText(), CurrentProfiles.message:GetText()
  end
  -- Twenty Russian letters: the field holds sixteen, as its counter says.
  Player.results.russian = typed(string.rep(string.rep("\208\150", 10), 2, "\n"))  -- "Ж" twice ten times
  Player.results.russian_count = CurrentProfiles.length:GetText()
  Player.results.cjk_text, Player.results.cjk_said = typed("\230\188\162")  -- "漢", which no font draws
  Player.results.slash_text, Player.results.slash_said = typed("a/b")
  Player.results.less_text, Player.results.less_said = typed("<")
  typed("   ", 5)
  TestKey("Return")
  Player.Frames(5)
  Player.results.blanks_text, Player.results.blanks_said = field:GetText(), CurrentProfiles.message:GetText()

  TestType("Zo\195\171 \206\169\206\188\206\173\206\179\206\177 \208\150\209\131\208\186")  -- "Zoë Ωμέγα Жук"
  Player.Frames(20)
  Player.results.typed = CurrentProfiles.field:GetText()
  Player.Click(345, 435)  -- Add
  Player.WaitFor("the new player", function() return GM:GetCurrPlayer() ~= nil end)
  Player.results.player = GM:GetCurrPlayer().name
  Player.results.listed = CurrentProfiles.list:GetSelectedName()

  -- A name that is taken is said so until the name is changed.
  TestType("Zo\195\171 \206\169\206\188\206\173\206\179\206\177 \208\150\209\131\208\186")
  Player.Frames(20)  -- the field takes a character a frame
  Player.Click(345, 435)  -- Add
  Player.Frames(5)
  Player.results.taken = CurrentProfiles.message:GetText()
  TestType("x")
  Player.Frames(5)
  Player.results.changed = CurrentProfiles.message:GetText()
  CurrentProfiles.field:SetText("")

  -- The question before a player is deleted names that player.
  local show = Game.ShowDialog
  Game.ShowDialog = function(file, class)
    Player.results.question = Game.pendingQuestion.text or GetString(Game.pendingQuestion.key)
    return show(file, class)
  end
  Player.Click(676, 500)  -- Delete
  Player.WaitForScreen("CConfirm")
  Game.ShowDialog = show
  TestKey("Escape")
  Player.WaitForScreen("CProfiles")

  -- A name that only looks like one listed (its accent typed as a mark of its own) is taken too.
  TestType("Jos\195\169")  -- "José" with the precomposed letter
  Player.Frames(10)
  Player.Click(345, 435)  -- Add
  Player.Frames(5)
  TestType("Jose\204\129")  -- "José" as "e" and a combining acute
  Player.Frames(10)
  Player.Click(345, 435)  -- Add
  Player.Frames(5)
  Player.results.look_alike = CurrentProfiles.message:GetText()
  CurrentProfiles.field:SetText("")

  -- Alt+Enter in the name field switches between window and full screen and adds no one, also
  -- when Alt is let go at once; twice, so that the mode is as it was.
  TestType("Kai")
  Player.Frames(10)
  local players, fullScreen = GM:GetPlayers():size(), App:IsFullScreen()
  TestAltEnter()
  Player.Frames(10)
  Player.results.alt_enter_switched = tostring(App:IsFullScreen() ~= fullScreen)
  TestAltEnter()
  Player.Frames(10)
  Player.results.alt_enter_added = GM:GetPlayers():size() - players
  Player.results.alt_enter_field = CurrentProfiles.field:GetText()
  CurrentProfiles.field:SetText("")

  -- Sixteen wide letters, more than a row of the list holds: the list shows the name cut, with
  -- the selection bar inside its box, and the whole name over its row while the mouse is on it.
  local wide = string.rep("W", 16)
  Player.AddPlayer(wide)
  Player.Frames(5)
  TestSnapshot("profiles.bmp")
  for row, listed in ipairs(CurrentProfiles.names) do
    if listed == wide then
      TestMouse("move", 676, 312 + (row - 0.5) * 28)
    end
  end
  Player.Frames(3)
  Player.results.long_name_hovered = CurrentProfiles.slipName:GetText()
  TestMouse("move", 345, 600)
  Player.Frames(3)
  Player.results.long_name_left = CurrentProfiles.slipName:GetText()

  -- As the README has it: type your name and press Play or Return. Each adds the player and plays.
  TestType("Ann")
  Player.Frames(10)
  Player.Click(512, 603)  -- Play
  Player.WaitForScreen("CMainMenu")
  Player.results.played = GM:GetCurrPlayer().name
  Player.Click(512, 630)  -- Change Player
  Player.WaitForScreen("CProfiles")
  TestType("Bo")
  Player.Frames(10)
  TestKey("Return")
  Player.WaitForScreen("CMainMenu")
  Player.results.returned = GM:GetCurrPlayer().name
end)
