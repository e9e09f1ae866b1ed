#include "Characters/Player/PlayerCharacterStateRules.h"
#include "Framework/StaticMeshActor.h"
#include "VantrelCharacterTags.h"

#include <algorithm>

namespace
{
bool HasActorTag(const AActor& Actor, FName Tag) { return std::find(Actor.Tags.begin(), Actor.Tags.end(), Tag) != Actor.Tags.end(); }
} // namespace

bool FBurningStateRule::Accepts(const AActor* Actor) const { return Actor && HasActorTag(*Actor, FName("FireMesh")); }

FGameplayTag FBurningStateRule::GetStateTag() const { return TAG_Character_State_Burning; }

bool FVinesStateRule::Accepts(const AActor* Actor) const { return Cast<AStaticMeshActor>(Actor) && HasActorTag(*Actor, FName("VineMesh")); }

FGameplayTag FVinesStateRule::GetStateTag() const { return TAG_Character_State_IsInVines; }
