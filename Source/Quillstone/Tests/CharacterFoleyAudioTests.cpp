// The clothing foley switches a character's garments give its root audio.
#include "Appearance/AppearanceTypes.h"
#include "Audio/AkAudioType.h"
#include "Audio/AudioCharacterAppearanceDataAsset.h"
#include "Audio/AudioCharacterFoleyComponent.h"
#include "CharacterAudioTestFixture.h"
#include "Characters/SimpleCharacter.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace
{
// Fixture for switch tests: it builds appearance rows and the data asset by hand, then compares
// switch lists as text of the form Group=Value, so that a mismatch prints readable names.
class CharacterFoleyAudio : public FCharacterAudioTest
{
protected:
    void SetUp() override
    {
        FCharacterAudioTest::SetUp();
        Data = NewObject<UAudioCharacterAppearanceDataAsset>(GameInstance());
        // The defaults use values that no garment row in these tests uses. The garment cases
        // expect none of them, which shows that GetGarmentSwitches leaves the defaults to
        // ApplyUnequipDefaults.
        Data->ClothingUnEquipDefaults = {Switch("Torso", "Naked")};
        Data->FootWearUnEquipDefaults = {Switch("Feet", "Barefoot")};
    }
    // The returned reference stays valid while more rows are added: the vector may move its
    // pointers, but each row keeps its own heap allocation until the fixture is destroyed.
    FAppearanceClothingUnitRow& Row(UAkSwitchValue* Main, std::vector<UAkSwitchValue*> Extra = {}, bool bVoiceover = false)
    {
        Rows.push_back(std::make_unique<FAppearanceClothingUnitRow>());
        Rows.back()->AudioSwitch = Main;
        Rows.back()->AdditionalAudioSwitches = std::move(Extra);
        Rows.back()->AffectsAudioVoiceover = bVoiceover;
        return *Rows.back();
    }
    static std::vector<FString> Names(const std::vector<UAkSwitchValue*>& Switches)
    {
        std::vector<FString> Result;
        for (const UAkSwitchValue* Switch : Switches)
        {
            // A null entry becomes "none" instead of being skipped, so the expected lists can
            // state where a null sits.
            Result.push_back(Switch ? Switch->GroupName.ToString() + "=" + Switch->ValueName.ToString() : "none");
        }
        return Result;
    }
    UAudioCharacterAppearanceDataAsset* Data = nullptr;
    std::vector<std::unique_ptr<FAppearanceClothingUnitRow>> Rows;
};

TEST_F(CharacterFoleyAudio, BootsComeFirstThenTheVoiceoverThenPriorityClothingOrEveryBodyGarmentInMapOrder)
{
    UAkSwitchValue* Leather = Switch("Torso", "Leather");
    UAkSwitchValue* Plate = Switch("Torso", "Plate");
    UAkSwitchValue* Chain = Switch("Arms", "Chain");
    UAkSwitchValue* Boots = Switch("Feet", "Boots");
    UAkSwitchValue* Helmet = Switch("Head", "Helmet");
    UAkSwitchValue* Visor = Switch("Voice", "Muffled");
    UAkSwitchValue* Cloth = Switch("Legs", "Cloth");
    // Only Plate is a priority switch, so the torso garment alone decides which of the last two
    // cases applies.
    Data->PrioritySwitches = {Plate};
    const FAppearanceClothingUnitRow& BootsRow = Row(Boots, {Switch("Spurs", "On")});
    const FAppearanceClothingUnitRow& HelmetRow = Row(Helmet, {Visor}, true);
    // The null extra is deliberate: the result keeps it in place, after Arms=Chain.
    const FAppearanceClothingUnitRow& LeatherRow = Row(Leather, {Chain, nullptr});
    const FAppearanceClothingUnitRow& PlateRow = Row(Plate, {Chain});
    const FAppearanceClothingUnitRow& LegsRow = Row(Cloth);
    using FGarments = std::map<EAppearanceSlot, const FAppearanceClothingUnitRow*>;
    // The garments sit in a std::map, so they are visited in order of slot value, whatever order a
    // case lists them in.
    struct FCase
    {
        const char* Name;
        FGarments Garments;
        std::vector<FString> Expected;
    };
    // In the case without a priority garment the helmet appears twice, first as the voiceover row
    // and again as a body garment. With Plate worn it appears once, through the voiceover step
    // alone, and the Legs row drops out. Extras follow their own row's main switch, so Plate still
    // brings Arms=Chain.
    const std::vector<FCase> Cases = {
        {"nothing worn", {}, {}},
        {"a slot without a row", {{EAppearanceSlot::Torso, nullptr}}, {}},
        {"boots only: the footwear group, not again as a body garment", {{EAppearanceSlot::Feet, &BootsRow}}, {"Feet=Boots", "Spurs=On"}},
        {"no priority: every body garment in map order",
         {{EAppearanceSlot::Headgear, &HelmetRow}, {EAppearanceSlot::Torso, &LeatherRow}, {EAppearanceSlot::Legs, &LegsRow}, {EAppearanceSlot::Feet, &BootsRow}},
         {"Feet=Boots", "Spurs=On", "Head=Helmet", "Voice=Muffled", "Head=Helmet", "Voice=Muffled", "Torso=Leather", "Arms=Chain", "none", "Legs=Cloth"}},
        {"one priority garment decides; the others are not applied",
         {{EAppearanceSlot::Headgear, &HelmetRow}, {EAppearanceSlot::Torso, &PlateRow}, {EAppearanceSlot::Legs, &LegsRow}, {EAppearanceSlot::Feet, &BootsRow}},
         {"Feet=Boots", "Spurs=On", "Head=Helmet", "Voice=Muffled", "Torso=Plate", "Arms=Chain"}},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_THAT(Names(UAudioCharacterFoleyComponent::GetGarmentSwitches(*Data, Case.Garments)), ElementsAreArray(Case.Expected)) << Case.Name;
    }
}

TEST_F(CharacterFoleyAudio, TheDefaultsComeFirstAndAnOwnerThatIsNoHumanoidGetsNothing)
{
    // Spawning is deferred so that the audio component and the reference naming it are in place
    // before FinishSpawning runs.
    auto* Creature = World()->SpawnActorDeferred<ASimpleCharacter>(ASimpleCharacter::StaticClass(), FTransform());
    auto* Root = Cast<UOVAudioComponent>(Creature->AddComponentByClass(UOVAudioComponent::StaticClass()));
    Root->SetCanBeVirtualised(false);
    Creature->AkRootComponentRef.ComponentProperty = FName(Root->GetName());
    Creature->FinishSpawning(FTransform());
    auto* Foley = NewObject<UAudioCharacterFoleyComponent>(Creature);
    Foley->AppearanceData = Data;
    Foley->RegisterComponent();
    Foley->InitializeComponent();
    // The creature does have a root audio component, so the empty target comes from the kind of
    // owner and not from a missing component.
    EXPECT_EQ(Foley->FoleyAudioTarget.Get(), nullptr);
    EXPECT_THAT(Calls(Root), IsEmpty());
    // Given a target, the defaults go clothing first, and a switch already at its value is not sent again.
    Foley->FoleyAudioTarget = Root;
    Foley->ApplyUnequipDefaults();
    // ElementsAre matches the whole list in order, so a resend by this second call would show up
    // as a third entry and fail.
    Foley->ApplyUnequipDefaults();
    EXPECT_THAT(Calls(Root), ElementsAre("switch Torso=Naked", "switch Feet=Barefoot"));
}
} // namespace
