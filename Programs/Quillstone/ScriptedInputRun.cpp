#include "ScriptedInputRun.h"
#include "Core/CommandLine.h"
#include "Core/Log.h"
#include "Framework/Engine.h"
#include "Framework/EngineLoop.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Input/ScriptedInput.h"

#include <memory>

QS_DECLARE_LOG_CATEGORY(LogQuillstoneInput);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneInput, Log);

namespace
{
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
        return true;
    }
    UGameInstance* GameInstance = Loop.GetEngine() ? Loop.GetEngine()->GameInstance : nullptr;
    ULocalPlayer* Player = GameInstance ? GameInstance->GetFirstGamePlayer() : nullptr;
    auto Input = std::make_unique<FScriptedInput>();
    FString Error;
    if (!Player || !Input->LoadFile(File, Loop.FixedDeltaSeconds, Error))
    {
        QS_LOG(LogQuillstoneInput, Error, "Scripted input refused: %s", Player ? Error.c_str() : "there is no local player");
        return false;
    }
    QS_LOG(LogQuillstoneInput, Display, "Scripted input: %s, %d commands up to frame %lld", File.c_str(), int32(Input->GetCommands().size()),
           (long long)Input->GetLastFrame());
    Input->Start(*Player);
    Script() = std::move(Input);
    return true;
}

void QuillstoneScriptedInput::Report(FEngineLoop& Loop)
{
    UWorld* World = Loop.GetEngine() ? Loop.GetEngine()->GetGameWorld() : nullptr;
    APlayerController* PC = World ? World->GetFirstPlayerController() : nullptr;
    if (APawn* Pawn = PC ? PC->GetPawn() : nullptr)
    {
        const FVector Location = Pawn->GetActorLocation();
        QS_LOG(LogQuillstoneInput, Display, "Pawn at X=%.1f Y=%.1f Z=%.1f, facing yaw %.1f", Location.X, Location.Y, Location.Z, Pawn->GetActorRotation().Yaw);
    }
}

void QuillstoneScriptedInput::Stop() { Script().reset(); }
