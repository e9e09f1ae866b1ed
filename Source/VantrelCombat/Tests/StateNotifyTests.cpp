// The combat state notifies and states: every state takes back at its end what it added at its begin, however its
// montage ends; the one-shot notifies (kill, ragdoll, hide, tag, stow and restore, repeat attack).
#include "AIDoubles.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimNotify_CombatNotifyState.h"
#include "Animation/AnimNotify_CombatRootMotion.h"
#include "Animation/AnimNotify_CombatStateNotifies.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Components/PlayerCombatComponent.h"
#include "Core/StringUtils.h"
#include "DifficultyConfig.h"
#include "FocusAbilities/CombatFocusAbilityBase.h"
#include "FocusAbilitiesSubsystem.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/World.h"
#include "GameSystem/SlowMotionSubsystem.h"
#include "Object/ClassRegistration.h"
#include "OstraAITags.h"
#include "StateNotifyFixture.h"
#include "VantrelAbilityTags.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"
#include "Weapons/WeaponBase.h"
#include "CombatTestHelpers.h"

#include <functional>

// The invisibility window of the animation module, as it drives the combat component.
class UInvisibilityTestState : public UAnimNotifyState
{
    QS_CLASS(UInvisibilityTestState, UAnimNotifyState)
public:
    // Begin and end only pass a flag on and the notify remembers nothing, so whatever has to be
    // restored is kept by the combat component.
    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase*, float, const FAnimNotifyEventReference&) override { Set(MeshComp, true); }
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase*, const FAnimNotifyEventReference&) override { Set(MeshComp, false); }
    static void Set(USkeletalMeshComponent* MeshComp, bool bInvisible)
    {
        // The mesh must have an owner; an owner without a combat component is passed over.
        if (auto* Combat = MeshComp->GetOwner()->FindComponentByClass<UCombatComponentBase>())
        {
            Combat->SetCharacterInvisibility(bInvisible, true);
        }
    }
};

// The two weapon classes add no behaviour. They exist so that a test can tell by class alone which
// weapon the equipment holds.
class AStateNotifyTestWeapon : public AWeaponBase
{
    QS_CLASS(AStateNotifyTestWeapon, AWeaponBase)
};
class AStateNotifyTestAxe : public AWeaponBase
{
    QS_CLASS(AStateNotifyTestAxe, AWeaponBase)
};

QS_IMPLEMENT_CLASS(UInvisibilityTestState, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(AStateNotifyTestWeapon, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(AStateNotifyTestAxe, "VantrelCombatTests")

namespace
{

class StateNotifyTest : public StateNotifyWorldTest
{
protected:
    // A fighter whose agent has no AI definition (the component, not the AI, takes the root-motion states), with a
    // weapon of its own in the equipment and a spawned weapon; movement does not tick, so only the states change
    // its mode.
    FNotifyFighter Fighter()
    {
        FNotifyFighter Made = SpawnFighter({300, 0, 0}, true);
        Made.Stub->bHasDefinition = false;
        Made.Equipment->Slots[TAG_OstraAI_Weapon_Fists] = AStateNotifyTestWeapon::StaticClass();
        // Snapshot reads the first weapon actor and the right-hand weapon without checking for
        // them, so both have to be filled in here.
        Made.Equipment->WeaponActors.push_back(World()->SpawnActor<AActor>());
        CombatTestHelpers::EditWeaponState(*Made.Combat, [&](FCombatWeaponState& R) { R.SpawnedWeapons[EWeaponSlot::RightHand] = World()->SpawnActor<AStateNotifyTestWeapon>(); });
        Made.Character->GetCharacterMovement()->SetComponentTickEnabled(false);
        // With the tick off, the starting mode is set by hand, which gives the tests a known mode
        // to return to: walking, as the pass-through test checks.
        Made.Character->GetCharacterMovement()->SetDefaultMovementMode();
        return Made;
    }
    // Everything a combat state may change, in one line.
    FString Snapshot(const FNotifyFighter& F) const
    {
        const UCombatComponentBase& C = *F.Combat;
        // A world without the slow-motion subsystem prints -1, which cannot be mistaken for zero
        // active slowdowns.
        const auto* SlowMotion = World()->GetSubsystem<USlowMotionSubsystem>();
        const FVector Scale = F.Mesh->GetRelativeTransform().GetScale3D();
        const UClass* Held = F.Equipment->GetEquippedWeaponClass(TAG_OstraAI_Weapon_Fists);
        // Comparing one string covers every field at once, and a failed comparison prints both
        // states in full. The scale is cut to three decimals, so tiny rounding left by a restore
        // does not count as a change while a doubled scale does. The arguments must stay in the
        // order of the format, and a new state that changes something else needs its field added
        // here, or the ending tests cannot see it.
        return QS::Printf("invincible %d, mesh %s, weapons %s/%s, capsule %d/%d, mode %d, suspended %d, paused %d, held %s, violence %s, "
                          "slowdowns %d, scale %.3f, attraction %d, teleport %d %.0f %.0f",
                          F.Character->AbilitySystem->GetTagCount(TAG_Effect_Invincibility), F.Mesh->IsVisible() ? "shown" : "hidden",
                          F.Equipment->WeaponActors[0]->IsHidden() ? "hidden" : "shown",
                          C.GetWeaponState().SpawnedWeapons.at(EWeaponSlot::RightHand)->IsHidden() ? "hidden" : "shown",
                          int(F.Character->GetCapsuleComponent()->GetCollisionResponseToChannel(ECollisionChannel::ECC_GameTraceChannel6)),
                          int(F.Character->GetCapsuleComponent()->GetCollisionResponseToChannel(ECollisionChannel::ECC_WorldStatic)),
                          int(F.Character->GetCharacterMovement()->MovementMode), C.GetBodyEffects().CollisionSuspensionCount, C.GetBodyEffects().LockTargetFollowingPauses,
                          Held ? Held->GetName().c_str() : "none", AI()->GetSimulatedViolenceWithPlayer(PlayerStub) ? "on" : "off",
                          SlowMotion ? int(SlowMotion->GetActiveSlowdowns().size()) : -1, Scale.X, int(C.GetRootMotion().bRootMotionScalingEnabled),
                          int(C.GetRootMotion().bAddAdditionalRootMotionSpeed), C.GetRootMotion().AdditionalRootMotionSpeed, C.GetRootMotion().DesiredRootMotionDistance);
    }
};

// Runs each of the eight states against each of the five endings, forty cases in all, every one
// with a fresh fighter. Each case takes a snapshot, checks in the middle of the window that it has
// changed, ends the montage in its own way and expects the first snapshot back.
TEST_F(StateNotifyTest, EveryStateTakesBackWhatItAddedHoweverItsMontageEnds)
{
    struct FState
    {
        const char* Name;
        // A factory rather than an object, so that no case inherits a used state and the
        // overlapping case gets two separate instances.
        std::function<UAnimNotifyState*()> Make;
    };
    const FState States[] = {
        {"invisibility", [&] { return NewObject<UInvisibilityTestState>(World()); }},
        {"lock following pause", [&] { return NewObject<UAnimNotifyState_PauseLockTargetFollowing>(World()); }},
        {"replaced weapons",
         [&] {
             auto* State = NewObject<UAnimNotifyState_ReplaceWeapons>(World());
             State->CharacterSlot = TAG_OstraAI_Weapon_Fists;
             // Has to differ from the class Fighter puts in the slot, or the snapshot would not
             // change while the state lasts.
             State->WeaponClass = AStateNotifyTestAxe::StaticClass();
             return State;
         }},
        {"simulated violence", [&] { return NewObject<UAnimNotify_SimulatedViolenceState>(World()); }},
        {"slow motion", [&] { return NewObject<UAnimNotify_SetSlowMotion>(World()); }},
        {"NPC scale",
         [&] {
             auto* State = NewObject<UAnimNotifyState_ScaleNPC>(World());
             State->DesiredScale = 2.0f;
             return State;
         }},
        {"root-motion attraction", [&] { return NewObject<UVantrelNotifyState_CombatRootMotionAttraction>(World()); }},
        {"teleport",
         [&] {
             auto* State = NewObject<UVantrelNotifyState_CombatRootMotionTeleport>(World());
             State->TeleportSpeed = 900.0f;
             return State;
         }},
    };
    struct FEnding
    {
        const char* Name;
        bool bOverlapping;
        std::function<void(FNotifyFighter&)> End;
    };
    // Every ending begins 0.7 s into the montage, inside the first window of 0.2 to 1.0. The two
    // that play on get 6 s for a 2 s montage, which leaves room for a state that slows time.
    const FEnding Endings[] = {
        {"plays out", false, [&](FNotifyFighter&) { Run(6.0f); }},
        {"is stopped", false,
         [&](FNotifyFighter& F) {
             // Only 0.2 s follow the stop, which reaches 0.9 s and so falls short of the window's
             // own end at 1.0. The clean-up must therefore come from the stop itself.
             F.Anim->Montage_Stop(0.0f);
             Run(0.2f);
         }},
        {"is interrupted", false,
         [&](FNotifyFighter& F) {
             F.Anim->Montage_Play(MontageWith({}));
             // Slowed time (the slow-motion state) stretches the blend-out.
             Run(2.0f);
         }},
        {"jumps past it", false,
         [&](FNotifyFighter& F) {
             // Section B starts at 1.5 s, after the window has closed at 1.0, so playback never
             // passes through the end time and the state must be ended by the jump.
             F.Anim->Montage_JumpToSection(FName("B"));
             Run(0.2f);
         }},
        {"overlaps a second one", true, [&](FNotifyFighter&) { Run(6.0f); }},
    };
    for (const FState& State : States)
    {
        for (const FEnding& Ending : Endings)
        {
            FNotifyFighter F = Fighter();
            std::vector<std::tuple<UAnimNotifyState*, float, float>> Windows = {{State.Make(), 0.2f, 1.0f}};
            if (Ending.bOverlapping)
            {
                // At 0.7 s both windows are open. The first closes at 1.0 while the second goes on
                // to 1.4, so the first end must neither spoil what the second one restores nor
                // leave anything behind once both are over.
                Windows.emplace_back(State.Make(), 0.6f, 1.4f);
            }
            // Taken anew for each case, because the violence flag and the slowdowns are read from
            // the AI and the world that all cases share, not from the fighter.
            const FString Before = Snapshot(F);
            F.Anim->Montage_Play(MontageWith(Windows));
            Run(0.7f);
            // Without this check a state that did nothing would pass the comparison below.
            EXPECT_NE(Snapshot(F), Before) << State.Name << " does nothing while it lasts";
            Ending.End(F);
            EXPECT_EQ(Snapshot(F), Before) << State.Name << " when its montage " << Ending.Name;
            // The next case spawns its fighter at the same offset, so this one has to go first.
            F.Character->Destroy();
        }
    }
}

// One notify object serves both characters, so it must save the replaced weapon per character.
// With a single saved class, the second begin would overwrite the fists' class with the axe, and
// the first character would get the axe back.
TEST_F(StateNotifyTest, TwoNPCsReplacingTheirWeaponsAtOnceEachGetTheirOwnBack)
{
    FNotifyFighter First = Fighter();
    FNotifyFighter Second = Fighter();
    Second.Equipment->Slots[TAG_OstraAI_Weapon_Fists] = AStateNotifyTestAxe::StaticClass();
    auto* Replace = NewObject<UAnimNotifyState_ReplaceWeapons>(World());
    Replace->CharacterSlot = TAG_OstraAI_Weapon_Fists;
    // A null class empties the slot for the length of the state, which the check after both begins
    // relies on.
    Replace->WeaponClass = nullptr;
    Replace->NotifyBegin(First.Mesh, nullptr, 1.0f, FAnimNotifyEventReference());
    Replace->NotifyBegin(Second.Mesh, nullptr, 1.0f, FAnimNotifyEventReference());
    EXPECT_EQ(First.Equipment->GetEquippedWeaponClass(TAG_OstraAI_Weapon_Fists), nullptr);
    EXPECT_EQ(Replace->GetSavedWeaponClass(First.Character), AStateNotifyTestWeapon::StaticClass());
    Replace->NotifyEnd(First.Mesh, nullptr, FAnimNotifyEventReference());
    Replace->NotifyEnd(Second.Mesh, nullptr, FAnimNotifyEventReference());
    EXPECT_EQ(First.Equipment->GetEquippedWeaponClass(TAG_OstraAI_Weapon_Fists), AStateNotifyTestWeapon::StaticClass());
    EXPECT_EQ(Second.Equipment->GetEquippedWeaponClass(TAG_OstraAI_Weapon_Fists), AStateNotifyTestAxe::StaticClass());
    // The end also drops the saved entry, so a later begin starts from the weapon held at that
    // time.
    EXPECT_EQ(Replace->GetSavedWeaponClass(First.Character), nullptr);
}

TEST_F(StateNotifyTest, InvisibilityCountsTheTagOnceAndLeavesHiddenMeshesHidden)
{
    FNotifyFighter F = Fighter();
    // A second mesh that is hidden from the start. Switching invisibility off must restore what
    // each mesh showed before, not simply show them all.
    auto* Extra = Cast<USkeletalMeshComponent>(F.Character->AddComponentByClass(USkeletalMeshComponent::StaticClass()));
    Extra->SetVisibility(false);
    F.Combat->SetCharacterInvisibility(true, false);
    // The repeated switch-on must not add a second tag: the count goes 0, 1, 1, and the single
    // switch-off below takes it back to 0.
    F.Combat->SetCharacterInvisibility(true, false);
    EXPECT_EQ(F.Character->AbilitySystem->GetTagCount(TAG_Effect_Invincibility), 1);
    // The second argument was false, so becoming invisible did not also let the character pass
    // through pawns.
    EXPECT_FALSE(F.Combat->GetBodyEffects().bPassingThroughPawns);
    F.Combat->SetCharacterInvisibility(false, false);
    EXPECT_EQ(F.Character->AbilitySystem->GetTagCount(TAG_Effect_Invincibility), 0);
    EXPECT_TRUE(F.Mesh->IsVisible());
    EXPECT_FALSE(Extra->IsVisible()) << "hidden before, hidden after";

    // A switch-off alone changes nothing; overlapping switch-ons count once.
    const int32 Suspended = F.Combat->GetBodyEffects().CollisionSuspensionCount;
    // Nothing is switched on yet, so the count must not drop below where it started. After that,
    // two switch-ons raise it by one and a single switch-off returns it.
    F.Combat->SetPassThroughPawns(false);
    EXPECT_EQ(F.Combat->GetBodyEffects().CollisionSuspensionCount, Suspended);
    F.Combat->SetPassThroughPawns(true);
    F.Combat->SetPassThroughPawns(true);
    EXPECT_EQ(F.Combat->GetBodyEffects().CollisionSuspensionCount, Suspended + 1);
    // Passing through pawns also puts the character into flying, and the switch-off has to bring
    // walking back.
    EXPECT_EQ(F.Character->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_Flying);
    F.Combat->SetPassThroughPawns(false);
    EXPECT_EQ(F.Combat->GetBodyEffects().CollisionSuspensionCount, Suspended);
    EXPECT_EQ(F.Character->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_Walking);
}

TEST_F(StateNotifyTest, TheAttractionOfAnAIDrivenNPCGoesToItsAgentAfterTheBegin)
{
    // Calls SpawnFighter directly, as Fighter would take the AI definition away and the component
    // would then handle the attraction itself.
    FNotifyFighter F = SpawnFighter({300, 0, 0}, true);
    // The window of 0.2 to 0.5 lies well inside the one second run, so the begin, several ticks
    // and the end all happen.
    F.Anim->Montage_Play(MontageWith({{NewObject<UVantrelNotifyState_CombatRootMotionAttraction>(World()), 0.2f, 0.5f}}));
    Run(1.0f);
    // Stops the test before front() and back() touch an empty list, and makes sure that they are
    // two different reports.
    ASSERT_GE(AI()->Reported.size(), 2u);
    // The first report is already a tick, so the begin was not sent to the agent.
    EXPECT_EQ(AI()->Reported.front().Event.EventTag.ToString(), "OstraAI.AnimNotify.Combat.RootMotionScaling.Tick");
    EXPECT_TRUE(AI()->Reported.front().Event.Payload.GetPtr<FVantrelNotifyState_CombatRootMotionScaling_Data>()->bAttraction);
    EXPECT_EQ(AI()->Reported.back().Event.EventTag.ToString(), "OstraAI.AnimNotify.Combat.RootMotionScaling.End");
    EXPECT_FALSE(AI()->Reported.back().Event.Payload.GetPtr<FVantrelNotifyState_CombatRootMotionScaling_Data>()->bAttraction);
    // The flag is still on after the end. For a fighter without a definition, the ending tests
    // expect the same flag back at its earlier value.
    EXPECT_TRUE(F.Combat->GetRootMotionScalingEnabled()) << "the AI's end event replaces the clearing";
}

TEST_F(StateNotifyTest, KnockedOutCharactersAreKilledNotRagdolled)
{
    FNotifyFighter F = Fighter();
    // The call log is shared, so it is emptied after the fighter is made. The exact comparison
    // below then sees only what the two notifies cause.
    DoubleCalls().clear();
    auto* Ragdoll = NewObject<UAnimNotify_Ragdoll>(World());
    auto* Kill = NewObject<UAnimNotify_KillOwner>(World());
    // This tag is what makes the ragdoll notify leave the mesh alone; with the tag removed further
    // down, the same notify object starts the physics.
    F.Character->AbilitySystem->AddLooseGameplayTag(TAG_OstraAI_Flag_WantUnconscious);
    Ragdoll->Notify(F.Mesh, nullptr, FAnimNotifyEventReference());
    EXPECT_FALSE(F.Mesh->IsSimulatingPhysics());
    Kill->Notify(F.Mesh, nullptr, FAnimNotifyEventReference());
    // One entry in total across both notifies, so a second kill from either of them would fail
    // here.
    EXPECT_EQ(DoubleCalls(), std::vector<FString>{F.Character->GetName() + " Kill"});

    F.Character->AbilitySystem->RemoveLooseGameplayTag(TAG_OstraAI_Flag_WantUnconscious);
    // A scale other than 1 shows whether starting the ragdoll resets the mesh: it must still read
    // 1.5 afterwards.
    F.Mesh->SetRelativeScale3D(FVector(1.5, 1.5, 1.5));
    Ragdoll->Notify(F.Mesh, nullptr, FAnimNotifyEventReference());
    EXPECT_TRUE(F.Mesh->AreAllBodiesSimulatingPhysics());
    // The ragdoll call made under the tag must not have woken the bodies either, or the count
    // would be 2.
    EXPECT_EQ(F.Mesh->GetWakeRequests(), 1);
    EXPECT_EQ(F.Mesh->GetRelativeTransform().GetScale3D().X, 1.5);
}

TEST_F(StateNotifyTest, DestroyActorHidesTheOwnerAndBlocksItsAgentAndTheTagIsGrantedOnce)
{
    FNotifyFighter F = Fighter();
    NewObject<UAnimNotify_DestroyActor>(World())->Notify(F.Mesh, nullptr, FAnimNotifyEventReference());
    EXPECT_TRUE(F.Character->IsHidden());
    // Despite the notify's name the actor stays a valid object; it is hidden and its agent is
    // blocked.
    EXPECT_TRUE(IsValid(F.Character));
    EXPECT_TRUE(F.Stub->bResolveBlocked);

    auto* Grant = NewObject<UAnimNotify_AddTagToASC>(World());
    Grant->TagToGrant = TAG_Abilities_WeaponStow_SkipAnim;
    Grant->Notify(F.Mesh, nullptr, FAnimNotifyEventReference());
    // Loose tags are counted, so a second grant that was not skipped would give 2, and one removal
    // would no longer clear the tag.
    Grant->Notify(F.Mesh, nullptr, FAnimNotifyEventReference());
    EXPECT_EQ(F.Character->AbilitySystem->GetTagCount(TAG_Abilities_WeaponStow_SkipAnim), 1);
}
} // namespace

// A focus ability that keeps the sword-restore request the stow notify makes.
class UStateNotifyTestAbility : public UCombatFocusAbilityBase
{
    QS_CLASS(UStateNotifyTestAbility, UCombatFocusAbilityBase)
public:
    // One flag carries the whole exchange: the request sets it, the clear drops it, and asking
    // again before the clear changes nothing.
    void RequestRestoreSwordFight() override { bPending = true; }
    bool IsRestoreSwordFightPending() const override { return bPending; }
    void ClearRestoreSwordFightPending() override { bPending = false; }
    bool bPending = false;
};
QS_IMPLEMENT_CLASS(UStateNotifyTestAbility, "VantrelCombatTests")

namespace
{
// Walks one request through its life, so the order of the steps matters: bare hands must leave the
// flag unset, the sword sets it, and the restore notify then finds it pending and drops it.
TEST_F(StateNotifyTest, StowingTheSwordDuringAFocusAbilityAsksForItBackAndOutOfTheFightTheAskIsDropped)
{
    USkeletalMeshComponent* PlayerMesh = Cast<USkeletalMeshComponent>(Player->AddComponentByClass(USkeletalMeshComponent::StaticClass()));
    auto* PlayerCombat = Cast<UTestPlayerCombat>(Player->AddComponentByClass(UTestPlayerCombat::StaticClass()));
    auto* Ability = NewObject<UStateNotifyTestAbility>(World());
    UFocusAbilitiesSubsystem* Focus = World()->GetSubsystem<UFocusAbilitiesSubsystem>();
    ASSERT_NE(Focus, nullptr);
    // Set before any notify runs, since the stow notify leaves its request with the subsystem's
    // current ability.
    Focus->SetCurrentFocusAbility(Ability);

    { auto Record = PlayerCombat->GetCombatModeState(); Record.Mode = ECombatModeType::HandToHand; PlayerCombat->SetCombatModeState(Record); }
    NewObject<UAnimNotify_StowWeaponSkipAnim>(World())->Notify(PlayerMesh, nullptr, FAnimNotifyEventReference());
    EXPECT_FALSE(Ability->bPending) << "bare hands: nothing to stow";
    { auto Record = PlayerCombat->GetCombatModeState(); Record.Mode = ECombatModeType::Sword; PlayerCombat->SetCombatModeState(Record); }
    NewObject<UAnimNotify_StowWeaponSkipAnim>(World())->Notify(PlayerMesh, nullptr, FAnimNotifyEventReference());
    EXPECT_TRUE(Ability->bPending);
    // The tag may be on the player only while the weapon is being put away. A tag left behind
    // would still be there for later stows.
    EXPECT_EQ(Player->AbilitySystem->GetTagCount(TAG_Abilities_WeaponStow_SkipAnim), 0) << "held for the toggle only";

    auto* Restore = NewObject<UAnimNotify_TryRestoreSwordAfterAA>(World());
    Restore->bSkipAnim = true;
    // This test never sets bIsInCombat, so the restore notify meets a pending request without a
    // fight. The skip tag must be gone again here too, although bSkipAnim is set.
    Restore->Notify(PlayerMesh, nullptr, FAnimNotifyEventReference());
    EXPECT_FALSE(Ability->bPending) << "no fight: the request goes";
    EXPECT_EQ(Player->AbilitySystem->GetTagCount(TAG_Abilities_WeaponStow_SkipAnim), 0);
    // Takes the test's ability out of the subsystem again, so it does not stay current after the
    // test.
    Focus->SetCurrentFocusAbility(nullptr);
}
} // namespace

namespace
{
TEST_F(StateNotifyTest, RepeatingThePreviousAttackNeedsTheSwitchTheDifficultysRiposteWhenAskedAndAnActivePlayer)
{
    USkeletalMeshComponent* PlayerMesh = Cast<USkeletalMeshComponent>(Player->AddComponentByClass(USkeletalMeshComponent::StaticClass()));
    auto* PlayerCombat = Cast<UTestPlayerCombat>(Player->AddComponentByClass(UTestPlayerCombat::StaticClass()));
    auto* Difficulty = NewObject<UDifficultyConfig>(World());
    Combat()->DifficultyConfig = Difficulty;
    Combat()->bIsInCombat = true;
    // Two different tags, one carried by the previous attack and one added by the notify, so the
    // checks can tell whether the repeat kept the first and added the second.
    const FGameplayTag Previous = TAG_Combat_WeaponInHand;
    const FGameplayTag Added = TAG_Abilities_WeaponStow_SkipAnim;
    struct FCase
    {
        const char* Name;
        bool bEnabled;
        bool bOnlyWithOption;
        bool bAlwaysRiposte;
        bool bActive;
        bool bRepeats;
    };
    // An attack repeats when the notify is enabled, the component is active, and either the option
    // is not required or the difficulty has it. The disabled and inactive rows keep the
    // difficulty's option on, so nothing but the condition they name can stop the repeat.
    const FCase Cases[] = {
        {"enabled, for every difficulty", true, false, false, true, true},
        {"disabled", false, false, true, true, false},
        {"only with the option, which the difficulty lacks", true, true, false, true, false},
        {"only with the option, which the difficulty has", true, true, true, true, true},
        {"an inactive player component", true, false, true, false, false},
    };
    for (const FCase& Case : Cases)
    {
        // Every case starts from an emptied queue and a newly written previous attack, so a repeat
        // made by an earlier row cannot pass for this one.
        SCOPED_TRACE(Case.Name);
        // The option is stored per difficulty level, so it is written at the level currently in
        // force.
        Difficulty->ActionDifficulties[Combat()->GetActionDifficultyLevel()].bAlwaysRiposteAfterAttackParry = Case.bAlwaysRiposte;
        PlayerCombat->SetActive(Case.bActive);
        { auto Record = PlayerCombat->GetAttackQueue(); Record.Queued = FQueuedAttack(); PlayerCombat->SetAttackQueue(Record); }
        { auto Record = PlayerCombat->GetAttackQueue(); Record.Previous = FQueuedAttack{1.0, EWeaponSwingDirection::Left, FGameplayTagContainer(Previous)}; PlayerCombat->SetAttackQueue(Record); }
        auto* Repeat = NewObject<UAnimNotify_RepeatPreviousAttackWithTags>(World());
        Repeat->bEnabled = Case.bEnabled;
        Repeat->NotifyData.bUseOnlyWithAttackParryDifficultyOption = Case.bOnlyWithOption;
        Repeat->NotifyData.AdditionalTagsForAttack = FGameplayTagContainer(Added);
        Repeat->Notify(PlayerMesh, nullptr, FAnimNotifyEventReference());
        if (Case.bRepeats)
        {
            EXPECT_EQ(PlayerCombat->GetAttackQueue().Queued.Direction, EWeaponSwingDirection::Left);
            EXPECT_TRUE(PlayerCombat->GetAttackQueue().Queued.GameplayTags.HasTagExact(Previous));
            EXPECT_TRUE(PlayerCombat->GetAttackQueue().Queued.GameplayTags.HasTagExact(Added));
        }
        else
        {
            // A refused repeat must queue nothing and must not use up the previous attack.
            EXPECT_TRUE(PlayerCombat->GetAttackQueue().Queued.GameplayTags.IsEmpty());
            EXPECT_EQ(PlayerCombat->GetAttackQueue().Previous.Direction, EWeaponSwingDirection::Left) << "kept for a later repeat";
        }
    }
    // Both values were set by hand on the shared combat object, so both are put back by hand.
    Combat()->bIsInCombat = false;
    Combat()->DifficultyConfig = nullptr;
}

TEST_F(StateNotifyTest, ShowingACharacterMadeInvisibleElsewhereLeavesTheEffectsInvincibilityAlone)
{
    FNotifyFighter F = Fighter();
    // An effect holds the tag, and another system marked the character invisible without this component's switch.
    F.Character->AbilitySystem->AddLooseGameplayTag(TAG_Effect_Invincibility);
    // Writes the flag straight into the component's record, without going through
    // SetCharacterInvisibility, so the component itself has added no tag.
    CombatTestHelpers::SetBodyEffects(*F.Combat, &FCombatBodyEffects::bCharacterInvisible, true);
    // The reset has to show the character again, yet it may only remove a tag that the component
    // added. Taking one here regardless would bring the count from 1 to 0 and end the effect's
    // invincibility early.
    F.Combat->ResetActionState();
    EXPECT_EQ(F.Character->AbilitySystem->GetTagCount(TAG_Effect_Invincibility), 1);
    EXPECT_FALSE(F.Combat->GetBodyEffects().bCharacterInvisible);
}
} // namespace
