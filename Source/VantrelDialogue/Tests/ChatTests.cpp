// Ambient chats: the share, distance, cooldown and pairing rules, and a chat whose question cannot start.
#include "ChatSubsystem.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Framework/World.h"
#include "TestSupport/EngineTestFixture.h"
#include "VoiceSetChat.h"
#include "VoiceSetChatSettings.h"

#include <gtest/gtest.h>

namespace
{
FGameplayTag Voice(const char* Name) { return FGameplayTag::RequestGameplayTag(FName(Name)); }
using ChatSubsystemTest = FEngineTest;
} // namespace

TEST(VoiceSetChatRules, AChatStartsOnlyWithinTheShareOfChattingNPCs)
{
    struct FCase
    {
        int32 Candidates;
        int32 Chats;
        bool bExpected;
    };
    for (const FCase& Case : std::vector<FCase>{{3, 1, false}, {5, 1, true}, {2, 0, true}, {7, 1, true}, {4, 1, false}, {3, 2, false}})
    {
        EXPECT_EQ(VoiceSetChatRules::IsWithinChattingShare(Case.Candidates, Case.Chats, 0.3f), Case.bExpected) << Case.Candidates << "/" << Case.Chats;
    }
}

TEST(VoiceSetChatRules, PairsAreFoundInNeighbouringCellsWithinTheChatDistanceClosestToThePlayer)
{
    const UVoiceSetChatSettings& Settings = *UVoiceSetChatSettings::Get();
    EXPECT_EQ(VoiceSetChatRules::GridExtent(Settings.MaxChatTriggerRadius, Settings.MaxNPCChatDistance), 80);
    const FVector Player(0, 0, 0);
    struct FCase
    {
        const char* Name;
        std::vector<FVector> Candidates;
        std::vector<FVector> Running;
        std::optional<std::pair<int32, int32>> Expected;
    };
    for (const FCase& Case : std::vector<FCase>{
             {"500 cm apart qualify", {FVector(100, 100, 0), FVector(600, 100, 0)}, {}, std::pair{0, 1}},
             {"501 cm apart never", {FVector(100, 100, 0), FVector(601, 100, 0)}, {}, std::nullopt},
             {"cells (0, 0) and (1, 1) are neighbours", {FVector(499, 499, 0), FVector(501, 501, 0)}, {}, std::pair{0, 1}},
             {"cells (1, 0) and (0, 1) are not", {FVector(501, 499, 0), FVector(499, 501, 0)}, {}, std::nullopt},
             {"the closer pair nearer the player wins", {FVector(3000, 0, 0), FVector(3100, 0, 0), FVector(100, 100, 0), FVector(150, 100, 0)}, {}, std::pair{2, 3}},
             {"too close to a running chat", {FVector(100, 100, 0), FVector(200, 100, 0)}, {FVector(150, 300, 0)}, std::nullopt},
         })
    {
        EXPECT_EQ(VoiceSetChatRules::FindBestPair(Case.Candidates, Player, Case.Running, Settings), Case.Expected) << Case.Name;
    }
}

TEST(VoiceSetChatRules, AVoiceThatChattedWaitsOutItsCooldownInclusive)
{
    const FGameplayTag Asked = Voice("Dialogue.Idle");
    for (const auto& [Later, bCooling] : std::vector<std::pair<double, bool>>{{29.0, true}, {30.0, true}, {31.0, false}})
    {
        std::vector<FVoiceSetChatHistoryEntry> History{{100.0, Asked, Voice("Dialogue.LookAtTarget")}};
        EXPECT_EQ(VoiceSetChatRules::IsVoiceCoolingDown(History, Asked, 100.0 + Later, 30.0), bCooling) << Later;
        EXPECT_EQ(History.empty(), !bCooling) << "only entries past the cooldown are dropped";
    }
    std::vector<FVoiceSetChatHistoryEntry> History{{100.0, Asked, FGameplayTag()}};
    EXPECT_TRUE(VoiceSetChatRules::IsVoiceCoolingDown(History, Voice("Dialogue.Idle"), 120.0, 30.0));
    EXPECT_FALSE(VoiceSetChatRules::IsVoiceCoolingDown(History, Voice("Dialogue.LookAtTarget"), 120.0, 30.0));
}

TEST_F(ChatSubsystemTest, AQuestionThatCannotStartLeavesNoChatAndNoChatStartsDuringACinematicDialogue)
{
    auto* Chats = World()->GetSubsystem<UChatSubsystem>();
    ASSERT_NE(Chats, nullptr);
    auto* Asker = World()->SpawnActor<ACinematicCharacter>(nullptr, FTransform(FVector(0, 0, 0)));
    auto* Responder = World()->SpawnActor<ACinematicCharacter>(nullptr, FTransform(FVector(100, 0, 0)));
    Chats->AddChat(Asker, Responder);
    EXPECT_TRUE(Chats->ActiveVoiceSetChats.empty()) << "no voice set, no question";
    EXPECT_TRUE(Chats->History.empty());

    EXPECT_TRUE(Chats->CanStartNewVoiceTagDialogue());
    auto* Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
    Cinematics->ActiveDialogue = NewObject<UCinematicDialogue>(World());
    EXPECT_FALSE(Chats->CanStartNewVoiceTagDialogue());
    Cinematics->ActiveDialogue = nullptr;
    auto* Barks = NewObject<UCinematicDialogue>(World());
    Barks->PlaybackMode = EDialoguePlaybackMode::CinematicGameplay;
    Cinematics->ActiveGameplayDialogues.emplace_back(Barks);
    EXPECT_FALSE(Chats->CanStartNewVoiceTagDialogue()) << "a gameplay dialogue that is no voice-tag one";
    Cinematics->ActiveGameplayDialogues.clear();
}
