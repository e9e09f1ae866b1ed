#pragma once
// The main module's combat service of an NPC's agent: while it runs it listens to the NPC's stun count and weak
// spot, holds its registration with the game-wide combat service and runs a timer. The AI creates, starts and stops it.
#include "VantrelAIService_Combat.h"
#include "Core/Delegate.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"

#include <memory>

// The service's registration with the game-wide combat service, held only while the service runs. A copy of a
// service has not started, so the registration is never copied.
struct FQuillstoneAICombatRegistration
{
    // What the service owns of its registration.
    struct FEntry
    {
        virtual ~FEntry() = default;
    };

    FQuillstoneAICombatRegistration() = default;
    FQuillstoneAICombatRegistration(const FQuillstoneAICombatRegistration&) {}
    FQuillstoneAICombatRegistration& operator=(const FQuillstoneAICombatRegistration&) { return *this; }

    bool IsEmpty() const { return !Owned && !Shared; }
    void Reset()
    {
        Owned.reset();
        Shared.reset();
    }

    std::unique_ptr<FEntry> Owned;
    // Held by the game-wide service too.
    std::shared_ptr<FEntry> Shared;
};

class UAbilitySystemComponent;
class UOstraAIBoard;

struct FQuillstoneAIService_Combat : public FVantrelAIService_Combat
{
    QS_DERIVED_STRUCT(FQuillstoneAIService_Combat, FVantrelAIService_Combat)
    // Releases the registration first, then what the bases hold.
    ~FQuillstoneAIService_Combat() override { CombatRegistration.Reset(); }

    // Listens to the stun count of the pawn's ability system (nothing without one); the stop lets it go.
    bool OnStart() override;
    void OnStop() override;
    // The stun count changed: from 1 on the board keeps the asset tags of the newest active effect that grants the
    // stun (the first of equal start times); below 1, or without such an effect, the board keeps what it had.
    static void HandleStunChanged(const UAbilitySystemComponent* Abilities, UOstraAIBoard* Board, int32 NewCount);

    // On the NPC's ability system: every count change of "Character.State.Stun", and "OstraAI.WeakSpot" appearing
    // or going.
    FDelegateHandle StunListenerHandle;
    FDelegateHandle WeakSpotListenerHandle;
    FQuillstoneAICombatRegistration CombatRegistration;
    // Cleared when the service stops.
    FTimerHandle CombatTimerHandle;

private:
    TWeakObjectPtr<UAbilitySystemComponent> StunAbilitySystem;
};
