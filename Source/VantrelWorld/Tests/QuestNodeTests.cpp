/*
 * Runs the quest nodes that change focusable and interactable components, calling Activate by hand
 * with an activation built from the node and its input. The chosen output is read from the
 * activation's Result, and the effect from the actor or from the world state. An actor that is not
 * loaded is covered as well: the focusable node leaves its setting in the world state, and the
 * actor picks it up when it begins play.
 */
#include "Actors/ActorReference.h"
#include "Focusable/FocusableComponent.h"
#include "Focusable/InteractableComponent.h"
#include "FocusTestTypes.h"
#include "Framework/BoxComponent.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "Quest/QuestNodeFocusableManager.h"

#include <gmock/gmock.h>

namespace
{
class QuestNodeTest : public FFocusWorldTest
{
protected:
    UWorldStateSystemInterface* WorldState() const { return GameInstance()->GetSubsystem<UWorldStateSystemInterface>(); }
    template <typename T>
    T* MakeNode()
    {
        // The world is the outer, which gives the node a way to reach it although no quest graph
        // surrounds it.
        return NewObject<T>(World());
    }
};
} // namespace

TEST_F(QuestNodeTest, TheFocusableManagerStoresTheTypeForAnUnloadedActorWhichShowsItOnceItBeginsPlay)
{
    auto* Node = MakeNode<UQuestNodeFocusableManager>();
    Node->ActorReference = ReferenceTo(PathOf("Relic"));
    Node->bModifyHighlightType = true;
    Node->FocusHighlightType = EFocusHighlightType::Hostile;
    // The input is looked up by name, so the test does not depend on its position. Each run gets a
    // new activation, which keeps an earlier Result from passing for the new one.
    FQuestNodeActivation Activation(Node, Node->FindInputIndex(FName("In")));
    FQuestRunContext Context;
    Node->Activate(Context, nullptr, Activation);
    EXPECT_EQ(Activation.Result[0], 0) << "Out";
    // With no actor loaded, the path string is the key for the entry. Only its existence is
    // checked here; the value shows later through the stencil.
    uint8 Stored = 0;
    EXPECT_TRUE(WorldState()->GetFocusableStateByName(PathOf("Relic").ToString(), Stored));

    FActorSpawnParameters Params;
    Params.Name = FName("Relic");
    // Deferring lets the GUID and the components be in place before play begins, which is when the
    // stored type has to be applied.
    Params.bDeferConstruction = true;
    AActor* Relic = World()->SpawnActor(AActor::StaticClass(), FTransform(), Params);
    Relic->PersistentActorGuid = FGuid(3, 1, 4, 1);
    // The box is added first and so becomes the root, which the casts of GetRootComponent below
    // rely on.
    Relic->AddComponentByClass(UBoxComponent::StaticClass());
    Relic->AddComponentByClass(UFocusableComponent::StaticClass());
    Relic->FinishSpawning(FTransform());
    EXPECT_EQ(Cast<UBoxComponent>(Relic->GetRootComponent())->CustomDepthStencilValue, 226);

    // Loaded now: the type is stored under its GUID and reaches its focusables at once.
    Node->FocusHighlightType = EFocusHighlightType::Important;
    FQuestNodeActivation Again(Node, Node->FindInputIndex(FName("In")));
    Node->Activate(Context, nullptr, Again);
    // No Step separates Activate from this check, so a loaded actor must be updated within the
    // call: the stencil goes from 226 for Hostile to 224 for Important.
    EXPECT_EQ(Cast<UBoxComponent>(Relic->GetRootComponent())->CustomDepthStencilValue, 224);
}

TEST_F(QuestNodeTest, TheInteractableManagerTriggersOutFirstAndSetsEveryInteractable)
{
    auto* Node = MakeNode<UQuestNodeInteractableManager>();
    // The path names no actor, yet the node must still leave through output 0, so that a quest
    // does not stall on a missing target.
    Node->ActorReference = ReferenceTo(PathOf("Nowhere"));
    Node->bModifyInteractableState = true;
    Node->InteractableState = EInteractableState::Visible;
    FQuestNodeActivation Activation(Node, Node->FindInputIndex(FName("In")));
    FQuestRunContext Context;
    Node->Activate(Context, nullptr, Activation);
    EXPECT_EQ(Activation.Result[0], 0) << "Out, also when nothing resolves";

    FActorSpawnParameters Params;
    Params.Name = FName("Chest");
    AActor* Chest = World()->SpawnActor(AActor::StaticClass(), FTransform(), Params);
    Chest->AddComponentByClass(UBoxComponent::StaticClass());
    auto* First = Cast<UInteractableComponent>(Chest->AddComponentByClass(UInteractableComponent::StaticClass()));
    auto* Second = Cast<UInteractableComponent>(Chest->AddComponentByClass(UInteractableComponent::StaticClass()));
    // A counter that starts at 2 makes the reset visible, as a fresh one could already be 0.
    First->QuestInteractionCounter = 2;
    Node->ActorReference = ReferenceTo(PathOf("Chest"));
    // bModifyInteractableState is still set from the first run, so this activation changes the
    // state and resets the counter together.
    Node->bResetQuestInteractionCounter = true;
    FQuestNodeActivation Again(Node, Node->FindInputIndex(FName("In")));
    Node->Activate(Context, nullptr, Again);
    EXPECT_EQ(First->InteractableState, EInteractableState::Visible);
    EXPECT_EQ(Second->InteractableState, EInteractableState::Visible);
    EXPECT_EQ(First->QuestInteractionCounter, 0);
}
