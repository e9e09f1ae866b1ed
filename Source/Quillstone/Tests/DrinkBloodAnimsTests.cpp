/*
 * Checks how the drink-blood ability chooses animations for a target, first with entries built in
 * memory and then with the content of the project itself. The fixture holds a target, an ability
 * instance and one animation that is already in memory, all created without a world. The lookup
 * tests write entries into the shared settings object, ask the ability for its choice, and then
 * add a stronger match to see the answer change. Because those settings outlive a test, the
 * teardown reloads them.
 */
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/AnimMontage.h"
#include "Cinematics/LevelSequence.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "FocusAbilityLevelSequence.h"
#include "Object/SoftObjectPtr.h"
#include "ActorStubDoubles.h"
#include "ActorStubComponent.h"
#include "Creatures/CreatureInterface.h"
#include "Abilities/DrinkBlood/DrinkBloodFocusAbility.h"
#include "DrinkBloodSettings.h"
#include "Animation/AnimSequence.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

namespace
{
// A bare creature whose type is a plain writable field, so one test can move the same target from
// one settings entry to another.
class ADrinkTarget : public AActor, public ICreatureInterface
{
    QS_CLASS(ADrinkTarget, AActor)
public:
    FName GetCreatureType() const override { return Type; }
    FName Type = FName("Human");
};

class DrinkBloodAnimsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Target = NewObject<ADrinkTarget>();
        Ability = NewObject<UDrinkBloodFocusAbility>();
        Ability->TargetActor = Target;
        // Created without an outer and named with the whole path, so its soft path is that name
        // with no part after a dot. The first test relies on this.
        Loaded = NewObject<UAnimSequence>(nullptr, UAnimSequence::StaticClass(), FName("/Game/Anims/Bite_Loaded"));
    }
    void TearDown() override
    {
        // The tests write into the class default object, which is shared by the whole process.
        // Without the reload, a Human entry from one test could decide the lookup in the next.
        GetMutableDefault<UDrinkBloodSettings>()->ReloadConfig();
        for (UObject* Object : {static_cast<UObject*>(Target), static_cast<UObject*>(Ability), static_cast<UObject*>(Loaded)})
        {
            // Nothing else owns these objects, so they are marked by hand for the collection
            // below. SetUp creates all three, hence no null check.
            Object->MarkAsGarbage();
        }
        CollectGarbage();
    }
    FDrinkBloodCreatureAnim Entry(const char* AnimPath, std::set<FName> Types)
    {
        FDrinkBloodCreatureAnim Made;
        Made.Anim = TSoftObjectPtr<UAnimSequence>(FSoftObjectPath(AnimPath));
        Made.SupportedCreatureTypes.Creatures = std::move(Types);
        return Made;
    }

    ADrinkTarget* Target = nullptr;
    UDrinkBloodFocusAbility* Ability = nullptr;
    UAnimSequence* Loaded = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(ADrinkTarget, "QuillstoneTests", [](auto& C) { C.template Interface<ICreatureInterface>(); })

TEST_F(DrinkBloodAnimsTest, TheFirstEntryForTheCreatureTypeDecidesEvenWhenItsAnimationIsNotLoaded)
{
    // The target is Human, so the Wolf entry is passed over and the second entry decides. Its
    // animation is not in memory, which gives null; the third entry, also for Human, is not tried
    // as a fallback.
    Ability->CustomCreatureAnims = {Entry("/Game/Anims/Bite_Wolf", {FName("Wolf")}), Entry("/Game/Anims/Bite_Unloaded", {FName("Human")}),
                                    Entry("/Game/Anims/Bite_Loaded.Bite_Loaded", {FName("Human")})};
    EXPECT_EQ(Ability->GetCreatureCustomAnim(), nullptr);
    // With the unloaded entry gone, the former third entry moves to index 1 and becomes the first
    // match for Human.
    Ability->CustomCreatureAnims.erase(Ability->CustomCreatureAnims.begin() + 1);
    EXPECT_EQ(FSoftObjectPath(Loaded).ToString(), "/Game/Anims/Bite_Loaded");
    // The entry was typed as Bite_Loaded.Bite_Loaded, but the object's own path has no such
    // ending. Building the pointer from the object makes it resolve.
    Ability->CustomCreatureAnims[1].Anim = TSoftObjectPtr<UAnimSequence>(Loaded);
    EXPECT_EQ(Ability->GetCreatureCustomAnim(), Loaded);
    EXPECT_EQ(Ability->GetInstigatorCustomAnimMontage(), nullptr);
    Ability->TargetActor = nullptr;
    EXPECT_EQ(Ability->GetCreatureCustomAnim(), nullptr);
}

TEST_F(DrinkBloodAnimsTest, DrinkableAnimsComeFromTheBodyTypeThenTheCreatureTypeThenTheDefault)
{
    UDrinkBloodSettings* Settings = GetMutableDefault<UDrinkBloodSettings>();
    const TSoftObjectPtr<UBloodDrinkableAnims> Default(FSoftObjectPath("/Game/Drink/Default.Default"));
    const TSoftObjectPtr<UBloodDrinkableAnims> Human(FSoftObjectPath("/Game/Drink/Human.Human"));
    const TSoftObjectPtr<UBloodDrinkableAnims> Heavy(FSoftObjectPath("/Game/Drink/Heavy.Heavy"));
    Settings->DefaultDrinkableAnims = Default;
    // No target is a valid question: it gets the default set, not an empty pointer.
    EXPECT_EQ(UDrinkBloodFocusAbility::FindDrinkableAnimsForTarget(nullptr).ToString(), Default.ToString());
    EXPECT_EQ(UDrinkBloodFocusAbility::FindDrinkableAnimsForTarget(Target).ToString(), Default.ToString());
    Settings->CreaturesDrinkableAnims[FName("Human")] = Human;
    Settings->CreaturesDrinkableAnims[FName("Wolf")] = TSoftObjectPtr<UBloodDrinkableAnims>(); // set but empty
    EXPECT_EQ(UDrinkBloodFocusAbility::FindDrinkableAnimsForTarget(Target).ToString(), Human.ToString());
    // The Wolf entry exists but holds an empty pointer, so the lookup goes on to the default just
    // as if there were no entry.
    Target->Type = FName("Wolf");
    EXPECT_EQ(UDrinkBloodFocusAbility::FindDrinkableAnimsForTarget(Target).ToString(), Default.ToString());

    Target->Type = FName("Human");
    auto* StubComponent = NewObject<UTestStubComponent>(Target);
    Target->AddOwnedComponent(StubComponent);
    Settings->BodyTypesDrinkableAnims[FName("Heavy")] = Heavy;
    // The component alone gives no body type; that comes from its stub. Until one is set, the
    // Human entry still answers.
    EXPECT_EQ(UDrinkBloodFocusAbility::FindDrinkableAnimsForTarget(Target).ToString(), Human.ToString()); // no stub yet
    auto* Stub = NewObject<UTestActorStub>(Target);
    Stub->BodyType = FName("Heavy");
    // Now both the Heavy body type and the Human creature type match, and the body type wins.
    StubComponent->Stub = Stub;
    EXPECT_EQ(UDrinkBloodFocusAbility::FindDrinkableAnimsForTarget(Target).ToString(), Heavy.ToString());
}

TEST_F(DrinkBloodAnimsTest, AnIdentificationTagOfTheTargetComesBeforeItsCreatureType)
{
    UDrinkBloodSettings* Settings = GetMutableDefault<UDrinkBloodSettings>();
    const TSoftObjectPtr<UBloodDrinkableAnims> Human(FSoftObjectPath("/Game/Drink/Human.Human"));
    const TSoftObjectPtr<UBloodDrinkableAnims> Noble(FSoftObjectPath("/Game/Drink/Noble.Noble"));
    Settings->CreaturesDrinkableAnims[FName("Human")] = Human;
    const FGameplayTag Tag = FGameplayTag::RequestGameplayTag("Time.IsDay");
    // The tag only has to be a registered one. An invalid tag as the map key would make the checks
    // below meaningless, so the test stops here.
    ASSERT_TRUE(Tag.IsValid());
    Settings->IdentificationTagDrinkableAnims[Tag] = Noble;
    auto* Abilities = NewObject<UAbilitySystemComponent>(Target);
    Target->AddOwnedComponent(Abilities);
    EXPECT_EQ(UDrinkBloodFocusAbility::FindDrinkableAnimsForTarget(Target).ToString(), Human.ToString()); // not carried
    // The settings entry matters only once the target's own ability system carries the tag; before
    // this line the same call gave Human.
    Abilities->AddLooseGameplayTag(Tag);
    EXPECT_EQ(UDrinkBloodFocusAbility::FindDrinkableAnimsForTarget(Target).ToString(), Noble.ToString());
}

// The bundled drink can stage itself on a human: the approach sequence and a subsequence for each of its stages
// load, and the default drinking animations give a montage pair for every stage.
TEST_F(DrinkBloodAnimsTest, TheBundledDrinkStagesItselfOnAHuman)
{
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
    // A destructor clears the content root even when one of the ASSERT lines below returns from
    // the test early.
    struct FClearRoot
    {
        ~FClearRoot() { FAssetRegistry::Get().ClearContentRoot(); }
    } ClearRoot;
    // The ending _C names the class generated from the asset. Its default object carries the
    // configured sequences that are read below.
    UClass* DrinkClass = TSoftClassPtr<UDrinkBloodFocusAbility>(FSoftObjectPath("/Game/Abilities/GA_DemoDrinkBlood.GA_DemoDrinkBlood_C")).LoadSynchronous();
    ASSERT_NE(DrinkClass, nullptr);
    const auto* Drink = Cast<UDrinkBloodFocusAbility>(DrinkClass->GetDefaultObject());
    ASSERT_NE(Drink, nullptr);
    const auto Sets = Drink->CreatureSizeDefaultSequences.find(ECreatureSizeType::Medium);
    ASSERT_NE(Sets, Drink->CreatureSizeDefaultSequences.end());
    EXPECT_TRUE(Sets->second.SupportedCreatureTypes.Contains(FName("Human")));
    ASSERT_FALSE(Sets->second.FocusLevelSequences.empty());
    const FDrinkBloodSequencesSet& Set = Sets->second.FocusLevelSequences.front();
    EXPECT_NE(Set.Sequence.LoadSynchronous(), nullptr) << Set.Sequence.ToString();
    for (const EBloodDrinkingStage Stage : {EBloodDrinkingStage::BackAttack, EBloodDrinkingStage::StruggleToBite, EBloodDrinkingStage::ShortDrinking,
                                            EBloodDrinkingStage::MediumDrinking, EBloodDrinkingStage::LongDrinking})
    {
        const auto Found = Set.Subsequences.find(Stage);
        // A fatal check, because the next line dereferences the iterator.
        ASSERT_NE(Found, Set.Subsequences.end()) << static_cast<int>(Stage);
        EXPECT_NE(Found->second.LoadSynchronous(), nullptr) << Found->second.ToString();
    }

    UDrinkBloodSettings* Settings = GetMutableDefault<UDrinkBloodSettings>();
    Settings->ReloadConfig();
    const UBloodDrinkableAnims* Anims = UDrinkBloodFocusAbility::FindDrinkableAnimsForTarget(Target).LoadSynchronous();
    ASSERT_NE(Anims, nullptr) << "a human takes the default drinking animations";
    // Steps through the numeric values of the enum, both ends included, so it also covers stages
    // that the list above leaves out, such as StruggleToEscape. It relies on the enum values being
    // consecutive.
    for (uint8 Stage = static_cast<uint8>(EBloodDrinkingStage::BackAttack); Stage <= static_cast<uint8>(EBloodDrinkingStage::StruggleToEscape); ++Stage)
    {
        const FSynchronisedAnimation& Pair = Anims->GetAnimationsForStage(static_cast<EBloodDrinkingStage>(Stage));
        EXPECT_NE(Pair.InstigatorMontage, nullptr) << int(Stage);
        EXPECT_NE(Pair.TargetMontage, nullptr) << int(Stage);
    }
}
