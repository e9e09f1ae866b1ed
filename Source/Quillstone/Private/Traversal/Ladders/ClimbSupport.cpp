/*
 * Small helpers for a character that climbs: an angle difference, a frame stamp on the character's
 * stub, a tag flag and a counted block on abilities. They look up what they need from the
 * character at call time and do nothing when it is missing. The ability block is the one piece
 * with state, a count that pairs Block with Release.
 */
#include "Traversal/Ladders/ClimbSupport.h"
#include "Abilities/AbilitySystemComponent.h"
#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Framework/World.h"
#include "VantrelAbilityTags.h"

#include <cmath>

namespace QuillstoneClimb
{
// The result lies in (-180, 180]: 350 against 10 gives 340 and then -20, while exactly -180
// becomes 180.
double YawDifference(double A, double B)
{
    double D = std::fmod(A - B, 360.0);
    D += D <= -180.0 ? 360.0 : (D > 180.0 ? -360.0 : 0.0);
    return D;
}

void WriteFrameStamp(const AQuillstoneCharacterBase* Character)
{
    UActorStub* Stub = Character && Character->StubComponent ? Character->StubComponent->GetStub() : nullptr;
    if (Stub && Character->GetWorld())
    {
        Stub->TraversalFrame = float(Character->GetWorld()->GetFrameCounter());
    }
}

void SetLooseTagFlag(const AQuillstoneCharacterBase* Character, const FGameplayTag& Tag, bool bPresent)
{
    UAbilitySystemComponent* Abilities = Character ? Character->GetAbilitySystemComponent() : nullptr;
    if (Abilities && Tag.IsValid())
    {
        // Setting the count, not adding to it, keeps repeated calls with the same flag from piling
        // up.
        Abilities->SetLooseGameplayTagCount(Tag, bPresent ? 1 : 0);
    }
}

void FAbilitiesBlock::Block(const AQuillstoneCharacterBase* Character, bool bCancelFirst)
{
    UAbilitySystemComponent* Abilities = Character ? Character->GetAbilitySystemComponent() : nullptr;
    if (!Abilities)
    {
        return;
    }
    const FGameplayTagContainer Tags(TAG_Abilities);
    if (bCancelFirst)
    {
        Abilities->CancelAbilities(&Tags);
    }
    Abilities->BlockAbilitiesWithTags(Tags);
    // Counted only after a block was really placed, so that Release undoes exactly as many.
    ++Count;
}

void FAbilitiesBlock::Release(const AQuillstoneCharacterBase* Character)
{
    UAbilitySystemComponent* Abilities = Character ? Character->GetAbilitySystemComponent() : nullptr;
    // Without an ability system the loop does not run and the count stays, so a later Release can
    // still lift the blocks.
    for (; Abilities && Count > 0; --Count)
    {
        Abilities->UnBlockAbilitiesWithTags(FGameplayTagContainer(TAG_Abilities));
    }
}
} // namespace QuillstoneClimb
