// Ambient chats: the share, distance, cooldown and pairing rules, a chat whose question cannot start, and a chat
// found by the search around the player and played through its question, pause and answer.
#include "ChatSubsystem.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/VoiceSet.h"
#include "FlowTestGraphs.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"
#include "Settings/CinematicSettings.h"
#include "TestSupport/EngineTestFixture.h"
#include "VoiceSetChat.h"
#include "VoiceSetChatSettings.h"

#include <gtest/gtest.h>

namespace
{
FGameplayTag Voice(const char* Name) { return FGameplayTag::RequestGameplayTag(FName(Name)); }
using ChatSubsystemTest = FEngineTest;

// An idle villager who may chat: it has a combat component (not fighting) and a voice set.
class AChattyVillager : public ACinematicCharacter
{
    QS_CLASS(AChattyVillager, ACinematicCharacter)
public:
    AChattyVillager() { CreateDefaultSubobject<UNPCCombatComponent>("Combat"); }
};

// Two chatty villagers near the player, each with a voice set whose question and answer hold until the test ends
// them through their graph.
class ChatRunTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        UCinematicSettings* Cinematic = UCinematicSettings::Get();
        // The settings object is shared beyond this fixture, so the map is copied before the two
        // entries change; TearDown puts the copy back, and without it later tests would see these
        // inputs.
        SavedInputs = Cinematic->InputNameByVoiceSetType;
        const UVoiceSetChatSettings* Settings = UVoiceSetChatSettings::Get();
        // Both chat types enter a voice set through the same input, so each villager's single
        // graph can serve as question or as answer, whichever role the search gives it.
        Cinematic->InputNameByVoiceSetType[Settings->AskingVoiceSetType] = FName("In");
        Cinematic->InputNameByVoiceSetType[Settings->RespondingVoiceSetType] = FName("In");
        Chats = World()->GetSubsystem<UChatSubsystem>();
        Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
        // The villagers stand 300 cm apart, within the default chat distance of 500 cm, and carry
        // different voice tags so that a line or a history entry can be traced to one of them.
        for (const auto& [Name, Where] : std::vector<std::pair<const char*, FVector>>{{"Dialogue.Idle", FVector(300, 0, 0)}, {"Dialogue.LookAtTarget", FVector(600, 0, 0)}})
        {
            auto* Villager = World()->SpawnActor<AChattyVillager>(nullptr, FTransform(Where));
            // The list is empty only on the first pass, because a villager is added at the end of
            // the loop: the first set is VS_Chat_A, the second VS_Chat_B.
            const FString AssetName = FString("VS_Chat_") + (Villagers.empty() ? "A" : "B");
            auto* Package = NewObject<UPackage>(nullptr, UPackage::StaticClass(), FName("/Game/Dialogues/" + AssetName));
            auto* Set = NewObject<UVoiceSet>(Package, nullptr, FName(AssetName));
            Set->PlaybackMode = EDialoguePlaybackMode::Gameplay;
            Set->VoiceTag = Voice(Name);
            FlowTestGraphs::AddStartHoldFinish<UFlowNode>(*Set);
            // The villager's tag has to equal its set's: LineOf finds a line by asking each
            // dialogue for the character bound under that tag.
            Villager->VoiceTag = Set->VoiceTag;
            Villager->VoiceSet = Set;
            Villagers.push_back(Villager);
        }
    }
    void TearDown() override
    {
        UCinematicSettings::Get()->InputNameByVoiceSetType = SavedInputs;
        FEngineTest::TearDown();
    }
    // The running voice-tag dialogue of the character, if any.
    UCinematicDialogue* LineOf(const ACinematicCharacter* Character) const
    {
        for (const TWeakObjectPtr<UCinematicDialogue>& Weak : Cinematics->ActiveGameplayDialogues)
        {
            // Entries are weak, so a dialogue that is gone is skipped. The bound character must be
            // this very actor; a dialogue without the tag does not match.
            if (UCinematicDialogue* Dialogue = Weak.Get(); Dialogue && Dialogue->FindBoundCharacter(Character->VoiceTag) == Character)
            {
                return Dialogue;
            }
        }
        return nullptr;
    }
    // The line's graph reaches its end.
    static void EndLine(UCinematicDialogue* Line) { Line->GetNode(FGuid(0, 0, 0, 2))->TriggerFirstOutput(true); }
    // Runs the search until a chat has begun; null when none did.
    UVoiceSetChat* FindChat()
    {
        // Call this before any other ticking. 2.9 s stays short of the default 3 s search period,
        // and the further 0.2 s reaches 3.1 s, which covers both the search and its answer on a
        // later frame.
        Loop.TickSeconds(2.9);
        EXPECT_FALSE(Chats->PendingQuery.IsValid()) << "the first search comes after a whole period";
        EXPECT_TRUE(Chats->ActiveVoiceSetChats.empty());
        Loop.TickSeconds(0.2);
        EXPECT_FALSE(Chats->PendingQuery.IsValid()) << "answered on a later frame";
        return Chats->ActiveVoiceSetChats.empty() ? nullptr : Chats->ActiveVoiceSetChats.front();
    }

    UChatSubsystem* Chats = nullptr;
    UCinematicSubsystem* Cinematics = nullptr;
    std::vector<AChattyVillager*> Villagers;
    std::map<FGameplayTag, FName> SavedInputs;
};
} // namespace

QS_IMPLEMENT_CLASS(AChattyVillager, "VantrelDialogueTests")

TEST(VoiceSetChatRules, AChatStartsOnlyWithinTheShareOfChattingNPCs)
{
    struct FCase
    {
        int32 Candidates;
        int32 Chats;
        bool bExpected;
    };
    // At a share of 0.3, one running chat is two NPCs: among five that is 0.4 and still passes,
    // among four it is 0.5 and fails, so the limit is looser than a strict comparison. Two
    // candidates with no chat pass although a new chat would occupy both, since only chats already
    // running count.
    for (const FCase& Case : std::vector<FCase>{{3, 1, false}, {5, 1, true}, {2, 0, true}, {7, 1, true}, {4, 1, false}, {3, 2, false}})
    {
        EXPECT_EQ(VoiceSetChatRules::IsWithinChattingShare(Case.Candidates, Case.Chats, 0.3f), Case.bExpected) << Case.Candidates << "/" << Case.Chats;
    }
}

TEST(VoiceSetChatRules, PairsAreFoundInNeighbouringCellsWithinTheChatDistanceClosestToThePlayer)
{
    const UVoiceSetChatSettings& Settings = *UVoiceSetChatSettings::Get();
    // 20000 / 500 gives 40 cells from the player to the edge, so 80 across.
    EXPECT_EQ(VoiceSetChatRules::GridExtent(Settings.MaxChatTriggerRadius, Settings.MaxNPCChatDistance), 80);
    const FVector Player(0, 0, 0);
    struct FCase
    {
        const char* Name;
        std::vector<FVector> Candidates;
        std::vector<FVector> Running;
        // Indices into Candidates, the asker first; the order is compared too, so {1, 0} would
        // fail where {0, 1} is expected. Empty when no pair qualifies.
        std::optional<std::pair<int32, int32>> Expected;
    };
    // One grid for every case: what an earlier search left in it changes no answer.
    std::vector<VoiceSetChatRules::FGridEntry> Grid;
    // With 500 cm cells, both diagonal cases hold candidates about 2.8 cm apart, yet only the (0,
    // 0) to (1, 1) diagonal is paired. The running chat lies 200 cm from the new midpoint (150,
    // 100), under the default 400 cm. In the tie the midpoints (250, 100) and (-250, 100) are
    // equally far from the player, and the pair in the negative cell wins despite its higher
    // indices.
    for (const FCase& Case : std::vector<FCase>{
             {"500 cm apart qualify", {FVector(100, 100, 0), FVector(600, 100, 0)}, {}, std::pair{0, 1}},
             {"501 cm apart never", {FVector(100, 100, 0), FVector(601, 100, 0)}, {}, std::nullopt},
             {"cells (0, 0) and (1, 1) are neighbours", {FVector(499, 499, 0), FVector(501, 501, 0)}, {}, std::pair{0, 1}},
             {"cells (1, 0) and (0, 1) are not", {FVector(501, 499, 0), FVector(499, 501, 0)}, {}, std::nullopt},
             {"the closer pair nearer the player wins", {FVector(3000, 0, 0), FVector(3100, 0, 0), FVector(100, 100, 0), FVector(150, 100, 0)}, {}, std::pair{2, 3}},
             {"too close to a running chat", {FVector(100, 100, 0), FVector(200, 100, 0)}, {FVector(150, 300, 0)}, std::nullopt},
             {"of two equal pairs the one of the lower cell, whatever their indices",
              {FVector(200, 100, 0), FVector(300, 100, 0), FVector(-300, 100, 0), FVector(-200, 100, 0)}, {}, std::pair{2, 3}},
             {"within a cell the lower index asks", {FVector(300, 100, 0), FVector(100, 100, 0)}, {}, std::pair{0, 1}},
         })
    {
        EXPECT_EQ(VoiceSetChatRules::FindBestPair(Case.Candidates, Player, Case.Running, Settings, Grid), Case.Expected) << Case.Name;
    }
}

TEST(VoiceSetChatRules, AVoiceThatChattedWaitsOutItsCooldownInclusive)
{
    const FGameplayTag Asked = Voice("Dialogue.Idle");
    for (const auto& [Later, bCooling] : std::vector<std::pair<double, bool>>{{29.0, true}, {30.0, true}, {31.0, false}})
    {
        // Built anew for each case, because the check itself erases expired entries. At age 30 s
        // the entry still blocks and stays; at 31 s it is erased.
        std::vector<FVoiceSetChatHistoryEntry> History{{100.0, Asked, Voice("Dialogue.LookAtTarget")}};
        EXPECT_EQ(VoiceSetChatRules::IsVoiceCoolingDown(History, Asked, 100.0 + Later, 30.0), bCooling) << Later;
        EXPECT_EQ(History.empty(), !bCooling) << "only entries past the cooldown are dropped";
    }
    std::vector<FVoiceSetChatHistoryEntry> History{{100.0, Asked, FGameplayTag()}};
    EXPECT_TRUE(VoiceSetChatRules::IsVoiceCoolingDown(History, Voice("Dialogue.Idle"), 120.0, 30.0));
    // The entry is only 20 s old, so this voice is free because the entry does not name it, not
    // because the cooldown ran out.
    EXPECT_FALSE(VoiceSetChatRules::IsVoiceCoolingDown(History, Voice("Dialogue.LookAtTarget"), 120.0, 30.0));
}

TEST_F(ChatSubsystemTest, AQuestionThatCannotStartLeavesNoChatAndNoChatStartsDuringACinematicDialogue)
{
    auto* Chats = World()->GetSubsystem<UChatSubsystem>();
    ASSERT_NE(Chats, nullptr);
    auto* Asker = World()->SpawnActor<ACinematicCharacter>(nullptr, FTransform(FVector(0, 0, 0)));
    auto* Responder = World()->SpawnActor<ACinematicCharacter>(nullptr, FTransform(FVector(100, 0, 0)));
    // Adding the pair directly bypasses the search and its rules, so only the failing question can
    // keep the chat out.
    Chats->AddChat(Asker, Responder);
    EXPECT_TRUE(Chats->ActiveVoiceSetChats.empty()) << "no voice set, no question";
    // A chat whose question never played starts no cooldown for either voice.
    EXPECT_TRUE(Chats->History.empty());

    EXPECT_TRUE(Chats->CanStartNewVoiceTagDialogue());
    auto* Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
    Cinematics->ActiveDialogue = NewObject<UCinematicDialogue>(World());
    EXPECT_FALSE(Chats->CanStartNewVoiceTagDialogue());
    // Cleared first, or the next refusal would prove nothing about the gameplay dialogue.
    Cinematics->ActiveDialogue = nullptr;
    auto* Barks = NewObject<UCinematicDialogue>(World());
    Barks->PlaybackMode = EDialoguePlaybackMode::CinematicGameplay;
    Cinematics->ActiveGameplayDialogues.emplace_back(Barks);
    EXPECT_FALSE(Chats->CanStartNewVoiceTagDialogue()) << "a gameplay dialogue that is no voice-tag one";
    Cinematics->ActiveGameplayDialogues.clear();
}

TEST_F(ChatRunTest, TheSearchAroundThePlayerStartsAChatWhoseAnswerFollowsTheQuestionAfterThePause)
{
    ASSERT_TRUE(Chats && Cinematics);
    ASSERT_TRUE(Chats->PlayerPawn.IsValid()) << "the player's pawn stood in the world as it began";
    UVoiceSetChat* Chat = FindChat();
    ASSERT_NE(Chat, nullptr);
    EXPECT_EQ(Chat->Phase, EVoiceSetChatPlaybackPhase::Asking);
    ACinematicCharacter* Asker = Chat->Asker.Get();
    ACinematicCharacter* Responder = Chat->Responder.Get();
    ASSERT_TRUE(Asker && Responder);
    EXPECT_NE(Asker, Responder);
    UCinematicDialogue* Question = LineOf(Asker);
    ASSERT_NE(Question, nullptr);
    // The type tag is what tells question from answer here, as both run the same kind of graph.
    EXPECT_EQ(Question->VoiceSetTypeTag, UVoiceSetChatSettings::Get()->AskingVoiceSetType);
    // Takes the clock from 3.1 s to 6.1 s, past the next search at 6 s.
    Loop.TickSeconds(3.0);
    EXPECT_EQ(Chats->ActiveVoiceSetChats.size(), 1u) << "two candidates, both chatting: no second chat";

    EndLine(Question);
    Loop.TickSeconds(0.95);
    // The phase changes only when the answer starts, so the pause still counts as Asking: 0.95 s
    // is short of the default 1 s, and 1.05 s is past it.
    EXPECT_EQ(Chat->Phase, EVoiceSetChatPlaybackPhase::Asking) << "still in the pause";
    EXPECT_EQ(LineOf(Responder), nullptr);
    Loop.TickSeconds(0.1);
    EXPECT_EQ(Chat->Phase, EVoiceSetChatPlaybackPhase::Responding);
    UCinematicDialogue* Answer = LineOf(Responder);
    ASSERT_NE(Answer, nullptr);
    EXPECT_EQ(Answer->VoiceSetTypeTag, UVoiceSetChatSettings::Get()->RespondingVoiceSetType);

    EndLine(Answer);
    Loop.TickFrames(1);
    EXPECT_EQ(Chat->Phase, EVoiceSetChatPlaybackPhase::Finished);
    EXPECT_TRUE(Chats->ActiveVoiceSetChats.empty());
    // One entry covers the whole chat and names both voices.
    ASSERT_EQ(Chats->History.size(), 1u);
    EXPECT_EQ(Chats->History[0].Asking, Asker->VoiceTag);
    EXPECT_EQ(Chats->History[0].Responding, Responder->VoiceTag);
    // Long enough for another search but far below the 30 s cooldown. No chat is running any more,
    // so the chatting share no longer stands in the way.
    Loop.TickSeconds(3.1);
    EXPECT_TRUE(Chats->ActiveVoiceSetChats.empty()) << "both voices cool down";
}

TEST_F(ChatRunTest, NoAnswerFollowsAQuestionWhileACinematicDialogueRuns)
{
    UVoiceSetChat* Chat = FindChat();
    ASSERT_NE(Chat, nullptr);
    ACinematicCharacter* Responder = Chat->Responder.Get();
    EndLine(LineOf(Chat->Asker.Get()));
    // Set after the question has ended, so the dialogue begins within the pause and meets only the
    // answer.
    Cinematics->ActiveDialogue = NewObject<UCinematicDialogue>(World());
    Loop.TickSeconds(1.1);
    // Cleared before the checks: Finished is final, so the answer does not come late once the
    // dialogue is gone.
    Cinematics->ActiveDialogue = nullptr;
    EXPECT_EQ(Chat->Phase, EVoiceSetChatPlaybackPhase::Finished);
    EXPECT_EQ(LineOf(Responder), nullptr);
    EXPECT_TRUE(Chats->ActiveVoiceSetChats.empty());
    EXPECT_EQ(Chats->History.size(), 1u) << "a question that played counts";
}
