/*
 * Brings a character back inside the world after it has stayed beyond a border for too long. While
 * no border is active, each tick records the character's place; once one is, the tick counts the
 * time outside until the configured timeout. From there a single timer drives the steps: fade out,
 * teleport while the screen is dark, fade in.
 */
#include "Characters/Player/WorldBorderHandler.h"

#include "Actors/ActorReference.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Framework/Character.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UISystem/UIManagerSubsystem.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UWorldBorderHandler, "Quillstone")

void UWorldBorderHandler::AddBorder(AActor* Border, const FWorldBorderDef& Definition)
{
    // The first border sets the configuration for the whole stay outside. With A active, adding B
    // changes nothing, and removing A keeps A's definition until B is gone too.
    if (ActiveBorders.empty())
    {
        Configuration = Definition;
    }
    if (std::none_of(ActiveBorders.begin(), ActiveBorders.end(), [Border](const auto& Active) { return Active.Get() == Border; }))
    {
        ActiveBorders.emplace_back(Border);
    }
}

void UWorldBorderHandler::RemoveBorder(AActor* Border)
{
    std::erase_if(ActiveBorders, [Border](const auto& Active) { return Active.Get() == Border; });
    if (ActiveBorders.empty())
    {
        Configuration.reset();
    }
}

void UWorldBorderHandler::Tick(float DeltaSeconds)
{
    ACharacter* Character = Owner.Get();
    if (!Character)
    {
        return;
    }
    if (ActiveBorders.empty())
    {
        // Without a root component there is no place to record, and the zero vector stored instead
        // makes ReturnInside give up.
        const bool bHasRoot = Character->GetRootComponent() != nullptr;
        LastInsideLocation = bHasRoot ? Character->GetActorLocation() : FVector::ZeroVector();
        LastInsideRotation = bHasRoot ? Character->GetActorRotation() : FRotator::ZeroRotator();
        TimeOutside = 0.0f;
        return;
    }
    UWorld* World = Character->GetWorld();
    // An active timer means a fade is under way; the count stands still so that no second teleport
    // starts on top of it.
    if (!World || World->GetTimerManager().IsTimerActive(Timer))
    {
        return;
    }
    TimeOutside += DeltaSeconds;
    const UCinematicSubsystem* Cinematics = World->GetSubsystem<UCinematicSubsystem>();
    // Time goes on counting during a dialogue, so a timeout that passes in one takes effect on the
    // first tick after it ends.
    if (Configuration && TimeOutside >= Configuration->TeleportTimeout && !(Cinematics && Cinematics->IsDialogueActive()))
    {
        FadeScreen(true);
        ClearTimer();
        World->GetTimerManager().SetTimer(Timer, this, &UWorldBorderHandler::OnFadedOut, FadeDuration, false);
    }
}

void UWorldBorderHandler::FadeScreen(bool bFadeOut) const
{
    const ACharacter* Character = Owner.Get();
    const APlayerController* Controller = Character ? Character->GetController<APlayerController>() : nullptr;
    const ULocalPlayer* Player = Controller ? Controller->GetLocalPlayer() : nullptr;
    if (UUIManagerSubsystem* UI = Player ? Player->GetSubsystem<UUIManagerSubsystem>() : nullptr)
    {
        UI->FadeScreen(bFadeOut, FadeDuration);
    }
}

void UWorldBorderHandler::OnFadedOut()
{
    ClearTimer();
    ReturnInside();
    FadeScreen(false);
    if (ACharacter* Character = Owner.Get(); Character && Character->GetWorld())
    {
        // The same handle serves the fade in, which keeps Tick blocked until OnFadedIn clears it.
        Character->GetWorld()->GetTimerManager().SetTimer(Timer, this, &UWorldBorderHandler::OnFadedIn, FadeDuration, false);
    }
}

void UWorldBorderHandler::OnFadedIn() { ClearTimer(); }

void UWorldBorderHandler::ReturnInside()
{
    ACharacter* Character = Owner.Get();
    if (!Character)
    {
        return;
    }
    FVector Location = LastInsideLocation;
    FRotator Rotation = LastInsideRotation;
    // The recorded rotation faced the way the character was going, so it is turned round to look
    // back inside: a yaw of 30 becomes 210. A target actor found below replaces it with its own
    // rotation.
    Rotation.Yaw += 180.0;
    if (Configuration && Configuration->Action == EWorldBorderAction::TeleportToActor)
    {
        const FActorReferenceResolveContext Context(Character->GetWorld(), Configuration->TeleportTargetActorRef);
        if (const AActor* Target = Context.GetFirstActor())
        {
            Location = Target->GetActorLocation();
            Rotation = Target->GetActorRotation();
        }
    }
    // A zero location stands for nothing recorded, and the character stays where it is.
    if (Location.IsZero())
    {
        return;
    }
    bTeleporting = true;
    if (Character->TeleportTo(Location, Rotation))
    {
        if (AController* Controller = Character->GetController())
        {
            // The controller's view has to turn as well, or the player would still look along the
            // old direction.
            Controller->SetControlRotation(Rotation);
        }
    }
    else
    {
        bTeleporting = false;
    }
}

void UWorldBorderHandler::ClearTimer()
{
    const ACharacter* Character = Owner.Get();
    if (UWorld* World = Character ? Character->GetWorld() : nullptr)
    {
        World->GetTimerManager().ClearTimer(Timer);
    }
    Timer = FTimerHandle();
}

void UWorldBorderHandler::BeginDestroy()
{
    ClearTimer();
    Super::BeginDestroy();
}
