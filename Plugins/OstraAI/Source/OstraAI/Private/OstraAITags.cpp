#include "OstraAITags.h"

QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Reaction_Died, "OstraAI.Action.Reaction.Died");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Reaction_DiedWithoutMontage, "OstraAI.Action.Reaction.DiedWithoutMontage");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterState_DisablePlayerRotationTowardsCharacter, "OstraAI.CharacterState.DisablePlayerRotationTowardsCharacter");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Def_IsMale, "OstraAI.Def.IsMale");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Def_IsFeale, "OstraAI.Def.IsFeale");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Def_IsKid, "OstraAI.Def.IsKid");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Flag_WantUnconscious, "OstraAI.Flag.WantUnconscious");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Flag_Unconscious, "OstraAI.Flag.Unconscious");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Flag_AttackWindow_Present, "OstraAI.Flag.AttackWindow.Present");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Flag_BloodDirnkingUnconscious, "OstraAI.Flag.BloodDirnkingUnconscious");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Weapon_Fists, "OstraAI.Weapon.Fists");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Weapon_Claws, "OstraAI.Weapon.Claws");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Weapon_Sword, "OstraAI.Weapon.Sword");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Parameter_Damage, "OstraAI.Parameter.Damage");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Parameter_StaminaCost, "OstraAI.Parameter.StaminaCost");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Attribute_ConsumeWeakSpot, "OstraAI.Action.Attribute.ConsumeWeakSpot");
