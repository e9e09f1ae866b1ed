#include "OstraAITags.h"

QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Reaction_Died, "OstraAI.Action.Reaction.Died");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterState_DisablePlayerRotationTowardsCharacter, "OstraAI.CharacterState.DisablePlayerRotationTowardsCharacter");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Def_IsMale, "OstraAI.Def.IsMale");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Def_IsFeale, "OstraAI.Def.IsFeale");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Def_IsKid, "OstraAI.Def.IsKid");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Flag_WantUnconscious, "OstraAI.Flag.WantUnconscious");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Flag_Unconscious, "OstraAI.Flag.Unconscious");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Flag_AttackWindow_Present, "OstraAI.Flag.AttackWindow.Present");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Flag_BloodDirnkingUnconscious, "OstraAI.Flag.BloodDirnkingUnconscious");
