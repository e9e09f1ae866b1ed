#include "Components/PlayerCombatComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/CombatAnimations.h"
#include "CombatComponentTags.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Data/CombatAction.h"
#include "Data/CombatMode.h"
#include "Object/ClassRegistration.h"
#include "Settings/CombatConfig.h"

using namespace CombatComponentTags;

QS_IMPLEMENT_CLASS(UPlayerCombatComponent, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, OmniBlockAction); })

UPlayerCombatComponent::UPlayerCombatComponent()
{
    for (EBlockingDirection Direction : {EBlockingDirection::None, EBlockingDirection::Top, EBlockingDirection::Bottom, EBlockingDirection::Left,
                                         EBlockingDirection::Right, EBlockingDirection::TopLeft, EBlockingDirection::TopRight, EBlockingDirection::BottomLeft,
                                         EBlockingDirection::BottomRight})
    {
        BlockingDirectionChangeTimes[Direction] = 0.0f;
    }
}

void UPlayerCombatComponent::UpdateCombatMode(UCombatComponentBase* InTarget) {}

bool UPlayerCombatComponent::IsCombatActive() const { return false; }

bool UPlayerCombatComponent::IsUntargetable() const { return Super::IsUntargetable() || bCombatFocusInUse; }

namespace
{
// The combat mode's stance; none while the mode is None or the configuration lacks it (no stance: both flags off).
const UCombatMode* CurrentMode(const UPlayerCombatComponent& Component)
{
    const UCombatConfig* Config = Component.GetConfig();
    if (!Config || Component.CurrentCombatMode == ECombatModeType::None)
    {
        return nullptr;
    }
    auto Found = Config->CombatModes.find(Component.CurrentCombatMode);
    return Found != Config->CombatModes.end() ? Found->second : nullptr;
}
} // namespace

bool UPlayerCombatComponent::IsLeftPoseEnabled() const
{
    const UCombatMode* Mode = CurrentMode(*this);
    return Mode && Mode->LeftPoseSettings.bLeftPoseEnabled;
}

bool UPlayerCombatComponent::WantsRightPose() const
{
    const UCombatMode* Mode = CurrentMode(*this);
    return Mode && Mode->LeftPoseSettings.bWantsRightPose;
}

TSubclassOf<UGameplayEffect> UPlayerCombatComponent::GetHealthDamageEffectClass() const
{
    return Config ? Config->HealthDamageEffectClass : TSubclassOf<UGameplayEffect>();
}

void UPlayerCombatComponent::RefreshEquippedWeapons()
{
    if (CurrentCombatMode == ECombatModeType::None)
    {
        Super::RefreshEquippedWeapons();
    }
}

void UPlayerCombatComponent::OnItemEquipped(EEquipmentSlotType EquipmentSlot, FItemHandle ItemHandle) { Super::OnItemEquipped(EquipmentSlot, ItemHandle); }

void UPlayerCombatComponent::OnItemUnequipped(EEquipmentSlotType EquipmentSlot, FItemHandle ItemHandle)
{
    Super::OnItemUnequipped(EquipmentSlot, ItemHandle);
    if (EquipmentSlot == EEquipmentSlotType::Weapon && IsActive())
    {
        SpawnHandToHandWeapons();
    }
}

void UPlayerCombatComponent::LoadPlayerCombatAnimationConfigs()
{
    if (!Config)
    {
        return;
    }
    const bool bVampire = ParentAbilitySystemComponent && ParentAbilitySystemComponent->GetTagCount(IsVampire) > 0;
    const std::map<EWeaponAnimationType, TSoftClassPtr<UCombatAnimationConfig>> Map =
        bVampire ? Config->PlayerVampireCombatAnimationConfigs : Config->PlayerHumanCombatAnimationConfigs;
    bool bAllLoaded = true;
    std::vector<FSoftObjectPath> Paths;
    for (const auto& [Style, SoftClass] : Map)
    {
        bAllLoaded &= SoftClass.IsNull() || SoftClass.Get() != nullptr;
        Paths.push_back(SoftClass.ToSoftObjectPath());
    }
    const int32 Request = ++AnimationConfigRequest;
    // The platform never completes a request inside the call: loaded classes apply at once.
    if (bAllLoaded)
    {
        ApplyLoadedAnimationConfigs(Map);
        return;
    }
    TWeakObjectPtr<UPlayerCombatComponent> Self(this);
    UAssetManager::GetStreamableManager().RequestAsyncLoad(Paths, [Self, Request, Map]() {
        if (UPlayerCombatComponent* Component = Self.Get(); Component && Component->AnimationConfigRequest == Request)
        {
            Component->ApplyLoadedAnimationConfigs(Map);
        }
    });
}
