// The slow-motion notify state: when it asks for slow motion, with which tag, and when the request ends.
#include "AIDoubles.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/AnimNotify_CombatStateNotifies.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Core/ConsoleManager.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "GameSystem/SlowMotionSubsystem.h"
#include "OstraGameUserSettings.h"
#include "StateNotifyFixture.h"
#include "VantrelPlayerTags.h"

#include <functional>

namespace
{
// Provides two NPC fighters on either side of the origin and the slow-motion subsystem. Tags
// records what the subsystem announces, while GetActiveSlowdowns shows which requests are still
// held; the tests need both, because a request can exist without a tag.
class AnimSlowMotionTest : public StateNotifyWorldTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // Selects the settings class that SetAccessibility casts to; with another class that cast
        // would give null and its assertion would fail.
        return {{"Engine", "[/Script/Engine.Engine]\nGameUserSettingsClassName=/Script/OstraSettings.OstraGameUserSettings\n"}};
    }
    void SetUp() override
    {
        StateNotifyWorldTest::SetUp();
        SlowMotion = World()->GetSubsystem<USlowMotionSubsystem>();
        ASSERT_NE(SlowMotion, nullptr);
        SlowMotion->OnAnimNotifySlowdownAdded.AddLambda([this](FGameplayTag Tag) { Tags.push_back(Tag.ToString()); });
        Npc = SpawnFighter({300, 0, 0}, true);
        Other = SpawnFighter({-300, 0, 0}, true);
    }
    void TearDown() override
    {
        // The console manager is shared by the whole process, so a switch left off by one case
        // would reach later tests. TearDown also runs after a failed assertion, which makes this
        // the dependable place to restore it.
        FConsoleManager::Get().ProcessLine("ov.EnableSlowMotionOnAnimations 1");
        StateNotifyWorldTest::TearDown();
    }
    void SetAccessibility(bool bOn)
    {
        auto* Settings = Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings());
        // A failed assertion returns from this helper alone; the calling test is marked as failed
        // but goes on.
        ASSERT_NE(Settings, nullptr);
        // The setting is stored as a number, so the flag is written as 1.0 or 0.0.
        Settings->SetSetting(EOstraSetting::Game_Accessibility_SlowMotionWhenBlocking, bOn ? 1.0f : 0.0f, EOstraSettingChangeMode::Regular);
        Settings->ConfirmSettings(false);
    }
    USlowMotionSubsystem* SlowMotion = nullptr;
    std::vector<FString> Tags;
    FNotifyFighter Npc;
    FNotifyFighter Other;
};

TEST_F(AnimSlowMotionTest, TheConditionsDecideTheRequestAndItsTag)
{
    // The player gets a mesh and a combat component here for the finisher cases at the end of the
    // table, where the notify runs on the player's mesh and not on an NPC's.
    USkeletalMeshComponent* PlayerMesh = Cast<USkeletalMeshComponent>(Player->AddComponentByClass(USkeletalMeshComponent::StaticClass()));
    auto* PlayerCombat = Cast<UTestPlayerCombat>(Player->AddComponentByClass(UTestPlayerCombat::StaticClass()));
    struct FCase
    {
        const char* Name;
        // Runs after the shared state has been reset and just before NotifyBegin, so it may change
        // the notify, the combat state, the settings or the console switch.
        std::function<void(UAnimNotify_SetSlowMotion&)> Arrange;
        USkeletalMeshComponent* Mesh;
        const char* Tag; // null: no request
    };
    const FCase Cases[] = {
        {"a plain state", [](auto&) {}, Npc.Mesh, "Combat.Animation.SlowMotionType.Default"},
        {"a dodge state", [](auto& S) { S.SlowMotionType = EAnimNotifySlowMotionType::Dodge; }, Npc.Mesh, "Combat.Animation.SlowMotionType.Dodge"},
        {"the switch off",
         [](auto&) { FConsoleManager::Get().ProcessLine("ov.EnableSlowMotionOnAnimations 0"); }, Npc.Mesh, nullptr},
        {"an attack target that is not the player",
         [&](auto& S) {
             // The attacker's target comes from its board. Another fighter there, or no target at
             // all as in the next case, blocks the request.
             S.bPlayOnlyIfAttackTargetIsPlayer = true;
             Npc.Stub->Board->Target = Other.Stub;
         },
         Npc.Mesh, nullptr},
        {"no attack target",
         [&](auto& S) { S.bPlayOnlyIfAttackTargetIsPlayer = true; }, Npc.Mesh, nullptr},
        {"the player as attack target",
         [&](auto& S) {
             S.bPlayOnlyIfAttackTargetIsPlayer = true;
             Npc.Stub->Board->Target = PlayerStub;
         },
         Npc.Mesh, "Combat.Animation.SlowMotionType.Default"},
        {"the accessibility setting off",
         [&](auto& S) { S.bPlayOnlyIfSlowMotionWhenBlockingIsOnAndUntilAttackOrDodgeIsPressed = true; }, Npc.Mesh, nullptr},
        {"the accessibility setting on",
         [&](auto& S) {
             // The notify's flag alone is not enough: with the accessibility setting off, the same
             // flag suppresses the request.
             S.bPlayOnlyIfSlowMotionWhenBlockingIsOnAndUntilAttackOrDodgeIsPressed = true;
             SetAccessibility(true);
         },
         Npc.Mesh, "Combat.Animation.SlowMotionType.Default"},
        {"two attackers left",
         [&](auto& S) {
             // The owner is one of the two attackers, yet with a second one left it does not count
             // as the last opponent.
             S.bPlayOnlyOnLastOpponent = true;
             Combat()->RegisteredAttackers = {Npc.Combat, Other.Combat};
         },
         Npc.Mesh, nullptr},
        {"one attacker, the owner",
         [&](auto& S) {
             // Passing this condition also changes the tag from the default one to the last-enemy
             // one.
             S.bPlayOnlyOnLastOpponent = true;
             Combat()->RegisteredAttackers = {Npc.Combat};
         },
         Npc.Mesh, "Combat.Animation.SlowMotionLastEnemy"},
        {"one attacker, another",
         [&](auto& S) {
             S.bPlayOnlyOnLastOpponent = true;
             Combat()->RegisteredAttackers = {Other.Combat};
         },
         Npc.Mesh, nullptr},
        {"no attacker, the owner was the last opponent",
         [&](auto& S) {
             // With no attackers registered, the decision falls to LastOpponent, which has to be
             // the notify's owner.
             S.bPlayOnlyOnLastOpponent = true;
             Combat()->LastOpponent = Npc.Character;
         },
         Npc.Mesh, "Combat.Animation.SlowMotionLastEnemy"},
        {"no attacker, another was the last opponent",
         [&](auto& S) {
             S.bPlayOnlyOnLastOpponent = true;
             Combat()->LastOpponent = Other.Character;
         },
         Npc.Mesh, nullptr},
        {"the player's finisher on another than the last opponent",
         [&](auto& S) {
             // The notify's owner is now the player, so the finisher's opponent is the one
             // compared with LastOpponent. Here they differ, and no request is made.
             S.bPlayOnlyOnLastOpponent = true;
             Combat()->RegisteredAttackers = {Npc.Combat};
             Combat()->LastOpponent = Npc.Character;
             { auto Record = PlayerCombat->GetFinishers(); Record.bInProgress = true; PlayerCombat->SetFinishers(Record); }
             { auto Record = PlayerCombat->GetFinishers(); Record.Opponent = Other.Character; PlayerCombat->SetFinishers(Record); }
         },
         PlayerMesh, nullptr},
        {"the player's finisher on the last opponent",
         [&](auto& S) {
             // The one registered attacker is the NPC and not the player who owns the mesh, so it
             // is the running finisher on the last opponent that lets this request through.
             S.bPlayOnlyOnLastOpponent = true;
             Combat()->RegisteredAttackers = {Npc.Combat};
             Combat()->LastOpponent = Npc.Character;
             { auto Record = PlayerCombat->GetFinishers(); Record.bInProgress = true; PlayerCombat->SetFinishers(Record); }
             { auto Record = PlayerCombat->GetFinishers(); Record.Opponent = Npc.Character; PlayerCombat->SetFinishers(Record); }
         },
         PlayerMesh, "Combat.Animation.SlowMotionLastEnemy"},
    };
    for (const FCase& Case : Cases)
    {
        // The cases share the world, so everything an Arrange may have changed is put back first.
        // The finisher record keeps its old opponent, which does no harm because both finisher
        // cases set it again.
        FConsoleManager::Get().ProcessLine("ov.EnableSlowMotionOnAnimations 1");
        SetAccessibility(false);
        Combat()->RegisteredAttackers.clear();
        Combat()->LastOpponent.Reset();
        Npc.Stub->Board->Target.Reset();
        { auto Record = PlayerCombat->GetFinishers(); Record.bInProgress = false; PlayerCombat->SetFinishers(Record); }
        Tags.clear();
        auto* State = NewObject<UAnimNotify_SetSlowMotion>(World());
        Case.Arrange(*State);
        State->NotifyBegin(Case.Mesh, nullptr, 1.0f, FAnimNotifyEventReference());
        EXPECT_EQ(Tags, Case.Tag ? std::vector<FString>{Case.Tag} : std::vector<FString>{}) << Case.Name;
        // Asserted, not just expected, because the checks below read the first element.
        ASSERT_EQ(SlowMotion->GetActiveSlowdowns().size(), Case.Tag ? 1u : 0u) << Case.Name;
        if (Case.Tag)
        {
            // The request is filed under the notify state itself, which is how NotifyEnd can
            // withdraw exactly its own.
            EXPECT_EQ(SlowMotion->GetActiveSlowdowns()[0].first, State) << Case.Name;
            // No case sets a dilation, so 0.4 is the notify's default.
            EXPECT_FLOAT_EQ(SlowMotion->GetActiveSlowdowns()[0].second.TargetTimeDilation, 0.4f) << Case.Name;
        }
        // Called for refused cases too: ending a state that never made a request must leave the
        // list empty.
        State->NotifyEnd(Case.Mesh, nullptr, FAnimNotifyEventReference());
        EXPECT_TRUE(SlowMotion->GetActiveSlowdowns().empty()) << Case.Name;
    }
}

TEST_F(AnimSlowMotionTest, ThePlayerCompensatedRequestKeepsThePlayerAtFullSpeed)
{
    auto* State = NewObject<UAnimNotify_SetSlowMotion>(World());
    State->bCompensateTimeDilationOnPlayer = true;
    State->SlowMotionDilation = 0.25f;
    State->NotifyBegin(Npc.Mesh, nullptr, 1.0f, FAnimNotifyEventReference());
    // The request has to be proved by the list, since a compensated one adds nothing to Tags.
    ASSERT_EQ(SlowMotion->GetActiveSlowdowns().size(), 1u);
    EXPECT_TRUE(SlowMotion->GetActiveSlowdowns()[0].second.bCompensatePlayerDilation);
    EXPECT_TRUE(SlowMotion->GetIsPlayerCustomDilationActive());
    EXPECT_TRUE(Tags.empty()) << "the compensated request carries no tag";
    State->NotifyEnd(Npc.Mesh, nullptr, FAnimNotifyEventReference());
    EXPECT_TRUE(SlowMotion->GetActiveSlowdowns().empty());
    // The player's own dilation must end together with the request, or the player would stay
    // compensated at normal world speed.
    EXPECT_FALSE(SlowMotion->GetIsPlayerCustomDilationActive());
}

TEST_F(AnimSlowMotionTest, TheBlockingAssistEndsAtThePlayersFirstAttackOrDodge)
{
    // Needed before NotifyBegin, because with the setting off this kind of notify makes no request
    // and there would be nothing to end.
    SetAccessibility(true);
    auto* State = NewObject<UAnimNotify_SetSlowMotion>(World());
    State->bPlayOnlyIfSlowMotionWhenBlockingIsOnAndUntilAttackOrDodgeIsPressed = true;
    State->NotifyBegin(Npc.Mesh, nullptr, 1.0f, FAnimNotifyEventReference());
    // A tick without any input must keep the request alive, so the later removal can be put down
    // to the dodge.
    State->NotifyTick(Npc.Mesh, nullptr, 0.1f, FAnimNotifyEventReference());
    EXPECT_EQ(SlowMotion->GetActiveSlowdowns().size(), 1u);
    // The press is represented by a loose gameplay tag on the player's ability system, which the
    // next tick picks up.
    Player->AbilitySystem->AddLooseGameplayTag(TAG_Player_Input_Dodge);
    State->NotifyTick(Npc.Mesh, nullptr, 0.1f, FAnimNotifyEventReference());
    EXPECT_TRUE(SlowMotion->GetActiveSlowdowns().empty());
    // The request is already gone, so the regular end arrives as a second one and must change
    // nothing.
    State->NotifyEnd(Npc.Mesh, nullptr, FAnimNotifyEventReference());
    EXPECT_TRUE(SlowMotion->GetActiveSlowdowns().empty());
}
} // namespace
