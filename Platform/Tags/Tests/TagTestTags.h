#pragma once
// The small vocabulary the tag tests build on, declared the way game modules declare theirs.
#include "Tags/GameplayTagContainer.h"
#include "Tags/NativeGameplayTags.h"

// A tag by name, as the tests ask for one.
inline FGameplayTag Tag(const char* Name) { return FGameplayTag::RequestGameplayTag(FName(Name)); }

QS_DECLARE_NATIVE_TAG(TAG_Combat);
QS_DECLARE_NATIVE_TAG(TAG_Combat_DisableAttacking);
QS_DECLARE_NATIVE_TAG(TAG_Combat_DisableAttackingTop);
QS_DECLARE_NATIVE_TAG(TAG_Combat_Mode_Sword);
QS_DECLARE_NATIVE_TAG(TAG_Combat_Mode_Fists);
QS_DECLARE_NATIVE_TAG(TAG_Character_State_Stun);
QS_DECLARE_NATIVE_TAG(TAG_Character_State_Stun_MothBrood);
QS_DECLARE_NATIVE_TAG(TAG_Character_State_Dead);
QS_DECLARE_NATIVE_TAG(TAG_Player_IsVampire);
QS_DECLARE_NATIVE_TAG(TAG_Fact_Astral);
QS_DECLARE_NATIVE_TAG(TAG_facts_night_transition);

// Declared in two files that each copy the other's tag during static initialisation.
QS_DECLARE_NATIVE_TAG(TAG_Order_First);
QS_DECLARE_NATIVE_TAG(TAG_Order_Second);
FGameplayTag GetCopyOfSecondMadeByFirstFile();
FGameplayTag GetCopyOfFirstMadeBySecondFile();
