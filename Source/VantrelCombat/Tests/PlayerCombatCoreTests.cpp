/*
 * Exercises the player's combat component through a shared fixture: mode choice, the deferred
 * start and end of a fight, toggles, forced fistfight, auto-unequip, contact prediction, combat
 * effects and hand weapons. SetUp builds the configuration, a possessed character and the
 * component; the tests then set tags, board flags or state records, call the component and step
 * time with Run. Results are read back from the component, a listener's counter, the AI's reports
 * and the ability system. A derived fixture swaps in a recording component to check the order of
 * the update's steps. The console-variable test stands apart and uses no fixture.
 */
#include "CombatExchangeFixture.h"
#include "OstraAIBoard.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/AnimInstance.h"
#include "Components/PlayerCombatComponent.h"
#include "Core/ConsoleManager.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Abilities/GameplayEffect.h"
#include "CharDevAttributeSet.h"
#include "Data/EnemyConfig.h"
#include "PlayerAttributeSet.h"
#include "VantrelStatsSettings.h"
#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraAIPayloads.h"
#include "OstraAIStub.h"
#include "Settings/CombatConfig.h"
#include "Tags/GameplayTagQuery.h"
#include "VantrelCombatConsoleVariables.h"
#include "VantrelWorldTags.h"
#include "CombatTestHelpers.h"

#include <functional>

#include <gtest/gtest.h>

namespace
{
// Counts the broadcasts of the mode change, so that a test can compare the count before and after
// a second update and see that nothing was announced again.
class UPlayerCoreModeListener : public UObject
{
    QS_CLASS(UPlayerCoreModeListener, UObject)
public:
    void OnModeChanged() { ++Changes; }
    int32 Changes = 0;
};

// Lasting effects standing for the configuration's combat effects.
class UPlayerCoreStartedEffect : public UGameplayEffect
{
    QS_CLASS(UPlayerCoreStartedEffect, UGameplayEffect)
public:
    // An infinite effect stays among the active effects until it is removed, so counting active
    // effects shows both its application and its removal. An instant effect would leave nothing to
    // count.
    UPlayerCoreStartedEffect() { DurationPolicy = EGameplayEffectDurationType::Infinite; }
};
// Derives from the started effect, as the ended one does, so a count of the started class also
// takes in its two subclasses. The expectations of the effects test are written with that in mind.
class UPlayerCoreEffectiveEffect : public UPlayerCoreStartedEffect
{
    QS_CLASS(UPlayerCoreEffectiveEffect, UPlayerCoreStartedEffect)
};
class UPlayerCoreEndedEffect : public UPlayerCoreStartedEffect
{
    QS_CLASS(UPlayerCoreEndedEffect, UPlayerCoreStartedEffect)
};
// The two weapon classes add no behaviour. They exist to be told apart by class when a test asks
// which weapon was spawned for a form.
class APlayerCoreFist : public AWeaponBase
{
    QS_CLASS(APlayerCoreFist, AWeaponBase)
};
class APlayerCoreClaw : public AWeaponBase
{
    QS_CLASS(APlayerCoreClaw, AWeaponBase)
};

// Notes, at the steps of the update it can see, which of the other steps have already run.
class UPlayerCoreOrderRecorder : public UPlayerCombatComponent
{
    QS_CLASS(UPlayerCoreOrderRecorder, UPlayerCombatComponent)
public:
    // This is step 3 of the update. The note is taken before the base call, so the entry shows
    // what ran ahead of the step and not what the step itself does.
    void UpdateRootMotionAttraction() override
    {
        Note("base update");
        Super::UpdateRootMotionAttraction();
    }
    float GetParryWindowMultiplier() const override
    {
        Note("parry windows");
        return Super::GetParryWindowMultiplier();
    }
    bool CanPerformAttack(bool bEarlyTest = false) const override
    {
        Note("attack");
        return Super::CanPerformAttack(bEarlyTest);
    }
    // The last step: what deactivation itself announces is not part of the update's order.
    void Deactivate() override
    {
        Note("auto-unequip");
        bRecording = false;
        Super::Deactivate();
    }
    // The ordinary component reports a fight while the world's combat flag is set, as the
    // small-queries test expects. The order test needs that flag for step 2 but must still reach
    // the auto-unequip, which a fight holds back, so the answer is fixed to false here.
    bool IsCombatActive() const override { return false; }
    // Puts a movement request in place from outside the update, so that step 2 has something to
    // release.
    void RequestCombatMovement() { SetCombatMovementRequest(true); }
    // Runs inside the broadcast of step 1. The expected entry "after 1" therefore also shows that
    // the board's flag is already cleared when the delegate fires.
    void OnHelperChanged(UCombatComponentBase*) { Note("focus on helper"); }

    // Which steps have run: 1 (the helper flag cleared), 2 (the movement request released), 4 (the root-motion
    // rotation cleared), 5 (the detached search counted down) and 8 (the finisher ended).
    void Note(const char* Step) const
    {
        // Recording is off during the preparation, because activating the component or setting a
        // lock target may pass through the same overrides and would add entries that do not belong
        // to the measured update.
        if (!bRecording)
        {
            return;
        }
        const UOstraAIStub* Stub = GetAIStub();
        const ACharacter* Character = Cast<ACharacter>(GetOwner());
        FString Done;
        // The digits are appended in a fixed order, whatever order the steps ran in. One entry is
        // thus a set of finished steps, and the sequence shows in how that set grows from entry to
        // entry, such as "12" and then "1245".
        const auto Mark = [&Done](bool bRan, const char* Name) { Done += bRan ? Name : ""; };
        // Each mark reads a state that the test must first have set to the opposite. A flag that
        // was already clear beforehand would read as a step that has run.
        Mark(Stub && Stub->GetAIBoard() && !Stub->GetAIBoard()->Combat.bFocusOnHelper, "1");
        Mark(!IsCombatMovementRequested(), "2");
        Mark(Character && !Character->GetCharacterMovement()->bAllowPhysicsRotationDuringAnimRootMotion, "4");
        // The test starts the countdown at 10.0, so a smaller value means that the search step has
        // already taken time off it.
        Mark(LockOn.DetachedSearchCountdown < 10.0f, "5");
        Mark(!IsDuringFinisher(), "8");
        Log.push_back(FString(Step) + " after " + (Done.empty() ? FString("none") : Done));
    }
    bool bRecording = false;
    // Mutable because the const overrides call the const Note, which appends to it.
    mutable std::vector<FString> Log;
};
} // namespace

// These stand outside the unnamed namespace that declares the classes. The names still resolve,
// because members of an unnamed namespace are visible in the scope that encloses it within the
// same translation unit.
QS_IMPLEMENT_CLASS(UPlayerCoreModeListener, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UPlayerCoreStartedEffect, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UPlayerCoreEffectiveEffect, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UPlayerCoreEndedEffect, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(APlayerCoreFist, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(APlayerCoreClaw, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UPlayerCoreOrderRecorder, "VantrelCombatTests")

namespace
{
// The player's combat component on a possessed character, with the combat configuration and the player's agent.
class PlayerCombatCoreTest : public CombatWorldTest
{
protected:
    // The order matters. The base SetUp comes first, since the following lines use its world. The
    // configuration, the possession and the agent's pawn are in place before the component is
    // added, so whatever it looks up when it comes into play is already there.
    void SetUp() override
    {
        CombatWorldTest::SetUp();
        Config = NewObject<UCombatConfig>(World());
        Combat()->CombatConfig = Config;
        Character = World()->SpawnActor<AExchangeCharacter>();
        World()->GetFirstPlayerController()->Possess(Character);
        PlayerStub->Pawn = Character;
        Component = Cast<UPlayerCombatComponent>(Character->AddComponentByClass(ComponentClass()));
        Listener = NewObject<UPlayerCoreModeListener>(World());
        Component->PlayerEvents.OnCombatModeChanged.AddUnique(
            decltype(Component->PlayerEvents.OnCombatModeChanged)::FDelegate::Create(Listener, FName("OnModeChanged"), &UPlayerCoreModeListener::OnModeChanged));
    }

    // Called from SetUp, when the fixture is fully constructed, so the override of a derived
    // fixture decides which component the character gets.
    virtual UClass* ComponentClass() const { return UPlayerCombatComponent::StaticClass(); }
    static FGameplayTag Tag(const char* Name)
    {
        // With false, an unknown name yields an invalid tag, which the check below turns into a
        // test failure. ADD_FAILURE is used because the fatal FAIL cannot stand in a function that
        // returns a value.
        const FGameplayTag Found = FGameplayTag::RequestGameplayTag(FName(Name), false);
        if (!Found.IsValid())
        {
            ADD_FAILURE() << "unknown tag " << Name;
        }
        return Found;
    }
    int32 ReportedEvents(const char* Name) const
    {
        // Counts the reports gathered since the fixture was built. Nothing in these tests clears
        // the list, so a test that asks for "no new event" has to compare two counts.
        return int32(std::count_if(AI()->Reported.begin(), AI()->Reported.end(), [&](const auto& Entry) { return Entry.Event.EventTag == Tag(Name); }));
    }
    // The registered AI listeners of the event's tag.
    int32 ListenersFor(const char* Name) const
    {
        return int32(std::count_if(AI()->Listeners.begin(), AI()->Listeners.end(),
                                   [&](const auto& Entry) { return Entry.Tags.HasTagExact(Tag(Name)); }));
    }
    void AddTag(const char* Name) { Character->AbilitySystem->AddLooseGameplayTag(Tag(Name)); }
    void RemoveTag(const char* Name) { Character->AbilitySystem->RemoveLooseGameplayTag(Tag(Name)); }
    void Run(float Seconds)
    {
        // Steps whole frames of 0.1 s: Run(0.4) gives four frames and Run(0) none. The small
        // tolerance keeps the rounding error of the summed float from adding a frame, which would
        // matter in cases that stop shortly before a deadline.
        for (float Elapsed = 0.0f; Elapsed < Seconds - 1e-4f; Elapsed += 0.1f)
        {
            Frame(0.1f);
        }
    }

    UCombatConfig* Config = nullptr;
    AExchangeCharacter* Character = nullptr;
    UPlayerCombatComponent* Component = nullptr;
    UPlayerCoreModeListener* Listener = nullptr;
};

// Checks which mode wins when several conditions hold at once, and that the agent's weapon tag
// follows the mode.
TEST_F(PlayerCombatCoreTest, CombatModeFollowsStanceFormAndForcedFistfight)
{
    struct FCase
    {
        const char* Name;
        bool bActive;
        bool bForced;
        EWeaponAnimationType Style;
        bool bVampire;
        bool bFists;
        ECombatModeType Mode;
        const char* WeaponTag;
    };
    // The rows show the precedence. Inactivity beats everything, even a forced fistfight; a forced
    // fistfight beats the vampire's sword; the fists tag changes nothing while the sword is out
    // and turns claws into fists when it is not.
    const FCase Cases[] = {
        {"inactive", false, true, EWeaponAnimationType::Sword, true, false, ECombatModeType::None, nullptr},
        {"forced fistfight", true, true, EWeaponAnimationType::Sword, true, false, ECombatModeType::Fistfight, "OstraAI.Weapon.Fists"},
        {"vampire sword", true, false, EWeaponAnimationType::Sword, true, true, ECombatModeType::VampireSword, "OstraAI.Weapon.Sword.Vampire"},
        {"human sword", true, false, EWeaponAnimationType::Sword, false, false, ECombatModeType::Sword, "OstraAI.Weapon.Sword"},
        {"human fists", true, false, EWeaponAnimationType::FistFightMode, false, false, ECombatModeType::HandToHand, "OstraAI.Weapon.Fists"},
        {"vampire with fists", true, false, EWeaponAnimationType::HandToHand, true, true, ECombatModeType::HandToHand, "OstraAI.Weapon.Fists"},
        {"vampire claws", true, false, EWeaponAnimationType::HandToHand, true, false, ECombatModeType::VampireHandToHand, "OstraAI.Weapon.Claws"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Component->Activate(false);
        // Writes the mode state directly, so that no weapon or stance change is needed and
        // UpdateCombatMode alone derives the result.
        CombatTestHelpers::SetModeState(*Component, &FCombatModeState::bForcedFistfight, Case.bForced);
        CombatTestHelpers::SetModeState(*Component, &FCombatModeState::CurrentWeaponAnimationType, Case.Style);
        (Case.bVampire ? (void)AddTag("Player.IsVampire") : (void)0);
        (Case.bFists ? (void)AddTag("Player.UseFistsAsVampire") : (void)0);
        if (!Case.bActive)
        {
            Component->Deactivate();
        }
        Component->UpdateCombatMode(nullptr);
        EXPECT_EQ(Component->GetCombatMode(), Case.Mode);
        // The inactive row has no tag name, and an empty tag is then expected: leaving combat mode
        // also clears the weapon that the agent believes is in use.
        EXPECT_EQ(PlayerStub->CurrentWeaponTag, Case.WeaponTag ? Tag(Case.WeaponTag) : FGameplayTag());

        // The mode that is already current is not announced again.
        const int32 Changes = Listener->Changes;
        const int32 Events = ReportedEvents("OstraAI.Event.CombatModeChanged");
        Component->UpdateCombatMode(nullptr);
        EXPECT_EQ(Listener->Changes, Changes);
        EXPECT_EQ(ReportedEvents("OstraAI.Event.CombatModeChanged"), Events);

        CombatTestHelpers::SetModeState(*Component, &FCombatModeState::bForcedFistfight, false);
        // Loose tags are counted, so the large count strips whatever has piled up and the next row
        // starts without the tag. Rows that added nothing pass through the same call.
        Character->AbilitySystem->RemoveLooseGameplayTag(Tag("Player.IsVampire"), 100);
        Character->AbilitySystem->RemoveLooseGameplayTag(Tag("Player.UseFistsAsVampire"), 100);
        Component->Deactivate();
    }
}

// Checks the content of the report, not just its number: the tag, the payload's mode and the agent
// it was sent for.
TEST_F(PlayerCombatCoreTest, ModeChangeTellsTheAgentTheMode)
{
    Component->Activate(false);
    CombatTestHelpers::SetModeState(*Component, &FCombatModeState::CurrentWeaponAnimationType, EWeaponAnimationType::Sword);
    Component->UpdateCombatMode(nullptr);
    // A fatal assertion, because back() on an empty vector is undefined.
    ASSERT_FALSE(AI()->Reported.empty());
    const FOstraAIEvent& Last = AI()->Reported.back().Event;
    ASSERT_EQ(Last.EventTag, Tag("OstraAI.Event.CombatModeChanged"));
    // The payload is fetched by type and is null when the event carries something else, hence the
    // fatal check before it is read.
    const auto* Payload = Last.Payload.GetPtr<FOstraAI_CombatMode_Payload>();
    ASSERT_NE(Payload, nullptr);
    EXPECT_EQ(Payload->CombatMode, uint8(ECombatModeType::Sword));
    EXPECT_EQ(AI()->Reported.back().Stub.Get(), PlayerStub);
}

// Keeps apart two registrations with different lifetimes: one lasts as long as the component is in
// play, the other as long as a fight. If they shared a handle, the first would block the second,
// or the end of a fight would remove both.
TEST_F(PlayerCombatCoreTest, EachAIListenerKeepsItsOwnHandle)
{
    EXPECT_EQ(ListenersFor("OstraAI.Event.NPCAttackStarted"), 1) << "registered when play begins";
    EXPECT_EQ(ListenersFor("OstraAI.Event.NPCAttackPerformed"), 1);
    EXPECT_EQ(ListenersFor("OstraAI.Event.AttackDefended"), 0);

    Component->OnCombatStarted();
    for (const char* Event : {"OstraAI.Event.AttackDefended", "OstraAI.Event.SuccessfulHitDealt", "OstraAI.Event.WeakSpotChanged"})
    {
        EXPECT_EQ(ListenersFor(Event), 1) << Event << " is heard in a fight although play registered its own listener first";
    }
    Component->OnCombatStarted();
    // Five tags are heard but there are two entries: one for play with the NPC attack tags, and
    // one for the fight with the other three.
    EXPECT_EQ(AI()->Listeners.size(), 2u) << "a second start registers nothing more";

    Component->OnCombatEnded();
    EXPECT_EQ(ListenersFor("OstraAI.Event.AttackDefended"), 0);
    EXPECT_EQ(ListenersFor("OstraAI.Event.NPCAttackStarted"), 1) << "combat end keeps the listener of play";

    Component->OnCombatStarted();
    EXPECT_EQ(ListenersFor("OstraAI.Event.WeakSpotChanged"), 1) << "the next fight registers again";

    Character->Destroy();
    EXPECT_TRUE(AI()->Listeners.empty());
}

// A start is put off by half a second unless the player's board is already in combat, and an end
// deactivates one second later. Each request replaces the pending one, as the last row shows: the
// end at 0.2 s means that the start due at 0.5 s does not happen.
TEST_F(PlayerCombatCoreTest, DeferredStartAndEndShareOneTimer)
{
    struct FCase
    {
        const char* Name;
        bool bBoardInCombat;
        float EndAfter; // < 0: no end
        float RunFor;
        bool bActive;
    };
    const FCase Cases[] = {
        {"starts half a second later", false, -1.0f, 0.4f, false},
        {"started after half a second", false, -1.0f, 0.7f, true},
        {"at once when the board fights", true, -1.0f, 0.0f, true},
        {"an end within half a second cancels the start", false, 0.2f, 2.0f, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        PlayerBoard->Combat.bInCombat = Case.bBoardInCombat;
        Component->OnCombatStarted();
        if (Case.EndAfter >= 0.0f)
        {
            Run(Case.EndAfter);
            Component->OnCombatEnded();
        }
        // For the row that starts at once this steps no frame, so the component must be active
        // straight from the call.
        Run(Case.RunFor);
        EXPECT_EQ(Component->IsActive(), Case.bActive);
        // Ends the fight in the rows without an end too. The 1.5 s that follow outlast the
        // one-second delay, so that each row leaves the component inactive for the next.
        Component->OnCombatEnded();
        Run(1.5f);
        EXPECT_FALSE(Component->IsActive()) << "combat end deactivates a second later";
    }
}

// The destroyed enemy was spawned first and stands nearer, at 300 against 400, so it would win by
// either measure if the search did not skip it.
TEST_F(PlayerCombatCoreTest, DeferredStartLocksOntoTheFirstAggressiveEnemy)
{
    const FCombatTestNpc Gone = SpawnNpc(FVector(300, 0, 0));
    const FCombatTestNpc Enemy = SpawnNpc(FVector(400, 0, 0));
    Gone.Pawn->Destroy();
    // With the board in combat the start runs within the call, so the lock target can be checked
    // without stepping time.
    PlayerBoard->Combat.bInCombat = true;
    Component->OnCombatStarted();
    EXPECT_EQ(Component->GetLockTarget().Get(), Enemy.Combat);
}

// Deactivation at the end of combat is held back while an action runs and is then carried out by
// the state change that ends it.
TEST_F(PlayerCombatCoreTest, CombatEndWaitsForTheActionToFinish)
{
    for (ECombatState Busy : {ECombatState::Startup, ECombatState::Active, ECombatState::Recovery, ECombatState::Dashing})
    {
        SCOPED_TRACE(int(Busy));
        Component->Activate(false);
        Component->SetCurrentState(Busy);
        Component->OnCombatEnded();
        // Runs past the one-second delay of the combat end, so that from here on the busy state
        // alone keeps the component active.
        Run(1.5f);
        EXPECT_TRUE(Component->IsActive());
        // Moves from one busy state to another, which must not release the wait. For Dashing this
        // sets the same state again.
        Component->SetCurrentState(Busy == ECombatState::Startup ? ECombatState::Active : ECombatState::Dashing);
        EXPECT_TRUE(Component->IsActive()) << "still busy";
        Component->SetCurrentState(ECombatState::Idle);
        EXPECT_FALSE(Component->IsActive());
        // Unbound by the deactivation: a later activation is not undone by the next state change.
        Component->Activate(false);
        // Blocking is not among the states that hold the deactivation back. If the wait were still
        // bound, this change would switch the component off.
        Component->SetCurrentState(ECombatState::Blocking);
        EXPECT_TRUE(Component->IsActive());
        Component->SetCurrentState(ECombatState::Idle);
        Component->Deactivate();
    }

    // An inactive component neither deactivates nor waits.
    Component->DeactivateIfAllowed();
    Component->Activate(false);
    Component->SetCurrentState(ECombatState::Idle);
    EXPECT_TRUE(Component->IsActive());
}

// Runs each toggle with the sword out and the lock tag set, and expects that neither the activity
// nor the sword stance changes.
TEST_F(PlayerCombatCoreTest, SwordUnequipLockHoldsThroughEveryToggle)
{
    const std::pair<const char*, std::function<void(UPlayerCombatComponent&)>> Toggles[] = {
        {"hand to hand", [](UPlayerCombatComponent& C) { C.ToggleHandToHand(); }},
        {"swordfight", [](UPlayerCombatComponent& C) { C.ToggleSwordfight(); }},
        {"weapon drawn", [](UPlayerCombatComponent& C) { C.ToggleWeaponDrawn(); }},
        {"active weapon", [](UPlayerCombatComponent& C) { C.ToggleActiveWeapon(); }}};
    AddTag("Combat.DisablePlayerSwordUnequip");
    for (const auto& [Name, Toggle] : Toggles)
    {
        SCOPED_TRACE(Name);
        Component->Activate(false);
        Component->SetCombatStance(EWeaponAnimationType::Sword);
        // Written after the stance is set, so each toggle starts from the sword whatever the
        // previous one left.
        CombatTestHelpers::SetModeState(*Component, &FCombatModeState::CurrentWeaponAnimationType, EWeaponAnimationType::Sword);
        Toggle(*Component);
        EXPECT_TRUE(Component->IsActive());
        EXPECT_EQ(Component->GetModeState().CurrentWeaponAnimationType, EWeaponAnimationType::Sword);
        EXPECT_TRUE(Component->IsInSwordMode());
    }
}

// The same call enters and leaves the stance: the first use also activates the component, the
// second deactivates it and returns the mode to none.
TEST_F(PlayerCombatCoreTest, HandToHandToggleTakesAndLeavesTheFistStance)
{
    Component->ToggleHandToHand();
    EXPECT_TRUE(Component->IsActive());
    EXPECT_TRUE(Component->IsInFistfightMode());
    EXPECT_EQ(Component->GetCombatMode(), ECombatModeType::HandToHand);
    Component->ToggleHandToHand();
    EXPECT_FALSE(Component->IsActive());
    EXPECT_EQ(Component->GetCombatMode(), ECombatModeType::None);

    // Refused while combat is blocked, in forced fistfight or synchronised.
    Component->BlockCombat();
    Component->ToggleHandToHand();
    EXPECT_FALSE(Component->IsActive());
    Component->UnblockCombat();
    Component->SetCurrentState(ECombatState::Synchronised);
    Component->ToggleHandToHand();
    EXPECT_FALSE(Component->IsActive());
}

// A forced fistfight keeps the component active against both a toggle and the end of combat.
TEST_F(PlayerCombatCoreTest, ForcedFistfightHoldsTheComponentActiveUntilReleased)
{
    Component->SetForcedFistfight(true);
    EXPECT_TRUE(Component->IsActive());
    EXPECT_EQ(Component->GetCombatMode(), ECombatModeType::Fistfight);
    Component->ToggleHandToHand();
    EXPECT_TRUE(Component->IsActive()) << "toggles are refused";
    Component->OnCombatEnded();
    Run(1.5f);
    EXPECT_TRUE(Component->IsActive()) << "combat end waits for the forced fistfight";
    // No frame runs after the release, so the deactivation has to happen inside this call.
    Component->SetForcedFistfight(false);
    EXPECT_FALSE(Component->IsActive());
    EXPECT_FALSE(Component->IsInForcedFistfight());
}

// The auto-unequip needs the in-combat tag, a delay above zero, no targeting by a focus ability
// and no running fight. Each row that stays active breaks one of these conditions or stops before
// the delay is over.
TEST_F(PlayerCombatCoreTest, AutoUnequipAfterTheDelayOutsideCombat)
{
    struct FCase
    {
        const char* Name;
        const char* Delay;
        bool bInCombatTag;
        bool bTargeted;
        bool bFight;
        float RunFor;
        bool bActive;
    };
    // The row with a delay of 0 runs for 30 s, well past the console variable's default of 10, so
    // it also shows that zero does not fall back to the default.
    const FCase Cases[] = {
        {"after the delay", "2", true, false, false, 2.5f, false},
        {"before the delay", "2", true, false, false, 1.5f, true},
        {"a delay of 0 never", "0", true, false, false, 30.0f, true},
        {"without the in-combat tag", "2", false, false, false, 5.0f, true},
        {"while targeted by a focus ability", "2", true, true, false, 5.0f, true},
        // Last: leaving the fight schedules the deactivation of combat end.
        {"in a fight", "2", true, false, true, 5.0f, true},
    };
    IConsoleVariable* Delay = CVarAutoUnequipDelay.AsVariable();
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The console variable is shared by the whole process, which is why it is reset after the
        // loop.
        Delay->Set(Case.Delay);
        // A toggle activates only from the inactive state, so each row relies on the deactivation
        // at the end of the one before.
        Component->ToggleHandToHand();
        ASSERT_TRUE(Component->IsActive());
        (Case.bInCombatTag ? (void)AddTag("Character.IsInCombat") : (void)0);
        (Case.bTargeted ? (void)AddTag("Character.State.TargetedByFocusAbility") : (void)0);
        // The forced-combat fact produces the fight. It is written in each row, so a value of 1
        // cannot carry over.
        Quests()->GetFactsDB()->FactSetInt(TAG_System_ForceCombatMode, Case.bFight ? 1 : 0);
        Run(Case.RunFor);
        EXPECT_EQ(Component->IsActive(), Case.bActive);
        if (Case.bTargeted)
        {
            RemoveTag("Character.State.TargetedByFocusAbility");
            // A single frame is enough: the 5 s that passed while targeted were counted and
            // already exceed the delay of 2 s. The targeting holds back the action, not the clock.
            Frame(0.1f);
            EXPECT_FALSE(Component->IsActive()) << "the grown time counts once the targeting ends";
        }
        Character->AbilitySystem->RemoveLooseGameplayTag(Tag("Character.IsInCombat"), 100);
        Component->Deactivate();
    }
    Quests()->GetFactsDB()->FactSetInt(TAG_System_ForceCombatMode, 0);
    Delay->ResetToDefault();
}

// The flag survives a frame in which the lock target does nothing and is cleared in the first
// frame in which the target's board carries the dodge tag. The first half is needed to show that
// the update does not clear it regardless.
TEST_F(PlayerCombatCoreTest, UpdateKeepsRootMotionRotationWhileTheLockTargetDodges)
{
    const FCombatTestNpc Enemy = SpawnNpc(FVector(200, 0, 0));
    Component->ToggleHandToHand();
    Component->SetLockTarget(Enemy.Combat);
    Character->GetCharacterMovement()->bAllowPhysicsRotationDuringAnimRootMotion = true;
    Frame(0.1f);
    EXPECT_TRUE(Character->GetCharacterMovement()->bAllowPhysicsRotationDuringAnimRootMotion);
    Enemy.Board->ActionTags.AddTag(Tag("OstraAI.Action.Defense.Dodge"));
    Frame(0.1f);
    EXPECT_FALSE(Character->GetCharacterMovement()->bAllowPhysicsRotationDuringAnimRootMotion);
}

class PlayerCombatUpdateOrderTest : public PlayerCombatCoreTest
{
protected:
    UClass* ComponentClass() const override { return UPlayerCoreOrderRecorder::StaticClass(); }
};

// One tick is prepared so that each step has something visible to do. The recorder then compares
// what was finished at each step it can observe. Steps 3, 6, 7 and 9 are seen through overrides,
// the others through the state they leave behind.
TEST_F(PlayerCombatUpdateOrderTest, TheUpdateRunsItsStepsInOrder)
{
    auto* Recorder = Cast<UPlayerCoreOrderRecorder>(Component);
    ASSERT_NE(Recorder, nullptr);
    auto* Mesh = Character->GetMesh<USkeletalMeshComponent>();
    // Gives the mesh an animation instance with nothing playing, so that the steps which depend on
    // a montage find that none is running.
    Mesh->SetAnimInstance(NewObject<UAnimInstance>(Mesh));
    // Not aggressive: step 2 counts no enemies.
    const FCombatTestNpc Enemy = SpawnNpc(FVector(200, 0, 0), false);
    Component->ToggleHandToHand();
    ASSERT_TRUE(Component->IsActive());
    Component->SetLockTarget(Enemy.Combat);
    ASSERT_EQ(Component->GetLockTarget().Get(), Enemy.Combat);
    Component->PlayerEvents.OnFocusOnHelperChanged.AddUnique(
        decltype(Component->PlayerEvents.OnFocusOnHelperChanged)::FDelegate::Create(Recorder, FName("OnHelperChanged"), &UPlayerCoreOrderRecorder::OnHelperChanged));

    // What each step finds to do in this frame. 1: the helper flag is set while no montage plays.
    PlayerBoard->Combat.bFocusOnHelper = true;
    // 2: a fight without enemies while the player sprints releases the requested combat movement.
    Combat()->bIsInCombat = true;
    AddTag("Abilities.Sprint");
    // Must precede the tick. Without a pending request, mark 2 would be present from the first
    // entry and would prove nothing.
    Recorder->RequestCombatMovement();
    // 4: the lock target dodges.
    Character->GetCharacterMovement()->bAllowPhysicsRotationDuringAnimRootMotion = true;
    Enemy.Board->ActionTags.AddTag(Tag("OstraAI.Action.Defense.Dodge"));
    // 5: the detached camera searches while the player's agent fights.
    { auto Record = Component->GetLockTargets(); Record.bCameraDetached = true; Component->SetLockTargets(Record); }
    PlayerStub->bInCombat = true;
    { auto Record = Component->GetLockOn(); Record.DetachedSearchCountdown = 10.0f; Component->SetLockOn(Record); }
    // 8: a finisher whose montage no longer plays.
    { auto Record = Component->GetFinishers(); Record.bInProgress = true; Component->SetFinishers(Record); }
    // 9: out of the fight past the auto-unequip delay.
    IConsoleVariable* Delay = CVarAutoUnequipDelay.AsVariable();
    // Half the length of the single tick below, so the time outside combat passes the delay within
    // that one update.
    Delay->Set("0.05");
    AddTag("Character.IsInCombat");

    Recorder->bRecording = true;
    // Ticks the component directly and not through a frame of the world, so exactly one update is
    // recorded.
    Component->TickComponent(0.1f, ELevelTick::LEVELTICK_All);
    Recorder->bRecording = false;
    Delay->ResetToDefault();
    Combat()->bIsInCombat = false;

    // The whole list is compared, so a step that is missing, moved or noted twice fails the test.
    // From "12" to "1245" two unobserved steps have run; the 8 appears after the attack check,
    // which places the end of the finisher between it and the auto-unequip.
    EXPECT_EQ(Recorder->Log, (std::vector<FString>{"focus on helper after 1", "base update after 12", "parry windows after 1245",
                                                   "attack after 1245", "auto-unequip after 12458"}));
}

TEST_F(PlayerCombatCoreTest, TagHandlersAndSmallQueries)
{
    // The camera-detach block clears the flag when added and when removed.
    for (int32 Count : {1, 0})
    {
        { auto Record = Component->GetLockTargets(); Record.bCameraDetached = true; Component->SetLockTargets(Record); }
        // The first pass adds the tag and the second removes it, with the detached flag set again
        // before each, so both changes of the tag are tested on their own.
        Count ? AddTag("Combat.BlockCameraDetach") : RemoveTag("Combat.BlockCameraDetach");
        EXPECT_FALSE(Component->IsCameraDetachedFromTarget()) << Count;
    }
    AddTag("Character.IsInCombat");
    EXPECT_TRUE(Component->HasInCombatTag());
    RemoveTag("Character.IsInCombat");
    EXPECT_FALSE(Component->HasInCombatTag());

    int32 Tutorials = 0;
    Component->PlayerEvents.OnTutorialInput.AddLambda([&] { ++Tutorials; });
    AddTag("Player.Input.Tutorial");
    RemoveTag("Player.Input.Tutorial");
    // The tag was added and removed but one broadcast is expected, so just one of the two changes
    // may announce the input.
    EXPECT_EQ(Tutorials, 1);

    // Moves the world's clock on first, so that the recorded time cannot match merely because both
    // still hold their starting value.
    Frame(0.5f);
    AddTag("Player.IsEffectivelyInCombat");
    EXPECT_DOUBLE_EQ(Component->GetEffectiveCombatChangeTime(), World()->GetTimeSeconds());

    // The lock target's running attack gives its direction.
    const FCombatTestNpc Enemy = SpawnNpc(FVector(200, 0, 0));
    Component->Activate(false);
    Component->SetLockTarget(Enemy.Combat);
    // Without an attack on the target's board the answer is an empty tag. The direction is
    // expected once both the attack and the direction tags are there.
    EXPECT_EQ(Component->GetLockTargetAttackDirectionTag(), FGameplayTag());
    Enemy.Board->ActionTags.AddTag(Tag("OstraAI.Action.Attack"));
    Enemy.Board->ActionTags.AddTag(Tag("OstraAI.Direction.Left"));
    EXPECT_EQ(Component->GetLockTargetAttackDirectionTag(), Tag("OstraAI.Direction.Left"));

    AddTag("Combat.Mode.HumanSword");
    AddTag("Player.IsVampire");
    const FGameplayTagContainer Modes = UPlayerCombatComponent::GetCombatModeTags(Character->AbilitySystem);
    EXPECT_TRUE(Modes.HasTagExact(Tag("Combat.Mode.HumanSword")));
    // The vampire tag is on the same ability system but is not a combat mode, so this shows that
    // the result is a filtered set and not a copy of all owned tags.
    EXPECT_FALSE(Modes.HasTag(Tag("Player.IsVampire")));

    Component->SetCurrentState(ECombatState::Blocking);
    EXPECT_EQ(Component->GetGuardOpenness(), 0.0f);
    Component->SetCurrentState(ECombatState::Idle);
    EXPECT_EQ(Component->GetGuardOpenness(), 1.0f);
    Combat()->bIsInCombat = true;
    EXPECT_TRUE(Component->IsCombatActive());

    AddTag("Character.State.Dead");
    Component->DebugResurrect();
    EXPECT_FALSE(Character->AbilitySystem->HasMatchingGameplayTag(Tag("Character.State.Dead")));
    EXPECT_EQ(Component->GetCurrentState(), ECombatState::Idle);
}

// Guards the names, help texts and defaults as exact strings.
TEST(PlayerCombatConsoleVariables, ExistWithTheirDefaultsAndHelp)
{
    struct FCase
    {
        const char* Name;
        const char* Default;
        const char* Help;
    };
    const FCase Cases[] = {
        {"ov.input.InvertHorizontals", "0", "Inverts directions when selecting horizontal attacks"},
        {"ov.input.InvertVerticals", "0", "Inverts directions when selecting vertical attacks"},
        {"ov.input.NeutralAttackDirectionMode", "4",
         "0 - Always top, 1 - Repeat last direction, 2 - Random, 3 - Random without repeats, 4 - Random with max one repeat in a row"},
        {"ov.input.AutoSelectBlockDirection", "0", "Auto-selects block direction to match incoming attack"},
        {"ov.debug.EnableParry", "1", "Enable parrying"},
        {"ov.debug.AutoUnequipDelay", "10.0", "If greater than 0, time after which Bram auto unequips weapon when outside combat."},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Case.Name);
        ASSERT_NE(Variable, nullptr);
        EXPECT_EQ(Variable->GetHelp(), FString(Case.Help));
        // Compares the default and not the current value, so a test that changed the variable
        // earlier has no influence. The comparison is textual: "10" would not match "10.0".
        EXPECT_EQ(Variable->GetDefaultString(), FString(Case.Default));
    }
}
} // namespace

namespace
{
// Checks the moment at which a movement first touches the opponent's distance circle, and the
// conditions under which there is no contact at all.
TEST_F(PlayerCombatCoreTest, ContactPredictionAgainstAnNpcWithTheDistanceCapsule)
{
    const FCombatTestNpc Npc = SpawnNpc(FVector(300, 0, 0), false);
    auto* EnemyConfig = NewObject<UEnemyConfig>(World());
    EnemyConfig->DistanceCapsuleRadius = 100.0f;
    Npc.Combat->EnemyConfig = EnemyConfig;
    struct FCase
    {
        const char* Name;
        FVector Start;
        FVector Velocity;
        bool bContact;
        float Fraction;
    };
    // Positions are relative to the opponent, so the circle of radius 100 lies around the origin
    // although the NPC stands at 300. In the first row the player has to cover 300 - 100 = 200 of
    // 250, a fraction of 0.8. The second row ends at 200, outside the circle; the fourth passes at
    // a sideways distance of 150, more than the radius. A start inside counts as contact at
    // fraction 0.
    const FCase Cases[] = {
        {"reaches the circle", FVector(300, 0, 20), FVector(-250, 0, 0), true, 0.8f},
        {"stops short", FVector(300, 0, 20), FVector(-100, 0, 0), false, 0.0f},
        {"moves away", FVector(300, 0, 20), FVector(250, 0, 0), false, 0.0f},
        {"passes beside", FVector(300, 150, 20), FVector(-600, 0, 0), false, 0.0f},
        {"starts inside", FVector(50, 0, 20), FVector(-10, 0, 0), true, 0.0f},
        {"standing still", FVector(300, 0, 20), FVector(0, 0, 0), false, 0.0f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FVector Contact;
        // Starts at a value that no expected contact has, so a call that reports contact without
        // writing the fraction fails the check below.
        float Fraction = -1.0f;
        ASSERT_EQ(Component->PredictContact(Case.Start, Case.Velocity, Npc.Pawn, Contact, Fraction), Case.bContact);
        if (Case.bContact)
        {
            EXPECT_NEAR(Fraction, Case.Fraction, 1e-5);
            EXPECT_NEAR(Contact.X, Case.Start.X + Case.Velocity.X * Case.Fraction, 1e-3);
            // The prediction works in the ground plane: the height of the start, 20 here, is
            // handed through unchanged.
            EXPECT_EQ(Contact.Z, Case.Start.Z);
        }
    }

    FVector Contact;
    float Fraction = 0.0f;
    // Repeats the movement that touches at 0.8, so a false answer can come only from the condition
    // changed just before. Each condition is restored before the next one is tried, and the later
    // positive check confirms that the restored state touches again.
    const auto Touches = [&] { return Component->PredictContact(FVector(300, 0, 0), FVector(-250, 0, 0), Npc.Pawn, Contact, Fraction); };
    CombatTestHelpers::SetBodyEffects(*Npc.Combat, &FCombatBodyEffects::CollisionSuspensionCount, 1);
    EXPECT_FALSE(Touches()) << "the opponent's collision is suspended";
    CombatTestHelpers::SetBodyEffects(*Npc.Combat, &FCombatBodyEffects::CollisionSuspensionCount, 0);
    CombatTestHelpers::SetBodyEffects(*Component, &FCombatBodyEffects::CollisionSuspensionCount, 1);
    EXPECT_FALSE(Touches()) << "the player's collision is suspended";
    CombatTestHelpers::SetBodyEffects(*Component, &FCombatBodyEffects::CollisionSuspensionCount, 0);
    EnemyConfig->bEnableCombatDistanceCapsule = false;
    EXPECT_FALSE(Touches());
    EnemyConfig->bEnableCombatDistanceCapsule = true;
    EXPECT_TRUE(Touches());
    EXPECT_FALSE(Component->PredictContact(FVector(300, 0, 0), FVector(-250, 0, 0), Character, Contact, Fraction)) << "not against a non-NPC";
}

// Covers a player whose component is inactive while the world and the board are already in combat:
// an ordinary state change is then enough to join the fight.
TEST_F(PlayerCombatCoreTest, AStateChangeDuringAFightStartsTheInactivePlayersCombat)
{
    Combat()->bIsInCombat = true;
    PlayerBoard->Combat.bInCombat = true;
    Component->SetCurrentState(ECombatState::Dashing);
    EXPECT_TRUE(Component->IsActive()) << "the board already fights: the start runs at once";
    // The fight's listener shows that the full combat start ran and not a bare activation.
    EXPECT_EQ(ListenersFor("OstraAI.Event.AttackDefended"), 1);
    // Deactivates without ending combat, so the world and the board still say "in combat" and the
    // synchronised state alone has to prevent a new start.
    Component->Deactivate();
    Component->SetCurrentState(ECombatState::Synchronised);
    EXPECT_FALSE(Component->IsActive()) << "a synchronised player does not start";
}
} // namespace

namespace
{
// Follows the fight's effects and attributes from the start through two stance toggles to the end,
// and checks that each is undone at its own time.
TEST_F(PlayerCombatCoreTest, CombatStartAndEndSetTheFightsEffectsAndAttributes)
{
    UAbilitySystemComponent* Abilities = Character->AbilitySystem;
    Abilities->AddAttributeSetSubobject(NewObject<UPlayerAttributeSet>(Character));
    Abilities->AddAttributeSetSubobject(NewObject<UCharDevAttributeSet>(Character));
    // The values 3 and 2 differ on purpose of the check: were the two charge attributes mixed up,
    // both expectations after the start would fail.
    Abilities->SetNumericAttributeBase(UCharDevAttributeSet::GetFocusChargesAtCombatStartAttribute(), 3.0f);
    Abilities->SetNumericAttributeBase(UCharDevAttributeSet::GetSpellDoubleCastsPerCombatAttribute(), 2.0f);
    Config->PlayerCombatStartedEffectClass = UPlayerCoreStartedEffect::StaticClass();
    Config->EffectivelyInCombatEffectClass = UPlayerCoreEffectiveEffect::StaticClass();
    Config->PlayerCombatEndedEffectClass = UPlayerCoreEndedEffect::StaticClass();
    const auto Count = [&](UClass* Class) { return int32(Abilities->GetActiveEffectsOfClass(Class).size()); };
    const auto Value = [&](const FGameplayAttribute& Attribute) { return Abilities->GetNumericAttribute(Attribute); };

    PlayerBoard->Combat.bInCombat = true;
    Component->OnCombatStarted();
    ASSERT_TRUE(Component->IsActive());
    EXPECT_EQ(Value(UPlayerAttributeSet::GetChargedActionSlotsAttribute()), 3.0f);
    EXPECT_EQ(Value(UCharDevAttributeSet::GetSpellDoubleCastChargesAttribute()), 2.0f);
    EXPECT_EQ(Value(UCharDevAttributeSet::GetHumanConsumableFoodEffectMultiplierAttribute()),
              UVantrelStatsSettings::GetVantrelStatsSettings()->FoodEffectivenessInCombatMultiplier);
    EXPECT_TRUE(Component->IsCombatMovementRequested());
    // Started with its own context: a stance toggle during the fight keeps them.
    Component->ToggleHandToHand();
    Component->ToggleHandToHand();
    // The started class also counts its subclasses: during the fight that is one started and one
    // effective effect, and 2 - 1 leaves 1.
    EXPECT_EQ(Count(UPlayerCoreStartedEffect::StaticClass()) - Count(UPlayerCoreEffectiveEffect::StaticClass()), 1);
    EXPECT_EQ(Count(UPlayerCoreEffectiveEffect::StaticClass()), 1);

    Component->OnCombatEnded();
    EXPECT_TRUE(Component->GetCombatModeState().bEnded);
    EXPECT_EQ(Count(UPlayerCoreEffectiveEffect::StaticClass()), 0);
    EXPECT_EQ(Count(UPlayerCoreEndedEffect::StaticClass()), 1);
    // The count of 1 is the ended effect itself, which derives from the started one. A started or
    // effective effect left over would make it 2.
    EXPECT_EQ(Count(UPlayerCoreStartedEffect::StaticClass()), 1) << "only the ended effect remains";
    EXPECT_EQ(Value(UCharDevAttributeSet::GetHumanConsumableFoodEffectMultiplierAttribute()), 1.0f);
    EXPECT_FALSE(Component->IsCombatMovementRequested());
    Run(1.5f);
    EXPECT_FALSE(Component->IsActive());
    // Checked after the delayed deactivation and not directly after the end, unlike the food
    // multiplier and the movement request, which are expected to be reset within the end call.
    EXPECT_EQ(Value(UPlayerAttributeSet::GetChargedActionSlotsAttribute()), 0.0f);
}
} // namespace

namespace
{
// Gives fists and claws to both hands in the configuration and checks that the form picks the
// weapon class, the animation style and the mode together. A vampire who uses fists must match the
// human in all three.
TEST_F(PlayerCombatCoreTest, HandToHandWeaponsFollowTheForm)
{
    for (EWeaponSlot Slot : {EWeaponSlot::RightHand, EWeaponSlot::LeftHand})
    {
        Config->PlayerFistWeapons[Slot] = TSoftClassPtr<AWeaponBase>(APlayerCoreFist::StaticClass());
        Config->PlayerClawWeapons[Slot] = TSoftClassPtr<AWeaponBase>(APlayerCoreClaw::StaticClass());
    }
    struct FCase
    {
        const char* Name;
        bool bVampire;
        bool bFists;
        EWeaponAnimationType Style;
        UClass* Weapon;
        ECombatModeType Mode;
    };
    const FCase Cases[] = {
        {"human", false, false, EWeaponAnimationType::FistFightMode, APlayerCoreFist::StaticClass(), ECombatModeType::HandToHand},
        {"vampire", true, false, EWeaponAnimationType::HandToHand, APlayerCoreClaw::StaticClass(), ECombatModeType::VampireHandToHand},
        {"vampire using fists", true, true, EWeaponAnimationType::FistFightMode, APlayerCoreFist::StaticClass(), ECombatModeType::HandToHand},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        (Case.bVampire ? (void)AddTag("Player.IsVampire") : (void)0);
        (Case.bFists ? (void)AddTag("Player.UseFistsAsVampire") : (void)0);
        Component->Activate(false);
        EXPECT_TRUE(Component->SpawnHandToHandWeapons());
        EXPECT_EQ(Component->GetCurrentWeaponAnimationType(), Case.Style);
        EXPECT_EQ(Component->GetCombatMode(), Case.Mode);
        // One weapon per hand. The fatal check stops an empty container from passing the loop
        // below without a single comparison.
        ASSERT_EQ(Component->GetWeaponState().SpawnedWeapons.size(), 2u);
        for (const auto& [Slot, Weapon] : Component->GetWeaponState().SpawnedWeapons)
        {
            ASSERT_NE(Weapon, nullptr);
            EXPECT_EQ(Weapon->GetClass(), Case.Weapon);
            EXPECT_EQ(Weapon->GetOwner(), Character);
        }
        Component->Deactivate();
        // Deactivation alone is not relied on to clear the slots. They are emptied here, so that
        // the two weapons found in the next row are its own.
        Component->RemoveAllWeapons(false);
        Character->AbilitySystem->RemoveLooseGameplayTag(Tag("Player.IsVampire"), 100);
        Character->AbilitySystem->RemoveLooseGameplayTag(Tag("Player.UseFistsAsVampire"), 100);
    }

    // A forced fistfight fights with fists whatever the form.
    AddTag("Player.IsVampire");
    // No spawn call follows, so forcing the fistfight has to arm the player itself. The vampire
    // tag without the fists tag gave claws in the table above, so fists here show that the forced
    // mode overrides the form.
    Component->SetForcedFistfight(true);
    ASSERT_EQ(Component->GetWeaponState().SpawnedWeapons.size(), 2u);
    EXPECT_EQ(Component->GetWeaponInSlot(EWeaponSlot::LeftHand)->GetClass(), APlayerCoreFist::StaticClass());
    EXPECT_EQ(Component->GetCurrentWeaponAnimationType(), EWeaponAnimationType::FistFightMode);
}
} // namespace
