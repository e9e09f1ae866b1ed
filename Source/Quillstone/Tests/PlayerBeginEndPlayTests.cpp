// The player's begin play and end play: each step's wiring appears at its own step and goes at its own step of end
// play; the handlers of the services it binds; the montage slot tags; and two map loads in a row.
#include "Abilities/AbilitySystemComponent.h"
#include "Achievements/VantrelAchievementTags.h"
#include "ActorStubDoubles.h"
#include "ActorStubSystemInterface.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Audio/AudioAnimationSubsystems.h"
#include "Characters/LookAt/QuillstoneLookAtTargetList.h"
#include "Characters/Player/PlayerConfigSettings.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "CombatDoubles.h"
#include "Components/OstraAudioPersistencyComponent.h"
#include "Components/PlayerCombatComponent.h"
#include "Content/DataTable.h"
#include "DrinkBloodSubsystem.h"
#include "EngineTestFixture.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/PlayerController.h"
#include "GameFrameworkDoubles.h"
#include "GamepadLightbarManager.h"
#include "InventoryComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraAITags.h"
#include "PresentationDoubles.h"
#include "VantrelDialogueSubsystem.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "VampireAttributeSet.h"
#include "VampireHungerSubsystem.h"
#include "VantrelPlayerTags.h"
#include "VantrelWorldTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace
{
// Calls the test after each step of its begin and end play.
class AStepRecordingPlayer : public AQuillstonePlayerCharacter
{
    QS_CLASS(AStepRecordingPlayer, AQuillstonePlayerCharacter)
public:
    // Static, because the first steps run while the player is still being spawned, before a test
    // could set anything on a finished object. They outlive the test, so the fixture has to clear
    // them.
    static inline std::function<void(const FString&)> AfterBeginPlayStep;
    static inline std::function<void(const FString&)> AfterEndPlayStep;

protected:
    // The step runs before the hook, so the hook sees the wiring that this step has just made.
    void RunBeginPlayStep(const FPlayStep& Step) override
    {
        Super::RunBeginPlayStep(Step);
        // Most tests set no hook, and calling an empty std::function throws.
        if (AfterBeginPlayStep)
        {
            AfterBeginPlayStep(Step.Name);
        }
    }
    // As with begin play, the hook comes after the step, when the step's pieces should already be
    // gone. The player still exists here, so a hook may read it.
    void RunEndPlayStep(const FPlayStep& Step, EEndPlayReason Reason) override
    {
        Super::RunEndPlayStep(Step, Reason);
        if (AfterEndPlayStep)
        {
            AfterEndPlayStep(Step.Name);
        }
    }
};
} // namespace

QS_IMPLEMENT_CLASS(AStepRecordingPlayer, "QuillstoneTests")

namespace
{
class PlayerBeginEndPlayTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The two lists run in parallel: each double takes the place of the interface or class at
        // the same position in the second list.
        FServiceDoubles::Install({UTestQuestSystem::StaticClass(), UTestTimeSystem::StaticClass(), UTestMappins::StaticClass(), UTestCombat::StaticClass(),
                                  UTestPopulation::StaticClass(), UTestSaveSystem::StaticClass(), UTestAchievements::StaticClass(),
                                  UTestActorStubSystem::StaticClass()},
                                 {UQuestSystemInterface::StaticClass(), UTimeSystemInterface::StaticClass(), UMappinSystemInterface::StaticClass(),
                                  UCombatSubsystem::StaticClass(), UPopulationSystemInterface::StaticClass(), USaveSystemInterface::StaticClass(),
                                  UVantrelAchievementsSubsystem::StaticClass(), UActorStubSystemInterface::StaticClass()});
        // The log is shared by all tests, and HasDoubleCall searches the whole of it, so a mappin
        // call left by an earlier test would be taken for this one's.
        DoubleCalls().clear();
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        // The hooks are cleared before the base tears the world down. They capture the finished
        // test's locals by reference, and a player still alive would run its end play steps into
        // them.
        AStepRecordingPlayer::AfterBeginPlayStep = nullptr;
        AStepRecordingPlayer::AfterEndPlayStep = nullptr;
        FEngineTest::TearDown();
        // Uninstalled last, since end play in the base tear-down still talks to the doubles.
        FServiceDoubles::Uninstall();
    }
    // A player possessed before its begin play, as the game mode spawns it.
    AStepRecordingPlayer* SpawnPossessed(const FVector& Location = FVector(10.0, 20.0, 30.0))
    {
        auto* Player = World()->SpawnActorDeferred<AStepRecordingPlayer>(nullptr, FTransform(Location));
        // Possession has to fall between the two halves of the spawn. Finishing first would run
        // begin play without a controller, and the PlayerControlled step would leave out its
        // wiring.
        World()->GetFirstPlayerController()->Possess(Player);
        Player->FinishSpawning(FTransform(Location));
        return Player;
    }
    // Services of the game instance outlive a map load; those fetched by WorldService belong to
    // the current world. A pointer from the latter must not be kept across ReloadMap.
    template <typename T>
    T* GameService() const
    {
        return GameInstance()->GetSubsystem<T>();
    }
    template <typename T>
    T* WorldService() const
    {
        return World()->GetSubsystem<T>();
    }
    UTestAchievements* Achievements() const { return GameService<UTestAchievements>(); }
    // Fills the manager with a table of the four presets the tests name, without which there would
    // be no rows to push. Each call builds and loads a new table, so a test calls it once and
    // keeps the pointer.
    UGamepadLightbarManager* Lightbar() const
    {
        UGamepadLightbarManager* Manager = WorldService<UGamepadLightbarManager>();
        UDataTable* Table = NewObject<UDataTable>(World());
        Table->SetRowStruct(FLightbarPresetGroupRow::StaticStruct());
        for (const char* Name : {"Default", "Combat", "DrinkingBlood", "Hungry"})
        {
            FLightbarPresetGroupRow Row;
            // The name is stored in the row as well as used for its key, because Stack reads it
            // back from the row.
            Row.Name = Name;
            Table->AddRow(FName(Name), Row);
        }
        Manager->LoadPresets(Table);
        return Manager;
    }
    // The names come in stack order, so a comparison also checks that Default stays at the bottom.
    static std::vector<FString> Stack(const UGamepadLightbarManager& Manager)
    {
        std::vector<FString> Names;
        for (const FLightbarPresetGroupRow& Row : Manager.GetActiveStack())
        {
            Names.push_back(Row.Name);
        }
        return Names;
    }
    static bool HasDoubleCall(const FString& Prefix)
    {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. "Mappins.Remove" thus finds a removal whatever its handle.
        return std::any_of(DoubleCalls().begin(), DoubleCalls().end(), [&Prefix](const FString& Call) { return Call.rfind(Prefix, 0) == 0; });
    }
};

// One piece of the player's wiring, looked at after every step.
struct FObservation
{
    // Serves as the key when the first step is recorded, so it must be unique within its list.
    const char* What;
    const char* ExpectedStep;
    // Asked again after each step until it first changes, so it must be callable while most of the
    // player is not yet wired, and it must change nothing.
    std::function<bool()> Holds;
};
} // namespace

TEST_F(PlayerBeginEndPlayTest, BeginPlayWiresEachPieceAtItsOwnStepAndEndPlayUnwiresItsPiecesInOrder)
{
    // Stored before the player exists, because begin play reads it. The phase first makes the
    // player human at AttributeListeners; the stored 2 then turns it into a vampire at FormPolicy.
    GameService<UTestQuestSystem>()->Facts->FactSetInt(TAG_System_Player_Form, 2);
    // Declared ahead of the lambdas, which capture the variable by reference and read it once the
    // spawn has filled it in.
    AStepRecordingPlayer* Player = nullptr;
    // The services the player binds to; the player is created in the first step's recording.
    auto* Development = GameService<UCharacterDevelopmentSubsystem>();
    auto* Drinking = GameService<UDrinkBloodSubsystem>();
    auto* Hunger = GameService<UVampireHungerSubsystem>();
    auto* Dialogues = WorldService<UVantrelDialogueSubsystem>();
    auto* Combat = WorldService<UTestCombat>();
    auto* Population = WorldService<UTestPopulation>();
    ASSERT_NE(Development, nullptr);
    ASSERT_NE(Drinking, nullptr);
    ASSERT_NE(Hunger, nullptr);
    ASSERT_NE(Dialogues, nullptr);
    ASSERT_NE(Combat, nullptr);
    ASSERT_NE(Population, nullptr);

    // Counts the entries that hold this kind of target; GetPtr gives null for any other. Expecting
    // exactly one also catches a target added twice.
    const auto LookAtControllerTargets = [&Player] {
        int32 Count = 0;
        Player->GetLookAtTargets().ForEachEntry([&Count](const FQuillstoneLookAtTargetInstance& Entry) {
            Count += Entry.LookAtTarget.GetPtr<FQuillstoneControllerLookAtTarget>() ? 1 : 0;
        });
        return Count;
    };
    auto* Stubs = WorldService<UTestActorStubSystem>();
    auto* PoseMockup = WorldService<UAudioAnimPoseMockupSubsystem>();
    auto* NotifyProcessing = WorldService<UAudioAnimationNotifyProcessingSubsystem>();
    ASSERT_NE(Stubs, nullptr);
    ASSERT_NE(PoseMockup, nullptr);
    ASSERT_NE(NotifyProcessing, nullptr);
    auto* PlayerStub = NewObject<UTestActorStub>(World());
    Stubs->PlayerStub = PlayerStub;
    // True only while both services name the player, so on the way out it turns false as soon as
    // either of them lets go.
    const auto AudioKnowsPlayer = [&] { return PoseMockup->GetMainCharacter() == Player && NotifyProcessing->GetReferenceCharacter() == Player; };

    // Each entry names the step after which its condition must first be true. Wiring that appears
    // too early fails just like wiring that appears too late, because the first step that
    // satisfies it is the one recorded. The mappin entry expects the spawn location 10 20 30 in
    // the call.
    const std::vector<FObservation> Begin = {
        {"the animation audio services measure from the player (before its components initialised)", "Humanoid", AudioKnowsPlayer},
        {"the humanoid's begin play registered the form listener", "Humanoid",
         [&] { return Player->GetAbilitySystemComponent()->RegisterGameplayTagEvent(TAG_Player_IsVampire).IsBoundToObject(Player); }},
        {"attribute changes reach the player", "AttributeListeners", [&] {
             return Player->GetAbilitySystemComponent()->GetGameplayAttributeValueChangeDelegate(UVampireAttributeSet::GetBloodAttribute()).IsBoundToObject(Player);
         }},
        {"the form of the phase (day: human) was applied", "AttributeListeners", [&] { return Player->GetAbilitySystemComponent()->HasMatchingGameplayTag(TAG_Player_IsHuman); }},
        {"the player tag", "PlayerTag", [&] { return Player->GetAbilitySystemComponent()->HasMatchingGameplayTag(TAG_OstraAI_Def_IsPlayer); }},
        {"the population service", "PopulationService", [&] { return Player->GetPlayBindings().PopulationSystem == Population; }},
        {"the player's mappin", "PlayerControlled", [&] { return HasDoubleCall("Mappins.AddPlayer 10 20 30 0") && Player->GetPlayBindings().PlayerMappinHandle.Value == 1; }},
        {"the population told the location", "PlayerControlled", [&] { return !Population->ViewLocations.empty(); }},
        {"the lock target reaches the indicator", "PlayerControlled", [&] { return Player->CombatComponent->PlayerEvents.OnLockTargetChanged.Contains(Player, FName("ActivateCombatIndicator")); }},
        {"the helper's removal hides its indicator", "PlayerControlled", [&] {
             return Player->CombatComponent->PlayerEvents.OnCurrentlyAttackingHelperRemoved.Contains(Player, FName("HideHelperAttackIndicator"));
         }},
        {"deaths reach the player", "PlayerControlled", [&] { return Combat->OnCharacterDied.Contains(Player, FName("OnCharacterDied")); }},
        {"damage taken reaches the base's hook", "PlayerControlled", [&] { return Player->CombatComponent->Events.OnDamageTakenNative.IsBoundToObject(Player); }},
        {"the stored policy forces the vampire form", "FormPolicy", [&] { return Player->GetForm().Form == EPlayerFormState::Vampire; }},
        {"anim instance changes relink and rebind", "AnimInstanceChanges", [&] { return Player->OnAnimInstanceChanged.Num() == 2; }},
        {"the capsule's overlaps", "CapsuleOverlaps", [&] { return Player->GetCapsuleComponent()->OnComponentBeginOverlap.IsBoundToObject(Player); }},
        {"the controller look-at target", "ControllerLookAt", [&] { return LookAtControllerTargets() == 1; }},
        {"sales reach the player", "Inventory", [&] { return Player->InventoryComponent->OnInventorySold.IsBoundToObject(Player); }},
        {"focus mode shows the viewed enemy's bar", "FocusMode", [&] { return Player->GetEvents().OnFocusModeStarted.IsBoundToObject(Player); }},
        {"character development", "CharacterDevelopment", [&] { return Development->OnTraitsReset.Contains(Player, FName("OnTraitsReset")); }},
        {"the world border handler", "WorldBorder", [&] { return Player->GetWorldBorderHandler() != nullptr; }},
        {"the vampire urge", "VampireUrge", [&] { return Dialogues->OnLastVampireUrgeForced.Contains(Player, FName("OnVampireUrgeForced")); }},
        {"blood drinking", "BloodDrinking", [&] { return Drinking->OnBloodDrinkingStarted.IsBoundToObject(Player); }},
        {"hunger", "Hunger", [&] { return Hunger->OnVampireHungerLevelChanged.Contains(Player, FName("OnVampireHungerLevelChanged")); }},
        {"combat mode changes", "CombatMode", [&] { return Player->CombatComponent->PlayerEvents.OnCombatModeChanged.Contains(Player, FName("OnCombatModeChanged")); }},
        {"the audio persistency knows the player", "AudioPersistency", [&] { return Player->AudioPersistencyComponent->GetPersistentID() == AQuillstonePlayerCharacter::PlayerStubId; }},
    };
    std::vector<FString> BeginSteps;
    // Maps an observation to the first step at which it held. A later change does not alter it,
    // which matters for the human form that FormPolicy replaces.
    std::map<FString, FString> FirstHeld;
    AStepRecordingPlayer::AfterBeginPlayStep = [&](const FString& Step) {
        BeginSteps.push_back(Step);
        for (const FObservation& Observation : Begin)
        {
            // The lookup comes first, so a piece already seen is not asked about again.
            if (!FirstHeld.count(Observation.What) && Observation.Holds())
            {
                FirstHeld[Observation.What] = Step;
            }
        }
    };
    // The recording needs the player before its first step ends.
    Player = World()->SpawnActorDeferred<AStepRecordingPlayer>(nullptr, FTransform(FVector(10.0, 20.0, 30.0)));
    // The player is spawned by hand here, not through SpawnPossessed, which returns only after all
    // steps have run; the conditions would meet a null player.
    World()->GetFirstPlayerController()->Possess(Player);
    Player->FinishSpawning(FTransform(FVector(10.0, 20.0, 30.0)));

    // The full order is checked as well, since steps such as BloodBar, DeathAnimations and
    // CinematicVoice have no observation and would otherwise go unnoticed if they were lost or
    // moved.
    EXPECT_THAT(BeginSteps, testing::ElementsAre("Humanoid", "BloodBar", "ExplorationCamera", "AttributeListeners", "PlayerTag", "PopulationService",
                                                 "PlayerControlled", "FormPolicy", "AnimInstanceChanges", "CapsuleOverlaps", "ControllerLookAt",
                                                 "DeathAnimations", "Inventory", "FocusMode", "CharacterDevelopment", "WorldBorder", "VampireUrge",
                                                 "BloodDrinking", "Hunger", "CombatMode", "CinematicVoice", "AudioPersistency", "ReactionDialogue"));
    // The stub gets its pawn only now, before the end play. Left empty, it would count as released
    // after the very first end step, whatever the PlayerControlled step does.
    PlayerStub->Pawn = Player;
    for (const FObservation& Observation : Begin)
    {
        // A piece that never held has no entry, and "never" then shows up in the failure message
        // in place of a step name.
        EXPECT_EQ(FirstHeld.count(Observation.What) ? FirstHeld[Observation.What] : "never", Observation.ExpectedStep) << Observation.What;
    }

    // The same idea turned round: each condition holds while the piece is wired, and the step that
    // first breaks it is recorded. The mappin's condition is negated, because the log can only
    // show that the removal has happened. For the two anim instance listeners, losing one is
    // enough to count.
    const std::vector<FObservation> End = {
        {"the world border handler", "WorldBorder", [&] { return Player->GetWorldBorderHandler() != nullptr; }},
        {"focus mode shows the viewed enemy's bar", "FocusMode", [&] { return Player->GetEvents().OnFocusModeStarted.IsBoundToObject(Player); }},
        {"the player's mappin", "PlayerControlled", [&] { return !HasDoubleCall("Mappins.Remove 1"); }},
        {"the player stub's pawn", "PlayerControlled", [&] { return PlayerStub->GetPawn() == Player; }},
        {"anim instance changes relink and rebind", "AnimInstanceChanges", [&] { return Player->OnAnimInstanceChanged.Num() == 2; }},
        {"the capsule's overlaps", "CapsuleOverlaps", [&] { return Player->GetCapsuleComponent()->OnComponentBeginOverlap.IsBoundToObject(Player); }},
        {"the animation audio services measure from the player", "AnimationAudio", AudioKnowsPlayer},
        {"the population service", "PopulationService", [&] { return Player->GetPlayBindings().PopulationSystem != nullptr; }},
        {"sales reach the player", "Inventory", [&] { return Player->InventoryComponent->OnInventorySold.IsBoundToObject(Player); }},
        {"the vampire urge", "VampireUrge", [&] { return Dialogues->OnLastVampireUrgeForced.Contains(Player, FName("OnVampireUrgeForced")); }},
        {"blood drinking", "BloodDrinking", [&] { return Drinking->OnBloodDrinkingStarted.IsBoundToObject(Player); }},
        {"hunger", "Hunger", [&] { return Hunger->OnVampireHungerLevelChanged.Contains(Player, FName("OnVampireHungerLevelChanged")); }},
        {"combat mode changes", "CombatMode", [&] { return Player->CombatComponent->PlayerEvents.OnCombatModeChanged.Contains(Player, FName("OnCombatModeChanged")); }},
    };
    std::vector<FString> EndSteps;
    std::map<FString, FString> FirstGone;
    // Overwritten after each end step, so the value left over describes the state after the last
    // one. It has to be taken there, as the player is no longer read once Destroy returns.
    bool bLeftBound = false;
    AStepRecordingPlayer::AfterEndPlayStep = [&](const FString& Step) {
        EndSteps.push_back(Step);
        // The bindings end play leaves, held weakly: they go with the player's object, not with its end play.
        bLeftBound = Development->OnLevelUp.Contains(Player, FName("OnLevelUp")) && Combat->OnCharacterDied.Contains(Player, FName("OnCharacterDied")) &&
                     Player->CombatComponent->PlayerEvents.OnLockTargetChanged.Contains(Player, FName("ActivateCombatIndicator")) &&
                     Player->CombatComponent->Events.OnDamageTakenNative.IsBoundToObject(Player);
        for (const FObservation& Observation : End)
        {
            // Only the first failure of a condition is kept, so it names the step that took the
            // piece away.
            if (!FirstGone.count(Observation.What) && !Observation.Holds())
            {
                FirstGone[Observation.What] = Step;
            }
        }
    };
    // Destroy runs the whole end play before it returns, so the steps and the map can be checked
    // straight after it.
    Player->Destroy();
    // The humanoid's end first, then the other steps' ends backward.
    EXPECT_THAT(EndSteps, testing::ElementsAre("Humanoid", "CombatMode", "Hunger", "BloodDrinking", "VampireUrge", "WorldBorder", "FocusMode", "Inventory",
                                               "CapsuleOverlaps", "AnimInstanceChanges", "PlayerControlled", "AnimationAudio", "HelperIndicatorTimer",
                                               "PopulationService", "RunBlockingTagListeners"));
    for (const FObservation& Observation : End)
    {
        // "never" here means that the piece was still wired when end play finished.
        EXPECT_EQ(FirstGone.count(Observation.What) ? FirstGone[Observation.What] : "never", Observation.ExpectedStep) << Observation.What;
    }
    EXPECT_TRUE(bLeftBound);
}

TEST_F(PlayerBeginEndPlayTest, APawnThatIsNotPlayerControlledGetsNoMappinIndicatorsOrKillBindingButTheRest)
{
    // Spawned in one go and never possessed, so begin play finds no controller.
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    EXPECT_FALSE(HasDoubleCall("Mappins.AddPlayer"));
    // No mappin was asked for, so the handle keeps its invalid default, and end play must have
    // nothing to remove.
    EXPECT_FALSE(Player->GetPlayBindings().PlayerMappinHandle.IsValid());
    EXPECT_EQ(Player->CombatComponent->PlayerEvents.OnLockTargetChanged.Num(), 0);
    EXPECT_FALSE(WorldService<UTestCombat>()->OnCharacterDied.Contains(Player, FName("OnCharacterDied")));
    // Steps after PlayerControlled still run in full: an uncontrolled pawn skips that part, not
    // the rest of begin play.
    EXPECT_TRUE(Player->CombatComponent->PlayerEvents.OnCombatModeChanged.Contains(Player, FName("OnCombatModeChanged")));
    EXPECT_TRUE(GameService<UCharacterDevelopmentSubsystem>()->OnLevelUp.Contains(Player, FName("OnLevelUp")));
    Player->Destroy();
    // The prefix names no handle, so a removal with any value would be caught, an invalid one
    // included.
    EXPECT_FALSE(HasDoubleCall("Mappins.Remove"));
}

TEST_F(PlayerBeginEndPlayTest, EndPlayLeavesAnotherPawnsStubAndAnotherReferenceCharacterAlone)
{
    auto* Stub = NewObject<UTestActorStub>(World());
    WorldService<UTestActorStubSystem>()->PlayerStub = Stub;
    AStepRecordingPlayer* Player = SpawnPossessed();
    auto* Other = World()->SpawnActor<APawn>();
    // The other pawn takes over after begin play, when the audio services already name the player.
    // Doing it earlier would let the player's own begin play overwrite it.
    Stub->Pawn = Other;
    WorldService<UAudioAnimPoseMockupSubsystem>()->SetMainCharacter(Other);
    WorldService<UAudioAnimationNotifyProcessingSubsystem>()->SetReferenceCharacter(Other);
    // End play may clear a reference only if it still points to this player; clearing without that
    // check would cut off whoever has taken over since.
    Player->Destroy();
    EXPECT_EQ(Stub->GetPawn(), Other);
    EXPECT_EQ(WorldService<UAudioAnimPoseMockupSubsystem>()->GetMainCharacter(), Other);
    EXPECT_EQ(WorldService<UAudioAnimationNotifyProcessingSubsystem>()->GetReferenceCharacter(), Other);
}

TEST_F(PlayerBeginEndPlayTest, APlayerThatItsControllerLetGoStillLeavesItsStub)
{
    auto* Stub = NewObject<UTestActorStub>(World());
    WorldService<UTestActorStubSystem>()->PlayerStub = Stub;
    AStepRecordingPlayer* Player = SpawnPossessed();
    Stub->Pawn = Player;
    // The player loses its controller before its end play. Releasing the stub must therefore
    // depend on which pawn the stub holds, not on whether the player is controlled.
    World()->GetFirstPlayerController()->UnPossess();
    ASSERT_FALSE(Player->IsPlayerControlled());
    // Looked at while the player still lives (a destroyed pawn would drop out of the weak reference anyway).
    bool bHeldAfterEndPlay = true;
    // Written after each step, so the last step decides. It starts as true, so the test also fails
    // if no end step runs at all.
    AStepRecordingPlayer::AfterEndPlayStep = [&](const FString&) { bHeldAfterEndPlay = Stub->GetPawn() == Player; };
    Player->Destroy();
    EXPECT_FALSE(bHeldAfterEndPlay);
}

TEST_F(PlayerBeginEndPlayTest, KillsParriesAndForcedUrgesUnlockAtTheirThresholds)
{
    AStepRecordingPlayer* Player = SpawnPossessed();
    UPlayerCombatComponent* Combat = Player->CombatComponent;
    // A bare actor with an NPC combat component is enough of an enemy, as deaths are reported
    // between combat components.
    UCombatComponentBase* Enemy = Cast<UCombatComponentBase>(World()->SpawnActor<AActor>()->AddComponentByClass(UTestNPCCombat::StaticClass()));
    // Three kills and two parries are needed. The counts below start just under these limits, so
    // each report can be tied to the event that reaches it.
    Achievements()->Thresholds[TAG_System_Achievement_Untouchable] = 3;
    Achievements()->Thresholds[TAG_System_Achievement_MasterOfDefence] = 2;
    auto* Deaths = WorldService<UTestCombat>();

    // The combat component counts the player's kills itself (before the character reads the count).
    { auto Record = Combat->GetCounts(); Record.Kills = 1; Combat->SetCounts(Record); }
    // The first argument is the one who died, the second the one who killed. This raises the kills
    // from 1 to 2, still under 3.
    Deaths->OnCharacterDied.Broadcast(Enemy, Combat);
    EXPECT_EQ(Combat->GetCounts().Kills, 2);
    // An enemy killed by an enemy, then the player killed by itself; neither may unlock anything.
    Deaths->OnCharacterDied.Broadcast(Enemy, Enemy);
    Deaths->OnCharacterDied.Broadcast(Combat, Combat);
    EXPECT_TRUE(Achievements()->Reports.empty()) << "below the threshold, not the player's kill, the player itself";
    // One more real kill brings the count to the threshold and gives the first report.
    Deaths->OnCharacterDied.Broadcast(Enemy, Combat);
    { auto Record = Combat->GetCounts(); Record.Parries = 1; Combat->SetCounts(Record); }
    // Parries are not counted by this event, so the test writes the number itself before each
    // broadcast: 1 is too few, 2 is enough.
    Combat->PlayerEvents.OnPlayerParriedAttack.Broadcast(Enemy->GetOwner());
    { auto Record = Combat->GetCounts(); Record.Parries = 2; Combat->SetCounts(Record); }
    Combat->PlayerEvents.OnPlayerParriedAttack.Broadcast(Enemy->GetOwner());
    auto* Dialogues = WorldService<UVantrelDialogueSubsystem>();
    // This achievement has no entry in Thresholds and needs none. Of the two broadcasts, one with
    // false and one with true, a single report must come.
    Dialogues->OnLastVampireUrgeForced.Broadcast(false);
    Dialogues->OnLastVampireUrgeForced.Broadcast(true);
    EXPECT_THAT(Achievements()->Reports, testing::ElementsAre("ACH_Untouchable 100", "ACH_Master_of_Defence 100", "ACH_Primal_Instinct 100"));

    // Without a threshold kept for the tag nothing is ever reached.
    Achievements()->Reports.clear();
    // If a missing threshold were read as zero, any count would pass it. A million parries without
    // a report show that a missing entry blocks the achievement instead.
    Achievements()->Thresholds.clear();
    { auto Record = Combat->GetCounts(); Record.Parries = 1000000; Combat->SetCounts(Record); }
    Combat->PlayerEvents.OnPlayerParriedAttack.Broadcast(Enemy->GetOwner());
    EXPECT_TRUE(Achievements()->Reports.empty());
}

TEST_F(PlayerBeginEndPlayTest, TheLightbarFollowsCombatDrinkingAndHungerAndABloodRiseCountsForTheDiet)
{
    AStepRecordingPlayer* Player = SpawnPossessed();
    UGamepadLightbarManager* Bar = Lightbar();
    UAbilitySystemComponent* ASC = Player->GetAbilitySystemComponent();
    UPlayerCombatComponent* Combat = Player->CombatComponent;

    { auto Record = Combat->GetCombatModeState(); Record.Mode = ECombatModeType::Sword; Combat->SetCombatModeState(Record); }
    // The event carries no mode, so the new mode has to be stored before the broadcast for the
    // handler to find it.
    Combat->PlayerEvents.OnCombatModeChanged.Broadcast();
    EXPECT_THAT(Stack(*Bar), testing::ElementsAre("Default", "Combat"));
    { auto Record = Combat->GetCombatModeState(); Record.Mode = ECombatModeType::None; Combat->SetCombatModeState(Record); }
    Combat->PlayerEvents.OnCombatModeChanged.Broadcast();
    // Leaving combat takes off only the combat preset and leaves Default beneath it.
    EXPECT_THAT(Stack(*Bar), testing::ElementsAre("Default"));

    auto* Hunger = GameService<UVampireHungerSubsystem>();
    Hunger->OnVampireHungerLevelChanged.Broadcast(EVampireHunger::High);
    EXPECT_THAT(Stack(*Bar), testing::ElementsAre("Default", "Hungry"));
    // Medium already counts as not hungry for the light, so the preset goes without the level
    // having to drop further.
    Hunger->OnVampireHungerLevelChanged.Broadcast(EVampireHunger::Medium);
    EXPECT_THAT(Stack(*Bar), testing::ElementsAre("Default"));

    // The blood rises only where the vampire's attributes are; without them no drink counts.
    auto* Drinking = GameService<UDrinkBloodSubsystem>();
    UFactsDB* Facts = GameService<UTestQuestSystem>()->Facts;
    // Whether the player has the blood attribute here depends on its form, so the rise is tested
    // only if it does, and the final expectation follows the same flag.
    const bool bHasBlood = ASC->HasAttributeSetForAttribute(UVampireAttributeSet::GetBloodAttribute());
    Drinking->OnBloodDrinkingStarted.Broadcast(nullptr);
    EXPECT_THAT(Stack(*Bar), testing::ElementsAre("Default", "DrinkingBlood"));
    Drinking->OnBloodDrinkingStopped.Broadcast(nullptr);
    EXPECT_THAT(Stack(*Bar), testing::ElementsAre("Default"));
    // The drink began and ended at the same blood level. The count is kept as a fact under the
    // achievement's tag.
    EXPECT_EQ(Facts->FactGetInt(TAG_System_Achievement_BalancedDiet), 0) << "no rise, no count";
    if (bHasBlood)
    {
        Drinking->OnBloodDrinkingStarted.Broadcast(nullptr);
        // The blood must rise between start and stop, since the two levels are compared. Ten more
        // than at the start makes this drink count, and the fact goes from 0 to 1.
        ASC->SetNumericAttributeBase(UVampireAttributeSet::GetBloodAttribute(), ASC->GetNumericAttribute(UVampireAttributeSet::GetBloodAttribute()) + 10.0f);
        Drinking->OnBloodDrinkingStopped.Broadcast(nullptr);
        EXPECT_EQ(Facts->FactGetInt(TAG_System_Achievement_BalancedDiet), 1);
    }
    // A stop without a start it saw counts nothing.
    Drinking->OnBloodDrinkingStopped.Broadcast(nullptr);
    // The earlier stop used up its start. Were the old level kept, this stop would still see a
    // rise of ten and count the same drink twice.
    EXPECT_EQ(Facts->FactGetInt(TAG_System_Achievement_BalancedDiet), bHasBlood ? 1 : 0);
}

TEST_F(PlayerBeginEndPlayTest, ASlotMontageAddsItsTagsAndItsEndTakesOffOnlyWhatItAdded)
{
    auto* Settings = ChangeDefaults<UPlayerConfigSettings>();
    // A tag the player's human form can already hold, chosen so that the montage shares it with
    // another holder. Removing the tag outright, and not just one count of it, would then show.
    const FGameplayTag SlotTag = TAG_Player_IsHuman;
    Settings->MontageSlotTags = {{FName("UpperBody"), SlotTag}};
    AStepRecordingPlayer* Player = SpawnPossessed();
    UAbilitySystemComponent* ASC = Player->GetAbilitySystemComponent();
    // The track has a slot name but no segments; the slot is all that decides which tags a montage
    // brings.
    const auto MakeMontage = [this](const char* Slot) {
        auto* Montage = NewObject<UAnimMontage>(World());
        Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName(Slot), {}});
        return Montage;
    };
    UAnimMontage* Upper = MakeMontage("UpperBody");
    UAnimMontage* Other = MakeMontage("FullBody");
    // Counts are compared with this starting value, not with zero, because begin play may already
    // have added the tag.
    const int32 Before = ASC->GetTagCount(SlotTag);

    Player->OnMontageStarted(Other);
    EXPECT_EQ(ASC->GetTagCount(SlotTag), Before) << "a montage in no configured slot";
    Player->OnMontageStarted(Upper);
    EXPECT_EQ(ASC->GetTagCount(SlotTag), Before + 1);
    // Takes off the one count that the start added, and no more.
    Player->OnMontageFinished(Upper, false);
    EXPECT_EQ(ASC->GetTagCount(SlotTag), Before);

    // Started in cinematic mode it added nothing, so its end takes nothing from the counts others hold.
    Player->SetCinematicMode(true);
    // The mode is switched back before the montage ends, so the end cannot tell from the current
    // mode that nothing was added. It has to go by what the start recorded; going by the slot
    // would leave Before - 1.
    Player->OnMontageStarted(Upper);
    Player->SetCinematicMode(false);
    Player->OnMontageFinished(Upper, true);
    EXPECT_EQ(ASC->GetTagCount(SlotTag), Before);
}

TEST_F(PlayerBeginEndPlayTest, ServicesThatOutliveTwoMapLoadsReachOnlyTheLivingPlayer)
{
    SpawnPossessed();
    // The world goes with its player, but the services of the game instance stay, together with
    // any binding an old player left on them.
    ReloadMap();
    SpawnPossessed();
    ReloadMap();
    AQuillstonePlayerCharacter* Living = SpawnPossessed();
    // These reports also survive the map loads, so they are emptied to leave only what the
    // broadcasts below cause.
    Achievements()->Reports.clear();
    GameService<UCharacterDevelopmentSubsystem>()->OnTraitsReset.Broadcast();
    // A stale binding to an earlier player would be called here as well. None of these three
    // broadcasts may add a report.
    GameService<UDrinkBloodSubsystem>()->OnBloodDrinkingStarted.Broadcast(nullptr);
    GameService<UDrinkBloodSubsystem>()->OnBloodDrinkingStopped.Broadcast(nullptr);
    GameService<UVampireHungerSubsystem>()->OnVampireHungerLevelChanged.Broadcast(EVampireHunger::High);
    // One reset gives one report. Three players have been spawned in all, so handlers left by the
    // first two would have given up to three.
    EXPECT_THAT(Achievements()->Reports, testing::ElementsAre("ACH_Rinse_and_Repeat 100"));
    // The reports alone could hide a dead entry that does nothing, so the number of listeners is
    // checked too.
    EXPECT_EQ(GameService<UCharacterDevelopmentSubsystem>()->OnTraitsReset.Num(), 1);
    EXPECT_TRUE(GameService<UCharacterDevelopmentSubsystem>()->OnTraitsReset.Contains(Living, FName("OnTraitsReset")));
}
