/*
 * Decides which HUD elements are shown and whether the HUD as a whole is, and keeps two gameplay
 * options as quest facts. Visibility comes from a stack of presets, of which the topmost live one
 * counts, from the player's hide option and from a whitelist of elements that survive that option.
 * Pushing or popping a preset and applying the option all end in RefreshHUDVisibility, which works
 * everything out anew. Registering a widget or element just records it for the next refresh.
 */
#include "UISystem/HUD/HUDManagerSubsystem.h"
#include "Framework/WorldContextSubsystem.h"
#include "FactsDB.h"
#include "Interfaces/FocusAbilityHpBarProvider.h"
#include "OstraGameUserSettings.h"
#include "QuestSystemInterface.h"
#include "UISystem/HUD/HUDVisibilityPreset.h"
#include "UISystem/HUD/HUDVisibilitySettings.h"
#include "UISystem/Widgets/NamedToggleableContainer.h"
#include "VantrelPlayerTags.h"
#include "VantrelWorldTags.h"
#include "Framework/Actor.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"
#include "UI/Widget.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UHUDManagerSubsystem, "VantrelUI")

namespace
{
UOstraGameUserSettings* HudUserSettings() { return GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr; }

bool HudPresetNamesElement(const UHUDVisibilityPreset& Preset, FName Name)
{
    return std::any_of(Preset.ChosenElements.begin(), Preset.ChosenElements.end(), [Name](const FGameplayTag& Tag) { return Tag.GetTagName() == Name; });
}
} // namespace

bool UHUDManagerSubsystem::CanDisplayFocusAbilityHpBar(const AActor* BarOwner) const
{
    const IFocusAbilityHpBarProvider* Target = BarOwner ? Cast<IFocusAbilityHpBarProvider>(BarOwner) : nullptr;
    return Target && Target->CanDisplayFocusAbilityHpBar();
}

// Zero is kept out because RefreshHUDVisibility ignores entries with that handle. On overflow the
// counter goes from 0xFFFFFFFF to 0 and is then stepped on to 1.
int32 UHUDManagerSubsystem::AdvancePresetCounter(uint32& Counter)
{
    if (++Counter == 0)
    {
        ++Counter;
    }
    return int32(Counter);
}

void UHUDManagerSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    if (UOstraGameUserSettings* Settings = HudUserSettings())
    {
        SettingChangedHandle = Settings->OnSettingChangedNative.AddScopedUObject(this, &UHUDManagerSubsystem::OnUserSettingChanged);
    }
    // The event reports only later changes, so the stored option is applied once at the start.
    ReadPlayerHideOption();
}

void UHUDManagerSubsystem::Deinitialize()
{
    SettingChangedHandle.Reset();
    Super::Deinitialize();
}

void UHUDManagerSubsystem::OnUserSettingChanged(EOstraSetting Setting, float, EOstraSettingChangeMode)
{
    // The stored value, not the event's: an override may keep another value than the one announced.
    if (Setting == EOstraSetting::Game_UserInterface_Visibility)
    {
        ReadPlayerHideOption();
    }
}

void UHUDManagerSubsystem::ReadPlayerHideOption()
{
    float Value = 1.0f;
    const UOstraGameUserSettings* Settings = HudUserSettings();
    // Without settings or a stored value the current visibility is kept; the initial 1.0 is not
    // applied as a default.
    if (!Settings || !Settings->GetSetting(EOstraSetting::Game_UserInterface_Visibility, Value))
    {
        return;
    }
    SetHUDVisible(CountsAsVisible(Value));
}

FHUDPresetHandle UHUDManagerSubsystem::PushHUDPreset(UHUDVisibilityPreset* InPreset)
{
    // A null preset pushes nothing and gets a default handle, so callers with no preset configured
    // need no check of their own.
    if (!InPreset)
    {
        return FHUDPresetHandle();
    }
    // One counter for the whole process, so handles of different worlds never collide.
    static uint32 PresetCounter = 0;
    const FHUDPresetHandle Handle{AdvancePresetCounter(PresetCounter)};
    PresetStack.push_back(FHUDPresetStackEntry{InPreset, Handle.Value});
    RefreshHUDVisibility();
    return Handle;
}

bool UHUDManagerSubsystem::PopHUDPreset(const FHUDPresetHandle& Handle)
{
    // Entries are removed by handle and not from the top, so presets may be popped in any order:
    // with A, B and C pushed, popping B leaves C in charge.
    const size_t Removed = Handle.IsValid() ? std::erase_if(PresetStack, [&Handle](const FHUDPresetStackEntry& Entry) { return Entry.Handle == Handle.Value; }) : 0;
    RefreshHUDVisibility();
    return Removed > 0;
}

void UHUDManagerSubsystem::RegisterHUDWidget(UWidget* InWidget) { HUDWidget = InWidget; }

void UHUDManagerSubsystem::RegisterHUDElement(UNamedToggleableContainer* Element)
{
    if (!Element)
    {
        return;
    }
    const FName Name = Element->ContainerTag.GetTagName();
    // Presets are matched by name and the whitelist by tag, so both are stored. An unregistered
    // name leaves the tag invalid, and such an element is hidden whenever the player hides the
    // HUD.
    const FGameplayTag Tag = UGameplayTagsManager::Get().RequestGameplayTag(Name, false);
    // Elements are keyed by name, so a newly built container takes over the slot of the earlier
    // one with the same tag.
    const auto Found = std::find_if(NamedHUDElements.begin(), NamedHUDElements.end(), [Name](const FNamedElement& Entry) { return Entry.Name == Name; });
    if (Found != NamedHUDElements.end())
    {
        *Found = FNamedElement{Name, Tag, Element};
        return;
    }
    NamedHUDElements.push_back(FNamedElement{Name, Tag, Element});
}

void UHUDManagerSubsystem::SetHUDVisible(bool bHudVisible)
{
    bPlayerHiddenHud = !bHudVisible;
    RefreshHUDVisibility();
}

void UHUDManagerSubsystem::RefreshHUDVisibility()
{
    const UHUDVisibilityPreset* Top = nullptr;
    // Walks down from the newest entry to the first whose preset is still alive, so a destroyed
    // preset lets the one below it take over.
    for (auto Entry = PresetStack.rbegin(); Entry != PresetStack.rend() && !Top; ++Entry)
    {
        Top = Entry->Handle != 0 ? Entry->Preset.Get() : nullptr;
    }
    // The root is collapsed only if the deciding preset sets both flags. The player's option does
    // not count here; it works on single elements, or whitelisted ones would vanish with the root.
    const bool bWholeHudVisible = !Top || !(Top->bModifyEntireHUDVisibility && Top->bHideHUD);
    const FGameplayTagContainer& Whitelist = GetDefault<UHUDVisibilitySettings>()->WidgetsVisibleWhenHudHidden;
    for (const FNamedElement& Element : NamedHUDElements)
    {
        UNamedToggleableContainer* Container = Element.Container.Get();
        if (!Container)
        {
            continue;
        }
        bool bShown = true;
        if (Top)
        {
            const bool bNamed = HudPresetNamesElement(*Top, Element.Name);
            // With A as the only chosen element, HideAllExcept shows A and hides B, while the
            // other mode hides A and shows B.
            bShown = Top->PresetMode == EHUDPresetMode::HideAllExcept ? bNamed : !bNamed;
        }
        // The whitelist matches exactly: a child tag listed there does not keep its parent's element.
        if (bShown && bPlayerHiddenHud)
        {
            // The whitelist only spares elements that the preset allows; it does not bring back
            // one that the preset has hidden.
            bShown = Element.Tag.IsValid() && Whitelist.HasTagExact(Element.Tag);
        }
        Container->SetShown(bShown);
    }
    if (UWidget* Widget = HUDWidget.Get())
    {
        // SelfHitTestInvisible draws the root without letting it catch the pointer, while its
        // children still can. Collapsed also gives up its layout space.
        Widget->SetVisibility(bWholeHudVisible ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Collapsed);
    }
}

UFactsDB* UHUDManagerSubsystem::GetFacts() const
{
    const auto* Quests = GetSubsystem<UQuestSystemInterface>(this);
    return Quests ? Quests->GetFactsDB() : nullptr;
}

void UHUDManagerSubsystem::SetAreFocusAbilitiesAvailable(bool bInAvailable)
{
    UFactsDB* Facts = GetFacts();
    if (!Facts)
    {
        return;
    }
    // The fact records the locked state, so the flag is inverted: available writes 0. It is
    // written before the broadcasts because a listener may ask GetAreFocusAbilitiesAvailable
    // again.
    Facts->FactSetInt(TAG_Player_Focus_AbilitiesLocked, bInAvailable ? 0 : 1);
    OnFocusAbilitiesAvailableChanged.Broadcast(bInAvailable);
    OnFocusAbilitiesAvailableChangedNative.Broadcast(bInAvailable);
}

bool UHUDManagerSubsystem::GetAreFocusAbilitiesAvailable() const
{
    const UFactsDB* Facts = GetFacts();
    // A missing database or fact counts as available, so only a stored nonzero value locks the
    // abilities.
    return !Facts || !Facts->FactDoesExist(TAG_Player_Focus_AbilitiesLocked) || Facts->FactGetInt(TAG_Player_Focus_AbilitiesLocked) == 0;
}

void UHUDManagerSubsystem::SetTimeDisplayOption(ETimeDisplayOption InNewDisplayOption)
{
    UFactsDB* Facts = GetFacts();
    if (!Facts)
    {
        return;
    }
    // Written before the broadcast, which carries no value, so listeners that read the option back
    // get the new one.
    Facts->FactSetInt(TAG_Gamestate_Time_TimeDisplay, int32(uint8(InNewDisplayOption)));
    OnTimeDisplayOptionChanged.Broadcast();
}

ETimeDisplayOption UHUDManagerSubsystem::GetTimeDisplayOption() const
{
    const UFactsDB* Facts = GetFacts();
    if (!Facts || !Facts->FactDoesExist(TAG_Gamestate_Time_TimeDisplay))
    {
        return ETimeDisplayOption::Full;
    }
    // Only the low byte counts, matching the uint8 cast on writing: a stored 0x102 is read as 2.
    return ETimeDisplayOption(uint8(Facts->FactGetInt(TAG_Gamestate_Time_TimeDisplay) & 0xFF));
}
