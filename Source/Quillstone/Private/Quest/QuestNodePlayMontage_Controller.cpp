/*
 * Finds the character a montage node refers to, plays the montage on it and wakes the node when
 * that ends. Start loads the montage, then FindCharacter repeats on a timer until a character is
 * held in ActorWeakPtr. Playback begins at once if the character's mesh has an animation instance,
 * otherwise from a callback queued on the character. The flags bPlaying, bCompleted and bFailed
 * carry the outcome to the node, so they must be set before WakeNode is called.
 */
#include "Quest/QuestNodePlayMontage_Controller.h"
#include "ActorStub.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/HumanoidCharacter.h"
#include "Characters/QuillstoneCommonCharacterBase.h"
#include "Content/StreamableManager.h"
#include "Core/StringUtils.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PopulationSystemInterface.h"
#include "Quest/QuestNodePlayMontage.h"
#include "Quest/QuestNodeServices.h"
#include "Quest/ScriptedMontagePlayer.h"
#include "QuestSystemInterface.h"
#include "QuillstoneNames.h"
#include "VantrelCombatTags.h"
#include "VantrelPlayerTags.h"

QS_IMPLEMENT_CLASS(UQuestNodePlayMontage_Controller, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, LoadedMontage);
    QS_PROPERTY(C, ActorWeakPtr);
    QS_PROPERTY(C, MontagePlayer);
})

namespace
{
constexpr uint32 PlayerCharacterId = 1;
// How often a character that is not there yet is looked for again (seconds).
constexpr float FindRetrySeconds = 0.5f;
} // namespace

void UQuestNodePlayMontage_Controller::Start(FQuestRunContext&)
{
    const auto* Node = Cast<UQuestNodePlayMontage>(GetNode());
    if (!Node)
    {
        return;
    }
    LoadedMontage = Node->Montage.IsNull() ? nullptr : Node->Montage.LoadSynchronous();
    // Without a montage the search never begins, so no retry timer is left running.
    if (!LoadedMontage.IsValid())
    {
        ReportError(FText::FromString(QS::Printf("Failed to load montage [%s]", Node->Montage.ToSoftObjectPath().ToString().c_str())));
        return;
    }
    FindCharacter();
}

// Looks once for the character and arms a one-shot timer if none was accepted. With looks at 0,
// 0.5, 1.0 and 1.5 seconds, a character that appears after 1.2 seconds is picked up at 1.5.
void UQuestNodePlayMontage_Controller::FindCharacter()
{
    const auto* Node = Cast<UQuestNodePlayMontage>(GetNode());
    UWorld* World = QuestControllerWorld(*this);
    if (!Node || !World)
    {
        return;
    }
    const FActorReferenceResolveContext Resolve(World, Node->ActorRef);
    std::vector<uint32> StubIds;
    Resolve.ResolveStubs([&StubIds](UActorStub* Stub) -> uint8 {
        if (Stub)
        {
            StubIds.push_back(Stub->GetStubId());
        }
        return 0;
    });
    // Stub ids take precedence; the directly resolved actor is used only when the reference yields
    // no stub at all.
    if (!StubIds.empty())
    {
        OnCharacterFound(StubIds);
    }
    else
    {
        OnCharacterReady(Resolve.GetFirstActor());
    }
    // OnCharacterReady sets ActorWeakPtr synchronously, so this test tells whether the look above
    // succeeded. It also covers an actor of the wrong class or without a mesh, which is looked for
    // again.
    if (!ActorWeakPtr.IsValid())
    {
        World->GetTimerManager().SetTimer(RetryTimer, FTimerDelegate::CreateWeakLambda(this, [this] { FindCharacter(); }), FindRetrySeconds, false);
    }
}

void UQuestNodePlayMontage_Controller::OnCharacterFound(const std::vector<uint32>& Identifiers)
{
    UWorld* World = QuestControllerWorld(*this);
    const auto* Population = World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr;
    if (!Population)
    {
        return;
    }
    AActor* Found = nullptr;
    for (const uint32 Id : Identifiers)
    {
        // The player's pawn comes from the first player controller, not from the population
        // system. The search ends here even if there is no pawn: for ids 7, 1, 9 with 7 not
        // spawned, 9 is never tried.
        if (Id == PlayerCharacterId)
        {
            const APlayerController* Controller = World->GetFirstPlayerController();
            Found = Controller ? Cast<ACharacter>(Controller->GetPawn()) : nullptr;
            break;
        }
        if ((Found = Population->GetStubPawn(Id)))
        {
            break;
        }
    }
    OnCharacterReady(Found);
}

void UQuestNodePlayMontage_Controller::OnCharacterReady(AActor* Actor)
{
    auto* Character = Cast<AQuillstoneCommonCharacterBase>(Actor);
    if (!Character || !Character->GetMesh())
    {
        return;
    }
    // Set before the animation instance is checked, so the retry timer is not armed again while
    // the callback below is pending.
    ActorWeakPtr = Character;
    if (Character->GetMesh()->GetAnimInstance())
    {
        PlayMontageOnCharacter(*Character);
        return;
    }
    // The character may outlive this controller, so the callback holds it weakly and does nothing
    // once it is gone.
    Character->PendingAnimInstanceCallbacks.push_back(
        [Weak = TWeakObjectPtr<UQuestNodePlayMontage_Controller>(this)](AQuillstoneCommonCharacterBase& Ready) {
            if (UQuestNodePlayMontage_Controller* Self = Weak.Get())
            {
                Self->PlayMontageOnCharacter(Ready);
            }
        });
}

void UQuestNodePlayMontage_Controller::PlayMontageOnCharacter(AQuillstoneCommonCharacterBase& Character)
{
    const auto* Node = Cast<UQuestNodePlayMontage>(GetNode());
    UAnimMontage* Montage = LoadedMontage.Get();
    // bPlaying keeps a second call from starting another player over the running one.
    if (!Node || !Montage || bPlaying)
    {
        return;
    }
    FScriptedMontageRequest Request;
    Request.bToggleCinematicMode = Node->bToggleCinematicMode;
    Request.EnableInputAgainAfterSeconds = Node->EnableInputAgainAfterSeconds;
    Request.bLockCamera = Node->bLockCamera;
    Request.bUseMotionWarping = Node->bUseMotionWarping;
    Request.bFly = Node->bFly;
    Request.bDisableCollisions = Node->bDisableCollisions;
    Request.bTurnToTarget = Node->bTurnToTarget;
    Request.TurnSpeed = Node->TurnSpeed;
    Request.BlendOutTime = Node->BlendOutTimeWhenStopping;
    if (Node->TargetRef.ReferenceType)
    {
        Request.TurnToTarget = FActorReferenceResolveContext(Character.GetWorld(), Node->TargetRef).GetFirstActor();
    }
    Request.Tags.AddTag(TAG_Player_Input_BlockInteractions);
    if (Node->bShouldBlockCommunityBehaviour)
    {
        Request.Tags.AddTag(TAG_Animation_QuestMontage);
    }
    if (auto* Humanoid = Cast<AHumanoidCharacter>(&Character))
    {
        // Keeps the pose and bones updating while the mesh is not rendered, so the montage
        // advances off screen too. The request is held under this node's name until
        // ReleaseVisAnimTick withdraws it.
        Humanoid->RequestVisAnimTick(QuillstoneNames::QuestNodePlayMontage, EVisibilityBasedAnimTickOption::AlwaysTickPoseAndRefreshBones);
        CharacterToKeepVisAnimTick = Humanoid;
    }
    MontagePlayer = NewObject<UScriptedMontagePlayer>(this);
    MontagePlayer->OnMontageFinished = TDelegate<void()>::CreateUObject(this, &UQuestNodePlayMontage_Controller::OnMontageEnded);
    // Raised before Start because OnMontageEnded ignores a finish that comes while it is false; a
    // montage that finished within Start would otherwise be lost.
    bPlaying = true;
    if (!MontagePlayer->Start(Character, *Montage, Request))
    {
        bPlaying = false;
        bFailed = true;
        ReleaseVisAnimTick();
        ReportError(FText::FromString("Failed to play montage"));
        WakeNode();
    }
}

void UQuestNodePlayMontage_Controller::OnMontageEnded()
{
    if (!bPlaying)
    {
        return;
    }
    bPlaying = false;
    bCompleted = true;
    ReleaseVisAnimTick();
    WakeNode();
}

// Ends the search or the playback and clears the outcome flags.
void UQuestNodePlayMontage_Controller::Stop(FQuestRunContext&)
{
    if (UWorld* World = QuestControllerWorld(*this))
    {
        World->GetTimerManager().ClearTimer(RetryTimer);
    }
    // Must come before MontagePlayer->End(): if ending the player reports a finish, OnMontageEnded
    // then sees false and does not wake the node as completed.
    bPlaying = false;
    bFailed = false;
    bCompleted = false;
    ReleaseVisAnimTick();
    if (MontagePlayer)
    {
        MontagePlayer->End();
        MontagePlayer = nullptr;
    }
}

// Can be called repeatedly: the weak pointer is cleared after the first release, and a character
// that has since been destroyed is skipped.
void UQuestNodePlayMontage_Controller::ReleaseVisAnimTick()
{
    if (AHumanoidCharacter* Humanoid = CharacterToKeepVisAnimTick.Get())
    {
        Humanoid->ResetVisAnimTick(QuillstoneNames::QuestNodePlayMontage);
    }
    CharacterToKeepVisAnimTick.Reset();
}

void UQuestNodePlayMontage_Controller::WakeNode() const
{
    UQuestNode* Owner = GetNode();
    if (UQuestSystemInterface* System = Owner ? Owner->GetQuestSystem() : nullptr)
    {
        System->WakeUpNodeAtInput(Owner->GetNodeKey(), UQuestNodePlayMontage::WakeMontageDone);
    }
}
