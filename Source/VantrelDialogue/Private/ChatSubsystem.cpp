/*
 * Starts ambient chats between pairs of characters near the player. A repeating timer runs an
 * asynchronous overlap around the player's pawn; its callback filters the characters, checks the
 * limits on chatting and lets the rules at the top pick the best pair. A finished chat goes into
 * History, which holds its voices back for a cooldown. PendingQuery allows one query at a time, so
 * it has to be cleared before a new search can begin. The lists are members that are refilled for
 * each search and keep their memory.
 */
#include "ChatSubsystem.h"
#include "ActorStubComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/VoiceSet.h"
#include "Components/CombatComponentBase.h"
#include "Core/Random.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIStub.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelCharacterTags.h"
#include "VoiceSetChat.h"
#include "VoiceSetChatSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

QS_IMPLEMENT_CLASS(UChatSubsystem, "VantrelDialogue", [](auto& C) { QS_PROPERTY(C, ActiveVoiceSetChats); })

namespace VoiceSetChatRules
{
// Each running chat occupies two characters, and Candidates must not include them, so the total is
// both added together. Six candidates and one running chat give 2 / 8 = 0.25. The chat about to
// start is not counted. With no candidates and no chats the division gives no number and the
// answer is false.
bool IsWithinChattingShare(int32 Candidates, int32 RunningChats, float MaxShare)
{
    const double Chatting = 2.0 * RunningChats;
    return Chatting / (double(Candidates) + Chatting) <= MaxShare;
}

// Tells whether the voice spoke in a recent chat in either role, and drops expired entries from
// History on the way. Entries must stand in order of time.
bool IsVoiceCoolingDown(std::vector<FVoiceSetChatHistoryEntry>& History, const FGameplayTag& Voice, double Now, double Cooldown)
{
    // The front entry is the oldest, so as long as it is not due, none is and the list is left
    // alone.
    if (!History.empty() && Now - History.front().Time >= Cooldown)
    {
        // An entry exactly as old as the cooldown stays and still counts; with a cooldown of 30
        // seconds it goes once its age passes 30.
        std::erase_if(History, [&](const FVoiceSetChatHistoryEntry& Entry) { return Now - Entry.Time > Cooldown; });
    }
    return std::ranges::any_of(History, [&Voice](const FVoiceSetChatHistoryEntry& Entry) { return Entry.Asking == Voice || Entry.Responding == Voice; });
}

// The number of cells needed to span the diameter, rounded up: radius 1000 and cell size 300 give
// 2000 / 300 = 6.67, so 7. A cell size of zero or less gives 0 instead of a division.
int32 GridExtent(float TriggerRadius, float CellSize) { return CellSize > 0.0f ? int32(std::ceil(2.0 * TriggerRadius / CellSize)) : 0; }

std::pair<int64, int64> CellOf(const FVector& Location, float CellSize)
{
    // Rounds down instead of towards zero: with cells of 300, X = -50 falls in cell -1 and X = 50
    // in cell 0, where truncation would put both in cell 0. Height plays no part, and CellSize
    // must not be zero.
    return {int64(std::floor(Location.X / CellSize)), int64(std::floor(Location.Y / CellSize))};
}

// Returns the two indices into Candidates with the highest score, or nothing when no pair it
// considers is valid. Grid is working memory owned by the caller, cleared and refilled here, so
// its former content does not matter.
std::optional<std::pair<int32, int32>> FindBestPair(const std::vector<FVector>& Candidates, const FVector& Player, const std::vector<FVector>& RunningMidpoints,
                                                    const UVoiceSetChatSettings& Settings, std::vector<FGridEntry>& Grid)
{
    // The cell is as wide as the greatest chat distance, so two points within that distance lie at
    // most one cell apart on each axis.
    const float Cell = Settings.MaxNPCChatDistance;
    if (Cell <= 0.0f)
    {
        return std::nullopt;
    }
    Grid.clear();
    for (int32 Index = 0; Index < int32(Candidates.size()); ++Index)
    {
        Grid.push_back({CellOf(Candidates[size_t(Index)], Cell), Index});
    }
    // Sorting by cell puts the members of a cell side by side, which the search by range needs.
    // The index breaks ties, so equal input gives the same order each time.
    const auto Before = [](const FGridEntry& A, const FGridEntry& B) { return A.Cell != B.Cell ? A.Cell < B.Cell : A.Index < B.Index; };
    std::sort(Grid.begin(), Grid.end(), Before);
    const auto CellRange = [&Grid](const std::pair<int64, int64>& Key) {
        // Compares cells alone, so the index 0 in the key has no effect. An unoccupied cell gives
        // an empty range.
        return std::equal_range(Grid.begin(), Grid.end(), FGridEntry{Key, 0}, [](const FGridEntry& A, const FGridEntry& B) { return A.Cell < B.Cell; });
    };
    // A distance equal to the maximum is still allowed, and so is a midpoint exactly
    // MinChatProximity from a running chat. Both distances include height, unlike the cells.
    const auto IsValid = [&](int32 A, int32 B) {
        const FVector& PA = Candidates[size_t(A)];
        const FVector& PB = Candidates[size_t(B)];
        if (FVector::Dist(PA, PB) > Settings.MaxNPCChatDistance)
        {
            return false;
        }
        const FVector Mid = (PA + PB) / 2.0;
        return std::ranges::none_of(RunningMidpoints, [&](const FVector& Running) { return FVector::Dist(Mid, Running) < Settings.MinChatProximity; });
    };
    std::optional<std::pair<int32, int32>> Best;
    // Starts at the lowest value, because a valid pair can score below zero when its midpoint lies
    // far beyond the trigger radius.
    double BestScore = -std::numeric_limits<double>::max();
    const auto Consider = [&](int32 A, int32 B) {
        if (!IsValid(A, B))
        {
            return;
        }
        const FVector& PA = Candidates[size_t(A)];
        const FVector& PB = Candidates[size_t(B)];
        // Favours partners close to each other and close to the player, with equal weight. With
        // limits of 300 and 1000, partners 150 apart whose midpoint is 400 from the player score
        // 0.5 + 0.6 = 1.1.
        const double Score = (1.0 - FVector::Dist(PA, PB) / Settings.MaxNPCChatDistance) +
                             (1.0 - FVector::Dist(Player, (PA + PB) / 2.0) / Settings.MaxChatTriggerRadius);
        // On equal scores the pair found first stays.
        if (Score > BestScore)
        {
            BestScore = Score;
            Best = std::pair{A, B};
        }
    };
    for (auto First = Grid.begin(); First != Grid.end();)
    {
        const std::pair<int64, int64> Key = First->Cell;
        // Finds the end of this cell's run of entries, where the next round of the loop begins.
        const auto Last = std::find_if(First, Grid.end(), [&Key](const FGridEntry& Entry) { return Entry.Cell != Key; });
        for (const std::pair<int64, int64>& Offset : {std::pair<int64, int64>{0, 0}, {1, 0}, {0, 1}, {1, 1}})
        {
            const bool bSameCell = Offset.first == 0 && Offset.second == 0;
            const auto [From, To] = bSameCell ? std::pair{First, Last} : CellRange({Key.first + Offset.first, Key.second + Offset.second});
            for (auto A = First; A != Last; ++A)
            {
                // Within a cell each pair once, in index order; across cells every pair.
                for (auto B = bSameCell ? A + 1 : From; B != To; ++B)
                {
                    Consider(A->Index, B->Index);
                }
            }
        }
        First = Last;
    }
    return Best;
}
} // namespace VoiceSetChatRules

void UChatSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    const UVoiceSetChatSettings* Settings = UVoiceSetChatSettings::Get();
    GridExtent = VoiceSetChatRules::GridExtent(Settings->MaxChatTriggerRadius, Settings->MaxNPCChatDistance);
    const APlayerController* Controller = InWorld.GetFirstPlayerController();
    PlayerPawn = Controller ? Controller->GetPawn() : nullptr;
    // The pawn is looked up once, here. Without one the timer is not set and this world gets no
    // ambient chats from the search.
    if (PlayerPawn.IsValid())
    {
        // The search repeats all game long, first after the tick rate: its lists have their room before it starts.
        OverlappedActors.reserve(64);
        Candidates.reserve(64);
        InWorld.GetTimerManager().SetTimer(SearchTimer, this, &UChatSubsystem::SearchForChats, Settings->VoiceSetChatTickRate, true);
    }
}

void UChatSubsystem::Deinitialize()
{
    if (UWorld* World = GetWorld())
    {
        // The timer stops first so that it cannot start another query, then the query still under
        // way is aborted.
        World->GetTimerManager().ClearTimer(SearchTimer);
        World->AbortAsyncOverlap(PendingQuery);
    }
    PendingQuery.Invalidate();
    UWorldSubsystem::Deinitialize();
}

// The conditions that hold for the whole world, whichever pair is chosen: no cinematic dialogue
// active, queued or loading its voice sets, and no combat.
bool UChatSubsystem::CanStartNewVoiceTagDialogue() const
{
    UWorld* World = GetWorld();
    const UCinematicSubsystem* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    if (!Cinematics || Cinematics->IsDialogueActive() || !Cinematics->QueuedDialogues.empty() || !Cinematics->PendingVoiceSetLoads.empty())
    {
        return false;
    }
    for (const TWeakObjectPtr<UCinematicDialogue>& Weak : Cinematics->ActiveGameplayDialogues)
    {
        const UCinematicDialogue* Dialogue = Weak.Get();
        // Voice sets and gameplay dialogues bound by voice tag may run beside a chat; any other
        // live dialogue forbids it. Expired weak pointers are ignored.
        if (Dialogue && !Cast<UVoiceSet>(Dialogue) && !(Dialogue->PlaybackMode == EDialoguePlaybackMode::Gameplay && Dialogue->IsBindByVoiceTag()))
        {
            return false;
        }
    }
    const UCombatSubsystem* Combat = World->GetSubsystem<UCombatSubsystem>();
    // Without a combat subsystem there is no combat to wait for.
    return !(Combat && Combat->GetIsInCombat());
}

// The conditions for a single character. The cheap checks on the character itself come first, the
// dialogue lookup and the voice's cooldown last.
bool UChatSubsystem::CanCharacterStartAmbientDialogue(ACinematicCharacter* Character)
{
    if (!Character || !Character->IsRandomizedChatterEnabled() || Character->IsInCinematicMode() || Character->VoiceSet.IsNull() || Character->IsBusy())
    {
        return false;
    }
    const auto* StubComponent = Character->FindComponentByClass<UActorStubComponent>();
    // Applies to characters with this kind of stub; those without a stub component or with another
    // stub go on to the next checks.
    if (const auto* Agent = StubComponent ? Cast<UOstraAIStub>(StubComponent->GetStub()) : nullptr;
        Agent && (!Agent->IsReady() || Agent->IsInCombat() || Agent->QueryRunningReaction()))
    {
        return false;
    }
    const auto* Combat = Character->FindComponentByClass<UCombatComponentBase>();
    const UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Character, true);
    // A combat component is required, while a missing ability system merely means that no death
    // tag can be found.
    if (!Combat || Combat->IsInCombat() || (Abilities && Abilities->HasMatchingGameplayTag(TAG_Character_State_Dead)))
    {
        return false;
    }
    UWorld* World = GetWorld();
    const UCinematicSubsystem* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    if (Cinematics && Cinematics->IsCharacterInAnyDialogue(Character))
    {
        return false;
    }
    // Narrowed to float just as OnChatFinished does for its entries, so both times in the
    // cooldown's subtraction are rounded alike.
    const double Now = World ? double(float(World->GetTimeSeconds())) : 0.0;
    // This call may also remove expired entries from History.
    return !VoiceSetChatRules::IsVoiceCoolingDown(History, Character->VoiceTag, Now, UVoiceSetChatSettings::Get()->VoiceTagCooldown);
}

bool UChatSubsystem::IsInRunningChat(const ACinematicCharacter* Character) const
{
    return std::ranges::any_of(ActiveVoiceSetChats, [Character](const UVoiceSetChat* Chat) {
        return Chat && Chat->IsRunning() && (Chat->Asker.Get() == Character || Chat->Responder.Get() == Character);
    });
}

void UChatSubsystem::SearchForChats()
{
    UWorld* World = GetWorld();
    const APawn* Pawn = PlayerPawn.Get();
    // A query still pending makes this round do nothing; the timer tries again at its next turn.
    if (!World || !Pawn || PendingQuery.IsValid())
    {
        return;
    }
    // The result can arrive after the subsystem is gone, so the callback holds it weakly and then
    // does nothing.
    const TWeakObjectPtr<UChatSubsystem> Weak(this);
    PendingQuery = World->AsyncOverlapByChannel(Pawn->GetActorLocation(), FQuat::Identity(), ECollisionChannel::ECC_Pawn,
                                                FCollisionShape::MakeSphere(UVoiceSetChatSettings::Get()->MaxChatTriggerRadius),
                                                FCollisionQueryParams(FName("VoiceSetChat"), false, Pawn),
                                                [Weak](const FTraceHandle&, const std::vector<FOverlapResult>& Overlaps) {
                                                    if (UChatSubsystem* Self = Weak.Get())
                                                    {
                                                        std::vector<AActor*>& Actors = Self->OverlappedActors;
                                                        Actors.clear();
                                                        for (const FOverlapResult& Overlap : Overlaps)
                                                        {
                                                            // An actor destroyed in the meantime gives null
                                                            // here, which the cast in OnOverlapDone sorts out.
                                                            Actors.push_back(Overlap.Actor.Get());
                                                        }
                                                        Self->OnOverlapDone(Actors);
                                                    }
                                                });
}

// Takes the query's result through all limits and starts at most one chat per search.
void UChatSubsystem::OnOverlapDone(const std::vector<AActor*>& Overlapped)
{
    Candidates.clear();
    for (AActor* Actor : Overlapped)
    {
        auto* Character = Cast<ACinematicCharacter>(Actor);
        // An actor can appear several times, once for each of its overlapping components. Taken
        // twice, it could be paired with itself.
        if (!Character || std::ranges::find(Candidates, TWeakObjectPtr<ACinematicCharacter>(Character)) != Candidates.end())
        {
            continue;
        }
        if (CanCharacterStartAmbientDialogue(Character) && !IsInRunningChat(Character))
        {
            Candidates.emplace_back(Character);
        }
    }
    // Cleared before the first early return; otherwise a search without result would block all
    // later ones.
    PendingQuery.Invalidate();
    const UVoiceSetChatSettings* Settings = UVoiceSetChatSettings::Get();
    const int32 Running = int32(std::ranges::count_if(ActiveVoiceSetChats, [](const UVoiceSetChat* Chat) { return Chat && Chat->IsRunning(); }));
    // Candidates leave out characters in running chats, as the share calculation requires.
    if (!CanStartNewVoiceTagDialogue() || Candidates.size() < 2 || !VoiceSetChatRules::IsWithinChattingShare(int32(Candidates.size()), Running, Settings->MaxPercentageOfNPCsChatting))
    {
        return;
    }
    const APawn* Pawn = PlayerPawn.Get();
    const FVector PlayerLocation = Pawn ? Pawn->GetActorLocation() : FVector();
    std::vector<FVector>& Midpoints = RunningMidpoints;
    Midpoints.clear();
    for (const UVoiceSetChat* Chat : ActiveVoiceSetChats)
    {
        if (Chat && Chat->Asker.IsValid() && Chat->Responder.IsValid())
        {
            const FVector Mid = (Chat->Asker->GetActorLocation() + Chat->Responder->GetActorLocation()) / 2.0;
            // One chat this close to the player ends the whole search, not just the pairs near it.
            if (FVector::Dist(Mid, PlayerLocation) < Settings->MinPlayerProximity)
            {
                return;
            }
            Midpoints.push_back(Mid);
        }
    }
    // Filled in the order of Candidates, so the indices that FindBestPair returns fit both lists.
    std::vector<FVector>& Places = CandidatePlaces;
    Places.clear();
    for (const TWeakObjectPtr<ACinematicCharacter>& Candidate : Candidates)
    {
        Places.push_back(Candidate->GetActorLocation());
    }
    const std::optional<std::pair<int32, int32>> Pair = VoiceSetChatRules::FindBestPair(Places, PlayerLocation, Midpoints, *Settings, PairingGrid);
    if (!Pair)
    {
        return;
    }
    ACinematicCharacter* A = Candidates[size_t(Pair->first)].Get();
    ACinematicCharacter* B = Candidates[size_t(Pair->second)].Get();
    // Either may ask.
    if (int32(FMath::FRand() * 2.0f) == 0)
    {
        std::swap(A, B);
    }
    AddChat(A, B);
}

void UChatSubsystem::AddChat(ACinematicCharacter* Asker, ACinematicCharacter* Responder)
{
    auto* Chat = NewObject<UVoiceSetChat>(this);
    Chat->Asker = Asker;
    Chat->Responder = Responder;
    // Listed before Start, so a chat that ends while starting is already there for OnChatFinished
    // to remove.
    ActiveVoiceSetChats.push_back(Chat);
    Chat->Start([this](UVoiceSetChat& Started) { Started.OnFinished.BindUObject(this, &UChatSubsystem::OnChatFinished); });
    // A chat that did not get going must not stay in the list, where its midpoint would keep other
    // pairs away. If OnChatFinished has already removed it, this finds nothing.
    if (!Chat->IsRunning())
    {
        std::erase(ActiveVoiceSetChats, Chat);
    }
}

void UChatSubsystem::OnChatFinished(UVoiceSetChat* Chat)
{
    const UWorld* World = GetWorld();
    // Appending keeps History in order of time, which the cooldown check relies on. A participant
    // that no longer exists leaves an empty tag, while the other's voice is still recorded.
    History.push_back({World ? double(float(World->GetTimeSeconds())) : 0.0, Chat && Chat->Asker.IsValid() ? Chat->Asker->VoiceTag : FGameplayTag(),
                       Chat && Chat->Responder.IsValid() ? Chat->Responder->VoiceTag : FGameplayTag()});
    std::erase(ActiveVoiceSetChats, Chat);
}
