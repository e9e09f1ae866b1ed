#pragma once
// The attack tickets a fighter hands out as the one attacked, as a plain record: who holds the ticket, who waits
// for it, whom this fighter struck lately, and the holder's settings and timings. The combat component
// redistributes the ticket by the rules of AttackTicketRules.h; the record never calls back into it. Game thread.
#include "Components/AttackTicketRules.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class UCombatComponentBase;

struct FCombatTicketState
{
    // The attacker that holds this fighter's ticket, and the attackers waiting for it (each once).
    TWeakObjectPtr<UCombatComponentBase> CurrentAttacker;
    std::vector<TWeakObjectPtr<UCombatComponentBase>> IncomingAttackQueue;
    // The enemies this fighter struck since the last distribution: one of them takes the ticket at once.
    std::vector<TWeakObjectPtr<UCombatComponentBase>> AttackedEnemiesForTicketsDistribution;
    // The holder's settings, taken when it became holder.
    FAttackTicketParameters TicketParameters;
    // Seconds the ticket stays blocked after an attack without a ticket.
    float TicketBlockTimeLeft = 0.0f;
    // World seconds of the last change of holder.
    float LastTicketChangeTime = 0.0f;
    // The chance (0 to 1) that the next pick is random; used up by the pick.
    float RandomTicketChance = 0.0f;
};
