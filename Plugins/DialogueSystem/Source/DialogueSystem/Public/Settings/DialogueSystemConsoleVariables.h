#pragma once
// The dialogue system's console variables, registered when the module loads. Read on the game thread.
#include "Core/ConsoleManager.h"

#include <optional>
#include <string_view>

extern TAutoConsoleVariable<float> CVarDialogueCinematicModeBoundsScale;
extern TAutoConsoleVariable<bool> CVarDialogueCreateRestrictedArea;
extern TAutoConsoleVariable<bool> CVarDialogueKeyLightOnLightChannel2;
extern TAutoConsoleVariable<bool> CVarDialogueDisableAutoFocus;
extern TAutoConsoleVariable<bool> CVarDialogueFreezeClothsOnSequenceChange;
extern TAutoConsoleVariable<bool> CVarDialogueFreezeClothsOnSkip;
// Every start and end fade of a dialogue lasts at least this long, in seconds.
extern TAutoConsoleVariable<float> CVarDialogueMinFadeDuration;
extern TAutoConsoleVariable<bool> CVarDialoguePrintDebugFocusInfo;
extern TAutoConsoleVariable<float> CVarDialogueCameraCutAngularSpeedThreshold;
extern TAutoConsoleVariable<float> CVarDialogueCameraCutSpeedThreshold;
extern TAutoConsoleVariable<int32> CVarDialogueChaosClothCompSettleFrames;
extern TAutoConsoleVariable<float> CVarDialogueChaosClothCompStabilizationSimDeltaTime;
extern TAutoConsoleVariable<float> CVarDialogueCharacterBoneAngularSpeedThreshold;
extern TAutoConsoleVariable<float> CVarDialogueCharacterBoneMovementSpeedThreshold;
extern TAutoConsoleVariable<float> CVarDialogueCharacterSignificantMovementDuration;
extern TAutoConsoleVariable<int32> CVarDialogueCinematicLightsDisableShadows;
extern TAutoConsoleVariable<int32> CVarDialogueLevelSequenceDefaultClockSource;
extern TAutoConsoleVariable<FString> CVarDialogueLevelSequenceDefaultDisplayRate;
extern TAutoConsoleVariable<int32> CVarDialogueLevelSequenceDefaultLockEngineToDisplayRate;
extern TAutoConsoleVariable<FString> CVarDialogueLevelSequenceDefaultTickResolution;
extern TAutoConsoleVariable<float> CVarDialogueDirectionalLightIntensityMultiplier;
extern TAutoConsoleVariable<bool> CVarDialogueEnableAdaptiveDirectionalLightAngleOffset;
extern TAutoConsoleVariable<bool> CVarDialogueEnableAutomaticClothStabilization;
extern TAutoConsoleVariable<bool> CVarDialogueFreezeFrameOnShotChange;
extern TAutoConsoleVariable<float> CVarDialogueKeyLightIntensityMultiplier;
extern TAutoConsoleVariable<int32> CVarDialogueMaxChaosClothTicksPerFrame;
extern TAutoConsoleVariable<float> CVarDialogueMaxDirectionalLightAngleOffset;
extern TAutoConsoleVariable<int32> CVarDialogueMaxLegacyClothTicksPerFrame;
extern TAutoConsoleVariable<float> CVarDialogueRestrictedAreaMaxRange;
extern TAutoConsoleVariable<float> CVarDialogueRestrictedAreaMinRange;
extern TAutoConsoleVariable<float> CVarDialogueRestrictedAreaSoftBuffer;
extern TAutoConsoleVariable<bool> CVarDialogueShowSubtitlesForDevelopmentOnlyLines;
extern TAutoConsoleVariable<int32> CVarDialogueSkelMeshCompLegacyClothSettleFrames;
extern TAutoConsoleVariable<float> CVarDialogueSkelMeshCompStabilizationSimDeltaTime;
extern TAutoConsoleVariable<bool> CVarDialogueUseCustomSpawnRegister;

// A frame rate of a new dialogue level sequence: frames per Denominator seconds.
struct FDialogueFrameRate
{
    int32 Numerator = 0;
    int32 Denominator = 1;
    bool operator==(const FDialogueFrameRate&) const = default;
};

// Reads "30fps", "30 fps", "120/1", "30000/1001" or a frame interval "0.01s"; none for anything else (and for
// rates that are not positive).
std::optional<FDialogueFrameRate> ParseDialogueFrameRate(std::string_view Text);
// The two level-sequence defaults, 60000/1 and 30/1 when their texts do not parse.
FDialogueFrameRate GetDialogueDefaultTickResolution();
FDialogueFrameRate GetDialogueDefaultDisplayRate();
