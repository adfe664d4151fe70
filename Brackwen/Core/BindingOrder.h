// The place of every source file's Lua binding function in the run order.
#pragma once

// The binding library copies a base class's methods when it registers a
// derived class, so every base must be registered first. Static initialisers
// run in link order, which the build does not fix; so each binding file
// names its place here:
//
//     static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::Timer, &BindTimer);
//
// The deferred-call queue runs, in each flush, the binding functions by these
// places first (equal places in the order they were queued), then every call
// queued without a place, in the order queued. A new binding function takes a
// place after every binding function that registers one of its bases.
//
// Every binding obeys one rule (Brackwen/Core/ScriptRef.h): a Lua value that names an engine
// object holds a CScriptRef, never a plain pointer. It reads as gone once the object is
// destroyed, and a call through it is a Lua error naming the method and the class. A class
// whose objects can die under a script gives out a life token; a class with a Lua constructor
// takes CScriptRef as its holder; a binding file includes ScriptRefConverter.h.
enum class EBindingOrder : int
{
    Timer = 1,                 // "Timer"
    Animation,                 // "spr", "Animation", "CAnimation" and the animation functions
    RenderClipper,             // "CRenderClipper"
    Entity,                    // "CEntity", "CAutoRegisterEntity"
    Sprite,                    // "Sprite" and its factory
    CompositionElement,        // "CompositionElement"
    CompositionSequence,       // "CompositionSequence"
    MouseHolder,               // "CMouseHolder"
    CreditsText,               // "CreditsText", "CreateCreditsText"
    AnimationEffector,         // "ZemtaAnimationEffector", "AnimationEffector"
    AutoRegAnimationEffector,  // "AutoRegAnimationEffector"
    FramesEffector,            // "FramesEffector"
    AnimEntity,                // "AnimEntity"
    GUIControl,                // "RefCounter", "GUIControl"
    Slider,                    // "Slider", "CreateSlider"
    CheckBox,                  // "CheckBox", "CreateCheckBox"
    TextField,                 // "Text", "CreateTextField"
    TextEntity,                // "CTextEntity" and its factories
    ButtonEntity,              // "CButtonEntity", "CreateButton"
    ListboxEntity,             // "GUIEntity", "ListboxEntity", "ListboxEntityEx"
    ScreenEntity,              // "ScreenEntity"
    ScreenEx,                  // "CScreenEx", "ButtonListener", "ListboxListener"
    Console,                   // "Console"
    ScreenController,          // "ScreentController"
    Player,                    // "SPlayer"
    GameScreen,                // "CGameScreen"
    ScriptedGameScreen,        // "CScriptedGameScreen", "CreateScriptedScreen"
    Task,                      // "CTask"
    LevelScreen,               // "CLevelScreen", "load_level"
    GameState,                 // "CGameStateRecord", "CGameState"
    PlayField,                 // "CPlayField"
    GameObjectBase,            // "CGameObjectBase"
    GameObject,                // "CGameObject"
    Physics,                   // "b2Vec2", the joint classes, "CPhysicsObject"
    ParticleSystemEntity,      // "CParticleSystemEntity"
    SoundEntity,               // "SoundEntity"
    VoiceEntity,               // "VoiceEntity"
    MusicEntity,               // "MusicEntity"
    AmbientSoundEntity,        // "AmbientSoundEntity"
    GameBindings,              // "ToolInfo", "orbParticleSystem", "orbParticleSystemInfo", "CGameManager", the globals
    ResourcePreloadManager,    // "CResourcePreloadManager", "IsPreloadManagerEnabled"
    DesktopIntegration,        // the desktop-integration functions
    MovieEntity,               // "MovieEntity"
    VideoEntity,               // "CVideoEntity"
    GameApp,                   // "GameApp", "GetGameApp", the bitwise functions
};

static_assert(static_cast<int>(EBindingOrder::GameApp) == 45, "one place per binding file");
