#pragma once
// The AI agent of an NPC or of the player: an actor stub that the AI world service drives while the NPC lives. Declared
// with what the game's framework and combat ask of it; the agent itself waits until the game AI exists.
#include "ActorStub.h"
#include "Core/Delegate.h"
#include "Tags/GameplayTagContainer.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class UClass;
class UCommunityNPCDefinitionBase;
class UOstraAIBoard;
struct FOstraAIEvent;
class UOstraAIEquipmentProxy;
struct FOstraAIService;

QS_ENUM(EOstraAIAttitude, uint8, NotSet = 0, Friendly = 1, Neutral = 2, Hostile = 3)

class UOstraAIStub : public UActorStub
{
    QS_CLASS(UOstraAIStub, UActorStub)
public:
    // Bits of StubState.
    static constexpr uint8 StubStateInitialized = 0x01;
    static constexpr uint8 StubStateDeinitialized = 0x02;

    // The AI switch is on and the agent has its AI definition (resolved and kept on first ask).
    virtual bool HasAIDefinition() const = 0;
    // The agent runs: its pawn is there and not being destroyed, and the agent has been initialised for it.
    bool IsInitializedAndHasPawn() const;
    // How this agent stands towards the other, by the AI's faction rules and overrides; Neutral when the other is
    // missing.
    virtual EOstraAIAttitude GetAttitudeTowards(const UOstraAIStub* Other) const = 0;
    // The agent's board carries the tag or one below it; false while the agent is not initialised.
    virtual bool HasTag(const FGameplayTag& Tag) const = 0;
    // The agent's state board; none before the AI initialises the agent.
    virtual UOstraAIBoard* GetBoard() const = 0;
    // Other agents and abilities may pick it as their target now.
    virtual bool IsTargetable() const = 0;
    // The definition the agent's pawn was made from, when it is a community NPC definition; none without a pawn or for
    // a pawn of another definition.
    virtual const UCommunityNPCDefinitionBase* GetNPCDefinition() const;
    // The agent's AI faction; the empty tag for an agent without a definition.
    virtual FGameplayTag GetAIFaction() const = 0;
    // The in-combat flag of the agent's board; false without a board.
    virtual bool IsInCombat() const = 0;
    // The agent leads the player's formation or follows the player in one.
    virtual bool IsLeaderOrFollowerOfPlayer() const = 0;
    // The agent's active reaction forbids the player to interact with it.
    virtual bool IsInteractionBlockedByReaction() const = 0;
    // The player (whose agent this is) may be punished for a crime now; false until the crime reactions exist.
    virtual bool IsAtRiskOfPunishment() const { return false; }

    // The AI has initialised the agent and not yet let it go.
    bool IsReady() const { return (StubState & StubStateInitialized) != 0 && (StubState & StubStateDeinitialized) == 0; }
    // The agent's running service named by the tag; none until the AI starts its services.
    virtual FOstraAIService* FindService(const FGameplayTag& Tag) const { return nullptr; }
    // The state value of the agent's logic; 0 until the AI sets one.
    virtual int32 GetAgentStateValue() const { return 0; }
    // The agent is in the state in which its attitude towards the player decides how the player may focus it;
    // false until the AI sets one.
    virtual bool IsAttitudeTowardsPlayerCounted() const { return false; }
    // The class of the agent's AI configuration; none until the AI gives the agent one.
    virtual const UClass* GetAIConfigClass() const { return nullptr; }
    // Makes the agent perform the action the tags describe (the hit reactions of focus-ability targets); nothing
    // until the AI gives the agent its actions.
    virtual void PerformDynamicAction(const FGameplayTagContainer& ActionTags) {}

    // What the agent's pawn holds in its weapon slots; none for an agent without equipment.
    virtual UOstraAIEquipmentProxy* GetEquipmentProxy() const { return nullptr; }
    // The agent runs an action now (ladder and gap entry wait while it does); false until the AI runs actions.
    virtual bool IsBusy() const { return false; }
    // The NPC must not be pulled into a gameplay dialogue now; false until the AI reports what occupies it.
    virtual bool IsBusyForDialogue() const { return false; }
    // A blocked agent no longer counts as resolvable: its pawn is not spawned again.
    virtual void SetResolveBlocked(bool bBlocked) {}
    // The agent keeps its attention on the other agent (none clears it); nothing until the AI gives it attention.
    virtual void SetFocusStub(UOstraAIStub* Focus) {}
    // The agents near this one; none until the AI tracks the agent's surroundings.
    virtual std::vector<TWeakObjectPtr<UOstraAIStub>> GetSurroundings() const { return {}; }
    // A weapon stow or draw montage of the agent waits to play, and dropping it; false and nothing until the AI handles
    // the agent's weapons.
    virtual bool HasPendingWeaponStowOrDrawMontage() const { return false; }
    virtual void CancelPendingWeaponStowOrDrawMontage() {}
    // While the agent is in combat its combat service starts over (a focus ability's reaction broke its fight off);
    // nothing until the AI runs the agent's services.
    virtual void RestartCombatService() {}

    // StubStateInitialized and StubStateDeinitialized; both clear until the AI initialises the agent.
    uint8 StubState = 0;
    // An AI event addressed to the agent, as the AI service processes it; the agent's services hear it once the
    // agent has its service tree.
    virtual void ReceiveEvent(const FOstraAIEvent& Event) {}
    // The weapon the agent's pawn fights with ("OstraAI.Weapon..."); empty when unarmed or out of combat.
    FGameplayTag CurrentWeaponTag;
    // Raised by the AI when it has initialised the agent (the agent).
    TMulticastDelegate<void(UOstraAIStub*)> OnStubInitialized;
};
