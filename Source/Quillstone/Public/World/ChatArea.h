#pragma once
// A box in which idle NPCs may be brought together for a short conversation. It registers in the spatial index's
// chat-area layer from begin play to end play, so that the AI finds it; the element reads the box's place and size
// and names the area's owner as the element's actor. The choice of a chat, its participants and its timing are the
// AI's chat-area situation, which reads the fields below.
#include "Framework/Actor.h"
#include "Object/Range.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "OstraSpatialElementProxyInterface.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class APawn;
class UBoxComponent;
class UCinematicDialogue;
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

    void PostLoad() override;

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

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    FOstraSpatialElement* SpatialElement = nullptr;
    // A chosen chat's dialogue is being made ready, or a chat plays: until the chat's start and end exist.
    bool bPreparingChat = false;
    bool bPlayingChat = false;
    int32 ChosenChat = -1;
    std::vector<TWeakObjectPtr<APawn>> Participants;
    // Parallel to CachedChats, grown as chats end.
    std::vector<double> ChatLastPlayedTimes;
};
