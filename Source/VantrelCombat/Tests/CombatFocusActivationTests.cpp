// A combat focus ability over one use: what activation changes on the player and what the end gives back, the
// montage sets by creature and outcome, the hit, and the reach checks.
#include "BasicForceFeedbackBehavior.h"
#include "CombatFocusActivationFixture.h"
#include "Abilities/AbilityTask_WaitDelay.h"
#include "Abilities/AbilityTask_WaitGameplayEvent.h"
#include "GamepadVibrationDouble.h"
#include "Object/ClassRegistration.h"
#include "Object/Property.h"
#include "VantrelCharacterTags.h"
#include "VantrelEffectTags.h"
#include "VantrelFocusTags.h"
#include "VantrelPlayerTags.h"

#include <gmock/gmock.h>

namespace
{
constexpr const FNativeGameplayTag& TAG_Test_InstantApply = TAG_Abilities_InstantApply;

// A designer's graph: on the plan's target event it takes the targets, commits and strikes, and ends half a
// second later.
class UCombatFocusScriptedStrike : public UCombatFocusTestAbility
{
    QS_CLASS(UCombatFocusScriptedStrike, UCombatFocusTestAbility)
public:
    void ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData) override
    {
        // The base activation runs before the wait starts, so the strike holds the player's tags
        // while it waits for its targets.
        UCombatFocusTestAbility::ActivateAbility(Handle, ActorInfo, TriggerEventData);
        UAbilityTask_WaitGameplayEvent* Wait = UAbilityTask_WaitGameplayEvent::WaitGameplayEvent(this, TAG_Player_Focus_Target);
        // The handler is bound before the task is made ready, so the task cannot fire without a
        // listener. Inside it the cache is filled first because the hit reads its targets from
        // there.
        Wait->EventReceived.AddLambda([this](FGameplayEventData Payload) {
            SetTargetDataCache(Payload.TargetData);
            K2_CommitAbility();
            HandleAbilityHit(TargetDataCache);
            UAbilityTask_WaitDelay* Delay = UAbilityTask_WaitDelay::WaitDelay(this, 0.5f);
            // The end is left to a delay, so the ability is still active when the event call
            // returns and a test can look at it between the strike and the end.
            Delay->OnFinish.AddLambda([this]() { K2_EndAbility(); });
            Delay->ReadyForActivation();
        });
        Wait->ReadyForActivation();
    }
};
} // namespace

QS_IMPLEMENT_CLASS(UCombatFocusScriptedStrike, "VantrelCombatTests")

namespace
{

// Grants one plain ability and logs the service's start and finish broadcasts as text, so a test
// can compare their order and number in one list.
class CombatFocusActivationTest : public CombatFocusAbilityTest
{
protected:
    void SetUp() override
    {
        CombatFocusAbilityTest::SetUp();
        // The tests set fields on this instance but activate by class, so they rely on both
        // reaching the same object.
        Ability = Grant<UCombatFocusTestAbility>();
        Focus()->OnCombatFocusAbilityStarted.AddLambda([this](UFocusAbilityBase* A) { Events.push_back("started " + A->GetName().ToString()); });
        Focus()->OnCombatFocusAbilityFinished.AddLambda([this](UFocusAbilityBase* A) { Events.push_back("finished " + A->GetName().ToString()); });
        // The logged events carry this name, as in "started Strike".
        Ability->DisplayedName = FText::FromString("Strike");
    }
    int32 Count(FGameplayTag Tag) const { return Hero->AbilitySystem->GetTagCount(Tag); }
    // Null when the world's vibration service is not the recording double.
    UTestGamepadVibration* Vibration() const { return Cast<UTestGamepadVibration>(UGamepadVibrationSubsystem::Get(World())); }

    UCombatFocusTestAbility* Ability = nullptr;
    std::vector<FString> Events;
};

// Fills in just the soft path, so no asset has to exist. The assigned montage stays empty, and the
// choice of a death montage depends on that.
FFocusCreatureMontagePair PairNamed(const char* Name)
{
    FFocusCreatureMontagePair Pair;
    Pair.BramMontage = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath(FString("/Game/Test/") + Name));
    return Pair;
}

// The pair's name, from its player montage's package.
FString NameOf(const FFocusCreatureMontagePair& Pair)
{
    // A path such as /Game/Test/WolfHit.WolfHit is cut to /Game/Test/WolfHit. Without a dot, find
    // returns npos and the whole path comes back.
    const FString Path = Pair.BramMontage.ToSoftObjectPath().ToString();
    return Path.substr(0, Path.find('.'));
}

// Each way an ability can end gives back exactly the counts its activation took, leaving counts others hold.
TEST_F(CombatFocusActivationTest, AWholeUseLeavesTheTagCountsAsTheyWere)
{
    enum class EEnd { Normal, Cancelled, Twice };
    for (const EEnd End : {EEnd::Normal, EEnd::Cancelled, EEnd::Twice})
    {
        SCOPED_TRACE(int32(End));
        // Focus mode holds a count of its own.
        Hero->AbilitySystem->AddLooseGameplayTag(TAG_Player_Input_BlockTagAbilities);
        // The list is compared as a whole, so entries from the previous way of ending must go.
        Events.clear();
        ASSERT_TRUE(Activate(Ability));
        EXPECT_EQ(Count(TAG_Effect_Invincibility), 1);
        // One count is held from outside and one is taken by the activation.
        EXPECT_EQ(Count(TAG_Player_Input_BlockTagAbilities), 2);
        if (End == EEnd::Cancelled)
        {
            Ability->CancelAbility();
        }
        else
        {
            Ability->K2_EndAbility();
            if (End == EEnd::Twice)
            {
                // The second end must find nothing left to release. Another removal would take the
                // outside count from 1 to 0, and another broadcast would add a third event.
                Ability->EndAbility(true);
            }
        }
        EXPECT_EQ(Count(TAG_Effect_Invincibility), 0);
        EXPECT_EQ(Count(TAG_Player_Input_BlockTagAbilities), 1);
        EXPECT_THAT(Events, testing::ElementsAre("started Strike", "finished Strike"));
        // Drops the outside count so that the next pass starts from 0 again; otherwise it would
        // see 3 during the activation instead of 2.
        Hero->AbilitySystem->RemoveLooseGameplayTag(TAG_Player_Input_BlockTagAbilities);
    }
}

// Runs the same ability twice with the hard lock asked for. The difference between the runs is the
// instant-apply tag on the player.
TEST_F(CombatFocusActivationTest, ActivationLocksTheCameraUnlessTheAbilityAppliesInstantly)
{
    Ability->bEnableHardLockOnCasting = true;
    { auto Record = HeroCombat->GetLockTargets(); Record.bCameraDetached = true; HeroCombat->SetLockTargets(Record); }
    // Stands for a flag left over from an earlier use, which the activation has to clear.
    Ability->bEarlyBlendOutTriggered = true;
    ASSERT_TRUE(Activate(Ability));
    EXPECT_FALSE(HeroCombat->IsCameraDetachedFromTarget());
    EXPECT_TRUE(HeroCombat->IsHardLocked());
    EXPECT_FALSE(Ability->bEarlyBlendOutTriggered);
    Ability->K2_EndAbility();

    // The first run left the camera attached and the lock on. Both are put back, so the second run
    // shows that the activation left them alone.
    HeroCombat->SetHardLock(false);
    { auto Record = HeroCombat->GetLockTargets(); Record.bCameraDetached = true; HeroCombat->SetLockTargets(Record); }
    Hero->AbilitySystem->AddLooseGameplayTag(TAG_Test_InstantApply);
    ASSERT_TRUE(Activate(Ability));
    EXPECT_TRUE(HeroCombat->IsCameraDetachedFromTarget());
    EXPECT_FALSE(HeroCombat->IsHardLocked());
    // The counts are taken all the same.
    EXPECT_EQ(Count(TAG_Effect_Invincibility), 1);
    Ability->K2_EndAbility();
    EXPECT_EQ(Count(TAG_Effect_Invincibility), 0);
}

// With looping on, the end has to send a stop that matches the way the effect was started: by row
// name, or by behaviour object.
TEST_F(CombatFocusActivationTest, TheEndStopsALoopingHitFeedbackByNameOrBehaviour)
{
    Ability->bLoopEffectUntilFinish = true;
    Ability->OnHitEffectName = FName("Rumble");
    ASSERT_TRUE(Activate(Ability));
    // No targets were set, so the feedback is played even when the hit strikes nobody.
    Ability->HandleAbilityHit(Ability->TargetDataCache);
    Ability->K2_EndAbility();
    ASSERT_NE(Vibration(), nullptr);
    EXPECT_THAT(Vibration()->Played, testing::ElementsAre("row Rumble", "stop row Rumble"));

    Vibration()->Played.clear();
    // The name is emptied so that the behaviour object is the one thing left to play.
    Ability->OnHitEffectName = FName();
    Ability->OnHitEffect = NewObject<UBasicForceFeedbackBehavior>(World(), nullptr, FName("Buzz"));
    ASSERT_TRUE(Activate(Ability));
    Ability->HandleAbilityHit(Ability->TargetDataCache);
    Ability->K2_EndAbility();
    EXPECT_THAT(Vibration()->Played, testing::ElementsAre("behaviour Buzz", "stop behaviour Buzz"));
}

// The choice visits the sets in order; the outcome picks the set's field and an empty field passes the set over.
TEST_F(CombatFocusActivationTest, MontageSetsAreChosenByCreatureAndOutcome)
{
    const FCombatFocusTarget Wolf = SpawnTarget(FVector(200, 0, 0));
    Wolf.Character->CreatureType = FName("Wolf");
    // The default pair has no player montage assigned until the ability plays it.
    Ability->CurrentMontagePair = PairNamed("Default");

    FFocusCombatAttackCreatureMontageSet Humans;
    Humans.Allowed.Creatures = {FName("Human")};
    Humans.Hit.FocusMontages = {PairNamed("HumanHit")};
    FFocusCombatAttackCreatureMontageSet WolvesNoDeath;
    WolvesNoDeath.Allowed.Creatures = {FName("Wolf")};
    WolvesNoDeath.Hit.FocusMontages = {PairNamed("WolfHit")};
    // Both flags are set on the miss alone, so a flag that comes back true shows that the miss
    // entry was read and not the hit entry beside it.
    WolvesNoDeath.Miss.FocusMontages = {PairNamed("WolfMiss")};
    WolvesNoDeath.Miss.bStopThisAnimationOnExit = true;
    WolvesNoDeath.Miss.bTargetWaitOnHitEvent = true;
    FFocusCombatAttackCreatureMontageSet WolvesDeath;
    WolvesDeath.Allowed.Creatures = {FName("Wolf")};
    WolvesDeath.Death.FocusMontages = {PairNamed("WolfDeath")};
    WolvesDeath.Death.bOverrideDeathAnimationWithCurrentAnimationIfTargetDies = true;
    // The order matters. Humans must be passed over for its creature, and the first wolf set has
    // no death montage, so a death has to go on to the third set.
    Ability->AttackCreatureMontageSets = {Humans, WolvesNoDeath, WolvesDeath};

    struct FCase
    {
        const char* Name;
        bool bHit;
        bool bDies;
        EFocusAttackSequenceType Outcome;
        const char* Pair;
        bool bFlags;
        bool bDiesWithAnimation;
    };
    const FCase Cases[] = {
        {"miss", false, false, EFocusAttackSequenceType::Miss, "/Game/Test/WolfMiss", true, false},
        {"hit", true, false, EFocusAttackSequenceType::Hit, "/Game/Test/WolfHit", false, false},
        {"death from the second wolf set", true, true, EFocusAttackSequenceType::Death, "/Game/Test/WolfDeath", false, true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Ability->bTargetDies = Case.bDies;
        // Starts as the opposite of the expected value, so the call must write the flag both ways:
        // the death case goes from false to true, the other two from true to false.
        Ability->bTargetDiesWithCurrentAnimation = !Case.bDiesWithAnimation;
        bool bStop = false;
        bool bWait = false;
        // Dash is not an expected result in any case, so an outcome the call leaves unwritten
        // fails the check.
        EFocusAttackSequenceType Outcome = EFocusAttackSequenceType::Dash;
        const FFocusCreatureMontagePair Pair = Ability->GetMontagePairForTarget(Wolf.Character, Case.bHit, bStop, bWait, Outcome);
        EXPECT_EQ(Outcome, Case.Outcome);
        EXPECT_EQ(NameOf(Pair), Case.Pair);
        EXPECT_EQ(bStop, Case.bFlags);
        EXPECT_EQ(bWait, Case.bFlags);
        EXPECT_EQ(Ability->bTargetDiesWithCurrentAnimation, Case.bDiesWithAnimation);
    }

    // Without a death set for the creature a dying target gets the hit set.
    Ability->AttackCreatureMontageSets = {Humans, WolvesNoDeath};
    // The target still dies here, but the outcome follows the set that was used and so reports a
    // hit.
    Ability->bTargetDies = true;
    bool bStop = false;
    bool bWait = false;
    EFocusAttackSequenceType Outcome = EFocusAttackSequenceType::Dash;
    EXPECT_EQ(NameOf(Ability->GetMontagePairForTarget(Wolf.Character, true, bStop, bWait, Outcome)), "/Game/Test/WolfHit");
    EXPECT_EQ(Outcome, EFocusAttackSequenceType::Hit);
    // A default pair that has its player montage stands for the death.
    Ability->CurrentMontagePair.AssignedBramMontage = Ability->CurrentMontagePair.BramMontage;
    // The sets and the dying target are the same as just before. Assigning the default pair's
    // montage alone moves the answer from WolfHit to Default and the outcome from Hit to Death.
    EXPECT_EQ(NameOf(Ability->GetMontagePairForTarget(Wolf.Character, true, bStop, bWait, Outcome)), "/Game/Test/Default");
    EXPECT_EQ(Outcome, EFocusAttackSequenceType::Death);
    // An insta-kill without its own montages keeps the default pair, not the hit or death set.
    EXPECT_EQ(NameOf(Ability->GetMontagePairForAdditionalTarget(Wolf.Character, EFocusAttackSequenceType::InstaKillSpecial)), "/Game/Test/Default");
    // A creature no set names, and no target at all, get the default pair.
    Wolf.Character->CreatureType = FName("Bat");
    EXPECT_EQ(NameOf(Ability->GetMontagePairForAdditionalTarget(Wolf.Character, EFocusAttackSequenceType::Hit)), "/Game/Test/Default");
    EXPECT_EQ(NameOf(Ability->GetMontagePairForAdditionalTarget(nullptr, EFocusAttackSequenceType::Hit)), "/Game/Test/Default");
}

// Content names an ability's montage sets: a document's sets are what the choice reads.
TEST_F(CombatFocusActivationTest, MontageSetsAreReadFromTheAbilitysContent)
{
    const FCombatFocusTarget Human = SpawnTarget(FVector(200, 0, 0));
    Human.Character->CreatureType = FName("Human");
    FPropertyImportContext Context;
    // The import goes through the class's reflected properties, so it also covers the nested
    // creature list, the montage list and the soft path written as a plain string. A failed import
    // prints the error kept in the context.
    ASSERT_TRUE(ImportPropertiesFromJsonText(Ability->GetClass(), Ability, R"({"AttackCreatureMontageSets": [
        {"Allowed": {"Creatures": ["Human"]}, "Hit": {"FocusMontages": [{"BramMontage": "/Game/Test/HumanHit"}]}}]})",
                                             Context))
        << Context.Error;
    bool bStop = false;
    bool bWait = false;
    EFocusAttackSequenceType Outcome = EFocusAttackSequenceType::Dash;
    EXPECT_EQ(NameOf(Ability->GetMontagePairForTarget(Human.Character, true, bStop, bWait, Outcome)), "/Game/Test/HumanHit");
    EXPECT_EQ(Outcome, EFocusAttackSequenceType::Hit);
}

// The ordinary path against an NPC already in the fight: the designer's hit is raised inside the
// call, and the player's open-world handler is not used.
TEST_F(CombatFocusActivationTest, TheHitRaisesTheDesignersHitOnceAndPlaysItsFeedback)
{
    const FCombatFocusTarget Target = SpawnTarget(FVector(200, 0, 0));
    SetTargets(Ability, {Target.Character});
    ASSERT_TRUE(Activate(Ability));
    Ability->HandleAbilityHit(Ability->TargetDataCache);
    EXPECT_EQ(Ability->Hits, 1);
    EXPECT_TRUE(Ability->WasAnyEffectApplied());
    // Neither an effect name nor a behaviour was set on the ability, yet the play request is still
    // made and the double logs it as "behaviour none".
    EXPECT_THAT(Vibration()->Played, testing::ElementsAre("behaviour none"));
    EXPECT_TRUE(HeroCombat->OpenWorldHits.empty());
    Ability->K2_EndAbility();
}

TEST_F(CombatFocusActivationTest, AnOpenWorldHitGoesThroughThePlayersCombatAndRaisesTheHitNextFrame)
{
    // Spawned without aggression, so the NPC has not joined the fight when the hit lands.
    const FCombatFocusTarget Target = SpawnTarget(FVector(200, 0, 0), false);
    SetTargets(Ability, {Target.Character});
    Ability->bIsOpenWorldPreCombat = true;
    Ability->bTargetDies = true;
    // Any tag would do here; it shows that the ability's own notify tags travel with the hit.
    Ability->NotifyHitTags.AddTag(TAG_Effect_Invincibility);
    ASSERT_TRUE(Activate(Ability));
    Ability->HandleAbilityHit(Ability->TargetDataCache);
    // The hit has been handed to the player's combat component, but the designer's event is still
    // waiting for the next frame.
    EXPECT_EQ(Ability->Hits, 0);
    ASSERT_EQ(HeroCombat->OpenWorldHits.size(), 1u);
    EXPECT_EQ(HeroCombat->OpenWorldHits[0].Target, Target.Character);
    EXPECT_TRUE(HeroCombat->OpenWorldHits[0].bWillDie);
    // This tag is not among the notify tags above; it joins them because the target is going to
    // die.
    EXPECT_TRUE(HeroCombat->OpenWorldHits[0].Tags.HasTagExact(TAG_Character_State_Dead));
    EXPECT_TRUE(HeroCombat->OpenWorldHits[0].Tags.HasTagExact(TAG_Effect_Invincibility));
    // The target is not in combat yet: it is marked as a focus ability's target.
    EXPECT_EQ(Target.Character->AbilitySystem->GetTagCount(TAG_Character_State_TargetedByFocusAbility), 1);
    Frame();
    EXPECT_EQ(Ability->Hits, 1);
    Ability->K2_EndAbility();
}

// Follows two charges through three hits: none is spent at zero cost, one is spent as damage to
// the target, and the last is spent with nobody to receive it.
TEST_F(CombatFocusActivationTest, AReflectChargeDamagesTheTargetOrIsSpentWithoutOne)
{
    const FCombatFocusTarget Target = SpawnTarget(FVector(200, 0, 0));
    // The specs are read, changed and written back whole, so the other outgoing specs keep their
    // values. The reflected amount is delivered through this health damage spec.
    FCombatOutgoingSpecs Specs = HeroCombat->GetOutgoingSpecs();
    Specs.HealthDamage = Hero->AbilitySystem->MakeOutgoingSpec(UCombatFocusTestEffect::StaticClass(), 1.0f, Hero->AbilitySystem->MakeEffectContext());
    HeroCombat->SetOutgoingSpecs(Specs);
    SetTargets(Ability, {Target.Character});
    // Recording starts with this call, so it comes before the first hit. The reference keeps
    // showing later additions.
    std::vector<FGameplayEffectSpec>& OnTarget = AppliedTo(Target.Character->AbilitySystem);
    ASSERT_TRUE(Activate(Ability));

    // Nothing to reflect: the charge stays.
    Hero->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_ReflectAttackDamageCharge, 2);
    Ability->HandleAbilityHit(Ability->TargetDataCache);
    EXPECT_TRUE(OnTarget.empty());
    EXPECT_EQ(Hero->AbilitySystem->GetTagCount(TAG_Character_State_ReflectAttackDamageCharge), 2);

    Ability->ReflectCost = 12.0f;
    Ability->HandleAbilityHit(Ability->TargetDataCache);
    ASSERT_EQ(OnTarget.size(), 1u);
    // The cost of 12 arrives unchanged as the spec's health damage, and the charges go from 2 to
    // 1.
    EXPECT_FLOAT_EQ(OnTarget[0].GetSetByCallerMagnitude(FGameplayTag::RequestGameplayTag("Combat.Damage.Health"), false), 12.0f);
    EXPECT_EQ(Hero->AbilitySystem->GetTagCount(TAG_Character_State_ReflectAttackDamageCharge), 1);

    // A self-targeting ability hits the lock target, and without one spends the charge on nobody.
    FFocusAbilityLevelDefinition Self;
    Self.TargetingType = ECombatFocusTargetingType::Self;
    // The level is replaced while the ability is active, and the next hit already follows the new
    // targeting type.
    Ability->Levels = {Self};
    Ability->HandleAbilityHit(Ability->TargetDataCache);
    // The cache still holds the target, but a self-targeting ability does not take it from there.
    // The recorded effects stay at 1 while the charges go from 1 to 0.
    EXPECT_EQ(OnTarget.size(), 1u);
    EXPECT_EQ(Hero->AbilitySystem->GetTagCount(TAG_Character_State_ReflectAttackDamageCharge), 0);
    // The hits also asked no dynamic action of the target's AI agent.
    EXPECT_TRUE(Target.Stub->DynamicActions.empty());
    Ability->K2_EndAbility();
}

// Measures reach from the player to the surface of the target's capsule. The second argument of
// the reach check widens or narrows the limit.
TEST_F(CombatFocusActivationTest, HitDistanceAndEarlyBlendOut)
{
    const FCombatFocusTarget Target = SpawnTarget(FVector(500, 0, 0));
    SetTargets(Ability, {Target.Character});
    ASSERT_TRUE(Activate(Ability));
    const float Radius = Target.Character->GetCapsuleComponent()->GetScaledCapsuleRadius();

    // Off: always within reach, and the blend-out never fires.
    EXPECT_TRUE(Ability->IsWithinHitDistance(false, 0.0f));
    EXPECT_FALSE(Ability->UpdateEarlyBlendOut(0.0f));

    Ability->bCheckHitDistance = true;
    // The centres are 500 apart, so this puts the capsule's edge exactly on the limit. A tolerance
    // of 0 still passes, and -1 leaves the target one unit too far.
    Ability->MaxHitDistance = 500.0f - Radius;
    EXPECT_TRUE(Ability->IsWithinHitDistance(false, 0.0f));
    EXPECT_FALSE(Ability->IsWithinHitDistance(false, -1.0f));
    EXPECT_TRUE(Ability->IsWithinHitDistance(true, 0.0f));

    Ability->bCheckEarlyBlendOutDistance = true;
    // The same two tolerances again: 0 does not fire the blend-out, while the -1 that failed the
    // reach check does.
    EXPECT_FALSE(Ability->UpdateEarlyBlendOut(0.0f));
    EXPECT_TRUE(Ability->UpdateEarlyBlendOut(-1.0f));
    // The hit notify asks with the blend-out argument off: the blend-out decides.
    EXPECT_FALSE(Ability->IsWithinHitDistance(false, 1000.0f));
    EXPECT_FALSE(Ability->ShouldUseAbilityFlowHook());
    Ability->K2_EndAbility();
}

// Takes one target through the grounds for refusal, undoing one before the next is tried so that
// each answer has a single cause.
TEST_F(CombatFocusActivationTest, TargetsThatAreDeadFriendlyOrBossesAreRefused)
{
    const FCombatFocusTarget Target = SpawnTarget(FVector(200, 0, 0));
    // The attitude is written to the field directly, so the combat subsystem is not told and still
    // counts the NPC as it was spawned.
    Target.Combat->CurrentAttitude = ECharacterAttitude::Friendly;
    EXPECT_FALSE(Ability->IsTargetableByAbilities(Target.Character));
    Target.Combat->CurrentAttitude = ECharacterAttitude::Aggressive;
    EXPECT_TRUE(Ability->IsTargetableByAbilities(Target.Character));

    EAbilityActivationOutcome Outcome = EAbilityActivationOutcome::None;
    Target.Character->bBoss = true;
    Ability->bIsBlockedOnBosses = true;
    EXPECT_FALSE(Ability->IsTargetEligible(Hero->AbilitySystem, Target.Character, Hero));
    EXPECT_TRUE(Ability->UseBossOnlyEffectCheck());
    // The target remains a boss, but with the block lifted the next refusals must come from its
    // health and its dead tag.
    Ability->bIsBlockedOnBosses = false;
    SetAttribute(Target.Character->AbilitySystem, UCharacterBaseAttributeSet::GetHealthAttribute(), 0.0f);
    EXPECT_FALSE(Ability->IsTargetEligible(Hero->AbilitySystem, Target.Character, Hero));
    // Health is back above zero, so the dead tag alone has to refuse the target.
    SetAttribute(Target.Character->AbilitySystem, UCharacterBaseAttributeSet::GetHealthAttribute(), 10.0f);
    Target.Character->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_Dead);
    EXPECT_FALSE(Ability->IsTargetEligible(Hero->AbilitySystem, Target.Character, Hero));
    (void)Outcome;
}

TEST_F(CombatFocusActivationTest, ASelfTargetingAbilityAimsAtTheFightsFirstAggressiveNpc)
{
    const FCombatFocusTarget Near = SpawnTarget(FVector(200, 0, 0));
    const FCombatFocusTarget Other = SpawnTarget(FVector(400, 0, 0));
    SetTargets(Ability, {Near.Character});
    ASSERT_TRUE(Activate(Ability));
    FFocusAbilityLevelDefinition Self;
    Self.TargetingType = ECombatFocusTargetingType::Self;
    Ability->Levels = {Self};
    // Compared with the subsystem's own list, so the check does not depend on which of the two
    // NPCs was registered first. Both were spawned aggressive, so the list is not empty.
    EXPECT_EQ(Ability->GetMainTarget(), Combat()->GetAllAggressiveNPCActors().front());

    // Every aggressive NPC takes part, each once.
    const std::vector<AActor*> Affected = Ability->CollectAffectedActors(Ability->TargetDataCache);
    // This NPC is both the cached target and one of the aggressive NPCs, so a count of 1 shows
    // that the two sources are merged without a duplicate.
    EXPECT_EQ(std::count(Affected.begin(), Affected.end(), Near.Character), 1);
    EXPECT_EQ(std::count(Affected.begin(), Affected.end(), Other.Character), 1);
    EXPECT_EQ(std::count(Affected.begin(), Affected.end(), Hero), 1);
    Ability->K2_EndAbility();
}

TEST_F(CombatFocusActivationTest, TheAreaKeepsLiveNpcsTheAbilityMayTouchAndPutsTheMainTargetFirst)
{
    // Stands far outside the 600 radius and is left out of the area's answer, so it can come first
    // just by being the chosen target.
    const FCombatFocusTarget Main = SpawnTarget(FVector(2000, 0, 0));
    const FCombatFocusTarget Near = SpawnTarget(FVector(200, 0, 0));
    const FCombatFocusTarget Dead = SpawnTarget(FVector(250, 0, 0));
    Dead.Character->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_Dead);
    const FCombatFocusTarget Shielded = SpawnTarget(FVector(300, 0, 0));
    Shielded.Character->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_CantUseAAOnMe);
    const FCombatFocusTarget Bat = SpawnTarget(FVector(350, 0, 0));
    Bat.Character->CreatureType = FName("Bat");
    // It has the allowed creature type but no combat component, so it is dropped for not being an
    // NPC fighter.
    AActor* Bystander = World()->SpawnActor<ACombatFocusTestCharacter>(nullptr, FTransform(FRotator(), FVector(150, 0, 0)));
    Ability->AllowedCreatures.Creatures = {FName("Human")};
    FFocusAbilityLevelDefinition Area;
    Area.TargetingType = ECombatFocusTargetingType::AoE;
    Area.AoERadius = 600.0f;
    Ability->Levels = {Area};
    // The double returns this list whatever the radius, so distance filters nothing here. The
    // radius is checked separately through AskedRadius.
    HeroCombat->AreaActors = {Near.Character, Dead.Character, Shielded.Character, Bat.Character, Bystander};
    SetTargets(Ability, {Main.Character});
    ASSERT_TRUE(Activate(Ability));

    const std::vector<FTargetActorData> Targets = Ability->PrepareTargetMontages(EFocusAttackSequenceType::Hit);
    EXPECT_FLOAT_EQ(HeroCombat->AskedRadius, 600.0f);
    // Of the five actors in the area only Near passes: the others are dead, shielded, of the wrong
    // creature or without combat. With the main target that makes two.
    ASSERT_EQ(Targets.size(), 2u);
    EXPECT_EQ(Targets[0].TargetActor.Get(), Main.Character);
    EXPECT_EQ(Targets[1].TargetActor.Get(), Near.Character);
    ASSERT_TRUE(Ability->TargetDataCache.IsValid(0));
    // The cache held only the main target before. It is rewritten with the same actors in the same
    // order, so a later hit reaches those the montages were prepared for.
    const auto& Cached = Ability->TargetDataCache.Get(0)->Actors;
    ASSERT_EQ(Cached.size(), 2u);
    EXPECT_EQ(Cached[0].Get(), Main.Character);
    EXPECT_EQ(Cached[1].Get(), Near.Character);
    Ability->K2_EndAbility();
}

// Calls the death step directly, without activating the ability. Three things decide the result:
// the flag, the target's health and the second argument.
TEST_F(CombatFocusActivationTest, ATargetMeantToDieWithTheAnimationDiesOnlyOnceItsHealthIsGone)
{
    const FCombatFocusTarget Target = SpawnTarget(FVector(200, 0, 0));
    SetTargets(Ability, {Target.Character});
    Ability->bTargetDiesWithCurrentAnimation = true;
    // The target has its full 100 health, so nothing happens and the flag stays set for a later
    // call.
    Ability->TryDieWithNoAnimation(Ability->TargetDataCache, true);
    EXPECT_EQ(Target.Combat->FocusKills, 0);
    EXPECT_TRUE(Ability->bTargetDiesWithCurrentAnimation);

    SetAttribute(Target.Character->AbilitySystem, UCharacterBaseAttributeSet::GetHealthAttribute(), 0.0f);
    // With the health gone but the argument false, the flag is used up without a death being asked
    // for.
    Ability->TryDieWithNoAnimation(Ability->TargetDataCache, false);
    EXPECT_EQ(Target.Combat->FocusKills, 0);
    EXPECT_FALSE(Ability->bTargetDiesWithCurrentAnimation);

    // The previous call cleared the flag, so it is set again before the call that has to kill.
    Ability->bTargetDiesWithCurrentAnimation = true;
    Ability->TryDieWithNoAnimation(Ability->TargetDataCache, true);
    EXPECT_EQ(Target.Combat->FocusKills, 1);
    EXPECT_FALSE(Ability->bTargetDiesWithCurrentAnimation);
}

TEST_F(CombatFocusActivationTest, CostChecksPassWithoutACombatFocusComponent)
{
    EAbilityActivationOutcome Outcome = EAbilityActivationOutcome::None;
    // Starts with a failure bit set, so the check must clear the mask and not merely leave it
    // alone.
    EAbilityCostOutcomeMask Mask = EAbilityCostOutcomeMask::NotEnoughBlood;
    EXPECT_TRUE(Ability->CheckActivationCost(Hero, nullptr, Hero->AbilitySystem, Outcome, Mask));
    EXPECT_EQ(Mask, EAbilityCostOutcomeMask::None);
    EXPECT_EQ(Outcome, EAbilityActivationOutcome::None);
    EXPECT_TRUE(Ability->HasRequiredItemInInventory(Hero, nullptr, Mask));
    EXPECT_EQ(Mask, EAbilityCostOutcomeMask::None);
}
// The plan hands the targets over by the target event; the designer's graph strikes and ends the ability, or the
// ability is cancelled before the event: either way the player's counts are as they were.
TEST_F(CombatFocusActivationTest, AnAbilityRunFromThePlansTargetEventLeavesNothingBehind)
{
    auto* Strike = Grant<UCombatFocusScriptedStrike>();
    const FCombatFocusTarget Target = SpawnTarget(FVector(200, 0, 0));
    FGameplayEventData Event;
    Event.Instigator = Hero;
    Event.Target = Target.Character;
    // The strike takes its targets from this data and not from the event's Target field, so the
    // actor has to be given here as well.
    Event.TargetData.Add(FGameplayAbilityTargetData::MakeActorArray({Target.Character}));

    ASSERT_TRUE(Activate(Strike));
    Hero->AbilitySystem->HandleGameplayEvent(TAG_Player_Focus_Target, &Event);
    // The event is handled inside the call, so the hit is counted before a frame has run.
    EXPECT_EQ(Strike->Hits, 1);
    EXPECT_EQ(Strike->GetMainTarget(), Target.Character);
    EXPECT_TRUE(Strike->IsActive());
    // These frames have to add up to more than the strike's half-second delay, or the ability
    // would still be active below.
    for (int32 I = 0; I < 40; ++I)
    {
        Frame();
    }
    EXPECT_FALSE(Strike->IsActive());
    EXPECT_EQ(Count(TAG_Effect_Invincibility), 0);
    EXPECT_EQ(Count(TAG_Player_Input_BlockTagAbilities), 0);

    ASSERT_TRUE(Activate(Strike));
    Strike->CancelAbility();
    // The cancelled ability no longer listens.
    Hero->AbilitySystem->HandleGameplayEvent(TAG_Player_Focus_Target, &Event);
    // The counter is not reset between uses, so 1 is the hit from the first run and the late event
    // added nothing.
    EXPECT_EQ(Strike->Hits, 1);
    EXPECT_EQ(Count(TAG_Effect_Invincibility), 0);
    EXPECT_EQ(Count(TAG_Player_Input_BlockTagAbilities), 0);
}
// A hit that missed its reach is cancelled only while the ability has applied nothing.
TEST_F(CombatFocusActivationTest, AHitCanBeCancelledOnlyBeforeTheAbilityHit)
{
    int32 Cancelled = 0;
    Focus()->OnAbilityHitCanceled.AddLambda([&Cancelled]() { ++Cancelled; });
    ASSERT_TRUE(Activate(Ability));
    Focus()->CancelAbilityHit(Ability);
    EXPECT_EQ(Cancelled, 1);
    // The hit counts as applied even though no targets were set, so the cancel that follows raises
    // no event and the count stays at 1.
    Ability->HandleAbilityHit(Ability->TargetDataCache);
    Focus()->CancelAbilityHit(Ability);
    EXPECT_EQ(Cancelled, 1);
    Ability->K2_EndAbility();
    // The next use starts with nothing applied.
    ASSERT_TRUE(Activate(Ability));
    Focus()->CancelAbilityHit(Ability);
    EXPECT_EQ(Cancelled, 2);
    Ability->K2_EndAbility();
}
} // namespace
