/*
 * Helper functions that answer small gameplay questions or pass a request on to the system that
 * owns the data: torch, level differences, languages, a point behind the camera, input icons and
 * health bar visibility. Nothing is stored here: the torch shows as a gameplay tag on the owner's
 * ability system, the voice language sits in the cinematic settings, and the lock target in the
 * player's combat component. EnableTorch is built on ToggleTorch, which is built on HasTorch, and
 * the quest level difference goes through GetLevelDeltaToPlayer.
 */
#include "QSBlueprintFunctionLibrary.h"
#include "Framework/WorldContextSubsystem.h"
#include "Interfaces/QuestExtensionBlueprintLibrary.h"
#include "Actors/ActorStateTorch.h"
#include "AudioSystemInterface.h"
#include "OstraInputDisplayFunctionLibrary.h"
#include "Settings/CinematicSettings.h"
#include "Framework/LocalPlayer.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/EnhancedPlayerInput.h"
#include "Input/InputMappingContext.h"
#include "ActorStubComponent.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Components/PlayerCombatComponent.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Core/Internationalization.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/NavigationSystem.h"
#include "Framework/SceneComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagContainer.h"

#include <cmath>

QS_IMPLEMENT_ABSTRACT_CLASS(UQSBlueprintFunctionLibrary, "Quillstone")

bool UQSBlueprintFunctionLibrary::HasTorch(const AQuillstoneCharacterBase* TorchOwner)
{
    // The tag on the ability system is the only source of the answer, so an owner for which no
    // ability system is found counts as having no torch.
    const UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(TorchOwner);
    return Abilities && Abilities->HasMatchingGameplayTag(FGameplayTag::RequestGameplayTag("Traversal.Torch"));
}

void UQSBlueprintFunctionLibrary::ToggleTorch(AQuillstoneCharacterBase* TorchOwner)
{
    if (!TorchOwner)
    {
        return;
    }
    auto* Torch = NewObject<UActorStateTorch>(TorchOwner);
    // HasTorch must be read before the state is applied, since the new value is the opposite of
    // the current one.
    Torch->bEnabled = !HasTorch(TorchOwner);
    Torch->ApplyToPawn(TorchOwner);
    // The stub gets the same state as the pawn so that the two agree; a character without a stub
    // component or stub changes only its pawn.
    if (UActorStub* Stub = TorchOwner->StubComponent ? TorchOwner->StubComponent->GetStub() : nullptr)
    {
        Torch->ApplyToStub(Stub);
    }
}

void UQSBlueprintFunctionLibrary::EnableTorch(AQuillstoneCharacterBase* TorchOwner, bool bEnable)
{
    // Toggling only on a difference makes repeated calls harmless: a second call with true would
    // otherwise put the torch out again.
    if (TorchOwner && bEnable != HasTorch(TorchOwner))
    {
        ToggleTorch(TorchOwner);
    }
}

// Positive when Level is above the player's: 12 against a player at 10 gives 2, and 7 gives -3.
// Without a world or development subsystem the player counts as level 0, so Level comes back
// unchanged.
int32 UQSBlueprintFunctionLibrary::GetLevelDeltaToPlayer(const UObject* InWorldContext, int32 Level)
{
    const UWorld* World = UEngine::GetWorldFromContextObject(InWorldContext, EGetWorldErrorMode::LogAndReturnNull);
    const auto* Development = GetSubsystem<UCharacterDevelopmentSubsystem>(World);
    return Level - (Development ? Development->GetCurrentLevel() : 0);
}

int32 UQSBlueprintFunctionLibrary::GetQuestLevelDeltaToPlayer(const UObject* InWorldContext, const UQuest* TargetQuest)
{
    return GetLevelDeltaToPlayer(InWorldContext, UQuestExtensionBlueprintLibrary::GetQuestLevelRequirement(InWorldContext, TargetQuest));
}

FString UQSBlueprintFunctionLibrary::GetCulture() { return FInternationalization::GetCurrentCulture(); }

void UQSBlueprintFunctionLibrary::SetCulture(const FString& Culture) { FInternationalization::SetCurrentCulture(Culture); }

// Returns true only when the point could be projected onto the navigation data. On false Result
// still holds the unprojected point, except when Camera or CameraTarget is null, where it is left
// untouched.
bool UQSBlueprintFunctionLibrary::FindPointBehindTPPCamera(const USceneComponent* Camera, const AActor* CameraTarget, FVector& Result, float DistanceBehindCamera)
{
    if (!Camera || !CameraTarget)
    {
        return false;
    }
    const FVector CameraLocation = Camera->GetComponentLocation();
    FVector Direction = CameraLocation - CameraTarget->GetActorLocation();
    // A camera sitting on its target gives no usable direction. Skipping the division avoids
    // dividing by zero, and the point then stays practically at the camera.
    if (Direction.SizeSquared() > 1e-8)
    {
        Direction = Direction / Direction.Size();
    }
    // 0.92 is the cosine of about 23 degrees, so this catches a camera almost straight above or
    // below the target, where moving on along the line would mostly change height. For a camera
    // looking down from overhead, its own down vector is nearly level and leads away behind it.
    if (std::abs(CameraTarget->GetActorUpVector().Dot(Direction)) > 0.92)
    {
        Direction = (Camera->GetUpVector() * -1.0).GetSafeNormal();
    }
    const FVector Point = CameraLocation + Direction * double(DistanceBehindCamera);
    if (FNavigationSystem::ProjectPointToNavigation(Camera->GetWorld(), Point, Result))
    {
        return true;
    }
    Result = Point;
    return false;
}

FSlateBrush UQSBlueprintFunctionLibrary::GetInputActionIcon(const UObject* InWorldContext, const UInputAction* InputAction, uint8 DirectionMask,
                                                            bool bCheckAllAvailableSets)
{
    return UOstraInputDisplayFunctionLibrary::GetInputActionIcon(InWorldContext, InputAction, DirectionMask, bCheckAllAvailableSets);
}

FSlateBrush UQSBlueprintFunctionLibrary::GetKeyIcon(const UObject* InWorldContext, const FKey& Key, uint8 DirectionMask, bool bCheckAllAvailableSets)
{
    return UOstraInputDisplayFunctionLibrary::GetKeyIcon(InWorldContext, Key, DirectionMask, bCheckAllAvailableSets);
}

FString UQSBlueprintFunctionLibrary::GetVoiceOverLanguage() { return GetDefault<UCinematicSettings>()->GetGameVoiceLanguage().ToString(); }

std::vector<FName> UQSBlueprintFunctionLibrary::GetSupportedVoiceOverLanguages() { return GetDefault<UCinematicSettings>()->SupportedVoiceLanguages; }

void UQSBlueprintFunctionLibrary::SetVoiceOverLanguage(const FString& Culture, const UObject* WorldContextObject)
{
    // The setting is changed before the audio system is told, so a handler that reads it finds the
    // new language. Without a world the language is still stored, but nobody is notified.
    GetMutableDefault<UCinematicSettings>()->CurrentVoiceLanguage = FName(Culture);
    const UWorld* World = UEngine::GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::LogAndReturnNull);
    if (auto* Audio = World ? World->GetSubsystem<UAudioSystemInterface>() : nullptr)
    {
        Audio->OnVoiceOverLanguageChanged();
    }
}

bool UQSBlueprintFunctionLibrary::IsHealthBarDisplayedOverActor(const AActor* Actor)
{
    if (!Actor)
    {
        return false;
    }
    // Bosses are ruled out before the player is looked up, so even a locked-on boss gets false
    // here.
    if (const auto* Character = Cast<AQuillstoneCommonCharacterBase>(Actor); Character && Character->IsBossCharacter())
    {
        return false;
    }
    const UWorld* World = Actor->GetWorld();
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const auto* Player = Controller ? Cast<AQuillstonePlayerCharacter>(Controller->GetPawn()) : nullptr;
    const UPlayerCombatComponent* Combat = Player ? Player->CombatComponent : nullptr;
    if (!Combat)
    {
        return false;
    }
    // A lock target on another actor does not settle the answer; the check below can still show
    // the bar for the attackers' Helper.
    if (const UCombatComponentBase* LockTarget = Combat->GetLockTarget().Get())
    {
        if (LockTarget->GetOwner() == Actor)
        {
            return true;
        }
    }
    const UCombatComponentBase* Helper = Combat->GetAttackers().Helper.Get();
    return Helper && Helper->GetOwner() == Actor;
}
