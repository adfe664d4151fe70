-- Scripts that keep values past the life of what they name, and pass numbers no physics world
-- can hold, run in the kitchen scene one after the other. Each must end in a Lua error or do
-- nothing (a refusal in the log), and the game must go on drawing frames after each.
local PICTURE = "data/Texture/Level1/apple.png"

local function Place(name, x)
  return play_field:CreateObject(name, CreateAnimationByTextureName(PICTURE), x or 300, 300, 5, 0, 1, 1)
end

local function WithBody(name, x)
  local object = Place(name, x)
  object:RegisterPhysicsObject()
  object:SetAsBox()
  return object, object:GetPhysicsObject()
end

-- Every case is a setup, a few frames of the game, then the call through what the setup kept.
local cases = {
  { "deleted_object", function(kept)
      kept.object = Place("hostile_deleted")
      play_field:DeleteObject("hostile_deleted")
    end, function(kept) return kept.object:GetName() end },
  { "unregistered_body", function(kept)
      kept.object, kept.body = WithBody("hostile_unregistered")
      kept.object:UnRegisterPhysicsObject()
    end, function(kept) kept.body:SetXY(10, 20) end },
  { "huge_hot_spot", function(kept)
      kept.object, kept.body = WithBody("hostile_hot_spot")
      kept.body:SetHotSpot(1e30, 1e30)
    end, function(kept) kept.body:ResetMassData() end },
  { "tiny_world_scale", function(kept)
      kept.scale = GetWorldScale()
      SetWorldScale(1e-38)
    end, function(kept)
      WithBody("hostile_tiny_scale")
      SetWorldScale(kept.scale)
    end },
  { "endless_scale", function(kept)
      kept.object = Place("hostile_endless_scale")
      kept.object:SetScale(math.huge)
      kept.object:RegisterPhysicsObject()
    end, function(kept) kept.object:SetAsBox() end },
  { "hostile_numbers", function(kept)
      kept.object, kept.body = WithBody("hostile_numbers", 500)
    end, function(kept)
      for _, n in ipairs({ 0 / 0, math.huge, -math.huge, 1e30, -1e30, 1e-38 }) do
        kept.body:SetVelocity(n, n)
        kept.body:ApplyLinearImpulse(n, n, n, n)
        kept.body:SetTransform(n, n, n)
        kept.body:SetDensity(n)
        SetGravity(n, n)
      end
      SetGravity(0, 10)
    end },
  { "body_as_world", function(kept)
      kept.object, kept.body = WithBody("hostile_body_as_world", 700)
    end, function(kept) CGameObject.SetPhysicsWorld(kept.body:GetBody()) end },
  { "dragged_body_gone", function(kept)
      kept.object, kept.body = WithBody("hostile_dragged", 200)
      kept.body:DragBody()
      kept.object:UnRegisterPhysicsObject()
    end, function(kept) kept.object:SetXY(220, 320) end },
  { "object_animation_deleted", function(kept)
      kept.object = Place("hostile_animation")
      DeleteAnimation(kept.object:GetAnimation())
    end, function(kept) return kept.object:GetAnimation():GetWidth() end },
  { "animation_handed_twice", function(kept)
      kept.picture = CreateAnimationByTextureName(PICTURE)
      play_field:CreateObject("hostile_first_owner", kept.picture, 100, 300, 5, 0, 1, 1)
    end, function(kept)
      assert(play_field:CreateObject("hostile_second_owner", kept.picture, 100, 300, 5, 0, 1, 1) == nil)
      play_field:DeleteObject("hostile_first_owner")
    end },
  { "particle_settings_kept", function(kept)
      kept.sparks = CreateParticleSystemEntity("data/Particles/find.psi", "Sparkle")
      kept.settings = kept.sparks:GetParticleSystem().info
      kept.sparks:Destroy()
    end, function(kept) kept.settings.fDirection = 1 end },
  { "player_kept", function(kept)
      GM:AddPlayer("Ghost")
      kept.player = GM:GetPlayer("Ghost")
      GM:DeletePlayer("Ghost")
    end, function(kept) return kept.player.gameState:HasState("Unlocked") end },
  { "hostile_placement", function(kept)
      kept.object = Place("hostile_placement")
      kept.object:SetXY(0 / 0, 0 / 0)
      kept.object:SetScale(1e30)
      kept.object:SetAngle(math.huge)
      TestMouse("move", 300, 300)
    end, function(kept) return play_field:FindObjectByPos(Vector(300, 300)) end },
  { "hostile_sizes", nil, function(kept)
      DeleteAnimation(CreateEmptyAnimation(1e12, -5))
      DeleteAnimation(CreateAnimation(PICTURE, 0 / 0, 1e30, -1e30, math.huge, 1e12, 0 / 0))
    end },
  { "level_kept", function(kept)
      kept.level = play_field:GetLevelScreen()
      kept.field = play_field
      kept.world = CGameObject.GetPhysicsWorld()
      kept.timer = play_field:GetTimer()
      kept.level:DestroySelf()
    end, function(kept) return kept.level:GetNTasks() end },
  { "level_field_kept", nil, function(kept) return kept.field:GetObject("apple") end },
  { "level_timer_kept", nil, function(kept) kept.timer:Clear() end },
  { "level_world_kept", nil, function(kept) CGameObject.SetPhysicsWorld(kept.world) end },
}

-- Finalizers that run as the game quits, once the game manager and the application are gone:
-- a call through "GM" or "App" is then a Lua error (these two write it into a file of their own),
-- never a call on freed memory.
local function AtExit(name, call)
  return setmetatable({}, { __gc = function()
    local ok, message = pcall(call)
    local file = io.open("hostile_exit.txt", "a")
    file:write(name, "=", ok and "ok" or tostring(message), "\n")
    file:close()
  end })
end

Player.Start("hostile.txt", function()
  Player.PlayKitchenAs("Tester")

  Player.RunCases(cases)

  KeptUntilExit = {
    AtExit("exit_game_manager", function() GM:SavePlayers() end),
    AtExit("exit_application", function() App:PerformExit() end),
    AtExit("exit_new_game_manager", function() GetGameManager():SavePlayers() end),
    AtExit("exit_string", function() assert(GetString("TITLE") ~= nil) end),
    AtExit("exit_string_table", function() SetStringTable("data/text/strings.txt") end),
    AtExit("exit_text_entity", function() CreateTextEntity("SystemFont", "TITLE") end),
    AtExit("exit_load_level", function() load_level("Kitchen", "data/Scripts/Levels/Kitchen.lua") end),
    AtExit("exit_level_screen", function() CLevelScreen("Kitchen", "data/Scripts/Levels/Kitchen.lua") end),
    setmetatable({}, { __gc = function() GM:SavePlayers() end }),
    setmetatable({}, { __gc = function() App:PerformExit() end }),
  }
end)
