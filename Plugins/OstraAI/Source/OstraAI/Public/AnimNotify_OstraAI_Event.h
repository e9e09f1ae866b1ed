#pragma once
// Animation notifies that tell the AI agent of the character playing the animation that a moment of it came (a
// strike lands, a projectile leaves the hand). Nothing is sent for a mesh whose owner has no agent (the player, a
// preview) or while the AI world service is missing.
#include "Animation/AnimNotify.h"
#include "Tags/GameplayTagContainer.h"

class UAnimNotify_OstraAI_Event : public UAnimNotify
{
    QS_CLASS(UAnimNotify_OstraAI_Event, UAnimNotify)
public:
    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
    // Sent as it is, the empty tag included.
    FGameplayTag EventTag;
};

// Sends "OstraAI.Event.AnimNotify.SpawnProjectile".
class UAnimNotify_OstraAI_Event_SpawnProjectile : public UAnimNotify
{
    QS_CLASS(UAnimNotify_OstraAI_Event_SpawnProjectile, UAnimNotify)
public:
    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};
