/*
 * Checks on each tick whether the combat target stands inside the area the agent fights in, and
 * sends the agent an inside or outside event with the answer. The area is the formation's if the
 * board has one, else the guard area, else a circle around the combat origin. The event repeats on
 * each tick that reaches a verdict, not just when the verdict changes. With a guard area, an
 * inside verdict also ends a forced return before the event goes out.
 */
#include "VantrelAIService_GuardAreaWatcher.h"
#include "GuardAreaInterface.h"
#include "OstraAIBoard.h"
#include "OstraAIConfig.h"
#include "OstraAIDef.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Framework/Actor.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FVantrelAIService_GuardAreaWatcher, "VantrelAI")

namespace
{
float FallbackGuardAreaRadius(const UOstraAIStub& Stub)
{
    const UOstraAIDef* Definition = Stub.GetAIDefinition();
    const UOstraAIConfig* Config = Definition ? Definition->GetAIConfig() : nullptr;
    return Config ? Config->FallbackCombatGuardAreaRadius : 4000.0f;
}

// Where the agent's pawn stands now (its stub's location lags a frame behind); the stub's without a pawn.
FVector RootLocation(const UOstraAIStub& Stub)
{
    const AActor* Pawn = Stub.GetPawn();
    return Pawn ? Pawn->GetActorLocation() : Stub.GetStubLocation();
}
} // namespace

void FVantrelAIService_GuardAreaWatcher::OnInitialize() { Stub = GetOwner(); }

void FVantrelAIService_GuardAreaWatcher::OnTick(float DeltaSeconds)
{
    UOstraAIStub* Own = Stub.Get();
    UOstraAIBoard* Board = Own ? Own->GetAIBoard() : nullptr;
    UOstraAIStub* Target = Board && Board->Combat.bInCombat ? Board->GetTarget() : nullptr;
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (!Target || !IsValid(Target) || !Target->IsAlive() || !AI)
    {
        return;
    }
    const FVector TargetLocation = RootLocation(*Target);
    bool bInside = true;
    // A formation takes precedence: its area is used even when bIgnoreGuardAreas is set. If it
    // yields no area or a radius of zero, no event is sent.
    if (Board->Formation.IsValid())
    {
        FVector Centre;
        double Radius = 0.0;
        if (!Board->GetFormationCombatArea(Centre, Radius) || Radius <= 0.0)
        {
            return;
        }
        bInside = FVector::DistSquared(TargetLocation, Centre) <= Radius * Radius;
    }
    else if (Board->Combat.bIgnoreGuardAreas)
    {
        return;
    }
    else
    {
        const float Fallback = FallbackGuardAreaRadius(*Own);
        if (const IGuardAreaInterface* Area = Cast<IGuardAreaInterface>(Board->Combat.GuardArea.Get()))
        {
            if (!Area->IsWithinRadiusOfArea(TargetLocation, Fallback))
            {
                // A player on the NPC's side of the area, or one who just hit it, is still the NPC's business.
                const FVector OwnLocation = RootLocation(*Own);
                const FVector Nearest = Area->GetClosestEdgePoint(OwnLocation);
                const double SinceHit = double(Own->GetWorld() ? Own->GetWorld()->GetTimeSeconds() : 0.0) - Board->GetRecentEvents().AttackHitMe.TimeStamp;
                // Both distances run to the edge point nearest the NPC. If the NPC is 300 from it,
                // a player at 250 counts as inside, while one at 500 does so only until the last
                // hit is more than PlayerHitGraceSeconds old.
                bInside = Target->IsPlayer() &&
                          !(FVector::DistSquared(TargetLocation, Nearest) > FVector::DistSquared(OwnLocation, Nearest) && SinceHit > PlayerHitGraceSeconds);
            }
            if (bInside)
            {
                EndForcedReturn(*Own, *Target);
            }
        }
        else
        {
            // Height is ignored here, unlike in the formation test. With the fallback of 4000 the
            // squared limit is 16,000,000.
            bInside = FVector::DistSquared2D(TargetLocation, Board->Combat.Origin) <= double(Fallback) * double(Fallback);
        }
    }
    AI->SendEvent(Own, bInside ? TAG_OstraAI_Event_OpponentInsideCombatGuardArea : TAG_OstraAI_Event_OpponentOutsideCombatGuardArea, FInstancedStruct());
}

void FVantrelAIService_GuardAreaWatcher::EndForcedReturn(UOstraAIStub& Own, UOstraAIStub& Target) const
{
    // The flag makes this a one-time step: once it is removed, later inside verdicts leave the
    // character state and focus alone.
    if (!Own.HasTag(TAG_OstraAI_Flag_ForceReturnToGuardArea))
    {
        return;
    }
    Own.RemoveInvulnerability(UOstraAISubsystem::Get());
    Own.RemoveTag(TAG_OstraAI_Flag_ForceReturnToGuardArea);
    Own.BP_SetCharacterState(CharacterStateTag);
    Own.SetFocus(&Target);
}
