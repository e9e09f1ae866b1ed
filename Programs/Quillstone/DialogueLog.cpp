#include "DialogueLog.h"
#include "Animation/AnimSequence.h"
#include "Characters/HumanoidNPCBase.h"
#include "Cinematic/CinematicAnimInstanceBase.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/DialogueMovieSet.h"
#include "Cinematic/MovieSetRestrictedArea.h"
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "Core/StringUtils.h"
#include "Framework/SphereComponent.h"
#include "Settings/CinematicSettings.h"
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "Cinematic/StartupTasks/DialogueStartupTaskBase.h"
#include "Content/ContentLoader.h"
#include "Core/Log.h"
#include "Definitions/VantrelNPCDefinition.h"
#include "FactsDB.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Object/WeakObjectPtr.h"
#include "QuestComponent.h"
#include "QuestSystemInterface.h"
#include "Tags/GameplayTagsManager.h"

#include <memory>
#include <vector>

QS_DECLARE_LOG_CATEGORY(LogQuillstoneDialogue);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneDialogue, Log);

namespace
{
constexpr const char* GreetingPath = "/Game/Dialogues/DLG_DemoGreeting";
constexpr float GreetingDelay = 2.0f;
FTimerHandle GreetingTimer;
TWeakObjectPtr<UWorld> GreetingWorld;

FString Vector(const FVector& V) { return QS::Printf("(%.1f, %.1f, %.1f)", V.X, V.Y, V.Z); }

// The stage the greeting got: its class and place, and the slot each participant stands in.
void LogStage(const FString& Name, const UCinematicDialogue& Dialogue)
{
    const ADialogueMovieSet* Stage = Dialogue.GetStagedMovieSet();
    if (!Stage)
    {
        QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: no movie set", Name.c_str());
        return;
    }
    const FRotator Rotation = Stage->GetActorRotation();
    QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: movie set %s at %s rotation (%.1f, %.1f, %.1f)", Name.c_str(), Stage->GetClass()->GetName().c_str(),
           Vector(Stage->GetActorLocation()).c_str(), Rotation.Pitch, Rotation.Yaw, Rotation.Roll);
    for (const FDialogueSequenceActor& Participant : Dialogue.Spawners)
    {
        FTransform Slot;
        const FString SlotName = Stage->GetSlotDisplayName(Participant.Slot.Guid);
        if (!SlotName.empty() && Stage->GetSlotWorldTransform(Participant.Slot.Guid, Slot))
        {
            QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: %s stands in slot %s at %s facing %.1f", Name.c_str(), Participant.IdentityTag.ToString().c_str(),
                   SlotName.c_str(), Vector(Slot.GetLocation()).c_str(), Slot.Rotator().Yaw);
        }
    }
}

FString PhaseName(ECinematicDialoguePhase Phase) { return StaticEnum<ECinematicDialoguePhase>()->GetNameStringByValue(int64(Phase)); }
FString MovementModeName(EMovementMode Mode) { return StaticEnum<EMovementMode>()->GetNameStringByValue(int64(Mode)); }

// The face and eye idles on the character's head, "none" without a head instance or idles.
FString HeadIdles(const ACinematicCharacter& Character)
{
    const UCinematicAnimInstanceBase* Head = Character.GetCinematicHeadAnimInstance();
    FString Idles;
    for (const ECinematicIdleType Type : {ECinematicIdleType::FaceIdle, ECinematicIdleType::EyeIdle, ECinematicIdleType::FaceIdleOverlay})
    {
        const FCinematicIdleParams* Params = Head ? Head->FindIdleParams(Type) : nullptr;
        if (Params && Params->A)
        {
            Idles += (Idles.empty() ? "" : ", ") + StaticEnum<ECinematicIdleType>()->GetNameStringByValue(int64(Type)) + " " + Params->A->GetName();
        }
    }
    return Idles.empty() ? FString("none") : Idles;
}

// The definition's face idles are read once loaded: the demo loads the villager's before its greeting.
void LoadHeadIdles(AActor& Villager)
{
    const auto* NPC = Cast<AHumanoidNPCBase>(&Villager);
    const UClass* Class = NPC ? NPC->GetDefinitionClass() : nullptr;
    if (const auto* Definition = Class ? Cast<UVantrelNPCDefinition>(Class->GetDefaultObject()) : nullptr)
    {
        Definition->DefaultFaceIdle.LoadSynchronous();
        Definition->DefaultEyeIdle.LoadSynchronous();
        Definition->DefaultFaceIdleOverlay.LoadSynchronous();
    }
}

AActor* FindVillager(UWorld& World)
{
    const FGameplayTag Villager = UGameplayTagsManager::Get().RequestGameplayTag(FName("Character.Demo.Villager"), false);
    AActor* Found = nullptr;
    World.ForEachActor(ACinematicCharacter::StaticClass(), [&](AActor* Actor) {
        const auto* Quest = Actor->FindComponentByClass<UQuestComponent>();
        if (!Found && Villager.IsValid() && Quest && Quest->IDTags.HasTagExact(Villager))
        {
            Found = Actor;
        }
    });
    return Found;
}

// What the greeting's run shows while it goes: the participants it took into cinematic mode. An object, since the
// playback start is a script event.
class UDemoGreetingWatch : public UObject
{
    QS_CLASS(UDemoGreetingWatch, UObject)
public:
    FString Name;
    std::vector<TWeakObjectPtr<ACinematicCharacter>> Participants;
    // The choice node that presents, and its lines' texts by GUID (the node is gone once the run ends).
    FGuid ChoiceNodeGuid;
    bool bAreaLogged = false;
    std::vector<std::pair<FGuid, FString>> ChoiceTexts;

    FString ChoiceText(const FGuid& Guid) const
    {
        for (const auto& [Line, Text] : ChoiceTexts)
        {
            if (Line == Guid)
            {
                return Text;
            }
        }
        return Guid.ToString();
    }
    // Each spoken line as it starts and ends, with its speaker.
    void WatchLines(UCinematicDialogue& Dialogue)
    {
        auto LogLine = [this](UCinematicDialogue* Running, const FCinematicLine& Line, const FText& Text, const char* What) {
            const AActor* Speaker = Running ? Running->FindBoundCharacter(Line.SpeakerTag) : nullptr;
            QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: line \"%s\" by %s (%s) %s", Name.c_str(), Text.ToString().c_str(),
                   Speaker ? Speaker->GetName().c_str() : "nobody", Line.SpeakerTag.ToString().c_str(), What);
        };
        Dialogue.OnVoicePlaybackStarted.AddWeakLambda(this, [this, LogLine](UCinematicDialogue* Running, const FCinematicLine& Line, const FText& Text) {
            // The area fitted itself around the speakers as the line's node began.
            const AMovieSetRestrictedArea* Area = Running ? Running->RestrictedArea.Get() : nullptr;
            if (Area && !bAreaLogged)
            {
                bAreaLogged = true;
                QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: restricted area at %s radius %.1f", Name.c_str(), Vector(Area->GetActorLocation()).c_str(),
                       Area->HardHideSphere->GetUnscaledSphereRadius());
            }
            LogLine(Running, Line, Text, "starts");
        });
        Dialogue.OnVoicePlaybackFinished.AddWeakLambda(this, [LogLine](UCinematicDialogue* Running, const FCinematicLine& Line, const FText& Text) {
            LogLine(Running, Line, Text, "ends");
        });
        Dialogue.OnChoiceNodeStarted.AddWeakLambda(this, [this](UCinematicNode_Choice* Node) {
            ChoiceNodeGuid = Node->NodeGuid;
            ChoiceTexts.clear();
            FString Lines;
            for (const FCinematicChoiceLine& Line : Node->Choices)
            {
                ChoiceTexts.emplace_back(Line.Guid, Line.SpokenText.ToString());
                const FString Availability = StaticEnum<EChoiceAvailability>()->GetNameStringByValue(int64(Node->GetAvailability(Line.Guid)));
                Lines += (Lines.empty() ? "" : ", ") + Line.SpokenText.ToString() + " [" + Availability + "]";
            }
            QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: Choice: %s", Name.c_str(), Lines.c_str());
        });
    }

    void OnPlaybackStarted(UCinematicDialogue* Dialogue, bool)
    {
        if (!Dialogue)
        {
            return;
        }
        LogStage(Name, *Dialogue);
        for (const UDialogueStartupTaskBase* Task : Dialogue->StartupTasks)
        {
            if (Task)
            {
                QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: startup task %s started and finished", Name.c_str(), Task->GetClass()->GetName().c_str());
            }
        }
        Dialogue->ForEachBoundSpeaker([this](const FGameplayTag& Tag, AActor* Actor) {
            auto* Character = Cast<ACinematicCharacter>(Actor);
            if (Character && Character->IsInCinematicMode())
            {
                Participants.emplace_back(Character);
                FString Stored;
                for (const FInstancedStruct& State : Character->GetStoredCharacterStates())
                {
                    Stored += (Stored.empty() ? "" : ", ") + State.GetScriptStruct()->GetName();
                }
                QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: %s (%s) entered cinematic mode, storing %s", Name.c_str(), Actor->GetName().c_str(),
                       Tag.ToString().c_str(), Stored.empty() ? "nothing" : Stored.c_str());
                if (Character->GetCinematicHeadAnimInstance())
                {
                    QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: %s head idles %s", Name.c_str(), Actor->GetName().c_str(), HeadIdles(*Character).c_str());
                }
            }
        });
        QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: phase %s", Name.c_str(), PhaseName(Dialogue->Phase).c_str());
    }
};

void LogFact(UWorld* World)
{
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    UQuestSystemInterface* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    const UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr;
    const FGameplayTag Greeted = UGameplayTagsManager::Get().RequestGameplayTag(FName("Demo.Dialogue.Greeted"), false);
    if (Facts && Greeted.IsValid())
    {
        QS_LOG(LogQuillstoneDialogue, Display, "Fact %s = %d", Greeted.ToString().c_str(), Facts->FactGetInt(Greeted));
    }
}

void Start(UWorld* World)
{
    UCinematicSubsystem* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    auto* Asset = FContentLoader::LoadObject<UCinematicDialogue>(FSoftObjectPath(GreetingPath));
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    AActor* Villager = World ? FindVillager(*World) : nullptr;
    if (!Cinematics || !Asset || !Controller || !Controller->GetPawn() || !Villager)
    {
        QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: not started (no dialogue, player or villager)", GreetingPath);
        return;
    }
    LoadHeadIdles(*Villager);
    // The placement query is used only when in memory.
    UCinematicSettings::Get()->DefaultMovieSetPositioningQuery.LoadSynchronous();
    auto* Watch = NewObject<UDemoGreetingWatch>(World);
    Watch->Name = Asset->GetName();
    const TWeakObjectPtr<UWorld> WeakWorld(World);
    Cinematics->OnDialogueStarted.AddWeakLambda(Watch, [Watch, WeakWorld] {
        const UCinematicSubsystem* Subsystem = WeakWorld.IsValid() ? WeakWorld->GetSubsystem<UCinematicSubsystem>() : nullptr;
        if (const UCinematicDialogue* Dialogue = Subsystem ? Subsystem->GetActiveDialogue() : nullptr)
        {
            QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: phase %s", Watch->Name.c_str(), PhaseName(Dialogue->Phase).c_str());
        }
    });
    Cinematics->OnPlaybackStarted.AddUnique(TScriptDelegate<void(UCinematicDialogue*, bool)>::Create(
        Watch, FName("OnPlaybackStarted"), &UDemoGreetingWatch::OnPlaybackStarted));
    Cinematics->OnPlaybackFinished.AddWeakLambda(Watch, [Watch, WeakWorld] {
        const UCinematicSubsystem* Subsystem = WeakWorld.IsValid() ? WeakWorld->GetSubsystem<UCinematicSubsystem>() : nullptr;
        if (const UCinematicDialogue* Dialogue = Subsystem ? Subsystem->GetActiveDialogue() : nullptr)
        {
            QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: phase %s", Watch->Name.c_str(), PhaseName(Dialogue->Phase).c_str());
        }
    });
    Cinematics->OnChoiceSelected.AddWeakLambda(Watch, [Watch, WeakWorld](const FGuid& ChoiceGuid, int32, bool bForced) {
        QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: Choice selected: %s%s", Watch->Name.c_str(), Watch->ChoiceText(ChoiceGuid).c_str(),
               bForced ? " (forced)" : "");
    });
    Cinematics->OnDialogueFinished.AddWeakLambda(Watch, [Watch, WeakWorld](UCinematicDialogue*, bool bKeepState) {
        QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: finished (state kept: %s)", Watch->Name.c_str(), bKeepState ? "yes" : "no");
        for (const TWeakObjectPtr<ACinematicCharacter>& Weak : Watch->Participants)
        {
            if (const ACinematicCharacter* Character = Weak.Get(); Character && !Character->IsInCinematicMode())
            {
                const UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
                const FString Mode = Movement ? MovementModeName(Movement->MovementMode) : FString("none");
                QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: %s left cinematic mode, %s (movement mode %s)", Watch->Name.c_str(),
                       Character->GetName().c_str(), Character->GetStoredCharacterStates().empty() ? "states restored" : "states still stored",
                       Mode.c_str());
                if (Character->GetCinematicHeadAnimInstance())
                {
                    QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: %s head keeps %s until its next dialogue", Watch->Name.c_str(),
                           Character->GetName().c_str(), HeadIdles(*Character).c_str());
                }
            }
        }
        Watch->Participants.clear();
        const UCinematicSubsystem* Subsystem = WeakWorld.IsValid() ? WeakWorld->GetSubsystem<UCinematicSubsystem>() : nullptr;
        for (const auto& [Line, Text] : Watch->ChoiceTexts)
        {
            if (Subsystem && Subsystem->IsChoiceUsed(Watch->ChoiceNodeGuid, Line))
            {
                QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: used choice %s", Watch->Name.c_str(), Text.c_str());
            }
        }
        LogFact(WeakWorld.Get());
    });
    FDialoguePlaybackParams Params;
    Params.WorldContext = World;
    Params.Participants = {Controller->GetPawn(), Villager};
    UCinematicDialogue* Instance = Asset->CreateDialogueInstance(Params);
    if (!Instance)
    {
        QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: refused", Watch->Name.c_str());
        return;
    }
    QS_LOG(LogQuillstoneDialogue, Display, "Dialogue %s: phase %s, starting", Watch->Name.c_str(), PhaseName(Instance->Phase).c_str());
    Watch->WatchLines(*Instance);
    Instance->StartDialogue(Params);
}
} // namespace

QS_IMPLEMENT_CLASS(UDemoGreetingWatch, "QuillstoneGame")

void QuillstoneDialogueLog::StartDemoGreeting(UWorld* World, bool bScriptedInput)
{
    // Only the demo map has the villager; a scripted run keeps its walks.
    if (!World || bScriptedInput || !FindVillager(*World))
    {
        return;
    }
    GreetingWorld = World;
    World->GetTimerManager().SetTimer(GreetingTimer, FTimerDelegate::CreateLambda([] { Start(GreetingWorld.Get()); }), GreetingDelay, false);
}

void QuillstoneDialogueLog::StopDemoGreeting()
{
    if (UWorld* World = GreetingWorld.Get())
    {
        World->GetTimerManager().ClearTimer(GreetingTimer);
    }
    GreetingWorld.Reset();
}
