/*
 * Loads and starts a run's scripted input and logs what the player does. Start keeps the running
 * script in a function-local static, where it stays until Stop resets it. Watch and Report do not
 * touch that script: they find the first player controller through the loop's engine, so they also
 * work in a run without -input. Their lookups tolerate null, and a missing object just leaves its
 * lines out of the log.
 */
#include "ScriptedInputRun.h"
#include "Core/CommandLine.h"
#include "Core/Log.h"
#include "Framework/Engine.h"
#include "Framework/EngineLoop.h"
#include "Framework/GameInstance.h"
#include "Framework/Character.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Input/ScriptedInput.h"
#include "UI/CommonUI/CommonUIActionRouterBase.h"

#include <memory>

QS_DECLARE_LOG_CATEGORY(LogQuillstoneInput);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneInput, Log);

namespace
{
// Owns the one running script. The pointer is null before a successful Start and again after Stop.
std::unique_ptr<FScriptedInput>& Script()
{
    static std::unique_ptr<FScriptedInput> Instance;
    return Instance;
}
} // namespace

bool QuillstoneScriptedInput::Start(const FString& CommandLine, FEngineLoop& Loop)
{
    FString File;
    if (!FParse::Value(CommandLine, "input=", File))
    {
        // A run without -input is a normal one, so this counts as success.
        return true;
    }
    UGameInstance* GameInstance = Loop.GetEngine() ? Loop.GetEngine()->GameInstance : nullptr;
    ULocalPlayer* Player = GameInstance ? GameInstance->GetFirstGamePlayer() : nullptr;
    auto Input = std::make_unique<FScriptedInput>();
    FString Error;
    // Without a player LoadFile is not reached and Error stays empty, which is why the message
    // picks its text by Player.
    if (!Player || !Input->LoadFile(File, Loop.FixedDeltaSeconds, Error))
    {
        QS_LOG(LogQuillstoneInput, Error, "Scripted input refused: %s", Player ? Error.c_str() : "there is no local player");
        return false;
    }
    QS_LOG(LogQuillstoneInput, Display, "Scripted input: %s, %d commands up to frame %lld", File.c_str(), int32(Input->GetCommands().size()),
           (long long)Input->GetLastFrame());
    // A script that presses keys shows who hears them: the input mode, now and on every change.
    if (auto* Router = Input->HasKeyLines() ? Player->GetSubsystem<UCommonUIActionRouterBase>() : nullptr)
    {
        // Captures nothing, so the copy bound to the router stays valid after Start returns.
        const auto LogMode = [](ECommonInputMode Mode) {
            QS_LOG(LogQuillstoneInput, Display, "Input mode: %s", StaticEnum<ECommonInputMode>()->GetNameStringByValue(int64(Mode)).c_str());
        };
        LogMode(Router->GetActiveInputMode());
        Router->OnActiveInputModeChanged.AddLambda(LogMode);
    }
    // Comes after the mode logging is bound, so a mode change during the script's own start is
    // logged too.
    Input->Start(*Player);
    Script() = std::move(Input);
    return true;
}

namespace
{
FString ModeName(EMovementMode Mode)
{
    FString Name = StaticEnum<EMovementMode>()->GetNameStringByValue(int64(Mode));
    // Searching back from position 0 tests the prefix only: "MOVE_Walking" gives "Walking", and a
    // name without the prefix is returned whole.
    return Name.rfind("MOVE_", 0) == 0 ? Name.substr(5) : Name;
}
} // namespace

void QuillstoneScriptedInput::Watch(FEngineLoop& Loop)
{
    UWorld* World = Loop.GetEngine() ? Loop.GetEngine()->GetGameWorld() : nullptr;
    APlayerController* PC = World ? World->GetFirstPlayerController() : nullptr;
    if (auto* Character = Cast<ACharacter>(PC ? PC->GetPawn() : nullptr))
    {
        // Binds to the pawn held at this call. The delegate passes the old mode, so the new one is
        // read from the movement component.
        Character->MovementModeChangedDelegate.AddLambda([](ACharacter* Changed, EMovementMode Previous, uint8) {
            const UCharacterMovementComponent* Movement = Changed->GetCharacterMovement();
            QS_LOG(LogQuillstoneInput, Display, "Movement mode: %s -> %s", ModeName(Previous).c_str(), ModeName(Movement->MovementMode).c_str());
        });
    }
    if (AActor* Trigger = World ? World->FindActorByName(FName("Trigger")) : nullptr)
    {
        Trigger->OnActorBeginOverlap.AddLambda([](AActor* Self, AActor* Other) {
            QS_LOG(LogQuillstoneInput, Display, "%s: begin overlap with %s", Self->GetName().c_str(), Other->GetClass()->GetName().c_str());
        });
        Trigger->OnActorEndOverlap.AddLambda([](AActor* Self, AActor* Other) {
            QS_LOG(LogQuillstoneInput, Display, "%s: end overlap with %s", Self->GetName().c_str(), Other->GetClass()->GetName().c_str());
        });
    }
}

void QuillstoneScriptedInput::Report(FEngineLoop& Loop)
{
    UWorld* World = Loop.GetEngine() ? Loop.GetEngine()->GetGameWorld() : nullptr;
    APlayerController* PC = World ? World->GetFirstPlayerController() : nullptr;
    if (APawn* Pawn = PC ? PC->GetPawn() : nullptr)
    {
        const FVector Location = Pawn->GetActorLocation();
        const auto* Character = Cast<ACharacter>(Pawn);
        // Stays empty for a pawn that is no character, so the line then ends after the yaw.
        const FString Mode = Character ? ", movement mode " + ModeName(Character->GetCharacterMovement()->MovementMode) : FString();
        QS_LOG(LogQuillstoneInput, Display, "Pawn at X=%.1f Y=%.1f Z=%.1f, facing yaw %.1f%s", Location.X, Location.Y, Location.Z, Pawn->GetActorRotation().Yaw,
               Mode.c_str());
    }
}

void QuillstoneScriptedInput::Stop() { Script().reset(); }
