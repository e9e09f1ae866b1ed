#pragma once
// What the AI agents do, on the maps that the game configuration names ("+Maps=" under
// [/Script/QuillstoneGame.DemoAgentsSubsystem]): every change of an agent's sensed and hostile sets is printed ("AI:
// DemoEnemy senses QuillstonePlayerCharacter_0"), and every action's start and end ("AI action: DemoEnemy
// OstraAI.Action.Generic.DrawWeapon started", "... finished"). The agents are the game's: a placed NPC's own, from its
// definition's AI definition, or the population's.
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "Tags/GameplayTagContainer.h"
#include "Object/WeakObjectPtr.h"

#include <memory>
#include <optional>
#include <vector>

class AVantrelAIController;
class UOstraAIActionExecutionContext;
class UPathFollowingComponent;
class UOstraAIStub;
class UWorld;
enum class EOstraAIAttitude : uint8;
struct FOstraAILogicTree_ExecutionContext;

class UDemoAgentsSubsystem : public UTickableWorldSubsystem
{
    QS_CLASS(UDemoAgentsSubsystem, UTickableWorldSubsystem)
public:
    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void Tick(float DeltaTime) override;

private:
    void PrintSetChanges();
    void PrintActionChanges();
    // The coroutines the agents' triggers start, and each agent's attitude towards the player when it changes.
    void PrintTriggerStarts();
    // Each NPC controller's follower when it takes another ("AI follower: DemoEnemy Vantrel Crowd Following
    // Component").
    void PrintFollowerChanges();
    // Each NPC agent's block direction when its guard takes a new one ("AI guard: DemoEnemy OstraAI.Direction.Left").
    void PrintGuardChanges();

    struct FSeen
    {
        TWeakObjectPtr<UOstraAIStub> Agent;
        std::vector<TWeakObjectPtr<UOstraAIStub>> Sensed;
        std::vector<TWeakObjectPtr<UOstraAIStub>> Hostiles;
        FName Phase;
        FName Behavior;
        std::optional<EOstraAIAttitude> Attitude;
        TWeakObjectPtr<UOstraAIStub> Target;
        // The state each of the logic tree's state-tree executors ran at the last update, in the order they were made.
        std::vector<FName> TaskTreeStates;
    };
    std::vector<FSeen> Seen;
    // The actions seen running at the last update, with their agent and tag.
    struct FSeenAction
    {
        TWeakObjectPtr<UOstraAIActionExecutionContext> Action;
        TWeakObjectPtr<UOstraAIStub> Agent;
        FGameplayTag Tag;
    };
    std::vector<FSeenAction> SeenActions;
    std::vector<std::weak_ptr<FOstraAILogicTree_ExecutionContext>> SeenTriggerCoroutines;
    // The follower each game AI controller moved its pawn with at the last update.
    std::vector<std::pair<TWeakObjectPtr<AVantrelAIController>, TWeakObjectPtr<UPathFollowingComponent>>> Followers;
    // The block direction each NPC agent had at the last update.
    std::vector<std::pair<TWeakObjectPtr<UOstraAIStub>, FGameplayTag>> Guards;
    // The tickets received and given back since the last update, as the AI reported them.
    std::vector<FString> TicketLines;
    FDelegateHandle TicketEventsHandle;
};

namespace QuillstoneDemoAgents
{
// The AI service's controllers in the order it drives them ("AI controllers: Aggression, Reactions, ..."), once
// the world's AI service has started.
void PrintControllers(UWorld* World);
// The three lines the AI's debug overlay would draw, after the last frame (nothing without the AI service).
void PrintDebugInfo(UWorld* World);
} // namespace QuillstoneDemoAgents
