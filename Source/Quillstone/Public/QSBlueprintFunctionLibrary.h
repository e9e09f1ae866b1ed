#pragma once
// Designers' functions of the main module: the torch, level deltas, culture, a camera placement, the health bar
// over an actor and logging.
#include "Core/Name.h"
#include "Framework/InputCoreTypes.h"
#include "Object/BlueprintFunctionLibrary.h"
#include "UI/SlateBrush.h"

#include <vector>

class AActor;
class AQuillstoneCharacterBase;
class UInputAction;
class UQuest;
class USceneComponent;
struct FVector;

class UQSBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UQSBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // The owner's ability system carries "Traversal.Torch".
    static bool HasTorch(const AQuillstoneCharacterBase* TorchOwner);
    // Applies a torch state of the opposite of HasTorch to the owner and to its actor stub when it has one.
    static void ToggleTorch(AQuillstoneCharacterBase* TorchOwner);
    static void EnableTorch(AQuillstoneCharacterBase* TorchOwner, bool bEnable);

    // Level minus the player's current level.
    static int32 GetLevelDeltaToPlayer(const UObject* InWorldContext, int32 Level);
    // The quest's level (its last level requirement, else its last region's level, else 0) minus the player's.
    static int32 GetQuestLevelDeltaToPlayer(const UObject* InWorldContext, const UQuest* TargetQuest);

    // The icon of the first key the first local player maps to the action that the input display system has an
    // icon of; the missing-icon brush when none has (the input display's library answers both).
    static FSlateBrush GetInputActionIcon(const UObject* InWorldContext, const UInputAction* InputAction, uint8 DirectionMask, bool bCheckAllAvailableSets);
    // An empty brush without the first local player's input display system.
    static FSlateBrush GetKeyIcon(const UObject* InWorldContext, const FKey& Key, uint8 DirectionMask, bool bCheckAllAvailableSets);

    // The voice-over language of the cinematic settings.
    static FString GetVoiceOverLanguage();
    static std::vector<FName> GetSupportedVoiceOverLanguages();
    // Stores it in the cinematic settings and asks the world's audio system to apply it.
    static void SetVoiceOverLanguage(const FString& Culture, const UObject* WorldContextObject);

    static FString GetCulture();
    static void SetCulture(const FString& Culture);

    // A point DistanceBehindCamera behind the camera, away from the target (straight down the camera's up axis when
    // the camera is almost above or below the target), projected onto the navigation data. False, with the
    // unprojected point in Result, when the projection fails.
    static bool FindPointBehindTPPCamera(const USceneComponent* Camera, const AActor* CameraTarget, FVector& Result, float DistanceBehindCamera);

    // Whether the player's health bar of Actor shows: never over a boss (its bar is the boss bar) nor for a null
    // actor; otherwise while the first player's pawn is the player character and Actor owns that player's lock
    // target or, failing one, the helper that attacks for the player now.
    static bool IsHealthBarDisplayedOverActor(const AActor* Actor);

    static bool CanRespawnPlayerDebug() { return false; }
    static void Log(const FString& Message) {}
    static void LogWarning(const FString& Message) {}
    static void LogError(const FString& Message) {}
};
