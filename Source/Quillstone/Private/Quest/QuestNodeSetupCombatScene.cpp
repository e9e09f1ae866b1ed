/*
 * Sets two sides of AI agents against each other for a staged fight. For each assignment, Activate
 * resolves both sides into stubs and goes through every pairing across them, making the two
 * hostile and giving each the other as forced target along with the assignment's damage. Out fires
 * whether or not any agent was found, since nothing here waits for the fight.
 */
#include "Quest/QuestNodeSetupCombatScene.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Actors/ActorReference.h"
#include "CharacterBaseAttributeSet.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAIControllers.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "QuestNPCNodeSupport.h"

QS_IMPLEMENT_STRUCT(FQuestCombatSceneAssignment, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, SideA);
    QS_PROPERTY(S, SideB);
    QS_PROPERTY(S, AttackDamage);
})
QS_IMPLEMENT_CLASS(UQuestNodeSetupCombatScene, "Quillstone", [](auto& C) { QS_PROPERTY(C, Assignments); })

namespace
{
// The AI agents the references of one side stand for, each once, in reference order.
std::vector<UOstraAIStub*> ResolveSide(UWorld* World, const std::vector<UActorReferenceType*>& Side)
{
    std::vector<UOstraAIStub*> Stubs;
    for (UActorReferenceType* Reference : Side)
    {
        // Empty entries in the list are skipped, so a side may resolve to fewer agents than it has
        // references, or to none.
        if (Reference)
        {
            QuestNPCNodes::AppendAIStubs(World, FActorReference{Reference}, Stubs);
        }
    }
    return Stubs;
}

// One fighter takes the other as its target in the scene.
void JoinFight(UOstraAIStub& Fighter, UOstraAIStub& Opponent, float AttackDamage)
{
    // The flag and the target live on the agent's board (an agent without one is not in the AI yet).
    if (UOstraAIBoard* Board = Fighter.GetAIBoard())
    {
        Board->AddTag(TAG_OstraAI_Flag_InCombatScene);
        Board->SetForcedTarget(&Opponent, UQuestNodeSetupCombatScene::TargetPriority);
    }
    if (UAbilitySystemComponent* Abilities = Fighter.GetAbilitySystemComponent())
    {
        // This replaces the base value rather than adding to it, so repeating it for each opponent
        // is harmless. An agent in two assignments with damage 10 and then 25 ends up with 25.
        Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetDamageAIvsAIAttribute(), AttackDamage);
    }
}
} // namespace

void UQuestNodeSetupCombatScene::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutput("Out");
    UWorld* World = Context.World ? Context.World : GetWorld();
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    // Without a factions controller only the attitudes are left out; targets and damage are still
    // set.
    UOstraAIFactionsController* Factions = AI ? AI->GetFactionsController() : nullptr;
    for (const FQuestCombatSceneAssignment& Assignment : Assignments)
    {
        const std::vector<UOstraAIStub*> SideA = ResolveSide(World, Assignment.SideA);
        const std::vector<UOstraAIStub*> SideB = ResolveSide(World, Assignment.SideB);
        for (UOstraAIStub* A : SideA)
        {
            // Two agents against three give six pairings and twelve JoinFight calls. If either
            // side is empty, the assignment does nothing.
            for (UOstraAIStub* B : SideB)
            {
                // The same agent can be referenced on both sides, and must not become its own
                // enemy or target.
                if (A == B)
                {
                    continue;
                }
                // The player's attitudes are its opponents' to hold.
                if (Factions && !A->IsPlayer())
                {
                    // Attitudes are directional, so each one of the pair needs its own call. When
                    // A is the player, only B's attitude towards A is set.
                    Factions->SetAttitudeCore(A->GetStubId(), B->GetStubId(), EOstraAIAttitude::Hostile, A, B, true);
                }
                if (Factions && !B->IsPlayer())
                {
                    Factions->SetAttitudeCore(B->GetStubId(), A->GetStubId(), EOstraAIAttitude::Hostile, B, A, true);
                }
                JoinFight(*A, *B, Assignment.AttackDamage);
                JoinFight(*B, *A, Assignment.AttackDamage);
            }
        }
    }
}
