#pragma once
// The camera component of the dialogue system's cameras: a cine camera that, given a focus tag, keeps the eyes of
// the speaker it names sharp (the nearer eye of a cinematic character), stabilised so the focus does not jitter.
// "ov.dlg.Cameras.DisableAutoFocus" leaves the lens to its own focus settings.
#include "Cinematics/CineCameraActor.h"
#include "Tags/GameplayTagContainer.h"

class UCinematicCameraComponent : public UCineCameraComponent
{
    QS_CLASS(UCinematicCameraComponent, UCineCameraComponent)
public:
    // Whom to focus on; none: the lens's own focus settings.
    FGameplayTag FocusActorTag;
    // The actor FocusActorTag names; none here (the dialogue cameras resolve it).
    virtual AActor* GetFocusActor() const { return nullptr; }

    // The auto-focus distance (cm) when it applies; otherwise the focus settings'.
    float GetDesiredFocusDistance(const FVector& CameraLocation) const override;
    // The debug display's focus text of the last query, while "ov.dlg.Cameras.PrintDebugFocusInfo" is on.
    const FString& GetFocusDebugText() const { return FocusDebugText; }

private:
    mutable FString FocusDebugText;
};
