/*
 * Lets nearby characters hold a dialogue inside an area. Cooking reduces each dialogue to the
 * voices it needs; at run time IsChatDialogueAvailable picks a chat whose voices are all present,
 * RequestChosenChat loads its dialogue, and StartChat checks the assigned stubs again and plays
 * it. ChosenChat ties these steps together: it indexes CachedChats, not DialoguesV2, and is -1
 * when nothing is chosen. The end of the dialogue frees the stubs, starts the cooldown and opens
 * the area for the next choice.
 */
#include "World/ChatArea.h"
#include "ActorStub.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/DialoguePlaybackParams.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Core/Random.h"
#include "Framework/BoxComponent.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Object/ObjectSaveContext.h"
#include "OstraAIStub.h"
#include "OstraSpatialQueryRequest.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "Tags/GameplayTagsManager.h"
#include "World/ChatAreaUser.h"
#include "World/ChatParticipantFilter.h"

#include <algorithm>
#include <limits>
#include <numeric>

QS_IMPLEMENT_STRUCT(FVantrelDialogueDesc, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, Dialogue);
    QS_PROPERTY(S, InputName);
})
QS_IMPLEMENT_STRUCT(FVantrelChatDesc, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, ParticipantsVoiceTags);
    QS_PROPERTY(S, DialogueIndex);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UChatAreaUser, "Quillstone")
QS_IMPLEMENT_ABSTRACT_CLASS(UChatParticipantFilter, "Quillstone")
QS_IMPLEMENT_CLASS(AChatArea, "Quillstone", [](auto& C) {
    C.template Interface<IOstraSpatialElementProxyInterface>();
    QS_PROPERTY(C, AreaComponent);
    QS_PROPERTY(C, ActivationDistance);
    QS_PROPERTY(C, bActorsMustBeInActionPoints);
    QS_PROPERTY(C, Cooldown);
    QS_PROPERTY(C, Dialogues);
    QS_PROPERTY(C, DialoguesV2);
    QS_PROPERTY(C, CachedChats);
})

namespace
{
// Shared by every chat area.
const FGameplayTagContainer& ChatAreaLayers()
{
    static const FGameplayTagContainer Layers(TAG_OstraSpatialSystem_Layers_Population_ChatAreas);
    return Layers;
}
} // namespace

AChatArea::AChatArea()
{
    AreaComponent = CreateDefaultSubobject<UBoxComponent>("ChatAreaCollisionComp");
    SetRootComponent(AreaComponent);
}

void AChatArea::PostLoad()
{
    AActor::PostLoad();
    // Older single-asset entries are carried over only when the new list is empty, so they can't
    // duplicate or override it. They get no input name, and the old list is dropped in either
    // case.
    if (DialoguesV2.empty() && !Dialogues.empty())
    {
        for (const TSoftObjectPtr<UCinematicDialogue>& Dialogue : Dialogues)
        {
            DialoguesV2.push_back({Dialogue, NAME_None});
        }
    }
    Dialogues.clear();
}

void AChatArea::PreSave(const FObjectPreSaveContext& Context)
{
    // The cache is rebuilt only while cooking; other saves leave it as it is.
    if (!Context.IsCooking())
    {
        return;
    }
    CachedChats.clear();
    for (int32 Index = 0; Index < int32(DialoguesV2.size()); ++Index)
    {
        const UCinematicDialogue* Dialogue = DialoguesV2[size_t(Index)].Dialogue.Get();
        if (!Dialogue)
        {
            continue;
        }
        FVantrelChatDesc Chat;
        // Dialogues that are not loaded or have no valid voice tag get no chat, so positions in
        // the two lists drift apart. With three dialogues of which the second has no voices, chat
        // 1 has DialogueIndex 2.
        Chat.DialogueIndex = Index;
        for (const FDialogueSequenceActor& Participant : Dialogue->Spawners)
        {
            if (Participant.VoiceTag.IsValid())
            {
                // A tag container holds a tag once, so two participants with the same voice count
                // as one.
                Chat.ParticipantsVoiceTags.AddTag(Participant.VoiceTag);
            }
        }
        if (!Chat.ParticipantsVoiceTags.IsEmpty())
        {
            CachedChats.push_back(std::move(Chat));
        }
    }
}

void AChatArea::BeginPlay()
{
    AActor::BeginPlay();
    UWorld* World = GetWorld();
    if (UOstraSpatialSubsystem* Spatial = World ? World->GetSubsystem<UOstraSpatialSubsystem>() : nullptr; Spatial && !SpatialElement)
    {
        SpatialElement = Spatial->AddProxyElement(this, ChatAreaLayers());
    }
}

void AChatArea::EndPlay(EEndPlayReason Reason)
{
    UWorld* World = GetWorld();
    if (UOstraSpatialSubsystem* Spatial = World ? World->GetSubsystem<UOstraSpatialSubsystem>() : nullptr; Spatial && SpatialElement)
    {
        Spatial->RemoveElement(SpatialElement);
    }
    SpatialElement = nullptr;
    // The binding is removed so that a dialogue outliving the area's play doesn't call back into
    // it.
    if (UCinematicDialogue* Playing = PlayingDialogueInstance.Get(); Playing && DialogueFinishedHandle.IsValid())
    {
        Playing->OnDialogueRunFinished.Remove(DialogueFinishedHandle);
    }
    DialogueFinishedHandle.Reset();
    if (StreamingHandle)
    {
        // Cancelled before release so that a load still under way doesn't go on to start a chat.
        StreamingHandle->CancelHandle();
    }
    ReleaseStreamingHandle();
    PlayingDialogueInstance.Reset();
    AssignedStubs.clear();
    ChatUser.Reset();
    AActor::EndPlay(Reason);
}

void AChatArea::RequestChosenChat(TWeakObjectPtr<UObject> Context, bool bCheckAcceptance, UObject* Caller)
{
    // Nothing is requested without a valid choice, during a load, or while a dialogue instance is
    // still recorded as playing.
    if (ChosenChat < 0 || size_t(ChosenChat) >= CachedChats.size() || (StreamingHandle && StreamingHandle->IsLoadingInProgress()) ||
        !PlayingDialogueInstance.IsExplicitlyNull())
    {
        return;
    }
    const int32 DialogueIndex = CachedChats[size_t(ChosenChat)].DialogueIndex;
    if (DialogueIndex < 0 || size_t(DialogueIndex) >= DialoguesV2.size())
    {
        AbandonChat();
        return;
    }
    const TSoftObjectPtr<UCinematicDialogue> Dialogue = DialoguesV2[size_t(DialogueIndex)].Dialogue;
    ReleaseStreamingHandle();
    StreamingHandle = UAssetManager::GetStreamableManager().RequestAsyncLoad(
        Dialogue.ToSoftObjectPath(),
        [WeakArea = TWeakObjectPtr<AChatArea>(this), Dialogue, DialogueIndex, Context, bCheckAcceptance, WeakCaller = TWeakObjectPtr<UObject>(Caller)] {
            if (AChatArea* Area = WeakArea.Get())
            {
                Area->StartChat(Dialogue, DialogueIndex, Context, bCheckAcceptance, WeakCaller.Get());
            }
        });
}

// Runs once the dialogue is loaded and checks everything again, because stubs, context and caller
// may have changed since the request. Any failure before the instance exists abandons the whole
// chat; there is no start with fewer participants. With bCheckAcceptance the caller must be an
// IChatAreaUser that still accepts this area; without it, a caller of another kind is allowed and
// just isn't notified.
bool AChatArea::StartChat(const TSoftObjectPtr<UCinematicDialogue>& Dialogue, int32 InputIndex, TWeakObjectPtr<UObject> Context, bool bCheckAcceptance,
                          UObject* Caller)
{
    UCinematicDialogue* Asset = Dialogue.Get();
    IChatAreaUser* User = Caller ? Cast<IChatAreaUser>(Caller) : nullptr;
    const UObject* ContextObject = Context.Get();
    if (!Asset || ChosenChat < 0 || !ContextObject || (bCheckAcceptance && (!User || !User->AcceptsChatArea(*this))))
    {
        AbandonChat();
        return false;
    }
    const auto* Filter = Cast<IChatParticipantFilter>(ContextObject);
    FDialoguePlaybackParams Params;
    for (const TWeakObjectPtr<UOstraAIStub>& Assigned : AssignedStubs)
    {
        const UOstraAIStub* Stub = Assigned.Get();
        APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
        // One stub that is refused, has no valid pawn or, where required, isn't using its
        // community object is enough to give up.
        if (!Stub || !Filter || !Filter->AcceptsChatParticipant(*Stub) || !IsValid(Pawn) ||
            (bActorsMustBeInActionPoints && !Stub->IsUsingCurrentCommunityObject()))
        {
            AbandonChat();
            return false;
        }
        Params.Participants.emplace_back(Pawn);
    }
    if (InputIndex >= 0 && size_t(InputIndex) < DialoguesV2.size())
    {
        Params.StartInputName = DialoguesV2[size_t(InputIndex)].InputName;
    }
    Params.WorldContext = this;
    UCinematicDialogue* Instance = Asset->CreateDialogueInstance(Params);
    if (!Instance)
    {
        AbandonChat();
        return false;
    }
    PlayingDialogueInstance = Instance;
    // Bound before StartDialogue, since an end within the start would otherwise go unnoticed and
    // leave the area busy.
    DialogueFinishedHandle = Instance->OnDialogueRunFinished.AddUObject(this, &AChatArea::OnChatDialogueFinished);
    // Known before the dialogue plays: a dialogue may end within its start.
    ChatUser = Caller;
    Instance->StartDialogue(Params);
    if (User)
    {
        User->OnChatStarted(*this);
    }
    return true;
}

// Gives up the choice without touching the cooldown or the last played time, so the same chat may
// be chosen again at the next query.
void AChatArea::AbandonChat()
{
    ChosenChat = -1;
    AssignedStubs.clear();
    ReleaseStreamingHandle();
}

void AChatArea::OnChatDialogueFinished()
{
    // Makes a repeated call harmless: the first one resets the pointer. The test is for an
    // explicit null, so the clean-up still runs when the instance itself has already been
    // destroyed.
    if (PlayingDialogueInstance.IsExplicitlyNull())
    {
        return;
    }
    // The stubs are handed back while ChatUser is still set; it is reset further down.
    if (auto* User = Cast<IChatAreaUser>(ChatUser.Get()))
    {
        for (const TWeakObjectPtr<UOstraAIStub>& Assigned : AssignedStubs)
        {
            if (UOstraAIStub* Stub = Assigned.Get())
            {
                User->ReleaseFromChat(*this, *Stub);
            }
        }
    }
    if (UCinematicDialogue* Playing = PlayingDialogueInstance.Get())
    {
        Playing->OnDialogueRunFinished.Remove(DialogueFinishedHandle);
    }
    DialogueFinishedHandle.Reset();
    PlayingDialogueInstance.Reset();
    ChatUser.Reset();
    const UWorld* World = GetWorld();
    const double Now = World ? World->GetTimeSeconds() : 0.0;
    // Must come before ChosenChat is cleared, because an index of -1 is ignored and the chat would
    // keep its old time.
    SetChatLastPlayedTime(ChosenChat, Now);
    ChosenChat = -1;
    // With a cooldown of 30 to 60 s, a chat ending at 100 s allows the next one somewhere between
    // 130 and 160 s.
    NextChatTime = Now + double(FMath::FRandRange(Cooldown.LowerBound.Value, Cooldown.UpperBound.Value));
    ReleaseStreamingHandle();
}

void AChatArea::ReleaseStreamingHandle()
{
    if (StreamingHandle)
    {
        StreamingHandle->ReleaseHandle();
        StreamingHandle.reset();
    }
}

FVector AChatArea::GetProxyLocation() const { return AreaComponent ? AreaComponent->GetComponentLocation() : GetActorLocation(); }

FVector AChatArea::GetProxyExtent() const { return AreaComponent ? AreaComponent->GetScaledBoxExtent() : FVector::ZeroVector(); }

double AChatArea::GetChatLastPlayedTime(int32 Index) const
{
    // A chat that has no entry yet reads as 0, which puts it ahead of those played later.
    return Index >= 0 && size_t(Index) < ChatLastPlayedTimes.size() ? ChatLastPlayedTimes[size_t(Index)] : 0.0;
}

void AChatArea::SetChatLastPlayedTime(int32 Index, double WorldSeconds)
{
    if (Index < 0 || size_t(Index) >= CachedChats.size())
    {
        return;
    }
    // The list only grows, as far as the index needs: setting chat 2 in an empty list gives three
    // entries, the first two 0.
    ChatLastPlayedTimes.resize(std::max(ChatLastPlayedTimes.size(), size_t(Index) + 1), 0.0);
    ChatLastPlayedTimes[size_t(Index)] = WorldSeconds;
}

// Answers whether a chat could start now and, as a side effect, stores the choice in ChosenChat
// and its pawns in Participants. While a chat is loading or playing it returns before either is
// reset, so asking again doesn't disturb the running chat.
bool AChatArea::IsChatDialogueAvailable(const FVector& PlayerLocation)
{
    UWorld* World = GetWorld();
    if (!World || (StreamingHandle && StreamingHandle->IsLoadingInProgress()) || !PlayingDialogueInstance.IsExplicitlyNull() ||
        NextChatTime > World->GetTimeSeconds())
    {
        return false;
    }
    // The AI's situation that this answer feeds; without it no chat is ever wanted.
    static const FGameplayTag AvailableSituation =
        UGameplayTagsManager::Get().RequestGameplayTag(FName("OstraAI.Situation.ChatAreaDialogueAvailable"), false);
    if (!AvailableSituation.IsValid())
    {
        return false;
    }
    ChosenChat = -1;
    Participants.clear();
    const UOstraSpatialSubsystem* Spatial = World->GetSubsystem<UOstraSpatialSubsystem>();
    const UOstraSpatialLayer* Layer = Spatial ? Spatial->FindLayer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs) : nullptr;
    if (!Layer)
    {
        return false;
    }
    FOstraSpatialQueryRequest Request;
    Request.InLayers = FGameplayTagContainer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs);
    Request.Center = GetProxyLocation();
    // The length of the half extent is the way from the centre to a corner: 300, 400 and 0 give
    // 500.
    Request.Distance = float(GetProxyExtent().Size());
    std::vector<const UActorStub*> Stubs;
    double NearestSquared = std::numeric_limits<double>::max();
    Layer->ForEachElement(Request, [&](FOstraSpatialElement* Element) {
        if (const auto* Stub = Cast<UActorStub>(Element->GetProxyObject()))
        {
            Stubs.push_back(Stub);
            NearestSquared = std::min(NearestSquared, FVector::DistSquared(PlayerLocation, Stub->GetStubLocation()));
        }
        return true;
    });
    // The player's distance is measured to the nearest stub, not to the area, and compared squared
    // to spare the root: an ActivationDistance of 1000 compares with 1,000,000. Exactly at the
    // limit still counts as near.
    if (Stubs.empty() || NearestSquared > double(ActivationDistance) * double(ActivationDistance))
    {
        return false;
    }
    const auto FindStub = [&Stubs](const FGameplayTag& Voice) -> const UActorStub* {
        const auto It = std::find_if(Stubs.begin(), Stubs.end(), [&Voice](const UActorStub* Stub) { return Stub->GetVoiceTag() == Voice; });
        return It != Stubs.end() ? *It : nullptr;
    };
    std::vector<int32> Candidates;
    for (int32 Index = 0; Index < int32(CachedChats.size()); ++Index)
    {
        const FGameplayTagContainer& Voices = CachedChats[size_t(Index)].ParticipantsVoiceTags;
        // The voices of a chat are distinct, so each needs a stub of its own; comparing the counts
        // first rejects chats with too many voices cheaply.
        if (size_t(Voices.Num()) <= Stubs.size() && std::all_of(Voices.begin(), Voices.end(), [&](const FGameplayTag& Voice) { return FindStub(Voice); }))
        {
            Candidates.push_back(Index);
        }
    }
    if (Candidates.empty())
    {
        return false;
    }
    // The chat played longest ago wins, and ties keep their cached order. Last played times of 40,
    // 0 and 0 choose chat 1.
    std::stable_sort(Candidates.begin(), Candidates.end(), [this](int32 A, int32 B) { return GetChatLastPlayedTime(A) < GetChatLastPlayedTime(B); });
    ChosenChat = Candidates.front();
    for (const FGameplayTag& Voice : CachedChats[size_t(ChosenChat)].ParticipantsVoiceTags)
    {
        // FindStub can't return null here, as the chosen chat passed the same search over the same
        // stubs above.
        Participants.emplace_back(FindStub(Voice)->GetPawn());
    }
    return true;
}
