/*
 * Registers the game module and implements the static helpers that scripts call for the NPC level
 * override, input mapping contexts, the blood bar length and the clearing of input tags. Apart
 * from the level override, the helpers start from a world context object and walk to the first
 * player, with a null check along the way. When a link is missing they do nothing, or return zero
 * for the blood value. The level override lives only in its console variable, so the console and
 * the script functions change the same value.
 */
#include "QSSystemBlueprintFunctionLibrary.h"
#include "Input/QSGameplayTagInputModifier.h"
#include "Interfaces/CharacterInterfaces.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/EnhancedPlayerInput.h"
#include "Input/InputMappingContext.h"
#include "Core/ConsoleManager.h"
#include "Core/ModuleManager.h"
#include "Core/Text.h"
#include "Object/ClassRegistration.h"

namespace
{
class FVantrelSystemModule : public FDefaultGameModuleImpl
{
public:
    void StartupModule() override
    {
        // The display name is built and nothing of it is kept.
        [[maybe_unused]] const FText DisplayName = QS_LOCTEXT("VantrelSystem", "VantrelSystemModule", "Vantrel System");
    }
};

// The default of 0 leaves new NPC levels alone; a value of 5, for example, replaces each of them
// with 5.
TAutoConsoleVariable<int32> CVarNpcLevelOverride("ov.NpcLevelOverride", 0, "If higher than 0, it overrides every new npc level.");
TAutoConsoleVariable<bool> CVarPhotoModeEnabled("ov.debug.PhotoMode.Enabled", false, "Is Photo Mode enabled", uint32(EConsoleVariableFlags::Cheat));
} // namespace

QS_IMPLEMENT_MODULE(FVantrelSystemModule, VantrelSystem)
QS_IMPLEMENT_CLASS(UQSSystemBlueprintFunctionLibrary, "VantrelSystem")

int32 UQSSystemBlueprintFunctionLibrary::GetNpcLevelOverride() { return CVarNpcLevelOverride.GetValueOnGameThread(); }

void UQSSystemBlueprintFunctionLibrary::SetNpcLevelOverride(int32 NewLevel)
{
    // The console variable is set through text, so the level 12 is passed as "12"; passing 0
    // switches the override off again.
    CVarNpcLevelOverride->Set(std::to_string(NewLevel), EConsoleSetBy::Code);
}

namespace
{
// Goes from the context object to its world, the game instance and the first game player. Null at
// one step carries through to the result, so callers check only the returned pointer.
ULocalPlayer* FirstLocalPlayer(const UObject* WorldContextObject)
{
    const UWorld* World = UEngine::GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::LogAndReturnNull);
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetFirstGamePlayer() : nullptr;
}

UEnhancedInputLocalPlayerSubsystem* FirstPlayerEnhancedInput(const UObject* WorldContextObject)
{
    ULocalPlayer* Player = FirstLocalPlayer(WorldContextObject);
    return Player ? Player->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>() : nullptr;
}
} // namespace

void UQSSystemBlueprintFunctionLibrary::AddInputMappingContext(const UObject* WorldContextObject, const UInputMappingContext* MappingContext, int32 Priority)
{
    if (UEnhancedInputLocalPlayerSubsystem* Input = FirstPlayerEnhancedInput(WorldContextObject))
    {
        // In Enhanced Input's field order the options are: ignore pressed keys until release,
        // force immediately, notify user settings. A key already held when the context arrives
        // therefore has to be released before it triggers the new mappings.
        Input->AddMappingContext(MappingContext, Priority, FModifyContextOptions{true, false, true});
    }
}

void UQSSystemBlueprintFunctionLibrary::RemoveInputMappingContext(const UObject* WorldContextObject, const UInputMappingContext* MappingContext)
{
    if (UEnhancedInputLocalPlayerSubsystem* Input = FirstPlayerEnhancedInput(WorldContextObject))
    {
        // Same options as when adding, except that the user settings are not notified, so the
        // context is not unregistered there.
        Input->RemoveMappingContext(MappingContext, FModifyContextOptions{true, false, false});
    }
}

// Reads the value from the owner actor of the pawn's ability system, not from the pawn itself,
// since the two can be different actors. A result of 0 can also mean that there is no pawn, no
// ability system or no vampire state, so check it before dividing by it.
float UQSSystemBlueprintFunctionLibrary::GetMaxPlayerBlood(const UObject* WorldContextObject)
{
    const UWorld* World = UEngine::GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::LogAndReturnNull);
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Controller ? Controller->GetPawn() : nullptr);
    const auto* Vampire = Cast<ICharacterVampireStateProvider>(Abilities ? Abilities->GetOwnerActor() : nullptr);
    return Vampire ? Vampire->GetBloodBarLength() : 0.0f;
}

void UQSSystemBlueprintFunctionLibrary::ClearAllInputTags(const UObject* WorldContextObject)
{
    UEnhancedInputLocalPlayerSubsystem* Input = FirstPlayerEnhancedInput(WorldContextObject);
    UEnhancedPlayerInput* PlayerInput = Input ? Input->GetPlayerInput() : nullptr;
    ULocalPlayer* Player = FirstLocalPlayer(WorldContextObject);
    APlayerController* Controller = Player ? Player->PlayerController : nullptr;
    UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Controller ? Controller->GetPawn() : nullptr);
    // Both are needed: the player input supplies the modifiers, and the ability system is what
    // they clear their tags on.
    if (!PlayerInput || !Abilities)
    {
        return;
    }
    for (const FEnhancedActionKeyMapping& Mapping : PlayerInput->GetEnhancedActionMappings())
    {
        // Modifiers are taken from the live action instance, not from the key mapping. An action
        // bound to two keys appears in two mappings, so its modifiers are cleared twice.
        const FInputActionInstance* Instance = PlayerInput->FindActionInstanceData(Mapping.Action);
        // An action without instance data yields an empty list, so the loop is skipped for it.
        for (UInputModifier* Modifier : Instance ? Instance->GetModifiers() : std::vector<UInputModifier*>())
        {
            if (auto* TagModifier = Cast<UQSGameplayTagInputModifier>(Modifier))
            {
                TagModifier->ClearInputTags(*Abilities);
            }
        }
    }
}
