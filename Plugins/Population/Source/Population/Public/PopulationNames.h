#pragma once
// The fixed names of the population module: registry tags, work categories, archive scopes, blackboard keys and
// montage sections that several of its parts and its callers share.
#include "Core/Name.h"

namespace PopulationNames
{
// Registry tags of dynamic points.
inline const FName DynamicActionPoint{"Internal.DynamicActionPoint"};
inline const FName DynamicSpawnPoint{"Internal.DynamicSpawnPoint"};
// Work categories: the one every slot matches, and the one of a dynamic action point's slot.
inline const FName AnyCategory{"AnyCategory"};
inline const FName Standing{"Standing"};
// Archive scopes of the community save and the name under which a skipped entry is written.
inline const FName Table{"Table"};
inline const FName Entry{"Entry"};
inline const FName SkipEntry{"__SkipEntry"};
// Blackboard keys of the community controller and its tasks.
inline const FName CurrentCommunityObject{"CurrentCommunityObject"};
inline const FName TargetCommunityObject{"TargetCommunityObject"};
inline const FName TargetCommunityObjectReached{"TargetCommunityObjectReached"};
inline const FName ActionPoint{"ActionPoint"};
// Keys and names of the action-point routines.
inline const FName AcceptableRadius{"AcceptableRadius"};
inline const FName APDesiredAbortMode{"APDesiredAbortMode"};
inline const FName APSlotIndex{"APSlotIndex"};
inline const FName APStartAtRandomTime{"APStartAtRandomTime"};
inline const FName ExactMoveToLocation{"ExactMoveToLocation"};
inline const FName ExactMoveToRotation{"ExactMoveToRotation"};
inline const FName ResolvedMoveToLocation{"ResolvedMoveToLocation"};
inline const FName ResolvedMoveToRotation{"ResolvedMoveToRotation"};
inline const FName UseAnyLocation{"UseAnyLocation"};
inline const FName UseExactLocation{"UseExactLocation"};
inline const FName UseTorch{"UseTorch"};
inline const FName IsInPetInteraction{"IsInPetInteraction"};
// Montage sections of the action-point routines and population areas.
inline const FName Default{"Default"};
inline const FName Out{"Out"};
inline const FName FastOut{"FastOut"};
inline const FName LoopEnd{"LoopEnd"};
inline const FName GroundedSlot{"Grounded Slot"};
inline const FName NoCollision{"NoCollision"};
inline const FName PopulationArea{"PopulationArea"};
inline const FName SMInstance{"SMInstance"};
// The player character's given name.
inline const FName PlayerGivenName{"Bram"};
} // namespace PopulationNames
