// The combat focus component's set-up: the loadout and its wheel groups, the settings taken at begin play, the
// charged-slots override, the focus target and how it is chosen, and instant abilities' targets.
#include "CombatFocusExecFixture.h"
#include "Components/PlayerCombatComponent.h"
#include "Framework/MinimalViewInfo.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "VantrelCharacterTags.h"
#include "VantrelEffectTags.h"
#include "VantrelFocusConfig.h"
#include "VantrelFocusSettings.h"
#include "VantrelPlayerTags.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Looks along +X from the origin with a 90 degree lens.
class AExecTestEye : public AActor
{
    QS_CLASS(AExecTestEye, AActor)
public:
    // The view is fixed whatever the actor's own transform. With 90 degrees across, a point is
    // inside horizontally up to 45 degrees to either side of +X.
    void CalcCamera(float, FMinimalViewInfo& OutResult) override
    {
        OutResult.Location = FVector::ZeroVector();
        OutResult.Rotation = FRotator();
        OutResult.FOV = 90.0f;
    }
};

// Plays the designer's target filter: adds the candidates the test names.
class UExecAreaAbility : public UExecTestAbility
{
    QS_CLASS(UExecAreaAbility, UExecTestAbility)
public:
    bool FilterTargets(std::vector<AActor*>& ActorsInRange, AActor*, AActor*) override
    {
        // Appends to the list it is given and ignores distance, so whatever range or attitude
        // checks apply must come from the component.
        ActorsInRange.insert(ActorsInRange.end(), Candidates.begin(), Candidates.end());
        return true;
    }
    void AddExtraTargets(AActor*, AActor*, std::vector<AActor*>& Targets) const override { Targets.insert(Targets.end(), Extra.begin(), Extra.end()); }
    // With no refused creature set, every real target is allowed.
    bool IsCreatureAllowedByAbility(const AActor* Target) const override { return Target != RefusedCreature; }
    std::vector<AActor*> Candidates;
    const AActor* RefusedCreature = nullptr;
    std::vector<AActor*> Extra;
};

QS_IMPLEMENT_CLASS(AExecTestEye, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UExecAreaAbility, "VantrelCombatTests")

namespace
{
// Reads each entry without a null check, so a list passed in must hold no null.
std::vector<EFocusAbilityType> TypesOf(const std::vector<UFocusAbilityBase*>& Abilities)
{
    std::vector<EFocusAbilityType> Types;
    for (const UFocusAbilityBase* Ability : Abilities)
    {
        Types.push_back(Ability->GetFocusAbilityType());
    }
    return Types;
}

// Abilities reach the loadout in two ways: those already granted are collected when the component
// is added, and later grants are picked up as they happen. Both must store the granted instance,
// since the tests set costs on it and not on the class default object.
TEST_F(CombatFocusExecTest, TheLoadoutHoldsThePrimaryInstanceOfEveryGrantedFocusAbility)
{
    UExecTestAbility* Before = Grant(UExecTestAbilityA::StaticClass());
    AddFocusComponent();
    UExecTestAbility* After = Grant(UExecTestAbilityB::StaticClass());
    ASSERT_NE(Before, nullptr);
    EXPECT_THAT(Component->FocusAbilityLoadout, UnorderedElementsAre(Before, After));
    EXPECT_EQ(Component->FocusAbilityLoadout.count(Cast<UFocusAbilityBase>(UExecTestAbilityA::StaticClass()->GetDefaultObject())), 0u);

    // Taking the ability away removes its entry too, so the loadout does not keep an ability the
    // player no longer has.
    Pawn->AbilitySystem->ClearAbility(After->GetCurrentAbilitySpecHandle());
    EXPECT_THAT(Component->FocusAbilityLoadout, ElementsAre(Before));
}

// The focus list depends on form and mode, while the combat list is the same in every case, even
// with mode None.
TEST_F(CombatFocusExecTest, TheWheelShowsTheKindsOfTheFormAndModeAndSortsCombatAbilitiesByCostThenName)
{
    const EFocusAbilityType Kinds[] = {EFocusAbilityType::None,  EFocusAbilityType::Vampire,
                                       EFocusAbilityType::Magic, EFocusAbilityType::ExclusiveOpenWorldMagic,
                                       EFocusAbilityType::ExclusiveOpenWorldVampire, EFocusAbilityType::OpenWorldPreCombatVampire};
    for (const EFocusAbilityType Kind : Kinds)
    {
        // The same class is granted once per kind; each grant has its own instance, so the kinds
        // do not overwrite one another.
        Grant(UExecTestAbilityA::StaticClass())->Type = Kind;
    }
    // Expected order is bravo, Charlie, alpha. Cost comes first, so alpha with 2 goes last despite
    // its name. Between the two that cost 1, case is ignored: a plain character comparison would
    // put the capital C before the small b.
    const std::pair<const char*, int32> CombatAbilities[] = {{"alpha", 2}, {"Charlie", 1}, {"bravo", 1}};
    std::map<FString, UExecTestAbility*> ByName;
    for (const auto& [Name, Charges] : CombatAbilities)
    {
        UExecTestAbility* Ability = Grant(UExecTestAbilityB::StaticClass());
        Ability->TestName = Name;
        Ability->Charges = Charges;
        ByName[Name] = Ability;
    }
    AddFocusComponent();

    struct FCase
    {
        bool bVampire;
        EFocusAbilitiesMode Mode;
        std::vector<EFocusAbilityType> Focus;
    };
    // A vampire in the open world loses the plain Vampire kind, whereas the other form keeps Magic
    // there and gains the exclusive kind. The kind None appears in no row, so it must never be
    // listed.
    const FCase Cases[] = {
        {true, EFocusAbilitiesMode::FocusCombatMode, {EFocusAbilityType::Vampire}},
        {true, EFocusAbilitiesMode::FocusOpenWorldMode, {EFocusAbilityType::ExclusiveOpenWorldVampire, EFocusAbilityType::OpenWorldPreCombatVampire}},
        {false, EFocusAbilitiesMode::FocusCombatMode, {EFocusAbilityType::Magic}},
        {false, EFocusAbilitiesMode::FocusOpenWorldMode, {EFocusAbilityType::Magic, EFocusAbilityType::ExclusiveOpenWorldMagic}},
        {true, EFocusAbilitiesMode::None, {}},
    };
    for (const FCase& Case : Cases)
    {
        Pawn->AbilitySystem->SetLooseGameplayTagCount(TAG_Player_IsVampire, Case.bVampire ? 1 : 0);
        Component->CurrentFocusAbilitiesMode = Case.Mode;
        std::vector<UFocusAbilityBase*> CombatList;
        // Starts with a null entry to prove that the lists are emptied before they are filled; a
        // leftover null would be dereferenced by TypesOf.
        std::vector<UFocusAbilityBase*> FocusList = {nullptr};
        Component->GetCurrentLoadout(CombatList, FocusList);
        EXPECT_THAT(TypesOf(FocusList), ::testing::UnorderedElementsAreArray(Case.Focus)) << Case.bVampire << " " << int(Case.Mode);
        EXPECT_THAT(CombatList, ElementsAre(ByName["bravo"], ByName["Charlie"], ByName["alpha"]));
    }
}

// The settings object is the shared class default, so its values are saved and put back. That
// happens before the first check, which keeps a failed assertion from leaking them into other
// tests and shows that the component took its own copy at begin play.
TEST_F(CombatFocusExecTest, BeginPlayTakesTheNewFlowWithItsSlowMotionFromTheSettings)
{
    UVantrelFocusSettings* Settings = GetMutableDefault<UVantrelFocusSettings>();
    const bool bSavedFlow = Settings->bEnableNewFlow;
    const float SavedSlowMotion = Settings->SlowMotionDuringTargeting;
    Settings->bEnableNewFlow = true;
    Settings->SlowMotionDuringTargeting = 0.5f;
    AddFocusComponent();
    Settings->bEnableNewFlow = bSavedFlow;
    Settings->SlowMotionDuringTargeting = SavedSlowMotion;
    EXPECT_TRUE(Component->bNewFlowEnabled);
    EXPECT_EQ(Component->SlowmoAmount, 0.5f);
    // Both specs are built ahead of any plan, each from its own source: the spell cost class from
    // the combat config, the slot class from the component's defaults.
    ASSERT_NE(Component->SpellCostSpec, nullptr);
    ASSERT_NE(Component->ConsumeActionSlotSpec, nullptr);
    EXPECT_EQ(Component->SpellCostSpec->Def->GetClass(), UExecSpellCostEffect::StaticClass());
    EXPECT_EQ(Component->ConsumeActionSlotSpec->Def->GetClass(), UExecConsumeEffect::StaticClass());
}

// A broadcast refunds the remembered cost while the component is in play and does nothing after
// EndPlay.
TEST_F(CombatFocusExecTest, EndPlayUnbindsTheServicesCancelledHit)
{
    AddFocusComponent();
    Component->LastChargeCost = 1;
    Focus()->OnAbilityHitCanceled.Broadcast();
    EXPECT_EQ(AppliedCount(UExecConsumeEffect::StaticClass()), 1);
    // The first broadcast used up the cost. Without setting it again, the count would stay at 1
    // even if the binding were still there, and the last check would prove nothing.
    Component->LastChargeCost = 1;
    Component->EndPlay(EEndPlayReason::Destroyed);
    Focus()->OnAbilityHitCanceled.Broadcast();
    EXPECT_EQ(AppliedCount(UExecConsumeEffect::StaticClass()), 1);
}

// The override is an infinite effect, so a second one would stay active beside the first unless
// that is removed. One entry with magnitude 5 shows that 3 was replaced, not added to.
TEST_F(CombatFocusExecTest, ASecondSlotsOverrideReplacesTheFirst)
{
    UVantrelFocusConfig* FocusConfig = NewObject<UVantrelFocusConfig>(World());
    FocusConfig->ActionsSlotsSetEffect = UExecSlotsSetEffect::StaticClass();
    // The service's config supplies the effect class for the override and has to be in place
    // before an override is set.
    Focus()->Config = FocusConfig;
    AddFocusComponent();
    UAbilitySystemComponent* Abilities = Pawn->AbilitySystem;

    Component->SetSlotsChargedOverride(3.0f);
    Component->SetSlotsChargedOverride(5.0f);
    const std::vector<FActiveGameplayEffectHandle> Active = Abilities->GetActiveEffectsOfClass(UExecSlotsSetEffect::StaticClass());
    ASSERT_EQ(Active.size(), 1u);
    EXPECT_EQ(Abilities->GetActiveGameplayEffect(Active[0])->Spec.GetSetByCallerMagnitude(TAG_Effect_ActionSlotsSet), 5.0f);

    Component->ResetSlotsChargedOverride();
    EXPECT_THAT(Abilities->GetActiveEffectsOfClass(UExecSlotsSetEffect::StaticClass()), IsEmpty());
    // The handle is reset along with the effect, so it does not refer to an effect that is gone.
    EXPECT_FALSE(Component->SlotsChargedOverrideHandle.IsValid());
    Focus()->Config = nullptr;
}

// Without a chosen target the component answers its owner, so callers get the player's pawn
// instead of null. A lock change moves the focus to the owner of the combat component it is given.
TEST_F(CombatFocusExecTest, TheFocusTargetFallsBackToTheOwnerAndFollowsTheLockTarget)
{
    AddFocusComponent();
    EXPECT_EQ(Component->GetTargetedActor(), Pawn);
    AExecTestTarget* First = SpawnTarget({300, 0, 0});
    AExecTestTarget* Second = SpawnTarget({300, 100, 0});

    Component->SwitchTargetedFocusActor(First);
    // The lock is reported as a combat component and not as an actor, so the target needs one to
    // be found through it.
    auto* SecondCombat = Cast<UCombatComponentBase>(Second->AddComponentByClass(UTestNPCCombat::StaticClass()));
    Component->OnCombatLockTargetChanged(SecondCombat);
    EXPECT_EQ(Component->GetTargetedActor(), Second);
    EXPECT_THAT(First->Told, ElementsAre(true, false));
    EXPECT_THAT(Second->Told, ElementsAre(true));
    // The direct switch to the first target is not announced; the change that comes from the lock
    // is.
    EXPECT_THAT(Listener->TargetsAnnounced, ElementsAre(Second));
    EXPECT_EQ(World()->GetFirstPlayerController()->GetViewTarget(), Second) << "the old flow turns the view to it";

    Component->OnCombatLockTargetChanged(nullptr);
    EXPECT_EQ(Component->GetTargetedActor(), Second) << "losing the lock keeps the focus target";
    Component->SwitchTargetedFocusActor(nullptr);
    EXPECT_EQ(Component->GetTargetedActor(), Pawn);
}

// Seen from the origin, the near left target lies about 9 degrees left, the far one 45 degrees
// left and the right one about 40 degrees right. Each switch picks the smallest turn to the asked
// side, measured from the current target.
TEST_F(CombatFocusExecTest, OpenWorldSwitchesPickTheNearestCandidateOnTheAskedSide)
{
    AddFocusComponent();
    AExecTestTarget* LeftNear = SpawnTarget({300, -50, 0});
    AExecTestTarget* LeftFar = SpawnTarget({300, -300, 0});
    AExecTestTarget* Right = SpawnTarget({300, 250, 0});
    // Listed with the far one first, so that taking the first match on the left would give the
    // wrong actor.
    Component->PossibleOpenWorldActorsToTarget = {LeftFar, Right, LeftNear};

    Component->CurrentFocusAbilitiesMode = EFocusAbilitiesMode::None;
    Component->SwitchOpenWorldTarget(ETargetChangeDirection::Left);
    EXPECT_EQ(Component->GetTargetedActor(), Pawn) << "nothing outside focus mode";

    Component->CurrentFocusAbilitiesMode = EFocusAbilitiesMode::FocusOpenWorldMode;
    Component->SwitchOpenWorldTarget(ETargetChangeDirection::Left);
    EXPECT_EQ(Component->GetTargetedActor(), LeftNear);
    // From the near one on the left, only the far left one is left of the way to it.
    Component->SwitchOpenWorldTarget(ETargetChangeDirection::Left);
    EXPECT_EQ(Component->GetTargetedActor(), LeftFar);
    // Seen from the far one, the near one lies right and closest to the way there.
    Component->SwitchOpenWorldTarget(ETargetChangeDirection::Right);
    EXPECT_EQ(Component->GetTargetedActor(), LeftNear);
}

// Being on screen is decided before priority. The actor behind has the highest priority, 2, but is
// out of view; of the two ahead, priority 1 wins over 0, although it stands about 27 degrees off
// centre and the other straight ahead.
TEST_F(CombatFocusExecTest, TheTargetInFrontIsTakenFromTheHighestPriorityOnScreen)
{
    APlayerController* Controller = World()->GetFirstPlayerController();
    Controller->SetViewTarget(World()->SpawnActor<AExecTestEye>());
    // Runs a frame so that the camera has taken over the eye's view before targets are tested
    // against the screen.
    Frame();
    AddFocusComponent();
    AExecTestTarget* BehindHigh = SpawnTarget({-300, 0, 0});
    BehindHigh->Priority = 2;
    AExecTestTarget* AheadLow = SpawnTarget({300, 0, 0});
    AExecTestTarget* AheadMiddle = SpawnTarget({300, 150, 0});
    AheadMiddle->Priority = 1;
    Component->PossibleOpenWorldActorsToTarget = {BehindHigh, AheadLow, AheadMiddle};
    Component->SetTargetInFront();
    EXPECT_EQ(Component->GetTargetedActor(), AheadMiddle);

    // With nothing on screen, the current target is kept and the candidate list is emptied.
    Component->PossibleOpenWorldActorsToTarget = {BehindHigh};
    Component->SetTargetInFront();
    EXPECT_EQ(Component->GetTargetedActor(), AheadMiddle);
    EXPECT_THAT(Component->PossibleOpenWorldActorsToTarget, IsEmpty()) << "no candidate on screen";
}

class CombatFocusInstantTest : public CombatFocusExecTest
{
protected:
    // Runs the instant ability; the focus-mode half executes the waiting plan as it closes, and where it leaves
    // the plan waiting the test closes it.
    std::vector<AActor*> RunInstant(UExecTestAbility* Ability)
    {
        // Cleared so that an empty answer means nothing was executed in this run, not that an
        // older result was returned.
        Listener->ExecutedTargets.clear();
        Component->ExecuteInstantAbility(Ability);
        // Executes a plan only if one is waiting and none is running; otherwise the ability would
        // be started a second time.
        if (!Component->IsExecuting() && !Component->PlannedActions.empty())
        {
            Component->ExecutePlan();
        }
        return Listener->ExecutedTargets;
    }
    FCombatTestNpc Enemy(const FVector& Location, EOstraAIAttitude Attitude)
    {
        FCombatTestNpc Npc = SpawnNpc(Location, false);
        // An enemy without an ability system here is treated as dead, so every enemy starts with
        // its own and the test takes it away where it wants a dead one.
        Npc.Combat->ParentAbilitySystemComponent = Npc.Pawn->AbilitySystem;
        Npc.Stub->TowardsPlayer = PlayerStub;
        Npc.Stub->AttitudeTowardsPlayer = Attitude;
        return Npc;
    }
};

// The candidates are filtered one by one, and the focus target is then moved to the front.
TEST_F(CombatFocusInstantTest, AnAreaAbilityKeepsLiveHostileTargetsWithTheFocusTargetFirst)
{
    auto* Area = Cast<UExecAreaAbility>(Pawn->AbilitySystem->FindAbilitySpecFromHandle(Pawn->AbilitySystem->GiveAbility(FGameplayAbilitySpec(UExecAreaAbility::StaticClass())))->PrimaryInstance);
    FFocusAbilityLevelDefinition Level;
    // A single level is given, so its targeting type is the one that applies.
    Level.TargetingType = ECombatFocusTargetingType::AoE;
    Area->Levels = {Level};
    Area->bInstant = true;
    AddFocusComponent();
    const FCombatTestNpc Hostile = Enemy({300, 0, 0}, EOstraAIAttitude::Hostile);
    const FCombatTestNpc Focused = Enemy({400, 0, 0}, EOstraAIAttitude::Hostile);
    const FCombatTestNpc Neutral = Enemy({300, 100, 0}, EOstraAIAttitude::Neutral);
    const FCombatTestNpc Shielded = Enemy({300, 200, 0}, EOstraAIAttitude::Hostile);
    Shielded.Pawn->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_CantUseAAOnMe);
    const FCombatTestNpc Refused = Enemy({300, -100, 0}, EOstraAIAttitude::Hostile);
    Area->RefusedCreature = Refused.Pawn;
    const FCombatTestNpc Dead = Enemy({300, -200, 0}, EOstraAIAttitude::Hostile);
    Dead.Combat->ParentAbilitySystemComponent = nullptr;
    AActor* NoCombat = SpawnTarget({300, 300, 0});
    // Five of the seven each miss one condition: Neutral is not hostile, Shielded carries the
    // blocking tag, NoCombat has no combat component, Refused is turned down by the ability and
    // Dead has no ability system. Focused stands third here and must come out first.
    Area->Candidates = {Hostile.Pawn, Neutral.Pawn, Focused.Pawn, Shielded.Pawn, NoCombat, Refused.Pawn, Dead.Pawn};
    Component->SwitchTargetedFocusActor(Focused.Pawn);

    EXPECT_THAT(RunInstant(Area), ElementsAre(Focused.Pawn, Hostile.Pawn));
    // The ability stays active until it is ended; without this the first plan would still be
    // running when the second one begins.
    End(Area);

    // Beyond the working distance only the focus target is taken.
    Area->MaxWorkingDistance = 100.0f;
    // Chosen again because starting the first plan cleared the focus target.
    Component->SwitchTargetedFocusActor(Focused.Pawn);
    EXPECT_THAT(RunInstant(Area), ElementsAre(Focused.Pawn));
}

// An ability that is not instant leaves no plan behind, so RunInstant has nothing to execute. An
// instant one goes to the focus target first, followed by the extra targets the ability adds.
TEST_F(CombatFocusInstantTest, OnlyInstantAbilitiesRunAtOnceAndASingleTargetTakesItsExtraTargets)
{
    UExecTestAbility* Planned = Grant(UExecTestAbilityA::StaticClass());
    AddFocusComponent();
    AExecTestTarget* Target = SpawnTarget({300, 0, 0});
    Component->SwitchTargetedFocusActor(Target);
    EXPECT_THAT(RunInstant(Planned), IsEmpty());
    EXPECT_FALSE(Planned->IsActive()) << "an ability that is not instant waits for the plan";

    auto* Spell = Cast<UExecAreaAbility>(Pawn->AbilitySystem->FindAbilitySpecFromHandle(Pawn->AbilitySystem->GiveAbility(FGameplayAbilitySpec(UExecAreaAbility::StaticClass())))->PrimaryInstance);
    Spell->bInstant = true;
    AExecTestTarget* Second = SpawnTarget({300, 200, 0});
    // The extra target is neither focused nor a listed candidate, so it can only come from
    // AddExtraTargets.
    Spell->Extra = {Second};
    EXPECT_THAT(RunInstant(Spell), ElementsAre(Target, Second));
    EXPECT_TRUE(Spell->IsActive());
}
} // namespace
