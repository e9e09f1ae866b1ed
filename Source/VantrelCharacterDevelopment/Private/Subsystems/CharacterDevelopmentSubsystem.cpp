#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FCombatReward, "VantrelCharacterDevelopment", [](auto& S) {
    QS_PROPERTY(S, XP);
    QS_PROPERTY(S, RewardMultiplierForLevelDifference);
})
QS_IMPLEMENT_CLASS(UCharacterDevelopmentSubsystem, "VantrelCharacterDevelopment", [](auto& C) { QS_PROPERTY(C, LoadedCombatRewardsTable); })
