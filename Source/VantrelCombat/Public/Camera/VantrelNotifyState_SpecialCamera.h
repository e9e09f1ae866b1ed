#pragma once
// Pushes a camera mode on the player's camera for the length of an animation's notify window, and pops it when
// the window closes. Each mesh that opens the window gets its own push, so overlapping windows of one notify on
// two characters each pop their own.
#include "Animation/AnimNotifyState.h"
#include "Camera/OstraCameraTypes.h"
#include "Object/WeakObjectPtr.h"

#include <optional>
#include <vector>

class AActor;

class UVantrelNotifyState_SpecialCamera : public UAnimNotifyState
{
    QS_CLASS(UVantrelNotifyState_SpecialCamera, UAnimNotifyState)
public:
    TSubclassOf<UOstraCameraMode> Camera;
    // When set, the notify never pushes.
    bool bPlayOnlyOnLastOpponent = false;
    bool bPlayOnlyIfActorIsPlayer = false;
    // Push only when the animated character's AI target is the player (where the AI can tell).
    bool bPlayOnlyIfTargetIsPlayer = false;

    // "Special Camera: " and the camera class's name; the class name of the notify without a camera.
    virtual FString GetNotifyName() const;
    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                     const FAnimNotifyEventReference& EventReference) override;
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;

protected:
    // Whether the actor's AI target is the player: unset when the AI cannot tell (no registry, AI switched off,
    // no agent for the actor), and the test is skipped. Filled by the AI; nothing can tell until then.
    virtual std::optional<bool> IsAITargetThePlayer(const AActor* Actor) const { return std::nullopt; }

private:
    struct FPush
    {
        TWeakObjectPtr<USkeletalMeshComponent> Mesh;
        FOstraCameraModeHandle Handle;
    };
    std::vector<FPush> Pushes;
};
