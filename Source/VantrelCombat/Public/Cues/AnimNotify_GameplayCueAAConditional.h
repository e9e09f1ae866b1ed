#pragma once
// A notify that executes a gameplay cue on its mesh's owner whose tag depends on the running focus ability, so one
// montage shows the right effect for each ability. The kinds answer the tag; the base answers none.
#include "Animation/AnimNotify.h"
#include "FocusAbilityBase.h"
#include "Abilities/GameplayCueTypes.h"

#include <map>

class UFocusAbilitiesSubsystem;

// Orders ability tags so that they can key content maps.
struct FActiveAbilityTagLess
{
    bool operator()(const FActiveAbilityTag& A, const FActiveAbilityTag& B) const { return A.ActiveAbilityTag < B.ActiveAbilityTag; }
};
using FActiveAbilityToGameplayCueMap = std::map<FActiveAbilityTag, FGameplayCueTag, FActiveAbilityTagLess>;

namespace VantrelCues
{
// The cue of the current focus ability of the mesh's world: its identification tag's entry (none without one,
// and none outside a focus ability); in a world without the focus abilities service, the first pair's cue.
FGameplayTag FindAbilityCueTag(const FActiveAbilityToGameplayCueMap& Map, const USkeletalMeshComponent* MeshComp);
// Routes a cue from a notify to the mesh's owner: RawMagnitude, the instigator (the owner, or its ability system's
// owner, with the animating ability's level when Animation is that system's montage) and the mesh as attach
// component. Nothing without a mesh, owner or tag.
void RouteNotifyCue(USkeletalMeshComponent* MeshComp, FGameplayTag CueTag, UAnimSequenceBase* Animation, float Magnitude, EGameplayCueEvent Event);
} // namespace VantrelCues

class UAnimNotify_GameplayCueAAConditional : public UAnimNotify
{
    QS_CLASS(UAnimNotify_GameplayCueAAConditional, UAnimNotify)
public:
    // Executes the queried cue (magnitude 0) on the mesh's owner.
    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
    virtual FGameplayTag GetGameplayCueTag(USkeletalMeshComponent* MeshComp) const { return FGameplayTag(); }
    virtual FString GetNotifyName() const { return GetClass()->GetName(); }
};
