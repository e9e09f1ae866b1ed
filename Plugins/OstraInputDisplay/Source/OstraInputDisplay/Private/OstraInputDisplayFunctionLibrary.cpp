/*
 * Turns an input action, a key or a list of action-table rows into brushes for the screen. Each
 * icon method starts at GetIconPlayer, takes its subsystems from that player and leaves the brush
 * lookup to UOstraInputDisplaySystem. The two enhanced-action methods share ForEachShownActionKey,
 * which filters the player's current mappings and hands each brush to a callback; the callback's
 * return value says whether to go on. Nothing is cached here, so a call reflects the mappings and
 * the device of that moment.
 */
#include "OstraInputDisplayFunctionLibrary.h"
#include "OstraInputDisplaySystem.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/World.h"
#include "Input/CommonInputSubsystem.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/EnhancedPlayerInput.h"
#include "Input/InputMappingContext.h"
#include "Input/PlayerMappableKeySettings.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonUI/CommonInputActionDataBase.h"

QS_IMPLEMENT_CLASS(UOstraInputDisplayFunctionLibrary, "OstraInputDisplay")

namespace
{
const FSlateBrush& InputDisplayMissingIcon() { return UOstraInputDisplaySettings::Get()->MissingIconBrush; }

// The keys mapped to the action that show an icon for the direction, in mapping order; false without the services.
template <typename FVisit>
bool ForEachShownActionKey(const UObject* InWorldContext, const UInputAction* InputAction, int32 DirectionMask, bool bCheckAllAvailableSets, FVisit&& Visit)
{
    // Each step tolerates a null from the one before, so the one check of Display and PlayerInput
    // below covers a missing world, player or subsystem.
    ULocalPlayer* Player = UOstraInputDisplayFunctionLibrary::GetIconPlayer(InWorldContext);
    const auto* Display = Player ? Player->GetSubsystem<UOstraInputDisplaySystem>() : nullptr;
    auto* Input = Player ? Player->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>() : nullptr;
    UEnhancedPlayerInput* PlayerInput = Input ? Input->GetPlayerInput() : nullptr;
    if (!Display || !PlayerInput)
    {
        return false;
    }
    const uint8 Direction = uint8(DirectionMask);
    for (const FEnhancedActionKeyMapping& Mapping : PlayerInput->GetEnhancedActionMappings())
    {
        // The null test matters on its own: without it a null InputAction would match mappings
        // whose Action is null too.
        if (!InputAction || Mapping.Action != InputAction)
        {
            continue;
        }
        // A mapping that stands for another direction of its key is not this direction's.
        const UPlayerMappableKeySettings* KeySettings = Mapping.GetPlayerMappableKeySettings();
        const auto* Metadata = KeySettings ? Cast<UInputDirectionMetadata>(KeySettings->Metadata) : nullptr;
        // The masks are compared as whole values, not bit by bit: asking 2 skips a mapping marked
        // 1, and asking 5 skips both 1 and 4. A mask of 0 turns the filter off, and a mapping
        // without direction metadata passes for every direction.
        if (DirectionMask != 0 && Metadata && Metadata->DirectionMask != DirectionMask)
        {
            continue;
        }
        // GetBrushForKey would answer a key without an icon with the missing-icon brush; asking
        // first, with the same arguments, keeps that brush from the visitor and lets the next key
        // have its turn.
        if (!Display->HasBrushForKey(Mapping.Key, Direction, bCheckAllAvailableSets))
        {
            continue;
        }
        if (!Visit(Display->GetBrushForKey(Mapping.Key, Direction, bCheckAllAvailableSets)))
        {
            break;
        }
    }
    // True means the mappings could be read, even when no key was visited.
    return true;
}
} // namespace

ULocalPlayer* UOstraInputDisplayFunctionLibrary::GetIconPlayer(const UObject* InWorldContext)
{
    const UWorld* World = UEngine::GetWorldFromContextObject(InWorldContext, EGetWorldErrorMode::ReturnNull);
    const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetFirstGamePlayer() : nullptr;
}

FSlateBrush UOstraInputDisplayFunctionLibrary::GetInputActionIcon(const UObject* InWorldContext, const UInputAction* InputAction, int32 DirectionMask,
                                                                  bool bCheckAllAvailableSets)
{
    // Stays empty both when the services are absent and when no mapped key has an icon, so the two
    // cases end in the same missing-icon brush.
    std::optional<FSlateBrush> First;
    ForEachShownActionKey(InWorldContext, InputAction, DirectionMask, bCheckAllAvailableSets, [&First](const FSlateBrush& Brush) {
        First = Brush;
        return false;
    });
    return First ? *First : InputDisplayMissingIcon();
}

std::vector<FSlateBrush> UOstraInputDisplayFunctionLibrary::GetAllInputActionIconsInCurrentSet(const UObject* InWorldContext, const UInputAction* InputAction,
                                                                                               int32 DirectionMask)
{
    std::vector<FSlateBrush> Brushes;
    ForEachShownActionKey(InWorldContext, InputAction, DirectionMask, false, [&Brushes](const FSlateBrush& Brush) {
        Brushes.push_back(Brush);
        return true;
    });
    return Brushes;
}

FSlateBrush UOstraInputDisplayFunctionLibrary::GetKeyIcon(const UObject* InWorldContext, const FKey& Key, int32 DirectionMask, bool bCheckAllAvailableSets)
{
    const ULocalPlayer* Player = UOstraInputDisplayFunctionLibrary::GetIconPlayer(InWorldContext);
    const auto* Display = Player ? Player->GetSubsystem<UOstraInputDisplaySystem>() : nullptr;
    return Display ? Display->GetBrushForKey(Key, uint8(DirectionMask), bCheckAllAvailableSets) : InputDisplayMissingIcon();
}

FSlateBrush UOstraInputDisplayFunctionLibrary::GetUIActionIcon(const UObject* InWorldContext, const std::vector<FDataTableRowHandle>& InputActions, int32,
                                                               bool)
{
    const ULocalPlayer* Player = UOstraInputDisplayFunctionLibrary::GetIconPlayer(InWorldContext);
    const auto* Display = Player ? Player->GetSubsystem<UOstraInputDisplaySystem>() : nullptr;
    const auto* CommonInput = Player ? Player->GetSubsystem<UCommonInputSubsystem>() : nullptr;
    if (!Display || !CommonInput)
    {
        return InputDisplayMissingIcon();
    }
    const EOstraInputIconType Set = Display->GetCurrentIconSet();
    for (const FDataTableRowHandle& Handle : InputActions)
    {
        const auto* Row = Handle.DataTable ? Handle.DataTable->FindRow<FCommonInputActionDataBase>(Handle.RowName, "GetUIActionIcon", false) : nullptr;
        const FKey* Key = Row ? &Row->GetInputTypeInfo(CommonInput->GetCurrentInputType()).Key : nullptr;
        if (Key && Key->IsValid())
        {
            // The first valid key ends the search even if the set has no icon for it; the answer
            // is then the missing-icon brush, not a later row's icon.
            return Display->GetBrushForKeyFromSet(*Key, 0, Set);
        }
    }
    return InputDisplayMissingIcon();
}
