// The data contracts of the combat assets: every registered member, in declaration order, with its constructor
// default, against the design's tables; the records they embed; and the stored values of the shared enumerations.
#include "Animation/AnimNotify_CombatNotifyState.h"
#include "Data/CombatAction.h"
#include "Data/CombatAttackPattern.h"
#include "Data/CombatMode.h"
#include "Data/EnemyConfig.h"
#include "Core/StringUtils.h"
#include "Object/Class.h"
#include "Settings/CombatConfig.h"
#include "Settings/VantrelCombatSettings.h"
#include "VantrelCombatConsoleVariables.h"
#include "Weapons/WeaponBase.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <cstring>

namespace
{
struct FMemberDefault
{
    const char* Name;
    // A number or true/false compared by value, an enumerator's name, a quoted name or text, "-" for an empty value
    // (null, none, empty), "*" for a record checked on its own.
    const char* Default;
};
struct FContract
{
    const char* Class;
    std::vector<FMemberDefault> Members;
};

const FContract Contracts[] = {
    {"UCombatConfig", {
        {"NoneAction", R"(-)"},
        {"AttackParryAction", R"(-)"},
        {"CoreCombatAbilitiesEffectClass", R"(-)"},
        {"ComboCooldownEffectClass", R"(-)"},
        {"SlidingConfig", R"(*)"},
        {"ApplySlidingToAnimationTypes", R"(-)"},
        {"StandardCapsuleRadius", R"(42.0)"},
        {"WarpTargetAttack", R"(-)"},
        {"WarpTargetFinisher", R"("WarpTargetFinisher")"},
        {"bEnableRootMotionScaling", R"(true)"},
        {"CombatAnimSlotName", R"("Actions")"},
        {"CombatBlockAnimSlotName", R"("Parry&Block")"},
        {"ReflectDamageEffectClass", R"(-)"},
        {"HealthDamageEffectClass", R"(-)"},
        {"NpcHealthDamageEffectClass", R"(-)"},
        {"HybridDamageEffectClass", R"(-)"},
        {"StaminaDamageEffectClass", R"(-)"},
        {"OmniblockStaminaDamageEffectClass", R"(-)"},
        {"StaminaCombatRestoreEffectClass", R"(-)"},
        {"CombatActionDamages", R"(-)"},
        {"CombatActionStaminaCosts", R"(-)"},
        {"SpellCostEffectClass", R"(-)"},
        {"FinisherEffectClass", R"(-)"},
        {"HealingAfterCombatLeftEffectClass", R"(-)"},
        {"BlockStaminaRegenEffectClass", R"(-)"},
        {"StaminaRestoreClass", R"(-)"},
        {"StaminaOverrideClass", R"(-)"},
        {"HealthRestoreClass", R"(-)"},
        {"HealthOverrideClass", R"(-)"},
        {"StunEffectClass", R"(-)"},
        {"BleedingEffectClass", R"(-)"},
        {"WeaknessEffectClass", R"(-)"},
        {"FatiguedStateEffectClass", R"(-)"},
        {"DisableChangingCombatStyleEffectClass", R"(-)"},
        {"HumanPreferUnarmedEffectClass", R"(-)"},
        {"VampirePreferUnarmedEffectClass", R"(-)"},
        {"VampireUseFistsEffectClass", R"(-)"},
        {"EffectivelyInCombatEffectClass", R"(-)"},
        {"PlayerCombatStartedEffectClass", R"(-)"},
        {"PlayerCombatEndedEffectClass", R"(-)"},
        {"BlockPlayerCombatEffectClass", R"(-)"},
        {"CharacterKilledByPlayerEffectClass", R"(-)"},
        {"LifeStealEffectClass", R"(-)"},
        {"StaminaPercentageToStopFatigue", R"(0.33)"},
        {"FatiguedStateAttackPlayRateCurve", R"(-)"},
        {"DebugTicketStatus", R"(-)"},
        {"bAllowTargetingObstructedCharacters", R"(false)"},
        {"PlayerAttackAnimationsProbabilityCurves", R"(-)"},
        {"FinishersDistanceThreshold", R"(50.0)"},
        {"AttackChainStartupTimeSkip", R"(0.1)"},
        {"AttackBlockedStartupTimeSkip", R"(0.0)"},
        {"TimeToCancelAttackIntoComboEnder", R"(0.2)"},
        {"MinimumGuardStrengthForDefense", R"(0.5)"},
        {"EnemyBlockCountDeltaReturnToBase", R"(0.2)"},
        {"LongDodgeButtonHoldTime", R"(0.0)"},
        {"TagsWhichBreakCombatAnimations", R"(-)"},
        {"GlobalBlendTimes", R"(-)"},
        {"CustomBlendTimes", R"(-)"},
        {"BlockAngleDegrees", R"(360.0)"},
        {"HitImpactTimeCurve", R"(-)"},
        {"LockOnMovementInfluence", R"(0.5)"},
        {"TargetingRange", R"(2000.0)"},
        {"AttackQueueTimeout", R"(0.5)"},
        {"ComboEnderAttackQueueTimeout", R"(1.0)"},
        {"DualGuardWindow", R"(0.25)"},
        {"BlockAssistSlowdownAmount", R"(0.1)"},
        {"BlockAssistSlowdownBlendTime", R"(0.25)"},
        {"DiagonalBlockAngle", R"(15.0)"},
        {"PreHitstopTime", R"(0.0666667)"},
        {"PreHitstopAnimSpeed", R"(0.0)"},
        {"AttackDirectionSelectionDeadzone", R"(0.2)"},
        {"GuardReleaseDelay", R"(0.25)"},
        {"bShowActiveGuardDirectionIndicator", R"(true)"},
        {"TopInputDirectionAngle", R"(45.0)"},
        {"BottomInputDirectionAngle", R"(45.0)"},
        {"BlockStopSwordTime", R"(0.2)"},
        {"bEnableOmniblock", R"(true)"},
        {"PlayParryReactionWhenOmniblockIfInfinityParryWindow", R"(true)"},
        {"OmniblockDamageFraction", R"(0.25)"},
        {"OmniblockDamageFractionStrongAttack", R"(0.5)"},
        {"OmniblockStaminaLost", R"(15.0)"},
        {"OmniblockStaminaLostStrongAttack", R"(30.0)"},
        {"VampireParryWindowMultiplier", R"(1.2)"},
        {"CombatModes", R"(-)"},
        {"PlayerHumanCombatAnimationConfigs", R"(-)"},
        {"PlayerVampireCombatAnimationConfigs", R"(-)"},
        {"PlayerFistWeapons", R"(-)"},
        {"PlayerClawWeapons", R"(-)"},
        {"bForcePlayerAttackAnimations", R"(false)"},
        {"ForcedPlayerAttackAnimations", R"(Novice)"},
        {"bShowNPCAttackInfo", R"(false)"},
        {"FallbackHardGuardAreaRadius", R"(4000.0)"},
        {"FallbackSoftGuardAreaRadius", R"(3500.0)"},
        {"CombatCooldownAfterEscape", R"(2.0)"},
        {"bDrawGuardAreas", R"(false)"},
        {"SecondsInSoftAreaUntilPlayerEscapes", R"(3)"},
        {"FreeCameraMouseInputThreshold", R"(0.4)"},
        {"RequiredMouseSpeedForLockCameraTargetChange", R"(1.0)"},
        {"RequiredTotalMovementForLockCameraTargetChange", R"(10.0)"},
        {"CooldownForMouseLockCameraTargetChange", R"(0.5)"},
        {"AttackDirToDodgeDir", R"(-)"},
        {"DodgeDelayMin", R"(0.01)"},
        {"DodgeDelayMax", R"(0.1)"},
        {"PerfectDodgeWindow", R"(0.33)"},
        {"MaxDistanceFromTheEnemyForPerfectDodge", R"(150.0)"},
        {"PerfectDodgeRiposteWindow", R"(1.0)"},
        {"MinimumTimeBetweenAttacks", R"(1.5)"},
        {"MinimumMashingAttackCounter", R"(4)"},
        {"TEST_HitInputLock", R"(0.6)"},
        {"TEST_HitDashLock", R"(0.2)"},
        {"TEST_HitBlockLock", R"(0.5)"},
        {"TEST_DodgeInputLock", R"(0.5)"},
        {"TEST_OtherAnimationAfterHitTime", R"(1.0)"},
        {"FollowUpMaxEnemyPredictedDistance", R"(260.0)"},
        {"SpecialAttackAfterMissCooldown", R"(6.0)"},
        {"DodgeInvincibilityTime", R"(0.5)"},
        {"FatiguedDodgeInvincibilityTime", R"(0.25)"},
        {"ComboAttackPlayrateMultiplier", R"(0.0)"},
        {"ComboEnderPlayrateMultiplier", R"(0.0)"},
        {"StaminaRegenBlockTime_AfterAttack", R"(2.0)"},
        {"StaminaRegenBlockTime_AfterOmniblock", R"(2.0)"},
        {"StaminaRegenBlockTime_AfterDodge", R"(2.0)"},
        {"PlayerWeaponAttackSpeeds", R"(-)"},
        {"PlayerWeaponAttackSpeedOverridesForTags", R"(-)"},
        {"AttackEventReportingTimeBeforeImpact", R"(0.33)"},
        {"ParryInputCooldown", R"(0.2)"},
        {"IntervalForCombatPathCheck", R"(1.0)"},
        {"CombatPathMaxLength", R"(2500.0)"},
        {"StandardSwordAttackCombatAction", R"(-)"},
        {"StandardVampireSwordAttackCombatAction", R"(-)"},
        {"StandardClawsAttackCombatAction", R"(-)"},
        {"SingleHitTraceDistance", R"(140.0)"},
        {"SingleHitTraceRadius", R"(15.0)"},
        {"CombatStartDistance", R"(300.0)"},
        {"SwordComboItemSlot", R"(Weapon)"},
        {"ClawComboItemSlot", R"(Ring)"},
        {"EffectAfterKillingSimpleCharacter", R"(-)"},
    }},
    {"UEnemyConfig", {
        {"Name", R"("Default Enemy Config")"},
        {"bOverrideAttributes", R"(false)"},
        {"DayStats", R"(-)"},
        {"NightStats", R"(-)"},
        {"HealthSegments", R"(1)"},
        {"HealthBarZOffset", R"(105.0)"},
        {"SufficientStaminaRatio", R"(0.9)"},
        {"bInfiniteParryWindow", R"(false)"},
        {"ParryWindowRatio", R"(0.2778)"},
        {"ParryWindowTime", R"(0.18)"},
        {"bLoseStaminaWhenParried", R"(false)"},
        {"StaminaLossWhenParried", R"(0.0)"},
        {"bDisableAnyReactionsDuringAttacks", R"(false)"},
        {"bAllowAttackFromBehind", R"(false)"},
        {"BaseMinimalTimeBetweenAttacks", R"(0.0)"},
        {"bCanUseDirectionalGuard", R"(false)"},
        {"DirectionalGuardConfig", R"(*)"},
        {"bCanUseNeutralGuard", R"(true)"},
        {"NeutralGuardConfig", R"(*)"},
        {"MinSuccessRationNeeded", R"(0.45)"},
        {"NeutralGuardCooldown", R"(12.0)"},
        {"NeutralGuardDuration", R"(6.0)"},
        {"bCanParry", R"(false)"},
        {"bCanParryDuringAllActions", R"(false)"},
        {"bCanAttackParry", R"(true)"},
        {"AttackParryHitWindowCoverPercent", R"(0.5)"},
        {"bCanCounterAttack", R"(true)"},
        {"CounterAttackChanceForDodge", R"(0.5)"},
        {"CounterAttackChanceForParry", R"(0.5)"},
        {"CounterAttackChanceForNoEscape", R"(1.0)"},
        {"bCanDodge", R"(false)"},
        {"bAlwaysDodgeWhenPlayerInFatigueState", R"(false)"},
        {"bAlwaysDodgeWhenAttackDirectionIsPredictable", R"(false)"},
        {"DodgeConfig", R"(*)"},
        {"DodgeStaminaCost", R"(20.0)"},
        {"SpecialDefenseActions", R"(-)"},
        {"bBramAttackAfterParryTag", R"(true)"},
        {"bBramAttackAfterBlockTag", R"(true)"},
        {"bBramAttackAfterHitTag", R"(true)"},
        {"FavoredDistanceMin", R"(150.0)"},
        {"FavoredDistanceMax", R"(200.0)"},
        {"LeftFlankAngle", R"(65.0)"},
        {"RightFlankAngle", R"(115.0)"},
        {"bEnableCombatDistanceCapsule", R"(true)"},
        {"DistanceCapsuleRadius", R"(130.0)"},
        {"DashConfig", R"(*)"},
        {"DefaultCombatMovementProfile", R"(-)"},
        {"LeftPoseSettings", R"(*)"},
        {"MetricsScalingSettings", R"(*)"},
        {"StunThreshold", R"(0.33)"},
        {"MinimumStunChance", R"(0.2)"},
        {"MaximumStunChance", R"(0.5)"},
        {"CameraTurnAssistMultiplier", R"(1.0)"},
        {"CameraZoomAssistMultiplier", R"(1.0)"},
        {"FinisherAbilities", R"(-)"},
        {"HandToHandWeapons", R"(-)"},
        {"FistfightWeapons", R"(-)"},
        {"StaminaRegenMultiply", R"(1.0)"},
        {"BlockTicketWhenAttackedWithoutTicketTime", R"(2.0)"},
        {"TicketChangeChance", R"(0.8)"},
        {"ChanceForRandomTicket", R"(0.2)"},
        {"TicketRefreshTimeMin", R"(2.0)"},
        {"TicketRefreshTimeMax", R"(4.0)"},
        {"IfSomeoneCloserTicketChangeChance", R"(0.8)"},
        {"IfSomeoneCloserTicketRefreshTime", R"(1.0)"},
        {"AttributesUsedToSelectNextAttacker", R"(-)"},
        {"MinFavoredDistanceWithoutTicket", R"(400.0)"},
        {"MaxFavoredDistanceWithoutTicket", R"(600.0)"},
        {"MaxConeAngleForBackwardEnemies", R"(60.0)"},
        {"MinConeAngleForBackwardEnemies", R"(60.0)"},
    }},
    {"UCombatAction", {
        {"Name", R"(-)"},
        {"Type", R"(Offensive)"},
        {"DamageType", R"(Health)"},
        {"SpecialAttackType", R"(None)"},
        {"TrueDamageRatio", R"(0.0)"},
        {"AttackStrength", R"(Light)"},
        {"IsUnblockable", R"(false)"},
        {"ActionSlotGainMultiplier", R"(1.0)"},
        {"DefenseRatio", R"(0.5)"},
        {"DamageReductionRatio", R"(0.0)"},
        {"ImmuneToTrueDamage", R"(false)"},
        {"bIsParry", R"(false)"},
        {"bIsOmniblock", R"(false)"},
        {"SuccessfulBlockStaminaReward", R"(0.0)"},
        {"IsImported", R"(false)"},
        {"DamageTableRowHandle", R"(-)"},
        {"StaminaCostsTableRowHandle", R"(-)"},
        {"bUsePercentStaminaCost", R"(false)"},
    }},
    {"UCombatMode", {
        {"ImpactCameraShakeAsset", R"(-)"},
        {"TagsByDistance", R"(-)"},
        {"bShouldAddWhenFatigued", R"(false)"},
        {"CameraType", R"(Near)"},
        {"LeftPoseSettings", R"(*)"},
        {"MetricsScalingSettings", R"(*)"},
        {"DodgeStaminaCost", R"(20.0)"},
        {"DodgeBloodCost", R"(0.0)"},
        {"UltraDodgeStaminaReward", R"(25.0)"},
        {"FatiguedStateAttackPlayRate", R"(0.75)"},
        {"FatiguedStateReactionPlayRate", R"(1.0)"},
        {"FatiguedStateParryBlockReactionPlayRate", R"(1.0)"},
        {"FatiguedStateDodgePlayRate", R"(1.0)"},
        {"AllAttackPlayRateCurve", R"(-)"},
        {"BaseAttackPlayRateCurve", R"(-)"},
        {"FirstAttackPlayRateCurve", R"(-)"},
        {"RiposteAttackPlayRateCurve", R"(-)"},
        {"FollowUpsAttackPlayRateCurve", R"(-)"},
        {"PirouetteAttackPlayRateCurve", R"(-)"},
        {"CustomBlendTimesMatrix", R"(-)"},
        {"DistanceCapsuleRadiusOffset", R"(0.0)"},
        {"SlidingConfig", R"(*)"},
    }},
    {"UCombatAttackPattern", {
        {"CooldownAttackTagGroups", R"(-)"},
        {"BasicAttackTags", R"(-)"},
        {"BasicComboAttacks", R"(-)"},
        {"BasicAttackUsageFrequencyMultiplier", R"(1.0)"},
        {"MinAttackRange", R"(75.0)"},
        {"MaxAttackRange", R"(100.0)"},
        {"bMakeAllAttackUnblockable", R"(false)"},
        {"bUseDash", R"(false)"},
        {"bCustomizeDash", R"(false)"},
        {"DashCustomConfig", R"(*)"},
    }},
    {"AWeaponBase", {
        {"BaseMesh", R"(*)"},
        {"HitCollider", R"(*)"},
        {"BlockDetectionCollider", R"(*)"},
        {"OwningCombatComponent", R"(-)"},
        {"OffenseType", R"(Weapon)"},
        {"WeaponType", R"(Sword)"},
        {"SheathedWeaponTypeScales", R"(-)"},
        {"GuardStrength", R"(1.0)"},
        {"bDifficultToParry", R"(false)"},
        {"bCanKnockDown", R"(false)"},
        {"EnemyDefensePenalty", R"(0)"},
        {"bTestIgnoreParryVsUnarmed", R"(false)"},
        {"WeaponSoundSlot", R"(*)"},
        {"WeaponDataAsset", R"(-)"},
        {"HitColliderCapsule", R"(-)"},
        {"WeaponSoundTag", R"(-)"},
        {"CapsuleOffset", R"(0)"},
        {"bIsOwnerDuringAttack", R"(false)"},
    }},
};

bool IsEmptyText(const FString& Text)
{
    return Text.empty() || Text == "None" || Text == "()" || Text == "\"\"" || Text == "0" || Text == "(TagName=\"None\")" || Text == "(RowName=None)" ||
           Text == "(RowName=\"None\")" || Text == "\"None\"" || Text == "(GameplayTags=())";
}

class CombatDataContract : public testing::TestWithParam<FContract>
{
};

TEST_P(CombatDataContract, EveryMemberInOrderWithItsDefault)
{
    const FContract& Contract = GetParam();
    const UClass* Class = UClass::FindClass(Contract.Class);
    ASSERT_NE(Class, nullptr) << Contract.Class;
    const UObject* Defaults = Class->GetDefaultObject();
    std::vector<FString> Own;
    for (const FProperty* Property : Class->GetAllProperties())
    {
        Own.push_back(Property->GetName());
    }
    // The class's own members come after its bases'.
    const size_t First = Own.size() - std::min(Own.size(), Contract.Members.size());
    std::vector<FString> Expected;
    for (const FMemberDefault& Member : Contract.Members)
    {
        Expected.push_back(Member.Name);
    }
    EXPECT_EQ(std::vector<FString>(Own.begin() + std::ptrdiff_t(First), Own.end()), Expected);
    for (const FMemberDefault& Member : Contract.Members)
    {
        const FProperty* Property = Class->FindPropertyByName(Member.Name);
        ASSERT_NE(Property, nullptr) << Member.Name;
        const FString Text = Property->ExportText(Defaults);
        const std::string_view Want = Member.Default;
        if (Want == "*")
        {
            continue;
        }
        if (Want == "-")
        {
            EXPECT_TRUE(IsEmptyText(Text)) << Member.Name << " = " << Text;
        }
        else if (Want == "true" || Want == "false")
        {
            EXPECT_TRUE(QS::EqualsIgnoreCase(Text, Want)) << Member.Name << " = " << Text;
        }
        else if (Want.front() == '"')
        {
            EXPECT_THAT(Text, testing::HasSubstr(FString(Want.substr(1, Want.size() - 2)))) << Member.Name;
        }
        else if (std::isdigit(static_cast<unsigned char>(Want.front())) || Want.front() == '-')
        {
            EXPECT_NEAR(std::strtod(Text.c_str(), nullptr), std::strtod(Member.Default, nullptr), 1e-6) << Member.Name << " = " << Text;
        }
        else
        {
            EXPECT_EQ(Text, Want) << Member.Name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CombatAssets, CombatDataContract, testing::ValuesIn(Contracts),
                         [](const testing::TestParamInfo<FContract>& Info) { return std::string(Info.param.Class); });
} // namespace

namespace
{
std::vector<FString> MemberNames(const UStruct* Struct)
{
    std::vector<FString> Names;
    for (const FProperty* Property : Struct->GetAllProperties())
    {
        Names.push_back(Property->GetName());
    }
    return Names;
}

std::vector<float> SlidingValues(const FSlidingConfig& C)
{
    return {C.StandardAttackDistance, C.MinimumAttackDistance, C.DefenseDistanceIncrease, C.ActiveFrameStartTime,
            C.MaxPredictedDistance, C.MinSlidingScale, C.MaxSlidingScale, C.MaxSlidingScaleIfEnemyIsMovingBack};
}
} // namespace

TEST(CombatRecords, EveryOwnerSlidesWithTheSameDefaults)
{
    const std::vector<float> Expected = {80.0f, 20.0f, 40.0f, 0.8f, 80.0f, 0.1f, 2.5f, 1.7f};
    EXPECT_EQ(SlidingValues(GetDefault<UCombatConfig>()->SlidingConfig), Expected);
    EXPECT_EQ(SlidingValues(GetDefault<UCombatMode>()->SlidingConfig), Expected);
    EXPECT_EQ(SlidingValues(GetDefault<UEnemyConfig>()->SlidingConfig), Expected);
    EXPECT_THAT(MemberNames(FSlidingConfig::StaticStruct()),
                testing::ElementsAre("StandardAttackDistance", "MinimumAttackDistance", "DefenseDistanceIncrease", "ActiveFrameStartTime",
                                     "MaxPredictedDistance", "MinSlidingScale", "MaxSlidingScale", "MaxSlidingScaleIfEnemyIsMovingBack"));
}

TEST(CombatRecords, TheMetricsAre26FloatsNeutralAsConstructed)
{
    static_assert(sizeof(FMetricsScalingSettings) == 26 * sizeof(float));
    const std::vector<FString> Names = MemberNames(FMetricsScalingSettings::StaticStruct());
    EXPECT_THAT(Names, testing::ElementsAre("DefaultRootMotionScaling", "AttackPlayrate", "StrongAttackPlayrate", "DodgePlayrate", "ShadowDodgePlayrate",
                                            "BlockPlayrate", "BlockReactionPlayrate", "ParryPlayrate", "ParryVsUnarmedPlayrate", "ParryReactionPlayrate",
                                            "HitReactionPlayrate", "StrongHitReactionPlayrate", "TauntPlayrate", "TurnInPlacePlayrate", "AttackMetric",
                                            "StrongAttackMetric", "DodgeMetric", "ShadowDodgeMetric", "BlockMetric", "BlockReactionMetric",
                                            "ParryMetric", "ParryVsUnarmedMetric", "ParryReactionMetric", "HitReactionMetric",
                                            "StrongHitReactionMetric", "TauntMetric"));
    for (const FMetricsScalingSettings* Settings : {&GetDefault<UCombatMode>()->MetricsScalingSettings, &GetDefault<UEnemyConfig>()->MetricsScalingSettings})
    {
        const auto* Floats = reinterpret_cast<const float*>(Settings);
        for (int32 Index = 0; Index < 26; ++Index)
        {
            EXPECT_EQ(Floats[Index], Index < 14 ? 1.0f : 0.0f) << Names[size_t(Index)];
        }
    }
}

TEST(CombatRecords, TheStanceIsOneByteWithBothBitsSet)
{
    for (const FQSLeftPoseSettings* Stance : {&GetDefault<UCombatMode>()->LeftPoseSettings, &GetDefault<UEnemyConfig>()->LeftPoseSettings})
    {
        uint8 Byte = 0;
        std::memcpy(&Byte, Stance, 1);
        EXPECT_EQ(Byte & 0x3, 0x3);
    }
}

TEST(CombatRecords, AFreshCombatNotifyIsEnabledRightHandedAndAlwaysOpens)
{
    EXPECT_THAT(MemberNames(FCombatNotifyData::StaticStruct()),
                testing::ElementsAre("NotifyType", "ActionDirection", "WeaponSlot", "WeaponID", "CombatAction", "bIsHarmless", "bIsFromActiveAbility",
                                     "BonusColliderLength", "TagsRequired", "AddCombatTags", "ForcedAnimationMontage", "ActivationChance",
                                     "PlayerInputWaitDuration", "AdditionalAttackRangeOffset", "HandForClaws"));
    const auto* Notify = GetDefault<UAnimNotify_CombatNotifyState>();
    EXPECT_TRUE(Notify->bEnabled);
    EXPECT_EQ(Notify->NotifyData.NotifyType, ECombatNotifyType::None);
    EXPECT_EQ(Notify->NotifyData.WeaponSlot, EWeaponSlot::RightHand);
    EXPECT_EQ(Notify->NotifyData.HandForClaws, EClawsSlot::RightHand);
    EXPECT_EQ(Notify->NotifyData.ActivationChance, 1.0f);
    EXPECT_EQ(Notify->NotifyData.CombatAction, nullptr);
    EXPECT_TRUE(GetDefault<UAnimNotify_RepeatPreviousAttackWithTags>()->bEnabled);
    EXPECT_FALSE(GetDefault<UAnimNotify_RepeatPreviousAttackWithTags>()->NotifyData.bUseOnlyWithAttackParryDifficultyOption);
}

TEST(CombatRecords, TheEnemyDashAndDefensesStartAsDesigned)
{
    const UEnemyConfig* Enemy = GetDefault<UEnemyConfig>();
    EXPECT_EQ(Enemy->DashConfig.DesiredVectorFromTargetFrontAfterDash, FVector2D(150.0, 0.0));
    EXPECT_EQ(Enemy->DashConfig.ExtraDelayBeforeReenablingPlayerRotation, 0.3f);
    EXPECT_FALSE(Enemy->DashConfig.bKeepOrientationToTarget);
    EXPECT_EQ(GetDefault<UCombatAttackPattern>()->DashCustomConfig.DesiredVectorFromTargetFrontAfterDash, FVector2D(150.0, 0.0));
    for (const FStandardDefenseConfig& Defense : {Enemy->NeutralGuardConfig, Enemy->DodgeConfig})
    {
        EXPECT_EQ(std::vector<float>({Defense.BaseSuccessRatio, Defense.RatioIncreaseOnFail, Defense.RatioDecreaseOnSuccess, Defense.DeltaReturnToBase}),
                  std::vector<float>({0.7f, 0.3f, 0.2f, 0.05f}));
    }
    EXPECT_EQ(Enemy->DirectionalGuardConfig.GuardChangeCooldownMin, 0.5f);
    EXPECT_EQ(Enemy->DirectionalGuardConfig.GuardChangeCooldownMax, 1.5f);
    // Cannot parry by default but can attack-parry and counter, and blocks through its neutral guard.
    EXPECT_FALSE(Enemy->bCanParry);
    EXPECT_TRUE(Enemy->bCanAttackParry);
    EXPECT_TRUE(Enemy->CanBlock());
    UEnemyConfig* NoGuard = NewObject<UEnemyConfig>(GetTransientPackage());
    NoGuard->bCanUseNeutralGuard = false;
    EXPECT_FALSE(NoGuard->CanBlock());
    NoGuard->bCanUseDirectionalGuard = true;
    EXPECT_TRUE(NoGuard->CanBlock());
}

TEST(CombatRecords, TheSettingsAndSwitchesStartAsDesigned)
{
    const UVantrelCombatSettings* Settings = UVantrelCombatSettings::GetVantrelCombatSettings();
    EXPECT_EQ(MemberNames(UVantrelCombatSettings::StaticClass()).back(), "DroppedWeapon");
    EXPECT_EQ(Settings->MinImpactImpulseStrength, 500.0f);
    static_assert(std::is_same_v<decltype(Settings->ImpactDelegateCooldown), double>);
    EXPECT_EQ(Settings->ImpactDelegateCooldown, 0.15);
    struct FSwitch
    {
        const char* Name;
        bool bDefault;
        const char* Help;
    };
    for (const FSwitch& Switch : {FSwitch{"ov.debug.hitboxes", false, "Shows Weapon Hitboxes that are Active (can hit enemies)"},
                                  FSwitch{"ov.EnableSlowMotionOnAnimations", true,
                                          "Allows the AnimNotify_SetSlowMotion to slow down time during key moments of an animation"},
                                  FSwitch{"Camera.DisableOnLastOpponent", false, "Disable option OnLastOpponent for slomo and custom cameras"}})
    {
        const IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Switch.Name);
        ASSERT_NE(Variable, nullptr) << Switch.Name;
        EXPECT_EQ(Variable->GetBool(), Switch.bDefault) << Switch.Name;
        EXPECT_EQ(FString(Variable->GetHelp()), Switch.Help);
    }
}

TEST(CombatRecords, EnumerationsKeepTheirStoredValues)
{
    struct FValue
    {
        const UEnum* Enum;
        const char* Name;
        int64 Value;
    };
    const FValue Values[] = {
        {StaticEnum<ECounterAttackType>(), "AfterDodge", 0},  {StaticEnum<ECounterAttackType>(), "None", 4},
        {StaticEnum<EBlockingDirection>(), "TopLeft", 5},     {StaticEnum<EBlockingDirection>(), "TopRight", 9},
        {StaticEnum<EBlockingDirection>(), "BottomLeft", 6},  {StaticEnum<EBlockingDirection>(), "BottomRight", 10},
        {StaticEnum<ECombatNotifyType>(), "None", 0},         {StaticEnum<ECombatNotifyType>(), "ShowClaws", 13},
        {StaticEnum<ECombatNotifyType>(), "CheckAttackRange", 11},
        {StaticEnum<EOstraSKURegion>(), "Invalid", 0},        {StaticEnum<EOstraSKURegion>(), "MAX", 10},
        {StaticEnum<EOstraSKURegion>(), "Japan2", 9},         {StaticEnum<EAttackStrength>(), "Strong", 4},
        {StaticEnum<EWeaponSlot>(), "LeftFoot", 6},           {StaticEnum<EPlayerAnimationLevel>(), "Expert", 4},
        {StaticEnum<ECombatModeType>(), "Fistfight", 5},      {StaticEnum<EWeaponAnimationType>(), "Sword", 2},
        {StaticEnum<EWeaponCameraType>(), "Far", 2},          {StaticEnum<ESpecialAttackType>(), "Grab", 3},
    };
    for (const FValue& Value : Values)
    {
        EXPECT_EQ(Value.Enum->GetValueByName(Value.Name), Value.Value) << Value.Name;
    }
    EXPECT_EQ(StaticEnum<ECombatNotifyType>()->NumEnums(), 14);
    EXPECT_EQ(StaticEnum<EOstraSKURegion>()->NumEnums(), 11);
}
