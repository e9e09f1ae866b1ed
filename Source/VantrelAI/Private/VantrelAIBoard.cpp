/*
 * Adds the game's combat rules to the AI board. It decides whether its owner may be attacked,
 * judging by what the current attackers are doing, and it passes changes of combat state, look-at
 * target and attackers on to the pawn, its components, its controller or the player's stub. A
 * recipient that is absent or of another type is skipped.
 */
#include "VantrelAIBoard.h"
#include "Character/OstraCharacterInterface.h"
#include "DifficultyConfig.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "NPCCombatComponent.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "OstraCharacterMovement.h"
#include "OstraRoadsAgentInterface.h"
#include "Framework/Controller.h"
#include "VantrelAIConfig.h"
#include "VantrelPlayerAIStub.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UVantrelAIBoard, "VantrelAI")

namespace
{
// The movement's request slot that an NPC's combat holds.
constexpr int32 CombatMovementReason = 3;
// Seconds after an attack ends during which it still counts as attacking.
constexpr double RecentAttackSeconds = 0.1;
} // namespace

void UVantrelAIBoard::RegisterFragments() { UOstraAIBoard::RegisterFragments(); }

// The difficulty is read once for this board's own stub, then applied to its attackers. The first
// one busy with something the difficulty does not allow alongside another attack makes the answer
// false; with no attackers it is true. A stub asking on its own behalf must be in StubsToIgnore,
// or its own actions count against it.
bool UVantrelAIBoard::CanBeAttacked(const std::vector<UOstraAIStub*>& StubsToIgnore) const
{
    const FVantrelActionDifficulty Difficulty = UVantrelAIConfig::GetActionDifficulty(GetAIStub());
    const auto Blocks = [&Difficulty](const UOstraAIBoard& Other) {
        const bool bInject = Other.HasTag(TAG_OstraAI_CharacterState_PerformingBestNodeInject);
        if (!Difficulty.bAllowAttackingWhileAnotherNPCIsPerformingBestNodeInject && bInject)
        {
            return true;
        }
        // The grace period applies only to an attacker with the inject tag: its attack that ended
        // 0.05 seconds ago still blocks, one that ended 0.2 seconds ago does not. Without the tag
        // only a running attack blocks.
        if (!Difficulty.bAllowAttackingWhileAnotherNPCIsAttacking &&
            ((bInject && Other.HasFinishedActionRecently(TAG_OstraAI_Action_Attack, RecentAttackSeconds)) ||
             Other.HasActiveActionWithTag(TAG_OstraAI_Action_Attack)))
        {
            return true;
        }
        return (!Difficulty.bAllowAttackingWhileAnotherNPCIsInParryReaction && Other.HasActiveActionWithTag(TAG_OstraAI_Action_InstigatorReaction_Parried)) ||
               (!Difficulty.bAllowAttackingWhileAnotherNPCIsInBlockReaction && Other.HasActiveActionWithTag(TAG_OstraAI_Action_InstigatorReaction_Blocked)) ||
               (!Difficulty.bAllowAttackingWhileAnotherNPCIsInOmniblockReaction &&
                Other.HasActiveActionWithTag(TAG_OstraAI_Action_InstigatorReaction_Omniblocked));
    };
    for (const UOstraAIStub* Attacker : GetAttackers())
    {
        const UOstraAIBoard* Other = Attacker->GetAIBoard();
        // Dead attackers, ignored ones and those without a board never block.
        if (!Other || !Attacker->IsAlive() || std::find(StubsToIgnore.begin(), StubsToIgnore.end(), Attacker) != StubsToIgnore.end())
        {
            continue;
        }
        if (Blocks(*Other))
        {
            return false;
        }
    }
    return true;
}

void UVantrelAIBoard::SetInCombat(bool bInCombat)
{
    UOstraAIStub* Stub = GetAIStub();
    APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
    const auto* Getter = Cast<ICombatComponentGetterInterface>(Pawn);
    // The combat component and the movement are told on every call, even when the state stays the
    // same; only the roads refresh depends on a change.
    if (auto* Npc = Getter ? Cast<UNPCCombatComponent>(Getter->GetCombatComponent()) : nullptr)
    {
        Npc->SetInCombat(bInCombat, Pawn);
    }
    const auto* Character = Cast<ACharacter>(Pawn);
    if (auto* Movement = Character ? Cast<UOstraCharacterMovement>(Character->GetCharacterMovement()) : nullptr)
    {
        Movement->SetMovementBlocker(CombatMovementReason, true, bInCombat);
    }
    // Compared before the old value is overwritten. The new value is stored before
    // RefreshRoadsFollowing, so a controller that reads the board there finds the new state.
    const bool bChanged = Combat.bInCombat != bInCombat;
    Combat.bInCombat = bInCombat;
    // The controller moves its pawn with the follower of its new state (the crowd's in a fight, the roads' out of one).
    if (auto* Roads = bChanged && Pawn ? Cast<IOstraRoadsAgentInterface>(Pawn->GetController()) : nullptr)
    {
        Roads->RefreshRoadsFollowing();
    }
}

// The plug-in's rule is the game's.
void UVantrelAIBoard::UpdateCombatOrigin() { UOstraAIBoard::UpdateCombatOrigin(); }

void UVantrelAIBoard::AddLookAtTarget(UOstraAIStub* InTarget)
{
    UOstraAIBoard::AddLookAtTarget(InTarget);
    const UOstraAIStub* Stub = GetAIStub();
    if (auto* Character = Cast<IOstraCharacterInterface>(Stub ? Stub->GetPawn() : nullptr))
    {
        // A null target passes a null actor, so the character does not keep the previous one.
        Character->SetLookAtActor(InTarget ? InTarget->GetPawn() : nullptr);
    }
}

void UVantrelAIBoard::OnAttackersChanged()
{
    // Whether the player is effectively in combat is refreshed when the attackers change; for
    // other stubs nothing happens here.
    if (auto* Player = Cast<UVantrelPlayerAIStub>(GetAIStub()))
    {
        Player->RefreshEffectivelyInCombat();
    }
}
