#pragma once
// The player's camera: a stack of camera modes, each with a blend weight. Every frame the engine asks for the
// view, every mode computes its own, the views are blended bottom to top by weight, the blended control
// rotation goes back to the player controller and the engine gets a complete view. Gameplay pushes and pops
// modes through handles; the player's camera-distance settings choose the default exploration and combat modes.
#include "Camera/OstraCameraTypes.h"
#include "Framework/CameraComponent.h"
#include "Framework/CameraShake.h"
#include "Object/SubclassOf.h"

#include <vector>

class FDisplayDebugManager;
class UObject;
enum class EOstraSetting : uint8;
enum class EOstraSettingChangeMode : uint8;

class UOstraCameraComponent : public UCameraComponent
{
    QS_CLASS(UOstraCameraComponent, UCameraComponent)
public:
    // Index 0 is the bottom; kept by ascending priority (a mode pushed below every entry's priority goes on top).
    std::vector<FStackedCameraMode> CameraModeStack;
    std::vector<TSubclassOf<UOstraCameraMode>> ExplorationCameraModes;
    std::vector<TSubclassOf<UOstraCameraMode>> CombatCameraModes;

    // While set, no mode applies its post-process settings (focus sequences, powers' own post processing).
    bool bDisableModePostProcessing = false;
    // One evaluation: every mode's lag takes the target location as is.
    bool bSkipCameraLag = false;
    // The combat mode then blends target switches over a fixed 0.2 s.
    bool bQuickTargetSwitchBlend = false;
    // Set by the blood drink from its start to its end.
    bool bIsDrinkingBlood = false;
    // Set by the focus abilities while their sequence plays; the ended flag when one stopped.
    bool bIsInFocusCinematic = false;
    bool bFocusCinematicEnded = false;
    FOstraCameraModeHandle DefaultCombatModeHandle;
    FOstraCameraModeHandle DefaultExplorationModeHandle;
    int32 ExplorationCameraModeIndex = 1;
    int32 CombatCameraModeIndex = 1;

    // -1 for a null class or one that is not a camera mode.
    FOstraCameraModeHandle PushCameraMode(TSubclassOf<UOstraCameraMode> ModeClass);
    // The first mapping (in order, empty tags skipped) whose tag is in InTags exactly; else the default mode.
    FOstraCameraModeHandle PushCameraModeFromSelector(const FOstraCameraModeSelector& InModeSelector, const FGameplayTagContainer& InTags);
    // Starts the mode's blend-out; the entry leaves the stack once its mode is Popped. False for -1 or a
    // handle not on the stack (a popped handle is not on it any more).
    bool PopCameraMode(FOstraCameraModeHandle Handle);
    FOstraCameraModeHandle PushDefaultExplorationCameraMode();
    FOstraCameraModeHandle PushDefaultCombatCameraMode();
    bool PopDefaultExplorationCameraMode() { return PopCameraMode(DefaultExplorationModeHandle); }
    bool PopDefaultCombatCameraMode() { return PopCameraMode(DefaultCombatModeHandle); }
    void SetCameraType(ECameraType InType) { CurrentCameraType = InType; }
    ECameraType GetCameraType() const { return CurrentCameraType; }

    static UOstraCameraComponent* FindOstraCameraComponent(const AActor* Actor);
    // The camera of local player 0's pawn, or null.
    static UOstraCameraComponent* FindPlayerOstraCamera(const UObject* WorldContextObj);

    // The entry of Mode, searched from the top; the invalid entry when none.
    const FStackedCameraMode& FindCameraModeEntry(const UOstraCameraMode* Mode) const;
    bool GetCameraModeByHandle(FOstraCameraModeHandle Handle, float& OutBlendWeight) const;
    UOstraCameraMode* GetTopMode() const;
    // Every mode's running blend ends at once (the popped ones leave on the next evaluation).
    void FinishAllModeBlends();
    AActor* GetTargetActor() const { return GetOwner(); }
    const FMinimalViewInfo& GetCachedView() const { return CachedView; }

    void GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView) override;
    void DrawDebugModes(FDisplayDebugManager& DebugDisplay) const;

    // Reads the camera-distance settings into the indices and follows their changes.
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    void OnSettingChanged(EOstraSetting Setting, float Value, EOstraSettingChangeMode Mode);
    FOstraCameraModeHandle PushDefaultMode(const std::vector<TSubclassOf<UOstraCameraMode>>& Modes, int32 Index, FOstraCameraModeHandle& OutHandle);
    FOstraCameraPitchLimits ComputePitchLimits(float DeltaTime) const;
    void ApplyControlRotation(const FRotator& ControlRotation) const;

    ECameraType CurrentCameraType = ECameraType::Default;
    FMinimalViewInfo CachedView;
    FDelegateHandle SettingChangedHandle;
};
