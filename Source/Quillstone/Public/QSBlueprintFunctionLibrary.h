#pragma once
// Designers' functions of the main module: the torch, level deltas, culture, a camera placement and logging.
#include "Object/BlueprintFunctionLibrary.h"

class AActor;
class AQuillstoneCharacterBase;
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

    static FString GetCulture();
    static void SetCulture(const FString& Culture);

    // A point DistanceBehindCamera behind the camera, away from the target (straight down the camera's up axis when
    // the camera is almost above or below the target), projected onto the navigation data. False, with the
    // unprojected point in Result, when the projection fails.
    static bool FindPointBehindTPPCamera(const USceneComponent* Camera, const AActor* CameraTarget, FVector& Result, float DistanceBehindCamera);

    static bool CanRespawnPlayerDebug() { return false; }
    static void Log(const FString& Message) {}
    static void LogWarning(const FString& Message) {}
    static void LogError(const FString& Message) {}
};
