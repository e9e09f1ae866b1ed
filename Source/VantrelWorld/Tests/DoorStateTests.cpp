/*
 * Drives doors through their states and checks what each change does to script events, delegates,
 * the persistent record, obstacles, prompts and the wing. A test sets a door up through
 * SpawnDoor's Configure callback, which runs before the door finishes spawning, then acts on it
 * through its methods, an interactable, the clock or the combat notifications. Results are read
 * from the Events log of the recording door and from the door itself. Doors and records are tied
 * by the GUID seed: different seeds keep doors apart, and the same seed lets a later door take
 * over an earlier one's record.
 */
#include "Core/Log.h"
#include "DoorTestTypes.h"
#include "Focusable/InteractableComponent.h"
#include "Framework/BoxComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/TimelineComponent.h"
#include "GameFrameworkDoubles.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "PersistencySystemInterface.h"
#include "Subsystems/CombatSubsystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
const char* StateName(EDoorState State)
{
    // Indexed by the enum's value, so the order must follow EDoorState, with KeyLocked at 3 and
    // Invalid at 7. A new state needs its name in the same place.
    static const char* const Names[] = {"Open", "OpenEvenInCombat", "Locked", "KeyLocked", "TimeOpenByDay", "TimeOpenByNight", "Disabled", "Invalid"};
    return Names[uint8(State)];
}
} // namespace

class DoorStateTest : public FDoorTest
{
protected:
    // Gives the stored record itself and not a copy: tests write through this pointer and see the
    // change on the next lookup or in a door spawned later.
    FDoorPS* RecordOf(ADoor& Door) const
    {
        auto* Persistency = World()->GetSubsystem<UPersistencySystemInterface>();
        return Persistency->GetPersistentData<FDoorPS>(Persistency->GetIdForActor(&Door), false);
    }
};

TEST_F(DoorStateTest, StateChangesFireTheUnlockEventOnlyFromALockedStateToAnOpenOne)
{
    struct FCase
    {
        EDoorState From;
        EDoorState To;
        bool bUnlockedEvent;
    };
    // The event needs both ends to fit. Disabled counts as locked, Open to OpenEvenInCombat
    // unlocks nothing, and going from Locked to a time-bound state is not yet an opening.
    const FCase Cases[] = {
        {EDoorState::KeyLocked, EDoorState::Open, true},
        {EDoorState::Locked, EDoorState::OpenEvenInCombat, true},
        {EDoorState::Disabled, EDoorState::Open, true},
        {EDoorState::Open, EDoorState::OpenEvenInCombat, false},
        {EDoorState::Locked, EDoorState::TimeOpenByDay, false},
        {EDoorState::OpenEvenInCombat, EDoorState::Locked, false},
    };
    uint32 Seed = 1;
    for (const FCase& Case : Cases)
    {
        // Each case gets its own seed and a place 400 further along Y, so no door picks up the
        // record or stands in the space of the one before it.
        auto* Door = SpawnDoor(FVector(0, 400.0 * Seed, 0), [&](ARecordingDoor& D) { D.DoorState = Case.From; }, Seed);
        ++Seed;
        // Drops whatever spawning logged, so the log holds only what SetDoorState causes.
        Door->Events.clear();
        std::vector<std::pair<EDoorState, EDoorState>> Changes;
        Door->OnStateChanged.AddLambda([&](EDoorState A, EDoorState B) { Changes.emplace_back(A, B); });
        Door->SetDoorState(Case.To);
        const std::string What = std::string(StateName(Case.From)) + " to " + StateName(Case.To);
        // The whole log is compared, so in the cases that expect the event no other event may come
        // with it.
        EXPECT_EQ(Door->Events == std::vector<FString>{"unlocked"}, Case.bUnlockedEvent) << What;
        EXPECT_EQ(Changes, (std::vector<std::pair<EDoorState, EDoorState>>{{Case.From, Case.To}})) << What;
        ASSERT_NE(RecordOf(*Door), nullptr) << What;
        EXPECT_EQ(RecordOf(*Door)->DoorState, Case.To) << What;
        // The locked obstacle is a dynamic obstacle exactly while the door is not passable.
        EXPECT_EQ(Door->LockedObstacle->bDynamicObstacle, !ADoor::IsDoorStateOpen(Case.To)) << What;
        // The trigger is the mirror image of the locked obstacle: for each target state exactly
        // one of the two is dynamic.
        EXPECT_EQ(Door->DoorTrigger->bDynamicObstacle, ADoor::IsDoorStateOpen(Case.To)) << What;

        // The same state again: no event and nothing written.
        RecordOf(*Door)->DoorState = EDoorState::Invalid;
        // Invalid was put into the record as a marker. No case changes to Invalid, so a second
        // write would replace it with Case.To and show up below.
        Door->SetDoorState(Case.To);
        EXPECT_EQ(Changes.size(), 1u) << What;
        EXPECT_EQ(RecordOf(*Door)->DoorState, EDoorState::Invalid) << What;
    }
}

TEST_F(DoorStateTest, TheDefaultStateNotificationRunsItsStepsInOrder)
{
    auto* Door = SpawnDoor(FVector(), [](ARecordingDoor& D) { D.DoorState = EDoorState::KeyLocked; });
    // The front handler looks at the locked obstacle while it runs. If the interactables were
    // updated before the obstacle was switched off, the step would carry the longer text and the
    // comparison at the end would fail.
    std::vector<FString> Steps;
    Door->FrontInteractable->OnInteractableUpdated.AddLambda([&] {
        Steps.push_back(Door->LockedObstacle->bDynamicObstacle ? "front, still locked obstacle" : "front");
    });
    Door->RearInteractable->OnInteractableUpdated.AddLambda([&] { Steps.push_back("rear"); });
    Door->OnStateChanged.AddLambda([&](EDoorState, EDoorState) { Steps.push_back("state changed"); });
    Door->Events.clear();
    Door->SetDoorState(EDoorState::Open);
    EXPECT_EQ(Door->Events, (std::vector<FString>{"unlocked"}));
    // Listeners of the state change come last, so they find obstacle and interactables already in
    // their new condition.
    EXPECT_THAT(Steps, ::testing::ElementsAre("front", "rear", "state changed"));
}

TEST_F(DoorStateTest, TheInteractablesShowWhetherThePlayerCanUnlockTheDoorAndWithWhichPrompt)
{
    struct FCase
    {
        const char* What;
        EDoorState State;
        bool bUnlockItem;
        bool bPlayerHasKey;
        EInteractableState Shown;
        const char* Prompt;
    };
    // State and prompt are decided separately. Only a key-locked door with the key held is
    // interactable; a Locked door stays merely visible with the key in hand, yet its prompt still
    // names the key. A null prompt means the text is not checked.
    const FCase Cases[] = {
        {"key-locked, key held", EDoorState::KeyLocked, true, true, EInteractableState::Interactable, "Unlock with Cellar Key"},
        {"key-locked, no key", EDoorState::KeyLocked, true, false, EInteractableState::Visible, "Needs Cellar Key"},
        {"locked without unlock item", EDoorState::Locked, false, true, EInteractableState::Visible, "Locked"},
        {"locked with a key held", EDoorState::Locked, true, true, EInteractableState::Visible, "Unlock with Cellar Key"},
        {"open", EDoorState::Open, true, true, EInteractableState::Disabled, nullptr},
        {"disabled", EDoorState::Disabled, true, true, EInteractableState::Disabled, nullptr},
    };
    uint32 Seed = 1;
    for (const FCase& Case : Cases)
    {
        // The player comes before the door, since the interactables are read right after spawning
        // with no step in between. It stands 5000 or more above the doors, so only its inventory
        // matters, not its position.
        ADoorTestPlayer* Player = SpawnPlayer(FVector(0, 0, 5000.0 * Seed), Case.bPlayerHasKey);
        auto* Door = SpawnDoor(FVector(0, 400.0 * Seed, 0), [&](ARecordingDoor& D) {
            D.DoorState = Case.State;
            D.UnlockItem = Case.bUnlockItem ? Key() : nullptr;
        }, Seed);
        ++Seed;
        for (UInteractableComponent* Interactable : {Door->FrontInteractable, Door->RearInteractable})
        {
            EXPECT_EQ(Interactable->GetInteractionState(), Case.Shown) << Case.What;
            if (Case.Prompt)
            {
                EXPECT_EQ(Interactable->GetPrompt().ToString(), Case.Prompt) << Case.What;
            }
        }
        // Removes this case's player before the next one is spawned and possessed.
        Player->Destroy();
    }
}

TEST_F(DoorStateTest, TheKeyUnlocksAndOpensAKeyLockedDoorWithoutBeingConsumed)
{
    ADoorTestPlayer* Player = SpawnPlayer(FVector(-200, 0, 0), true);
    auto* Door = SpawnDoor(FVector(), [&](ARecordingDoor& D) {
        D.DoorState = EDoorState::KeyLocked;
        D.UnlockItem = Key();
    });
    APlayerController* Controller = GameInstance()->GetFirstLocalPlayerController();
    EXPECT_TRUE(Door->CanBeUnlockedBy(Controller));
    // Without a controller there is nobody whose inventory could hold the key, so the answer is
    // no.
    EXPECT_FALSE(Door->CanBeUnlockedBy(nullptr));
    Door->Events.clear();
    // The broadcast carries no player, so the door has to find out for itself who is unlocking it.
    // One interaction both unlocks and opens.
    Door->FrontInteractable->OnInteractionStarted.Broadcast();
    EXPECT_EQ(Door->GetDoorState(), EDoorState::Open);
    EXPECT_EQ(Door->Events, (std::vector<FString>{"unlocked", "open"}));
    EXPECT_TRUE(Door->OpenTimeline->IsPlaying());
    // The player stands at x = -200, behind a door at the origin with yaw 0, so the wing swings
    // forward.
    EXPECT_EQ(Door->DoorOpenDirection, EDoorOpenDirection::Forward) << "away from the player behind it";
    const FItemHandle KeyHandle = GameInstance()->GetSubsystem<UInventorySubsystem>()->GetItemHandle(Key(), 0);
    // One key is still there after unlocking.
    EXPECT_EQ(Player->Inventory->HasItem(KeyHandle, 1, false), EInventoryResult::Success);

    // An open door answers yes at once and does not open again.
    Door->CloseInstantly();
    Door->Events.clear();
    // The null that CanBeUnlockedBy refused on the key-locked door does no harm here, because the
    // state is already open and no key is needed.
    EXPECT_TRUE(Door->TryUnlock(nullptr));
    EXPECT_TRUE(Door->Events.empty());
    EXPECT_FALSE(Door->OpenTimeline->IsPlaying());
}

TEST_F(DoorStateTest, ATimeBoundDoorIsUnlockedByItsPhaseAndClosesAtOnceWhenThePhaseEnds)
{
    auto* ByDay = SpawnDoor(FVector(), [](ARecordingDoor& D) { D.DoorState = EDoorState::TimeOpenByDay; }, 1);
    auto* ByNight = SpawnDoor(FVector(0, 400, 0), [](ARecordingDoor& D) { D.DoorState = EDoorState::TimeOpenByNight; }, 2);
    // No phase is broadcast at this point, so IsDoorUnlocked must get its answer from the clock.
    Clock()->bDay = true;
    EXPECT_TRUE(ByDay->IsDoorUnlocked());
    EXPECT_FALSE(ByNight->IsDoorUnlocked());
    // Sets both wings fully open directly, without Open and without a running timeline, so the
    // later change to 0 can only come from the phase.
    ByDay->SetDoorOpenAlpha(1.0f, nullptr);
    ByNight->SetDoorOpenAlpha(1.0f, nullptr);
    ByDay->Events.clear();
    Clock()->bDay = false;
    Clock()->PhaseChanged.Broadcast(EDayPhase::Night);
    // No step lies between broadcast and check, so the door has to shut at once and not by playing
    // its close curve.
    EXPECT_EQ(ByDay->GetOpenAlpha(), 0.0f);
    EXPECT_EQ(ByDay->Events, (std::vector<FString>{"close systemic"}));
    EXPECT_EQ(ByNight->GetOpenAlpha(), 1.0f) << "night does not close a door open by night";
    // The clock's bDay is still false here. The night door closes because of the phase in the
    // broadcast.
    Clock()->PhaseChanged.Broadcast(EDayPhase::Day);
    EXPECT_EQ(ByNight->GetOpenAlpha(), 0.0f);
}

TEST_F(DoorStateTest, ANewRecordIsFilledFromTheDoorAndACrackOnALockedDoorStaysShut)
{
    auto* Cracked = SpawnDoor(FVector(), [](ARecordingDoor& D) { D.DoorCrackAmount = 0.2f; }, 1);
    ASSERT_NE(RecordOf(*Cracked), nullptr);
    // The alpha is 0.2 here, so being open is judged against the crack and not against 0.
    EXPECT_FALSE(RecordOf(*Cracked)->bWasOpen) << "a door resting at its crack is not open";
    EXPECT_EQ(RecordOf(*Cracked)->DoorCrackAmount, 0.2f);
    EXPECT_EQ(RecordOf(*Cracked)->DoorState, EDoorState::Open);
    EXPECT_NEAR(Cracked->GetOpenAlpha(), 0.2f, 1e-6);

    auto* Locked = SpawnDoor(FVector(0, 400, 0), [](ARecordingDoor& D) {
        D.DoorState = EDoorState::Locked;
        D.DoorCrackAmount = 0.3f;
    }, 2);
    EXPECT_EQ(Locked->DoorCrackAmount, 0.0f);
    EXPECT_EQ(Locked->GetOpenAlpha(), 0.0f);
    // The crack is refused after spawning just as it was during it, and the record keeps 0 as
    // well, so a later load cannot bring it back.
    Locked->SetDoorCrackAmount(0.4f);
    EXPECT_EQ(Locked->DoorCrackAmount, 0.0f);
    EXPECT_EQ(RecordOf(*Locked)->DoorCrackAmount, 0.0f);
}

TEST_F(DoorStateTest, ADoorSavedOpenComesBackOpenAndClosesOnceNobodyStandsInItsOpenVolume)
{
    // The record as a save left it: unlocked and open backwards, forcing and crack at an older save's defaults.
    auto* Door = SpawnDoor(FVector(), [&](ARecordingDoor& D) { D.DoorState = EDoorState::KeyLocked; }, 5);
    // Editing the live record stands in for loading a save. The door is destroyed afterwards, and
    // the record outlives it.
    FDoorPS* Saved = RecordOf(*Door);
    ASSERT_NE(Saved, nullptr);
    Saved->DoorState = EDoorState::Open;
    Saved->bWasOpen = true;
    Saved->DoorOpenDirection = EDoorOpenDirection::Backward;
    Door->Destroy();
    Step(0.1f);

    ADoorTestPlayer* Player = SpawnPlayer(FVector(0, 0, 0), false);
    // Seed 5 again gives the same GUID and with it the edited record. The record's Open must win
    // over the KeyLocked set in Configure.
    auto* Restored = SpawnDoor(FVector(), [&](ARecordingDoor& D) { D.DoorState = EDoorState::KeyLocked; }, 5);
    EXPECT_EQ(Restored->GetDoorState(), EDoorState::Open);
    // The sign of the alpha carries the direction: Backward and fully open is -1.
    EXPECT_EQ(Restored->GetOpenAlpha(), -1.0f);
    EXPECT_FALSE(Restored->bForceDoorWideOpen);
    EXPECT_EQ(Restored->DoorCrackAmount, 0.0f);
    EXPECT_TRUE(Restored->IsAutoCloseArmed());
    // The player stands in the open volume: the close waits for it.
    Step(0.5f, 5);
    EXPECT_FALSE(Restored->CloseTimeline->IsPlaying());
    // Lifts the player out of the open volume. The steps that follow have to cover both noticing
    // that and playing the one-second close curve.
    Player->SetActorLocation(FVector(0, 0, 3000));
    Step(0.5f, 5);
    Step(0.5f, 4);
    EXPECT_EQ(Restored->GetOpenAlpha(), 0.0f);
    EXPECT_THAT(Restored->Events, ::testing::Contains("close systemic"));
}

TEST_F(DoorStateTest, CombatClosesTheDoorAndLocksItsWallOnceThePlayerIsOutOfIt)
{
    ADoorTestPlayer* Player = SpawnPlayer(FVector(-300, 0, 0), false);
    auto* Door = SpawnDoor(FVector());
    // Opened while the player is still 300 away, so that moving it into the doorway is the only
    // thing that can hold the close back.
    Door->SetDoorOpenAlpha(1.0f, nullptr);
    // The player stands where the shut leaf would be.
    Player->SetActorLocation(Door->InvisibleWallForCombat->GetComponentLocation());
    // The combat subsystem's notification (its own tick ends a fight nobody takes part in, so the test calls it).
    Door->OnCombatStarted();
    EXPECT_TRUE(Door->IsAutoCloseArmed()) << "the player stands in the open volume: the close waits";
    EXPECT_FALSE(Door->IsCombatLocked());
    // Closing the wing and raising the wall wait separately. The wall must not turn solid around a
    // player standing in it, so it is only marked as waiting.
    EXPECT_TRUE(Door->IsCombatWallWaiting());
    // A second notification while the wall waits must neither raise it nor lose the wait.
    Door->OnCombatStarted();
    Step(0.25f, 2);
    EXPECT_FALSE(Door->IsCombatLocked());
    Player->SetActorLocation(FVector(-300, 0, 0));
    Step(0.25f);
    // The wall goes up as soon as the player has left it. The wing may still be closing then, so
    // its alpha is checked only after further steps.
    EXPECT_TRUE(Door->IsCombatLocked());
    EXPECT_FALSE(Door->IsCombatWallWaiting());
    EXPECT_EQ(Door->InvisibleWallForCombat->GetCollisionEnabled(), ECollisionEnabled::QueryOnly);
    Step(0.5f, 8);
    EXPECT_EQ(Door->GetOpenAlpha(), 0.0f) << "closed once the player left its open volume";

    // The player cannot open it while the fight goes on.
    auto* Combat = World()->GetSubsystem<UCombatSubsystem>();
    ASSERT_NE(Combat, nullptr);
    // The fight was only announced to the door so far. Open is refused on the subsystem's own
    // flag, which is therefore set by hand.
    Combat->bIsInCombat = true;
    Door->Events.clear();
    Door->Open(Player);
    EXPECT_EQ(Door->Events, (std::vector<FString>{"open failed"}));
    // Written straight to the field and not through SetDoorState, so no state notification runs
    // and the log shows nothing but the two attempts to open.
    Door->DoorState = EDoorState::OpenEvenInCombat;
    Door->Open(Player);
    EXPECT_EQ(Door->Events, (std::vector<FString>{"open failed", "open"}));
    // The flag is cleared before the broadcast, so a listener that asks the subsystem already sees
    // the fight as over. The end arrives through the delegate, unlike the start above.
    Combat->bIsInCombat = false;
    Combat->OnCombatEnded.Broadcast();
    EXPECT_FALSE(Door->IsCombatLocked());
    EXPECT_EQ(Door->InvisibleWallForCombat->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
}

TEST_F(DoorStateTest, ADoorWithoutCurvesSaysSoAndItsWingDoesNotMove)
{
    // The capture must exist before the door, because the messages are logged while it spawns.
    FLogCapture Log;
    auto* Door = SpawnDoor(FVector(), [](ARecordingDoor& D) {
        D.OpenCurve = nullptr;
        D.CloseCurve = nullptr;
    });
    EXPECT_TRUE(Log.Contains("No open timeline curve provided for door"));
    EXPECT_TRUE(Log.Contains("No close timeline curve provided for door"));
    EXPECT_EQ(ADoor::MissingOpenCurveText().GetNamespace(), "VantrelWorld_Doors");
    Door->Open(nullptr);
    Step(0.5f, 3);
    EXPECT_EQ(Door->GetOpenAlpha(), 0.0f);
    // A door that could not open has nothing to close, so the automatic close must stay off.
    EXPECT_FALSE(Door->IsAutoCloseArmed());
}
