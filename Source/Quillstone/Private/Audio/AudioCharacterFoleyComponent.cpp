/*
 * Keeps the switches on a character's audio component in step with the garments worn.
 * InitializeComponent binds to the appearance component's rebuild event and finds the audio
 * target; each rebuild then sends the unequip defaults, followed by the switches
 * GetGarmentSwitches picks from the garment rows. The defaults go first so that a worn garment can
 * override them. EndPlay takes the binding away again.
 */
#include "Audio/AudioCharacterFoleyComponent.h"
#include "Appearance/AppearanceComponent.h"
#include "Appearance/AppearanceTypes.h"
#include "Audio/AudioCharacterAppearanceDataAsset.h"
#include "Characters/HumanoidCharacter.h"
#include "Components/OVAudioComponent.h"
#include "OVVoiceManager.h"
#include "Object/ClassRegistration.h"

#include <set>
#include <vector>

QS_IMPLEMENT_CLASS(UAudioCharacterFoleyComponent, "Quillstone", [](auto& C) { QS_PROPERTY(C, AppearanceData); })

namespace
{
// A set that keeps the order switches were added in: what is sent, and when, is what the sound engine hears.
struct FFoleySwitchGroup
{
    void Add(UAkSwitchValue* Switch)
    {
        // A switch already seen makes insert report false, so adding A, B, A leaves Ordered as A,
        // B. Null is dropped.
        if (Switch && Seen.insert(Switch).second)
        {
            Ordered.push_back(Switch);
        }
    }
    std::vector<UAkSwitchValue*> Ordered;
    std::set<UAkSwitchValue*> Seen;
};

void SetFoleySwitches(UOVAudioComponent* Target, const std::vector<UAkSwitchValue*>& Switches)
{
    for (const UAkSwitchValue* Switch : Switches)
    {
        if (Switch)
        {
            SetSwitchOnComponent(Target, Switch);
        }
    }
}
} // namespace

// Footwear comes first, then voiceover garments, then either the priority switches alone or every
// garment off the feet. Take boots B, a voiceover coat C and trousers T, with C before T in slot
// order: the result is B, C, C, T. If C is a priority switch, it is B, C and T is left out.
std::vector<UAkSwitchValue*> UAudioCharacterFoleyComponent::GetGarmentSwitches(const UAudioCharacterAppearanceDataAsset& Data,
                                                                               const std::map<EAppearanceSlot, const FAppearanceClothingUnitRow*>& Garments)
{
    FFoleySwitchGroup Priority;
    FFoleySwitchGroup Footwear;
    FFoleySwitchGroup Voiceover;
    for (const auto& [Slot, Row] : Garments)
    {
        if (!Row)
        {
            continue;
        }
        // The order of the tests matters: a priority switch worn on the feet counts as priority,
        // not footwear.
        FFoleySwitchGroup* Group = Data.PrioritySwitches.count(Row->AudioSwitch) != 0 ? &Priority
                                   : Slot == EAppearanceSlot::Feet                                  ? &Footwear
                                   : Row->AffectsAudioVoiceover                                     ? &Voiceover
                                                                                                    : nullptr;
        if (!Group)
        {
            continue;
        }
        Group->Add(Row->AudioSwitch);
        for (UAkSwitchValue* Additional : Row->AdditionalAudioSwitches)
        {
            Group->Add(Additional);
        }
    }
    std::vector<UAkSwitchValue*> Switches = Footwear.Ordered;
    Switches.insert(Switches.end(), Voiceover.Ordered.begin(), Voiceover.Ordered.end());
    if (!Priority.Ordered.empty())
    {
        Switches.insert(Switches.end(), Priority.Ordered.begin(), Priority.Ordered.end());
        return Switches;
    }
    // Duplicates and null additional switches are not filtered here; SetFoleySwitches skips the
    // nulls.
    for (const auto& [Slot, Row] : Garments)
    {
        if (!Row || Slot == EAppearanceSlot::Feet)
        {
            continue;
        }
        if (Row->AudioSwitch)
        {
            Switches.push_back(Row->AudioSwitch);
        }
        Switches.insert(Switches.end(), Row->AdditionalAudioSwitches.begin(), Row->AdditionalAudioSwitches.end());
    }
    return Switches;
}

void UAudioCharacterFoleyComponent::InitializeComponent()
{
    UActorComponent::InitializeComponent();
    auto* Humanoid = Cast<AHumanoidCharacter>(GetOwner());
    UAppearanceComponent* Appearance = Humanoid ? Humanoid->AppearanceComponent : nullptr;
    if (Appearance)
    {
        GarmentMapHandle = Appearance->OnGarmentMapRebuiltEvent.AddUObject(this, &UAudioCharacterFoleyComponent::OnAppereanceGarmentMapRebuilt);
        BoundAppearance = Appearance;
    }
    if (Humanoid)
    {
        // Must be set before the calls below, which send nothing while it is null.
        FoleyAudioTarget = Humanoid->GetAudioCharacterRootComponent();
    }
    // Covers an owner without an appearance component; with one, the handler below sends the
    // defaults again.
    ApplyUnequipDefaults();
    if (Appearance)
    {
        // Picks up garments already in the map, as the event only tells of rebuilds after the
        // binding.
        OnAppereanceGarmentMapRebuilt(Appearance);
    }
}

void UAudioCharacterFoleyComponent::EndPlay(EEndPlayReason Reason)
{
    // The handle belongs to the event it came from, so the component bound at the start is used
    // instead of looking one up again.
    if (UAppearanceComponent* Appearance = BoundAppearance.Get())
    {
        Appearance->OnGarmentMapRebuiltEvent.Remove(GarmentMapHandle);
    }
    BoundAppearance.Reset();
    GarmentMapHandle.Reset();
    UActorComponent::EndPlay(Reason);
}

void UAudioCharacterFoleyComponent::ApplyUnequipDefaults()
{
    UOVAudioComponent* Target = FoleyAudioTarget.Get();
    if (!Target || !AppearanceData)
    {
        return;
    }
    SetFoleySwitches(Target, AppearanceData->ClothingUnEquipDefaults);
    SetFoleySwitches(Target, AppearanceData->FootWearUnEquipDefaults);
}

void UAudioCharacterFoleyComponent::OnAppereanceGarmentMapRebuilt(UAppearanceComponent* AppereanceComponent)
{
    if (!AppearanceData)
    {
        return;
    }
    // Nothing records which garments came off, so the defaults are restored before the worn ones
    // are applied.
    ApplyUnequipDefaults();
    UOVAudioComponent* Target = FoleyAudioTarget.Get();
    if (!Target || !AppereanceComponent)
    {
        return;
    }
    SetFoleySwitches(Target, GetGarmentSwitches(*AppearanceData, AppereanceComponent->GetGarmentRows()));
}
