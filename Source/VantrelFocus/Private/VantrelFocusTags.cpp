/*
 * Defines the module's native gameplay tags and maps a number to one of the stun montage set tags.
 * The tag strings are the names that data refers to, so changing one breaks its link with existing
 * assets.
 */
#include "VantrelFocusTags.h"

// ApplyInstantAbility activates an ability with this tag to skip the cooldown check.
QS_DEFINE_NATIVE_TAG(TAG_Abilities_InstantApply, "Abilities.InstantApply", "");
// Parent of the five numbered tags below: in hierarchical matching each of them also matches this
// one, but not the reverse.
QS_DEFINE_NATIVE_TAG(TAG_Abilities_StunMontageSet, "Abilities.StunMontageSet", "");
QS_DEFINE_NATIVE_TAG(TAG_Abilities_StunMontageSet_01, "Abilities.StunMontageSet.01", "");
QS_DEFINE_NATIVE_TAG(TAG_Abilities_StunMontageSet_02, "Abilities.StunMontageSet.02", "");
QS_DEFINE_NATIVE_TAG(TAG_Abilities_StunMontageSet_03, "Abilities.StunMontageSet.03", "");
QS_DEFINE_NATIVE_TAG(TAG_Abilities_StunMontageSet_04, "Abilities.StunMontageSet.04", "");
QS_DEFINE_NATIVE_TAG(TAG_Abilities_StunMontageSet_05, "Abilities.StunMontageSet.05", "");
// The refusal reasons share one parent path, with a separate leaf for each reason.
QS_DEFINE_NATIVE_TAG(TAG_UI_Toast_CantUseAbility_AlreadyPlanned, "UI.Toast.CantUseAbility.AlreadyPlanned", "");
QS_DEFINE_NATIVE_TAG(TAG_UI_Toast_CantUseAbility_CantInCombat, "UI.Toast.CantUseAbility.CantInCombat", "");
QS_DEFINE_NATIVE_TAG(TAG_UI_Toast_CantUseAbility_CantOnThisEnemy, "UI.Toast.CantUseAbility.CantOnThisEnemy", "");
QS_DEFINE_NATIVE_TAG(TAG_UI_Toast_CantUseAbility_Cooldown, "UI.Toast.CantUseAbility.Cooldown", "");
QS_DEFINE_NATIVE_TAG(TAG_UI_Toast_CantUseAbility_CostCheck, "UI.Toast.CantUseAbility.CostCheck", "");
QS_DEFINE_NATIVE_TAG(TAG_UI_Toast_CantUseAbility_HumanOnly, "UI.Toast.CantUseAbility.HumanOnly", "");
QS_DEFINE_NATIVE_TAG(TAG_UI_Toast_CantUseAbility_InvalidCombatState, "UI.Toast.CantUseAbility.InvalidCombatState", "");
QS_DEFINE_NATIVE_TAG(TAG_UI_Toast_CantUseAbility_Locked, "UI.Toast.CantUseAbility.Locked", "");
QS_DEFINE_NATIVE_TAG(TAG_UI_Toast_CantUseAbility_NoBlood, "UI.Toast.CantUseAbility.NoBlood", "");
QS_DEFINE_NATIVE_TAG(TAG_UI_Toast_CantUseAbility_NoFocusCharges, "UI.Toast.CantUseAbility.NoFocusCharges", "");
QS_DEFINE_NATIVE_TAG(TAG_UI_Toast_CantUseAbility_NoHealth, "UI.Toast.CantUseAbility.NoHealth", "");
QS_DEFINE_NATIVE_TAG(TAG_UI_Toast_CantUseAbility_NoItem, "UI.Toast.CantUseAbility.NoItem", "");
QS_DEFINE_NATIVE_TAG(TAG_UI_Toast_CantUseAbility_NoTarget, "UI.Toast.CantUseAbility.NoTarget", "");
QS_DEFINE_NATIVE_TAG(TAG_UI_Toast_CantUseAbility_NoWeapon, "UI.Toast.CantUseAbility.NoWeapon", "");
QS_DEFINE_NATIVE_TAG(TAG_UI_Toast_CantUseAbility_Passive, "UI.Toast.CantUseAbility.Passive", "");
QS_DEFINE_NATIVE_TAG(TAG_UI_Toast_CantUseAbility_TooFarAway, "UI.Toast.CantUseAbility.TooFarAway", "");
QS_DEFINE_NATIVE_TAG(TAG_UI_Toast_CantUseAbility_VampireOnly, "UI.Toast.CantUseAbility.VampireOnly", "");
QS_DEFINE_NATIVE_TAG(TAG_UI_Toast_CantUseAbility_VerticalDifference, "UI.Toast.CantUseAbility.VerticalDifference", "");
QS_DEFINE_NATIVE_TAG(TAG_UI_Toast_CantUseAbility_WrongEnemy, "UI.Toast.CantUseAbility.WrongEnemy", "");

// Index counts from zero while the tag names count from one: 0 gives "Abilities.StunMontageSet.01"
// and 4 gives ".05". With -1 or 5 the result is the empty tag. The returned reference stays valid
// because it refers to static storage.
const FGameplayTag& GetStunMontageSetTag(int32 Index)
{
    // Filled once, on the first call, from the tags defined above; later calls reuse the copies.
    static const FGameplayTag Tags[] = {TAG_Abilities_StunMontageSet_01, TAG_Abilities_StunMontageSet_02, TAG_Abilities_StunMontageSet_03,
                                        TAG_Abilities_StunMontageSet_04, TAG_Abilities_StunMontageSet_05};
    static const FGameplayTag None;
    // The range is tested before the array is read. The 5 must equal the number of entries in
    // Tags, so a new entry needs both changed.
    return Index >= 0 && Index < 5 ? Tags[Index] : None;
}
