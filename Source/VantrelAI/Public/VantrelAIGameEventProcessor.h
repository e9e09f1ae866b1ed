#pragma once
// The translator between the AI's attacks, hits, guards and tickets and the game's combat: every game event the AI
// receives is re-reported for the AI in its own payloads, for the combat module in the combat payloads, or handed to
// the combat components directly. Unknown tags and events missing a stub, board, component or translation end
// silently. Game thread only.
#include "OstraAIControllers.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"

class AActor;
class UCombatComponentBase;
class UPlayerCombatComponent;
class UOstraAIStub;
struct FOstraAIEvent;
enum class ECombatModeType : uint8;

class UVantrelAIGameEventProcessor : public UOstraAIGameEventProcessor
{
    QS_CLASS(UVantrelAIGameEventProcessor, UOstraAIGameEventProcessor)
public:
    // Dispatches by the event's tag; ExtraArgument is the ECombatModeType of a combat-mode change. False when the
    // handler refused the event (an unknown tag is refused too).
    bool ProcessGameEvent(const FOstraAIEvent& Event, int32 ExtraArgument) override;

    // An attack decided by the AI against the player goes to the combat module as "OstraAI.Event.NPCAttackStarted";
    // one of the combat module by the player goes to the AI as "OstraAI.Event.AttackStarted".
    bool HandleAttackStarted(const FOstraAIEvent& Event);
    // A finished attack action of an NPC is "OstraAI.Event.NPCAttackPerformed" for the combat module.
    bool HandleActionFinished(const FOstraAIEvent& Event);
    // The combat component of the stub's pawn learns its stub.
    bool HandleStubPreInitialize(const FOstraAIEvent& Event);
    // The stub's character state follows the combat mode, and the AI hears the mode as its own tag.
    bool HandleCombatModeChanged(const FOstraAIEvent& Event, ECombatModeType Mode);
    // A hit the AI decided: on the player it is resolved by the attacker's NPC combat component against the player's
    // defence; on an NPC it deals the AI's fixed damage. Each attack hits a pawn once; an invincible target takes
    // nothing. Attacker and target then hear "OstraAI.Event.AttackHit", the attacker the defence or the success.
    // A hit the combat module landed for the player on an NPC reaches both in the AI's form.
    bool HandleAttackHit(const FOstraAIEvent& Event);
    // The NPC's new guard goes to the combat module as its guard payload.
    bool HandleBlockDirectionChanged(const FOstraAIEvent& Event);
    // A standard ticket the player gave turns his lock towards its holder, at most every 2 s and only in sight;
    // while he is busy the switch waits for the deferred check.
    bool HandleTicketReceived(const FOstraAIEvent& Event);

    // The deferred lock-on check, heard on every combat-state change of the player: waits while he swings, then
    // switches to the holder when the switch is still sound, and removes itself.
    void CheckPendingLockOn(const TWeakObjectPtr<UPlayerCombatComponent>& Player, const TWeakObjectPtr<UCombatComponentBase>& Holder,
                            const TWeakObjectPtr<AActor>& Candidate);
    // The deferred check's subscription on the player's combat component; invalid while none waits.
    FDelegateHandle PendingLockOnHandle;

    // The combat component of the stub's pawn; null without a stub, pawn or component.
    static UCombatComponentBase* CombatComponentOf(const UOstraAIStub* Stub);

private:
    bool HandleCombatHit(const FOstraAIEvent& Event);
    void RemovePendingLockOn();
    // The component PendingLockOnHandle is bound on.
    TWeakObjectPtr<UPlayerCombatComponent> PendingLockOnPlayer;
};
