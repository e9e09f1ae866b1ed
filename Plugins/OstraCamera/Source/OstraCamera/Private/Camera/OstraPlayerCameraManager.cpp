/*
 * Lets camera shakes start only when the player's accessibility setting allows them, and adds the
 * camera modes to the debug display. Each start function asks AreCameraShakesEnabled at the moment
 * of the call, then either forwards its arguments unchanged to the base class or returns null, so
 * callers must cope with a null shake. Nothing here stops a shake that is already running.
 */
#include "Camera/OstraPlayerCameraManager.h"
#include "Camera/OstraCameraComponent.h"
#include "Core/StringUtils.h"
#include "Framework/Canvas.h"
#include "Framework/Engine.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "OstraGameUserSettings.h"

QS_IMPLEMENT_CLASS(AOstraPlayerCameraManager, "OstraCamera")

bool AOstraPlayerCameraManager::AreCameraShakesEnabled() const
{
    const auto* Settings = GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr;
    bool bShakes = false;
    // Counts as off unless the read succeeds and yields true; a missing engine or settings object
    // of another class also means no shakes. The order matters, as bShakes is filled by the call
    // before it is tested.
    return Settings && Settings->GetSettingAsBool(EOstraSetting::Game_Accessibility_CameraShakes, bShakes) && bShakes;
}

UCameraShakeBase* AOstraPlayerCameraManager::StartCameraShake(TSubclassOf<UCameraShakeBase> ShakeClass, const FAddCameraShakeParams& Params)
{
    // The call names the base class because an unqualified one would land in this override again
    // and recurse.
    return AreCameraShakesEnabled() ? APlayerCameraManager::StartCameraShake(ShakeClass, Params) : nullptr;
}

UCameraShakeBase* AOstraPlayerCameraManager::StartCameraShake(TSubclassOf<UCameraShakeBase> ShakeClass, float Scale, ECameraShakePlaySpace PlaySpace,
                                                              FRotator UserPlaySpaceRot)
{
    return AreCameraShakesEnabled() ? APlayerCameraManager::StartCameraShake(ShakeClass, Scale, PlaySpace, UserPlaySpaceRot) : nullptr;
}

UCameraShakeBase* AOstraPlayerCameraManager::StartCameraShakeFromSource(TSubclassOf<UCameraShakeBase> ShakeClass, UCameraShakeSourceComponent* SourceComponent,
                                                                        float Scale, ECameraShakePlaySpace PlaySpace, FRotator UserPlaySpaceRot)
{
    return AreCameraShakesEnabled() ? APlayerCameraManager::StartCameraShakeFromSource(ShakeClass, SourceComponent, Scale, PlaySpace, UserPlaySpaceRot) : nullptr;
}

void AOstraPlayerCameraManager::DisplayDebug(UCanvas* Canvas, const FDebugDisplayInfo& DebugDisplay, float& YL, float& YPos)
{
    if (!Canvas || !DebugDisplay.IsDisplayOn(FName("OstraCamera")))
    {
        return;
    }
    FDisplayDebugManager& Debug = Canvas->DisplayDebugManager;
    Debug.SetDrawColor(FDebugColors::Yellow);
    Debug.DrawString(QS::Printf("OstraPlayerCameraManager: %s", GetName().c_str()));
    APlayerCameraManager::DisplayDebug(Canvas, DebugDisplay, YL, YPos);
    const APlayerController* PC = GetOwningPlayerController();
    // Without a controller the lookup gets a null actor; the mode lines are drawn only if a
    // component comes back.
    if (const UOstraCameraComponent* Camera = UOstraCameraComponent::FindOstraCameraComponent(PC ? PC->GetPawn() : nullptr))
    {
        Camera->DrawDebugModes(Debug);
    }
}
