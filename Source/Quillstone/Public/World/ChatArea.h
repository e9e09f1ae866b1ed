#pragma once
// A box in which idle NPCs may be brought together for a short conversation. It registers in the spatial index's
// chat-area layer from begin play to end play, so that the AI finds it; the element reads the box's place and size
// and names the area's owner as the element's actor. The choice of a chat, its participants and its timing are the
// AI's chat-area situation, which reads the fields below and runs the chat through the area:
//
//   idle --IsChatDialogueAvailable--> chosen --RequestChosenChat--> loading --loaded, StartChat--> playing
//   chosen/loading --StartChat refuses, AbandonChat--> idle (no cooldown)
//   playing --dialogue finished--> idle, NextChatTime = now + a draw in Cooldown
//
// Game thread only.
#include "Core/Delegate.h"
#include "Framework/Actor.h"
#include "Object/Range.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "OstraSpatialElementProxyInterface.h"
#include "Tags/GameplayTagContainer.h"

#include <memory>
#include <vector>

class APawn;
class FObjectPreSaveContext;
class FStreamableHandle;
class UBoxComponent;
class UCinematicDialogue;
class UOstraAIStub;
struct FOstraSpatialElement;

// One conversation the area can hold.
struct FVantrelDialogueDesc
{
    QS_STRUCT(FVantrelDialogueDesc)
    TSoftObjectPtr<UCinematicDialogue> Dialogue;
    // The dialogue's input to start with; none starts it at its beginning.
    FName InputName;
};

// Who a conversation needs: the voices of all its participants, and which of DialoguesV2 it is.
struct FVantrelChatDesc
{
    QS_STRUCT(FVantrelChatDesc)
    FGameplayTagContainer ParticipantsVoiceTags;
    int32 DialogueIndex = 0;
};

class AChatArea : public AActor, public IOstraSpatialElementProxyInterface
{
    QS_CLASS(AChatArea, AActor)
public:
    AChatArea();

    UBoxComponent* AreaComponent = nullptr;
    // How near (cm) the player must be to the nearest NPC in reach of the area for a chat to begin.
    float ActivationDistance = 800.0f;
    // Only NPCs that are using their current action point take part.
    bool bActorsMustBeInActionPoints = false;
    // Seconds between the end of one chat and the next, drawn in this range.
    FFloatRange Cooldown{FFloatRangeBound::Inclusive(15.0f), FFloatRangeBound::Exclusive(20.0f)};
    // The older list of conversations: moved into DialoguesV2 on load, and emptied.
    std::vector<TSoftObjectPtr<UCinematicDialogue>> Dialogues;
    std::vector<FVantrelDialogueDesc> DialoguesV2;
    // Built with the content: the voices each loaded conversation needs.
    std::vector<FVantrelChatDesc> CachedChats;
    // The dialogue of the chat that plays; unset between chats (not saved).
    TWeakObjectPtr<UCinematicDialogue> PlayingDialogueInstance;
    // The NPCs who take part in the next or current chat, in the dialogue's order; set by the AI (not saved).
    std::vector<TWeakObjectPtr<UOstraAIStub>> AssignedStubs;

    void PostLoad() override;
    // Cooking for a platform gathers, for each loaded dialogue of DialoguesV2, the voices of all its participants
    // into CachedChats (a dialogue without any is left out); a plain save keeps CachedChats.
    void PreSave(const FObjectPreSaveContext& Context);

    FVector GetProxyLocation() const override;
    FVector GetProxyExtent() const override;
    UObject* GetProxyObject() const override { return const_cast<AChatArea*>(this); }
    // The actor that owns the area; none when nothing does.
    AActor* GetProxyActor() const override { return GetOwner(); }
    // The area's element in the spatial index while it plays; none otherwise.
    const FOstraSpatialElement* GetSpatialElement() const { return SpatialElement; }

    // Whether a chat can begin now for a player at the location: not while one is being prepared or played nor
    // before the next chat time; the NPCs in reach of the area (its box's half diagonal around it) must be there,
    // the nearest within ActivationDistance of the player, and their voices must make up a whole cached chat. Of
    // those the one unplayed longest is chosen, and the pawns of its participants are kept, in its order; else
    // none is chosen and no participant kept.
    bool IsChatDialogueAvailable(const FVector& PlayerLocation);
    // An index into CachedChats; -1 while none is chosen.
    int32 GetChosenChat() const { return ChosenChat; }
    const std::vector<TWeakObjectPtr<APawn>>& GetParticipants() const { return Participants; }
    // When the chat of CachedChats[Index] last ended, in world seconds; 0 for never.
    double GetChatLastPlayedTime(int32 Index) const;
    void SetChatLastPlayedTime(int32 Index, double WorldSeconds);
    // World seconds before which no chat begins.
    double NextChatTime = 0.0;

    // Loads the dialogue of the chosen chat and then starts it (StartChat with the chat's dialogue index as the
    // input index); the area is busy meanwhile. Nothing without a chosen chat, while one loads or plays; a chosen
    // chat whose dialogue index is out of DialoguesV2 is abandoned.
    void RequestChosenChat(TWeakObjectPtr<UObject> Context, bool bCheckAcceptance, UObject* Caller);
    // Starts the chosen chat with the loaded dialogue. InputIndex picks the entry of DialoguesV2 whose InputName the
    // dialogue starts at (-1: its default entry). The Caller (an IChatAreaUser, optional) must accept the area when
    // bCheckAcceptance; each of AssignedStubs must live, be accepted by the Context (an IChatParticipantFilter), have
    // a live pawn and, with bActorsMustBeInActionPoints, be using its action point; their pawns take part. Anything
    // missing, refused or a dialogue that does not start abandons the chat (false). Otherwise the dialogue plays,
    // its end is heard, and the caller is told.
    bool StartChat(const TSoftObjectPtr<UCinematicDialogue>& Dialogue, int32 InputIndex, TWeakObjectPtr<UObject> Context, bool bCheckAcceptance,
                   UObject* Caller);
    // Gives the chosen chat up: no chat is chosen, no NPC assigned, and the dialogue's load is let go.
    void AbandonChat();
    // The dialogue's load of the chosen chat; null when none was asked for or it was let go.
    const FStreamableHandle* GetStreamingHandle() const { return StreamingHandle.get(); }

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    // The playing dialogue finished: the NPCs are let go, the chat's time written and the cooldown drawn.
    void OnChatDialogueFinished();
    void ReleaseStreamingHandle();

    FOstraSpatialElement* SpatialElement = nullptr;
    FDelegateHandle DialogueFinishedHandle;
    std::shared_ptr<FStreamableHandle> StreamingHandle;
    // The caller of the playing chat, told to let the NPCs go at its end.
    TWeakObjectPtr<UObject> ChatUser;
    int32 ChosenChat = -1;
    std::vector<TWeakObjectPtr<APawn>> Participants;
    // Parallel to CachedChats, grown as chats end.
    std::vector<double> ChatLastPlayedTimes;
};
