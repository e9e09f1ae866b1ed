#pragma once
// Ambient chats: every few seconds the NPCs around the player are gathered (an asynchronous overlap) and the best
// placed pair of idle ones that stand close together chat, within a share of chatting NPCs, distances to the player
// and to other chats, and a cooldown per voice.
#include "Core/Math.h"
#include "Framework/AsyncTrace.h"
#include "Framework/Subsystems.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <optional>
#include <vector>

class ACinematicCharacter;
class APawn;
class UVoiceSetChat;
class UVoiceSetChatSettings;

// One finished chat: when (world seconds) and whose voices.
struct FVoiceSetChatHistoryEntry
{
    double Time = 0.0;
    FGameplayTag Asking;
    FGameplayTag Responding;
};

// The rules of a chat, without a world.
namespace VoiceSetChatRules
{
// Whether the voice chatted within the cooldown (exactly the cooldown ago still counts). Entries older than the
// cooldown are dropped first, once the oldest has reached it.
bool IsVoiceCoolingDown(std::vector<FVoiceSetChatHistoryEntry>& History, const FGameplayTag& Voice, double Now, double Cooldown);
// 2c / (n + 2c) within the share, for n candidates and c running chats.
bool IsWithinChattingShare(int32 Candidates, int32 RunningChats, float MaxShare);
// The pairing grid's extent: the ceiling of 2 * trigger radius / cell size.
int32 GridExtent(float TriggerRadius, float CellSize);
// The grid cell of a place.
std::pair<int64, int64> CellOf(const FVector& Location, float CellSize);
// A candidate's place in the pairing grid: its cell and its index.
struct FGridEntry
{
    std::pair<int64, int64> Cell;
    int32 Index = 0;
};
// The best pair of candidates (indices, asker first), by closeness to each other and to the player: pairs within
// the chat distance, from a cell and itself or its (1, 0), (0, 1) and (1, 1) neighbours, whose midpoint keeps the
// chat proximity from every running chat's midpoint. Cells are visited in order of their coordinates, candidates of a
// cell in index order; ties keep the first pair found. Grid is the caller's room for the cells (its contents are
// replaced), so that a search repeated all game long allocates nothing once it has grown.
std::optional<std::pair<int32, int32>> FindBestPair(const std::vector<FVector>& Candidates, const FVector& Player, const std::vector<FVector>& RunningMidpoints,
                                                    const UVoiceSetChatSettings& Settings, std::vector<FGridEntry>& Grid);
} // namespace VoiceSetChatRules

class UChatSubsystem : public UWorldSubsystem
{
    QS_CLASS(UChatSubsystem, UWorldSubsystem)
public:
    std::vector<UVoiceSetChat*> ActiveVoiceSetChats;

    // No cinematic dialogue runs or is being prepared, every running gameplay dialogue is a voice-tag one, and
    // nobody fights.
    bool CanStartNewVoiceTagDialogue() const;
    // The character may chat now: it chatters, has a voice set, is not busy, dead, fighting, reacting or in a
    // dialogue, and its voice did not chat within the cooldown.
    bool CanCharacterStartAmbientDialogue(ACinematicCharacter* Character);

    // Starts the search when the world has a player pawn.
    void OnWorldBeginPlay(UWorld& InWorld) override;
    void Deinitialize() override;

    // One search (the timer's call).
    void SearchForChats();
    // The overlap's answer: gather the candidates and maybe start the best chat.
    void OnOverlapDone(const std::vector<AActor*>& Overlapped);
    void OnChatFinished(UVoiceSetChat* Chat);

    std::vector<FVoiceSetChatHistoryEntry> History;
    // Starts a chat of the pair (the first asks); one whose question cannot start is dropped at once.
    void AddChat(ACinematicCharacter* Asker, ACinematicCharacter* Responder);
    std::vector<TWeakObjectPtr<ACinematicCharacter>> Candidates;
    // A search's places of the candidates and midpoints of the running chats, and its pairing grid, kept between
    // searches.
    std::vector<FVector> CandidatePlaces;
    std::vector<FVector> RunningMidpoints;
    std::vector<VoiceSetChatRules::FGridEntry> PairingGrid;
    // The last search's actors, kept for the next search.
    std::vector<AActor*> OverlappedActors;
    int32 GridExtent = 0;
    TWeakObjectPtr<APawn> PlayerPawn;
    FTraceHandle PendingQuery;

private:
    bool IsInRunningChat(const ACinematicCharacter* Character) const;
    FTimerHandle SearchTimer;
};
