// The combat quest nodes: "Out" fires before they act and whatever they find, only "In" is handled, and what they
// cannot act on is reported through the node's error channel. The actors are the exchange's fighters.
#include "CombatExchangeFixture.h"
#include "Components/PlayerCombatComponent.h"
#include "Core/Log.h"
#include "Framework/World.h"
#include "Quest/CombatQuestNodes.h"

#include <gtest/gtest.h>

class CombatQuestNodeTest : public CombatExchangeTest
{
protected:
    template <typename T>
    T* MakeNode(AActor* Actor)
    {
        T* Node = NewObject<T>(World());
        if (Actor)
        {
            auto* Static = NewObject<UStaticActorReference>(World());
            Static->Actor = Actor;
            Node->ActorRef.ReferenceType = Static;
        }
        return Node;
    }
    // Fires the input and answers the activation's result (the index of the triggered output, -1 for none).
    static int32 Fire(UQuestNode& Node, const char* Input)
    {
        FQuestNodeActivation Activation(&Node, Node.FindInputIndex(FName(Input)));
        FQuestRunContext Context;
        Node.Activate(Context, nullptr, Activation);
        return Activation.Result[0];
    }
};

TEST_F(CombatQuestNodeTest, ForceExitCombatSwitchesTheCombatComponentOffAfterPassingOn)
{
    Defender.Combat->Activate();
    ASSERT_TRUE(Defender.Combat->IsActive());
    auto* Node = MakeNode<UQuestNodeForceExitCombat>(Defender.Character);
    FLogCapture Log;
    EXPECT_EQ(Fire(*Node, "Other"), -1);
    EXPECT_TRUE(Defender.Combat->IsActive()) << "only In is handled";
    EXPECT_EQ(Fire(*Node, "In"), 0);
    EXPECT_FALSE(Defender.Combat->IsActive());
    EXPECT_EQ(Log.Count("found but has no NPC combat component!"), 0);
}

TEST_F(CombatQuestNodeTest, WhatTheNodesCannotActOnIsReportedAndTheQuestGoesOn)
{
    struct FCase
    {
        UQuestNode* Node;
        FString Report;
    };
    AActor* Bare = World()->SpawnActor<AActor>();
    const FCase Cases[] = {
        {MakeNode<UQuestNodeForceExitCombat>(nullptr), "No Actor found!"},
        {MakeNode<UQuestNodeForceLoseTarget>(nullptr), "No Actor found!"},
        {MakeNode<UQuestNodeForceExitCombat>(Bare), "Actor " + Bare->GetName() + " found but has no NPC combat component!"},
        // The lock target is the player's: an NPC's combat component is not enough.
        {MakeNode<UQuestNodeForceLoseTarget>(Defender.Character), "Actor " + Defender.Character->GetName() + " found but has no NPC combat component!"},
    };
    for (const FCase& Case : Cases)
    {
        FLogCapture Log;
        EXPECT_EQ(Fire(*Case.Node, "In"), 0) << Case.Report;
        EXPECT_EQ(Log.Count(Case.Report), 1) << Case.Report;
    }
}
