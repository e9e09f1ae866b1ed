#include "World/ChatArea.h"
#include "ActorStub.h"
#include "Cinematic/CinematicDialogue.h"
#include "Framework/BoxComponent.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraSpatialQueryRequest.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "Tags/GameplayTagsManager.h"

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
    if (DialoguesV2.empty() && !Dialogues.empty())
    {
        for (const TSoftObjectPtr<UCinematicDialogue>& Dialogue : Dialogues)
        {
            DialoguesV2.push_back({Dialogue, NAME_None});
        }
    }
    Dialogues.clear();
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
    AActor::EndPlay(Reason);
}

FVector AChatArea::GetProxyLocation() const { return AreaComponent ? AreaComponent->GetComponentLocation() : GetActorLocation(); }

FVector AChatArea::GetProxyExtent() const { return AreaComponent ? AreaComponent->GetScaledBoxExtent() : FVector::ZeroVector(); }

double AChatArea::GetChatLastPlayedTime(int32 Index) const
{
    return Index >= 0 && size_t(Index) < ChatLastPlayedTimes.size() ? ChatLastPlayedTimes[size_t(Index)] : 0.0;
}

void AChatArea::SetChatLastPlayedTime(int32 Index, double WorldSeconds)
{
    if (Index < 0 || size_t(Index) >= CachedChats.size())
    {
        return;
    }
    ChatLastPlayedTimes.resize(std::max(ChatLastPlayedTimes.size(), size_t(Index) + 1), 0.0);
    ChatLastPlayedTimes[size_t(Index)] = WorldSeconds;
}

bool AChatArea::IsChatDialogueAvailable(const FVector& PlayerLocation)
{
    UWorld* World = GetWorld();
    if (!World || bPreparingChat || bPlayingChat || NextChatTime > World->GetTimeSeconds())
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
        if (size_t(Voices.Num()) <= Stubs.size() && std::all_of(Voices.begin(), Voices.end(), [&](const FGameplayTag& Voice) { return FindStub(Voice); }))
        {
            Candidates.push_back(Index);
        }
    }
    if (Candidates.empty())
    {
        return false;
    }
    std::stable_sort(Candidates.begin(), Candidates.end(), [this](int32 A, int32 B) { return GetChatLastPlayedTime(A) < GetChatLastPlayedTime(B); });
    ChosenChat = Candidates.front();
    for (const FGameplayTag& Voice : CachedChats[size_t(ChosenChat)].ParticipantsVoiceTags)
    {
        Participants.emplace_back(FindStub(Voice)->GetPawn());
    }
    return true;
}
