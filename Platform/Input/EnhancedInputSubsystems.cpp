/*
 * Gives a local player its input user settings and passes mapping and injection requests on to the
 * enhanced player input of the current controller. That input is looked up anew on each call and
 * not stored, so requests follow the player to a new controller. Without one, requests are refused
 * and queries come back empty. The options of a change are remembered only once the change has
 * been accepted.
 */
#include "Input/EnhancedInputSubsystems.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Core/ConfigCache.h"
#include "Object/SoftObjectPtr.h"
#include "Input/EnhancedInputUserSettings.h"
#include "Input/EnhancedPlayerInput.h"
#include "Input/InputLog.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UEnhancedInputLocalPlayerSubsystem, "EnhancedInput")

void UEnhancedInputLocalPlayerSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    // The plain class is the fallback: it stays in use when the config names nothing, or names a
    // class that does not load or is abstract and so cannot be instantiated.
    UClass* Class = UEnhancedInputUserSettings::StaticClass();
    const auto Configured = FConfigCache::Get().GetString("/Script/EnhancedInput.EnhancedInputDeveloperSettings", "UserSettingsClass", "Input");
    if (Configured && !Configured->empty())
    {
        UClass* Named = TSoftClassPtr<UEnhancedInputUserSettings>(FSoftObjectPath(*Configured)).LoadSynchronous();
        if (Named && !Named->HasAnyClassFlags(EClassFlags::Abstract))
        {
            Class = Named;
        }
        else
        {
            QS_LOG(LogEnhancedInput, Warning, "UserSettingsClass %s is no user-settings class; the player gets the plain one", Configured->c_str());
        }
    }
    UserSettings = NewObject<UEnhancedInputUserSettings>(this, Class, FName("EnhancedInputUserSettings"));
    // Comes after the settings are stored and creates their default key profile if they hold none
    // yet.
    UserSettings->Initialize(GetLocalPlayer());
}

UEnhancedPlayerInput* UEnhancedInputLocalPlayerSubsystem::GetPlayerInput() const
{
    ULocalPlayer* Player = GetLocalPlayer();
    APlayerController* PC = Player ? Player->PlayerController : nullptr;
    // The cast also yields null when the controller uses a player input of another class, so
    // callers treat that case like having no controller.
    return PC && IsValid(PC) ? Cast<UEnhancedPlayerInput>(PC->PlayerInput) : nullptr;
}

bool UEnhancedInputLocalPlayerSubsystem::AddMappingContext(const UInputMappingContext* Context, int32 Priority, const FModifyContextOptions& Options)
{
    UEnhancedPlayerInput* Input = GetPlayerInput();
    if (!Input || !Context)
    {
        QS_LOG(LogEnhancedInput, Warning, "AddMappingContext: %s", !Input ? "the player has no enhanced player input" : "no mapping context given");
        return false;
    }
    Input->AddMappingContext(Context, Priority);
    // Recorded after the early return, so a refused call leaves the options of the previous change
    // in place.
    LastContextOptions = Options;
    return true;
}

bool UEnhancedInputLocalPlayerSubsystem::RemoveMappingContext(const UInputMappingContext* Context, const FModifyContextOptions& Options)
{
    UEnhancedPlayerInput* Input = GetPlayerInput();
    // Removing a context that the input does not hold counts as a refusal and keeps the previous
    // options too.
    if (!Input || !Input->RemoveMappingContext(Context))
    {
        return false;
    }
    LastContextOptions = Options;
    return true;
}

void UEnhancedInputLocalPlayerSubsystem::ClearAllMappings()
{
    if (UEnhancedPlayerInput* Input = GetPlayerInput())
    {
        Input->ClearAllMappings();
    }
}

bool UEnhancedInputLocalPlayerSubsystem::HasMappingContext(const UInputMappingContext* Context, int32* OutFoundPriority) const
{
    UEnhancedPlayerInput* Input = GetPlayerInput();
    // An optional keeps "not mapped" apart from a priority of 0, which is a valid answer.
    const std::optional<int32> Priority = Input ? Input->GetMappingContextPriority(Context) : std::nullopt;
    // The caller's variable is written only when the context is found; otherwise it keeps its old
    // value.
    if (Priority && OutFoundPriority)
    {
        *OutFoundPriority = *Priority;
    }
    return Priority.has_value();
}

bool UEnhancedInputLocalPlayerSubsystem::InjectInputForAction(const UInputAction* Action, const FInputActionValue& RawValue,
                                                              const std::vector<UInputModifier*>& Modifiers, const std::vector<UInputTrigger*>& Triggers)
{
    UEnhancedPlayerInput* Input = GetPlayerInput();
    if (!Input)
    {
        QS_LOG(LogEnhancedInput, Warning, "InjectInputForAction: the player has no enhanced player input");
        return false;
    }
    return Input->InjectInputForAction(Action, RawValue, Modifiers, Triggers);
}

std::vector<FKey> UEnhancedInputLocalPlayerSubsystem::QueryKeysMappedToAction(const UInputAction* Action) const
{
    UEnhancedPlayerInput* Input = GetPlayerInput();
    return Input ? Input->QueryKeysMappedToAction(Action) : std::vector<FKey>();
}

bool UEnhancedInputLocalPlayerSubsystem::RequestRebuildControlMappings(const FModifyContextOptions& Options)
{
    UEnhancedPlayerInput* Input = GetPlayerInput();
    if (!Input)
    {
        return false;
    }
    // This only files the request with the player input; the options given are stored for readers
    // and do not alter the rebuild.
    Input->RequestRebuildControlMappings();
    LastContextOptions = Options;
    return true;
}
