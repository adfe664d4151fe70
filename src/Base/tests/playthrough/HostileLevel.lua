-- Scripts in the kitchen scene that pass numbers no size, count, frame or position holds, take an
-- object away inside its own leave callback, and keep a play field of their own past the level.
-- Each must end in a refusal with a warning in the log, or do nothing harmful, and the game must
-- go on drawing frames after each.
local PICTURE = "data/Texture/Level1/apple.png"
local HOSTILE = { 2 ^ 30 + 1, 2 ^ 31, -2 ^ 31 - 1, 1e300, -1e300, math.huge, -math.huge, 0 / 0 }

-- Every case is a setup, a few frames of the game, then the use of what the setup kept.
local cases = {
  { "empty_animation_sizes", nil, function()
      for _, n in ipairs(HOSTILE) do
        assert(CreateEmptyAnimation(n, 1) == nil, n)
        assert(CreateEmptyAnimation(1, n) == nil, n)
      end
      assert(CreateAnimation(PICTURE, 0, 0, 16, 16, 1e12, 10) == nil)
    end },
  { "animation_frames", function(kept)
      kept.object = play_field:CreateObject("hostile_frames", CreateAnimationByTextureName(PICTURE), 200, 300, 5, 0, 1, 1)
      local animation = kept.object:GetAnimation()
      for _, n in ipairs(HOSTILE) do
        animation:SetFrames(n)
        animation:SetFrame(n)
      end
      kept.effector = CreateFramesEffector()
      kept.effector:AttachToGameObject(kept.object)
      for _, n in ipairs(HOSTILE) do
        kept.effector:SetKey(n, 0)
        kept.effector:SetKey(0.5, n)
      end
      kept.effector:SetKey(1, 0)
      kept.effector:Play()
    end, function(kept)
      assert(kept.object:GetAnimation():GetFrames() == 1)
      play_field:DeleteObject("hostile_frames")
    end },
  { "music_and_sound_positions", function(kept)
      kept.sound = CreateSoundEntity("find")
      kept.sound:PlaySound(false)
    end, function(kept)
      for _, seconds in ipairs(HOSTILE) do
        SetCurrentMusicTrackPosition(seconds)
        kept.sound:SetPosition(seconds)
      end
      local position = GetCurrentMusicTrackPosition()
      assert(position == position and position >= 0, position)
      kept.sound:Destroy()
    end },
  { "leave_deletes_itself", function(kept)
      kept.object = play_field:CreateObject("hostile_leave", CreateAnimationByTextureName(PICTURE), 640, 420, 1000, 0, 1, 1)
      kept.leaves = 0
      kept.original = Level.OnDefaultObjectMouseLeave
      Level.OnDefaultObjectMouseLeave = function(self, object)
        if object:GetName() ~= "hostile_leave" then return kept.original(self, object) end
        kept.leaves = kept.leaves + 1
        play_field:DeleteObject(object:GetName())
      end
      TestMouse("move", 640, 420)
    end, function(kept)
      assert(play_field:GetObjectUnderMouse() == kept.object, "the object is not under the mouse")
      play_field:DeleteObject("hostile_leave")
      Level.OnDefaultObjectMouseLeave = kept.original
      assert(kept.leaves == 1, kept.leaves)
      assert(not play_field:HasObject("hostile_leave"))
    end },
  { "play_field_kept_past_its_level", function(kept)
      local level = play_field:GetLevelScreen()
      kept.field = CPlayField(level)
      kept.field:CreateObject("hostile_stray", CreateAnimationByTextureName(PICTURE), 100, 100, 1, 0, 1, 1)
      level:DestroySelf()
    end, function(kept)
      assert(kept.field:GetLevelScreen() == nil)
      kept.field:DeleteObject("hostile_stray")
      kept.field:Destroy()
    end },
}

Player.Start("hostile_level.txt", function()
  Player.PlayKitchenAs("Tester")

  Player.RunCases(cases)
end)
