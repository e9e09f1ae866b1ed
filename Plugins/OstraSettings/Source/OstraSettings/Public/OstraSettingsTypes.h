/*
 * Gives the settings code one shared set of small enumerations, so that the save, the cinematic
 * rules, the quality limits and the widgets all name a setting or a level in the same way.
 * EOstraSetting is the key that ties them together: the save maps it to a float, and a cinematic
 * rule names one setting whose level decides. The order of EOstraQuality carries meaning, because
 * rules apply "from this level up" or "up to this level" and the limits are six-element arrays
 * indexed by level. High, for example, is 3 and picks 1220 megabytes from
 * NaniteStreamingPoolSizeQuality. A level inserted in the middle would shift those entries, and
 * MAX (6) must stay equal to the array length.
 */
#pragma once
// Identifiers, groups and value conventions of the user settings. The enumerator names of EOstraSetting are
// stored in the settings save: renaming one loses that setting's stored value.
#include "Object/ObjectMacros.h"

// Settings run from 1 to 97 without gaps, between Invalid at 0 and MAX, which is one past the
// last. A setting added at the end therefore takes 98 and moves MAX to 99, and the uint8 base
// leaves room up to 255. The save uses the name as its key and not the number:
// Game_UserInterface_Scale is stored under that text, not under 91. Stored names are matched
// without regard to case, so two enumerators must differ in more than case. The names can also
// reach the screen, since a line with no display name falls back to its first setting's
// enumerator.
QS_ENUM(EOstraSetting, uint8,
        Invalid = 0,
        Audio_Volume_Master = 1, Audio_Volume_Music = 2, Audio_Volume_Effects = 3, Audio_Volume_Ambient = 4, Audio_Volume_VoiceOver = 5,
        Audio_Volume_Dialogue = 6, Audio_Volume_UI = 7, Audio_Settings_Quality = 8, Audio_Settings_PlayInBackground = 9, Audio_Settings_Mute = 10,
        Audio_Settings_AudioDevice = 11, Audio_Settings_AudioMix = 12,
        Video_Accessibility_ColorblindMode = 13, Video_Accessibility_ColorblindSeverity = 14,
        Video_Display_WindowMode = 15, Video_Display_DisplayNum = 16, Video_Display_Resolution = 17, Video_Display_RenderAPI = 18,
        Video_Display_LimitFramerate = 19, Video_Display_FPS = 20, Video_Display_VSync = 21, Video_Display_Gamma = 22, Video_Display_HDR = 23,
        Video_Upscaler_DLSS_Mode = 24, Video_Upscaler_XeSS_Mode = 25, Video_Upscaler_TSR_Mode = 26, Video_Upscaler_FSR_Mode = 27,
        Video_Upscaler_Technology = 28, Video_Upscaler_Mode = 29,
        Video_Framegen_Provider = 30, Video_Framegen_Mode = 31,
        Video_Quality_AntiAliasing = 32, Video_Quality_Shadow = 33, Video_Quality_Light = 34, Video_Quality_Reflection = 35,
        Video_Quality_PostProcess = 36, Video_Quality_Textures = 37, Video_Quality_Effects = 38, Video_Quality_Shading = 39,
        Video_Quality_Foliage = 40, Video_Quality_Landscape = 41, Video_Quality_DetailMode = 42, Video_Quality_Animation = 43,
        Video_Quality_Fog = 44, Video_Quality_AmbientOcclusion = 45,
        Video_PostProcess_MotionBlur = 46, Video_PostProcess_Bloom = 47, Video_PostProcess_LensFlare = 48,
        Video_PostProcess_ChromaticAberration = 49, Video_PostProcess_DepthOfField = 50,
        Controls_System_InvertX = 51, Controls_System_InvertY = 52, Controls_System_MouseSensitivity = 53,
        Controls_Controller_LayoutPreset = 54, Controls_Controller_SticksLayout = 55, Controls_Controller_ShouldersLayout = 56,
        Controls_Controller_TriggersLayout = 57, Controls_Controller_Vibration = 58, Controls_Controller_Sensitivity = 59,
        Controls_Controller_Deadzone = 60,
        Game_Accessibility_ShowFinishers = 61, Game_Accessibility_SlowMotionWhenBlocking = 62, Game_Difficulty_DifficultyLevel = 63,
        Game_Difficulty_ActivityMarkers_Undiscovered = 64, Game_Difficulty_ActivityMarkers_QuestStart = 65,
        Game_Difficulty_ActivityMarkers_Merchant = 66, Game_Difficulty_ActivityMarkers_Minor = 67, Game_Difficulty_ActivityMarkers_Flavour = 68,
        Game_Difficulty_BloodStarving = 69, Game_Difficulty_Combat = 70, Game_Difficulty_CombatAction = 71,
        Game_Difficulty_CombatDirectionMarkers = 72, Game_Difficulty_CombatAutoBlock = 73,
        Game_Difficulty_AllowInventoryConsumptionDuringCombat = 74, Game_Difficulty_CombatInstantCombos = 75, Game_Difficulty_SaveGame = 76,
        Game_Difficulty_TimeLimit = 77, Game_Difficulty_QuestGuidance = 78, Game_Interface_SubtitleSize = 79, Game_Interface_SubtitleType = 80,
        Game_Interface_Tutorials = 81, Game_Interface_Cinematics = 82, Game_Interface_PauseInBackground = 83,
        Game_Interface_ExplorationCameraDistance = 84, Game_Interface_CombatCameraDistance = 85, Game_Accessibility_CameraShakes = 86,
        Game_Interface_TrackedObjectiveDisplay = 87, Game_Interface_DamageIndicatorDisplay = 88, Game_Interface_PlayIntroVideoOnStart = 89,
        Game_Interface_TimeCostProximityIndicator = 90, Game_UserInterface_Scale = 91, Game_UserInterface_Opacity = 92,
        Game_UserInterface_Visibility = 93, Game_UserInterface_CursorScale = 94, Game_Language_Audio = 95, Game_Language_Text = 96,
        System_ConfirmedEULA = 97,
        MAX = 98)

QS_ENUM(EOstraSettingGroup, uint8, Audio_Volume = 0, Audio_Settings = 1, Video_Display = 2, Video_Upscaler = 3, Video_Framegen = 4,
        Video_Quality = 5, Video_PostProcess = 6, Controls_System = 7, Controls_Game = 8, Controls_KeyBindings = 9, Controls_Controller = 10,
        Game_Accessibility = 11, Game_Difficulty = 12, Game_Gameplay = 13, Game_Interface = 14, Game_UserInterface = 15, Game_Language = 16,
        System = 17)

QS_ENUM(EOstraQuality, uint8, Never = 0, Low = 1, Medium = 2, High = 3, Epic = 4, Cinematic = 5, MAX = 6)
QS_ENUM(EOstraGameDifficulty, uint8, Story = 0, Forgiving = 1, Normal = 2, Immersive = 3, Nightmare = 4, MAX = 5)
QS_ENUM(EOstraLanguageType, uint8, Text = 0, Audio = 1)
QS_ENUM(EOstraLanguage, uint8, English = 0, ChineseSimplified = 1, ChineseTraditional = 2, Russian = 3, Spanish = 4, SpanishLatino = 5,
        PortugueseBrazil = 6, German = 7, Japanese = 8, French = 9, Polish = 10, Korean = 11, Turkish = 12, Thai = 13, Ukrainian = 14,
        Italian = 15, Czech = 16, Hungarian = 17, Norwegian = 18)
QS_ENUM(EOstraUpscalerType, uint8, None = 0, TSR = 1, DLSS = 2, FSR = 3, XeSS = 4, MAX = 5)
QS_ENUM(EOstraUpscalerMode, uint8, NativeAA = 0, DLAA = 1, UltraQualityPlus = 2, UltraQuality = 3, Quality = 4, Balanced = 5, Performance = 6,
        UltraPerformance = 7, MAX = 8)
// How a value change was caused.
QS_ENUM(EOstraSettingChangeMode, uint8, Regular = 0, OverrideActivate = 1, OverrideDeactivate = 2, ResetToDefault = 3, ResetUnconfirmed = 4,
        ForcedChange = 5)
