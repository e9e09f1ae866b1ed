/*
 * Lets the community around the instigator hold chats and react to that instigator. Initialize
 * resolves the chat area layer and the instigator's stub and starts a timer; each check then
 * refreshes the participant list of the available areas in range and asks them for a chat.
 * OnChatStarted later reads that list and has each participant react, so the list must be filled
 * before the request. An interrupted reaction also cancels the character's gameplay dialogues.
 */
#include "AI/Reactions/Processors/QuillstoneAISituationProcessor_CommunityChatAreas.h"

#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIControllers.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraSpatialElement.h"
#include "OstraSpatialLayer.h"
#include "OstraSpatialQueryRequest.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "Reactions/OstraAIRunningReactionContext.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "World/ChatArea.h"

QS_IMPLEMENT_CLASS(UQuillstoneAISituationProcessor_CommunityChatAreas, "Quillstone", [](auto& C) {
    C.template Interface<IChatAreaUser>();
    C.template Interface<IChatParticipantFilter>();
    QS_PROPERTY(C, Instigator);
})

void UQuillstoneAISituationProcessor_CommunityChatAreas::Initialize()
{
    const UOstraAISubsystem* AI = GetAI();
    const UWorld* World = AI ? AI->GetWorld() : nullptr;
    const UOstraSpatialSubsystem* Spatial = World ? World->GetSubsystem<UOstraSpatialSubsystem>() : nullptr;
    StubLayer = Spatial ? Spatial->FindLayer(TAG_OstraSpatialSystem_Layers_Population_ChatAreas) : nullptr;
    InstigatorPtr = AI ? AI->FindStubWithTag(Instigator) : nullptr;
    // The timer runs only when both lookups succeeded; without a layer or an instigator the check
    // would have nothing to work on.
    if (StubLayer && InstigatorPtr.IsValid())
    {
        StartPeriodicCheck(DrawSpreadPeriod(1.0f));
    }
}

void UQuillstoneAISituationProcessor_CommunityChatAreas::Deinitialize()
{
    StopPeriodicCheck();
    // A chat requested earlier may still report its start after this point; the flag makes
    // OnChatStarted ignore it.
    bDeinitialized = true;
}

void UQuillstoneAISituationProcessor_CommunityChatAreas::OnPeriodicCheck()
{
    const UOstraAIStub* Source = InstigatorPtr.Get();
    if (!Source || !StubLayer || !Controller || Controller->AreReactionsSuppressed())
    {
        return;
    }
    const FVector Location = Source->GetStubLocation();
    FOstraSpatialQueryRequest Request;
    Request.Center = Location;
    Request.Distance = ChatAreaSearchRadius;
    std::vector<FOstraSpatialElement*> Found;
    StubLayer->QueryElements(Request, Found);
    // The layer answers with whatever its cells and bounds overlap; only areas within the radius itself count.
    const double RadiusSquared = double(ChatAreaSearchRadius) * double(ChatAreaSearchRadius);
    for (FOstraSpatialElement* Element : Found)
    {
        auto* Area = Element ? Cast<AChatArea>(Element->GetProxyObject()) : nullptr;
        // Both sides are squared, which spares a root: with a radius of 500, an area 600 away
        // gives 360000 against 250000 and is passed over.
        if (!Area || FVector::DistSquared(Location, Area->GetProxyLocation()) > RadiusSquared || !Area->IsChatDialogueAvailable(Location))
        {
            continue;
        }
        // Rebuilt on each pass, so participants who have left since the last check drop out. Pawns
        // without a stub are not listed, since only a stub can react.
        Area->AssignedStubs.clear();
        for (const TWeakObjectPtr<APawn>& Pawn : Area->GetParticipants())
        {
            if (UOstraAIStub* Stub = UOstraAISubsystem::GetAIStubFromActor(Pawn.Get()))
            {
                Area->AssignedStubs.push_back(Stub);
            }
        }
        Area->RequestChosenChat(this, true, this);
    }
}

void UQuillstoneAISituationProcessor_CommunityChatAreas::OnChatStarted(AChatArea& Area)
{
    UOstraAIStub* Source = InstigatorPtr.Get();
    if (bDeinitialized || !Source)
    {
        return;
    }
    // Iterates over a copy, because a reaction may lead to the area's list being rebuilt, which
    // would invalidate the iterators. The pointers are weak, so each is tested again when its turn
    // comes.
    for (const TWeakObjectPtr<UOstraAIStub>& Participant : std::vector<TWeakObjectPtr<UOstraAIStub>>(Area.AssignedStubs))
    {
        if (const UOstraAIStub* Stub = Participant.Get())
        {
            TryReactTo(Stub, Source);
        }
    }
}

void UQuillstoneAISituationProcessor_CommunityChatAreas::OnReactionInterrupted(const FOstraAIRunningReactionContext& Running)
{
    // The running reaction holds its execution weakly. The lock keeps it alive while the stub is
    // read, and gives null if it has already gone.
    const std::shared_ptr<FOstraAILogicTree_ExecutionContext> Execution = Running.Execution.lock();
    const UOstraAIStub* Stub = Execution ? Execution->GetAIStub() : nullptr;
    auto* Character = Stub ? Cast<ACinematicCharacter>(Stub->GetActor()) : nullptr;
    const UWorld* World = Character ? Character->GetWorld() : nullptr;
    if (UCinematicSubsystem* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr)
    {
        Cinematics->CancelGameplayDialoguesForCharacter(Character, false, -1, FGameplayTagContainer());
    }
}
