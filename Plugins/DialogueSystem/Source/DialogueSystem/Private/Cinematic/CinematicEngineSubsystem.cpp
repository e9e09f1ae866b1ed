/*
 * Settles the default pawn class for cinematics when the subsystem initializes. Initialize starts
 * from ACinematicCharacter, reads the configured global game mode and lets that class's default
 * object replace the answer. The result stays in the static DefaultCinematicPawnClass, and a
 * missing game mode leaves the starting value.
 */
#include "Cinematic/CinematicEngineSubsystem.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicDefaultPawnProvider.h"
#include "Core/ConfigCache.h"
#include "Framework/GameModeBase.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCinematicEngineSubsystem, "DialogueSystem")

TSoftClassPtr<APawn> UCinematicEngineSubsystem::DefaultCinematicPawnClass;

void UCinematicEngineSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    UEngineSubsystem::Initialize(Collection);
    DefaultCinematicPawnClass = ACinematicCharacter::StaticClass();
    const std::optional<FString> Path = FConfigCache::Get().GetString("/Script/EngineSettings.GameMapsSettings", "GlobalDefaultGameMode", "Engine");
    // Found when in memory, loaded otherwise.
    const UClass* GameMode = Path ? TSoftClassPtr<UObject>(FSoftObjectPath(*Path)).LoadSynchronous() : nullptr;
    const UObject* Default = GameMode ? GameMode->GetDefaultObject() : nullptr;
    if (!Default)
    {
        return;
    }
    if (const auto* Provider = Cast<ICinematicDefaultPawnProvider>(Default))
    {
        if (const TSoftClassPtr<APawn> Answer = Provider->GetCinematicDefaultPawnClass(); !Answer.IsNull())
        {
            DefaultCinematicPawnClass = Answer;
            return;
        }
    }
    const auto* Mode = Cast<AGameModeBase>(Default);
    // A plain game mode's pawn counts only when it is ACinematicCharacter or derives from it; a
    // provider's answer above is taken without that check.
    if (UClass* Pawn = Mode ? Mode->DefaultPawnClass.Get() : nullptr; Pawn && Pawn->IsChildOf(ACinematicCharacter::StaticClass()))
    {
        DefaultCinematicPawnClass = Pawn;
    }
}
