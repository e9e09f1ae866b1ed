/*
 * Keeps an agent's guard direction changing at random intervals and answers lookups for blend
 * times, attack directions and the next incoming attacker. The guard service caches its stub and
 * board data in OnInitialize, and OnTick does nothing until that has succeeded. The tick,
 * ChangeGuardDirection and ForceGuardSuccess all end in ApplyGuard, which writes the board's
 * BlockingDirection, restarts the shared countdown and reports the change. While the shadow
 * storm's slow motion lasts, none of the three picks a new direction.
 */
#include "VantrelAICombatBlueprintFunctionLibrary.h"
#include "Animation/CombatAnimMetaData.h"
#include "CombatBlueprintFunctionLibrary.h"
#include "FocusAbilitiesSubsystem.h"
#include "OstraAIBoard.h"
#include "OstraAIPayloads.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "VantrelAICombatTypes.h"
#include "VantrelAICoreTags.h"
#include "Content/DataTable.h"
#include "Core/Random.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Object/Property.h"

QS_IMPLEMENT_CLASS(UVantrelAICombatBlueprintFunctionLibrary, "VantrelAI")

FVantrelAIService_Guard::FVantrelAIService_Guard() { Tag = TAG_OstraAI_Service_Combat_Guard; }

// These four tuning values are registered as properties. The countdown, the pause flag and the
// cached pointers are left out because OnInitialize and OnTick maintain them at run time.
QS_IMPLEMENT_STRUCT(FVantrelAIService_Guard, "VantrelAI", [](auto& S) {
    QS_PROPERTY(S, GuardChangeInterval);
    QS_PROPERTY(S, GuardChangeIntervalDeviation);
    QS_PROPERTY(S, PredictionTimeSinceLastAttack);
    QS_PROPERTY(S, bSelectSimplerPredictionAlgorithm);
})
QS_IMPLEMENT_STRUCT(FVantrelAICombatState, "VantrelAI", [](auto& S) { QS_PROPERTY(S, CombatPose); })

namespace VantrelAICombatLibrary
{
double WorldSeconds(const UObject* Context)
{
    const UWorld* World = Context ? Context->GetWorld() : nullptr;
    // Without a context or a world the time reads 0.0, so callers need no null check of their own.
    return World ? World->GetTimeSeconds() : 0.0;
}

// The agent's guard service while it may change its guard: not during the shadow storm's slow motion.
FVantrelAIService_Guard* FindActiveGuard(const UOstraAIStub* Stub)
{
    // A non-null result proves that the stub and its board both exist. ChooseGuard, ReportGuard
    // and ApplyGuard dereference the board without a check and rely on this.
    auto* Guard = Stub && Stub->GetAIBoard() ? dynamic_cast<FVantrelAIService_Guard*>(Stub->FindService(TAG_OstraAI_Service_Combat_Guard)) : nullptr;
    if (!Guard || (Guard->FocusAbilitiesSubsystem && Guard->FocusAbilitiesSubsystem->GetIsShadowStormSlowMoEnabled()))
    {
        return nullptr;
    }
    return Guard;
}

// The guard the attacker's attacks predict: the mirror of the attack that followed its latest one the last time it
// attacked from there (of the latest one itself with the simpler rule); random without a recent attack or a match.
FGameplayTag PredictGuard(const FVantrelAIService_Guard& Guard, const UOstraAIStub& Attacker)
{
    const UOstraAIBoard* Board = Attacker.GetAIBoard();
    const std::vector<FOstraAI_Attack_Payload>* Attacks = Board ? &Board->Combat.RecentAttacks : nullptr;
    // Entry 0 is taken as the latest attack. With a window of 3 seconds and a latest attack at
    // 10.0, it counts up to but not including 13.0.
    if (!Attacks || Attacks->empty() || WorldSeconds(&Attacker) >= double(Guard.PredictionTimeSinceLastAttack) + Attacks->front().StartTime)
    {
        return UVantrelAICombatBlueprintFunctionLibrary::GetRandomAttackDirection();
    }
    const FGameplayTag Latest = Attacks->front().AttackDirection;
    if (Guard.bSelectSimplerPredictionAlgorithm)
    {
        return UVantrelAICombatBlueprintFunctionLibrary::GetMirrorAttackDirection(Latest);
    }
    // Entries run from newest to oldest, so the attack that followed entry Index is at Index - 1.
    // For Left, Top, Right, Left the match is at index 3, the follower at index 2 is Right, and
    // the guard becomes Left. For Left, Left the match is at index 1, the follower is the latest
    // attack itself, and the guard becomes Right.
    for (size_t Index = 1; Index < Attacks->size(); ++Index)
    {
        if ((*Attacks)[Index].AttackDirection == Latest)
        {
            return UVantrelAICombatBlueprintFunctionLibrary::GetMirrorAttackDirection((*Attacks)[Index - 1].AttackDirection);
        }
    }
    return UVantrelAICombatBlueprintFunctionLibrary::GetRandomAttackDirection();
}

// The guard predicted against the agent's recent attacker; random without a live one, or when its attacks name no
// direction (an attack without one predicts nothing).
FGameplayTag ChooseGuard(const FVantrelAIService_Guard& Guard, const UOstraAIStub& Stub)
{
    // The board must exist here; OnTick and FindActiveGuard check it before this is reached.
    const UOstraAIStub* Attacker = Stub.GetAIBoard()->Combat.RecentAttacker.Get();
    const FGameplayTag Predicted = Attacker && IsValid(Attacker) ? PredictGuard(Guard, *Attacker) : FGameplayTag();
    return Predicted.IsValid() ? Predicted : UVantrelAICombatBlueprintFunctionLibrary::GetRandomAttackDirection();
}

// The game event that hands the agent's guard to the combat module.
void ReportGuard(const FVantrelAIService_Guard& Guard, UOstraAIStub& Stub)
{
    // The game event is dropped while the AI is off: its payload is not built.
    UOstraAISubsystem* AI = UOstraAISubsystem::IsEnabled() ? UOstraAISubsystem::Get() : nullptr;
    if (AI)
    {
        FOstraAI_Action_Payload Payload;
        // The service's own stub is preferred, and the stub passed in stands in when the weak
        // reference no longer resolves.
        Payload.Stub = Guard.Stub.IsValid() ? Guard.Stub.Get() : &Stub;
        // The direction is read back from the board, so BlockingDirection has to be written before
        // this function is called.
        Payload.ActionTag = Stub.GetAIBoard()->Combat.BlockingDirection;
        FOstraAIEvent Event;
        Event.EventTag = TAG_OstraAI_Event_NPCBlockDirectionChanged;
        Event.Payload = FInstancedStruct::Make(Payload);
        AI->ReportGameEvent(Event);
    }
}

// Writes the guard, draws the next change and reports it.
void ApplyGuard(FVantrelAIService_Guard& Guard, UOstraAIStub& Stub, const FGameplayTag& Direction)
{
    Stub.GetAIBoard()->Combat.BlockingDirection = Direction;
    // An interval of 4 with a deviation of 1 draws a wait between 3 and 5 seconds. A draw of zero
    // or less makes the next tick change the guard again.
    Guard.Countdown = FMath::FRandRange(Guard.GuardChangeInterval - Guard.GuardChangeIntervalDeviation, Guard.GuardChangeInterval + Guard.GuardChangeIntervalDeviation);
    ReportGuard(Guard, Stub);
}
} // namespace VantrelAICombatLibrary

void FVantrelAIService_Guard::OnInitialize()
{
    Stub = GetOwner();
    UOstraAIStub* Own = Stub.Get();
    UOstraAIBoard* Board = Own ? Own->GetAIBoard() : nullptr;
    // This is a plain pointer into the board's data, not an owner of it. OnTick therefore confirms
    // that the stub still has a board before it writes through the pointer.
    Combat = Board ? &Board->Combat : nullptr;
    UWorld* World = Own ? Own->GetWorld() : nullptr;
    FocusAbilitiesSubsystem = World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr;
}

void FVantrelAIService_Guard::OnTick(float DeltaSeconds)
{
    UOstraAIStub* Own = Stub.Get();
    if (!Own || !Combat || !Own->GetAIBoard())
    {
        return;
    }
    // Slow motion clears the guard and reports it once, on the first tick that sees it; bPaused
    // keeps later ticks from reporting again. The countdown is zeroed so that a new guard is
    // chosen on the first tick after slow motion ends.
    if (FocusAbilitiesSubsystem && FocusAbilitiesSubsystem->GetIsShadowStormSlowMoEnabled())
    {
        if (!bPaused)
        {
            bPaused = true;
            Combat->BlockingDirection = FGameplayTag();
            Countdown = 0.0f;
            VantrelAICombatLibrary::ReportGuard(*this, *Own);
        }
        return;
    }
    bPaused = false;
    // A countdown already at zero or below skips the subtraction and changes the guard in this
    // tick. From 0.5 with ticks of 0.2 it runs 0.3, 0.1, -0.1, so the change comes on the third
    // tick.
    if (Countdown > 0.0f)
    {
        Countdown -= DeltaSeconds;
        if (Countdown > 0.0f)
        {
            return;
        }
    }
    VantrelAICombatLibrary::ApplyGuard(*this, *Own, VantrelAICombatLibrary::ChooseGuard(*this, *Own));
}

// An invalid tag asks for a predicted guard instead of a fixed one. Either way ApplyGuard restarts
// the countdown, so the guard set here stands for a full drawn interval before the tick replaces
// it.
void UVantrelAICombatBlueprintFunctionLibrary::ChangeGuardDirection(UOstraAIStub* AIStub, const FGameplayTag& DirectionTag)
{
    FVantrelAIService_Guard* Guard = VantrelAICombatLibrary::FindActiveGuard(AIStub);
    if (!Guard)
    {
        return;
    }
    VantrelAICombatLibrary::ApplyGuard(*Guard, *AIStub, DirectionTag.IsValid() ? DirectionTag : VantrelAICombatLibrary::ChooseGuard(*Guard, *AIStub));
}

// Sets the guard to the mirror of the recent attacker's newest attack. Unlike PredictGuard it
// neither checks how old that attack is nor falls back to a random direction; without an attacker
// or an attack the guard stays as it was.
void UVantrelAICombatBlueprintFunctionLibrary::ForceGuardSuccess(UOstraAIStub* AIStub)
{
    FVantrelAIService_Guard* Guard = VantrelAICombatLibrary::FindActiveGuard(AIStub);
    // AIStub is dereferenced only when Guard was found, which already proves the stub and its
    // board exist.
    const UOstraAIStub* Attacker = Guard ? AIStub->GetAIBoard()->Combat.RecentAttacker.Get() : nullptr;
    const UOstraAIBoard* AttackerBoard = Attacker && IsValid(Attacker) ? Attacker->GetAIBoard() : nullptr;
    if (!AttackerBoard || AttackerBoard->Combat.RecentAttacks.empty())
    {
        return;
    }
    VantrelAICombatLibrary::ApplyGuard(*Guard, *AIStub, GetMirrorAttackDirection(AttackerBoard->Combat.RecentAttacks.front().AttackDirection));
}

// Rows are named after the action being started and float columns after the action it interrupts.
// A result of -1 means that the table has no value for the pair, which keeps it apart from a real
// blend time of 0.
float UVantrelAICombatBlueprintFunctionLibrary::FindBlendTime(const UDataTable* Table, const FGameplayTag& ActionTag, const FGameplayTag& InterruptedActionTag)
{
    const UScriptStruct* RowStruct = Table ? Table->GetRowStruct() : nullptr;
    // The row comes back as an untyped pointer and is read by property offset, so the table's row
    // type must be, or derive from, the matrix row.
    if (!RowStruct || !RowStruct->IsChildOf(FQSBlendTimeMatrixRow::StaticStruct()))
    {
        return -1.0f;
    }
    // An invalid tag is looked up under the name NoAnimation, so starting from or going to no
    // animation can have its own row and column.
    const auto ShortName = [](const FGameplayTag& Tag) { return Tag.IsValid() ? GetTagLastNamePart(Tag) : FString("NoAnimation"); };
    const void* Row = Table->FindRowUnchecked(FName(ShortName(ActionTag)));
    if (!Row)
    {
        return -1.0f;
    }
    const FName Column(ShortName(InterruptedActionTag));
    // The properties are those of the base matrix row, so a column added by a derived row type is
    // not found. A column with the right name but another type is passed over too, since the value
    // is read as a float.
    for (const FProperty* Property : FQSBlendTimeMatrixRow::StaticStruct()->GetAllProperties())
    {
        if (Property->GetFName() == Column && &Property->GetType() == &PropertyTypeOf<float>())
        {
            return *static_cast<const float*>(Property->ContainerPtrToValuePtr(Row));
        }
    }
    return -1.0f;
}

float UVantrelAICombatBlueprintFunctionLibrary::GetBlendTimesBasedOnTags(const TSoftObjectPtr<UDataTable>& CustomBlendTimes, const FGameplayTag& ActionTag,
                                                                         const FGameplayTag& InterrruptedActionTag, const UObject* WorldContextObject)
{
    const UWorld* World = WorldContextObject && IsValid(WorldContextObject) ? WorldContextObject->GetWorld() : nullptr;
    const UDataTable* Global = nullptr;
    const UDataTable* Custom = nullptr;
    ResolveBlendTimeMatrices(World, CustomBlendTimes, Global, Custom);
    // The global matrix is required: without one the result is 0, even if a custom matrix was
    // resolved.
    if (!Global)
    {
        return 0.0f;
    }
    const float GlobalValue = FindBlendTime(Global, ActionTag, InterrruptedActionTag);
    const float CustomValue = Custom ? FindBlendTime(Custom, ActionTag, InterrruptedActionTag) : -1.0f;
    // A custom 0 is a real value and wins over a global 0.25, while a custom -1 falls back to that
    // 0.25. If neither table has the pair, the caller receives -1.
    return CustomValue >= 0.0f ? CustomValue : GlobalValue;
}

// Left and right change places and other tags come back unchanged. An invalid tag therefore stays
// invalid, which is how ChooseGuard notices an attack without a direction.
FGameplayTag UVantrelAICombatBlueprintFunctionLibrary::GetMirrorAttackDirection(const FGameplayTag& Tag)
{
    if (Tag == TAG_OstraAI_Direction_Left)
    {
        return TAG_OstraAI_Direction_Right;
    }
    if (Tag == TAG_OstraAI_Direction_Right)
    {
        return TAG_OstraAI_Direction_Left;
    }
    return Tag;
}

UOstraAIStub* UVantrelAICombatBlueprintFunctionLibrary::GetNextIncomingAttacker(UOstraAIStub* AIStub, bool& bIsHitIncoming, float& TimeToHitWindow)
{
    bIsHitIncoming = false;
    const double Now = VantrelAICombatLibrary::WorldSeconds(AIStub);
    UOstraAIStub* Next = nullptr;
    // Starts at the largest float. With no incoming attacker TimeToHitWindow stays enormous rather
    // than 0, and bIsHitIncoming tells the two cases apart.
    float NextTime = 3.4028235e38f;
    if (const UOstraAIBoard* Board = AIStub ? AIStub->GetAIBoard() : nullptr)
    {
        for (const auto& [Id, Record] : Board->Aggression.Attackers)
        {
            UOstraAIStub* Attacker = Record.Attacker.Get();
            const float HitTime = Attacker ? UCombatBlueprintFunctionLibrary::GetHitWindowTime(Attacker, false) : -1.0f;
            // Exactly -1 marks an attacker without a hit window. The strict comparison keeps the
            // first attacker visited when two times are equal.
            if (HitTime != -1.0f && (!Next || HitTime < NextTime))
            {
                Next = Attacker;
                NextTime = HitTime;
            }
        }
    }
    bIsHitIncoming = Next != nullptr;
    // The hit times are compared on the world clock and turned into a remaining time here: a hit
    // at 12.5 seen at 12.0 gives 0.5.
    TimeToHitWindow = float(double(NextTime) - Now);
    return Next;
}

FGameplayTag UVantrelAICombatBlueprintFunctionLibrary::GetRandomAttackDirection()
{
    // The draw is cut to a whole number, so 0.6 becomes 2.4, then 2, and gives Right. The default
    // case takes 3 and would also absorb a draw of exactly 1.0.
    switch (int32(4.0f * FMath::FRand()))
    {
    case 0:
        return TAG_OstraAI_Direction_Top;
    case 1:
        return TAG_OstraAI_Direction_Left;
    case 2:
        return TAG_OstraAI_Direction_Right;
    default:
        return TAG_OstraAI_Direction_Bottom;
    }
}

FGameplayTag UVantrelAICombatBlueprintFunctionLibrary::Temp_BP_GetCombatPose(const UOstraAIStub* AIStub)
{
    const UOstraAIBoard* Board = AIStub ? AIStub->GetAIBoard() : nullptr;
    // The board's state is a typed container, so a state of another type gives null here and the
    // result is the empty tag.
    const FVantrelAICombatState* State = Board ? Board->Combat.CombatState.GetPtr<FVantrelAICombatState>() : nullptr;
    return State ? State->CombatPose : FGameplayTag();
}
