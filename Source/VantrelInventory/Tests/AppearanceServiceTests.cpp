// The appearance service, the appearance asset, the barber record and the loading provider.
#include "AppearanceTestFixture.h"
#include "BytesArchive.h"
#include "OstraLoadingSystem.h"
#include "SaveVersion.h"
#include "Appearance/BarberSubsystem.h"
#include "Appearance/CharacterBodyPreset.h"
#include "Content/AssetManager.h"
#include "Core/ConsoleManager.h"
#include "Core/Random.h"
#include "Tags/GameplayTagsManager.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace
{
// Base fixture for the service tests. The tests change process-wide console variables and replace
// the service's groups, so each one sets the values it depends on and leaves the resetting to
// TearDown.
class AppearanceService : public FAppearanceTest
{
protected:
    // The console manager is a singleton that outlives the fixture, so a factor or quality level
    // set by one test would carry over into the next without this reset.
    void TearDown() override
    {
        for (const char* Name : {"ov.Appearance.ExclusionFactor", "ov.Appearance.QualityLevel"})
        {
            FConsoleManager::Get().FindVariable(Name)->ResetToDefault();
        }
        FAppearanceTest::TearDown();
    }
    // The result of FindVariable is dereferenced unchecked, so Name must be a registered variable.
    // Setting a value may run the service's sink at once, before Set returns.
    static void Set(const char* Name, const char* Value) { FConsoleManager::Get().FindVariable(Name)->Set(Value); }
    // A group of N fresh appearances under the tag, in index order.
    std::vector<UAppearanceBase*> MakeGroup(const char* Tag, int32 Count)
    {
        const FGameplayTag GroupTag = UGameplayTagsManager::Get().AddTag(Tag, "", EGameplayTagSourceType::Native, FName("Test"));
        // Dropping the loaded groups leaves the new one as the only entry, which is what lets the
        // tests read it through AppearanceGroups.begin().
        Appearances()->AppearanceGroups.clear();
        FAppearanceGroup& Group = Appearances()->AppearanceGroups[GroupTag];
        Group.Appearances.clear();
        for (int32 Index = 0; Index < Count; ++Index)
        {
            auto* Appearance = NewObject<UAppearanceBase>(GameInstance());
            Appearance->AppearanceGroupTag = GroupTag;
            Group.Appearances.push_back(Appearance);
        }
        // Returned by value, so the caller keeps the original order to compare with after the
        // service has worked on its own vector.
        return Group.Appearances;
    }
};

// The regional table read from the content, and a start while the asset manager's initial scan is still running.
class AppearanceServiceStart : public AppearanceService
{
protected:
    // Adds to the inherited text instead of replacing it. The section header is written again so
    // that the key does not depend on which section the inherited text ends in.
    std::map<FString, FString> GetConfig() const override
    {
        std::map<FString, FString> Config = AppearanceService::GetConfig();
        Config["Game"] += "[/Script/VantrelInventory.GlobalAppearanceSettings]\n"
                          "LocalizationRemapTable=/Game/Appearance/DT_Localization\n";
        return Config;
    }
    // The tags have to exist before Regional requests them by name, and a scan that should be
    // running at the start has to begin before the base SetUp, so both come first.
    void SetUp() override
    {
        for (const char* Tag : {"Appearance.Regional.Peasant", "Appearance.Regional.Noble"})
        {
            UGameplayTagsManager::Get().AddTag(Tag, "", EGameplayTagSourceType::Native, FName("Test"));
        }
        if (bScanRunningAtStart)
        {
            UAssetManager::Get().BeginInitialScan();
        }
        AppearanceService::SetUp();
    }
    // Runs for every test of this fixture, including those that never began a scan or already
    // finished it, so that the asset manager singleton is not left in the middle of a scan.
    void TearDown() override
    {
        UAssetManager::Get().FinishInitialScan();
        AppearanceService::TearDown();
    }
    // Builds an appearance with just a LocalizationID, the key for the regional lookup. The tag
    // must be one of those registered in SetUp.
    UAppearanceBase* Regional(const char* Tag) const
    {
        auto* Appearance = NewObject<UAppearanceBase>(GameInstance());
        Appearance->LocalizationID = FGameplayTag::RequestGameplayTag(FName(Tag));
        return Appearance;
    }
    // Read by SetUp, so a derived fixture has to set it in its constructor. Setting it in a test
    // body would be too late.
    bool bScanRunningAtStart = false;
};

class AppearanceServiceBeforeTheScan : public AppearanceServiceStart
{
protected:
    AppearanceServiceBeforeTheScan() { bScanRunningAtStart = true; }
};
} // namespace

// No waiting is needed in the body: the fixture's SetUp has already ticked the frames in which the
// assets load.
TEST_F(AppearanceService, LoadsEveryAppearanceOnALaterFrameAndCopiesTheRowsOfItems)
{
    UAppearanceSubsystem* Service = Appearances();
    EXPECT_TRUE(Service->IsAppearanceDataReady());
    EXPECT_EQ(Service->FindLoadedAppearance(FSoftObjectPath("/Game/Appearance/DA_Peasant.DA_Peasant")), Look("DA_Peasant"));
    EXPECT_EQ(Service->FindLoadedAppearance(FSoftObjectPath("/Game/Appearance/DA_Missing")), nullptr);
    EXPECT_EQ(Service->AppearanceGroups[FGameplayTag()].Appearances.size(), 2u) << "appearances without a tag share the empty tag's group";
    const FAppearanceClothingUnitRow* Shirt = Service->FindItemAppearanceRow(Item("TestShirt"));
    ASSERT_NE(Shirt, nullptr);
    EXPECT_EQ(Shirt->Slot, EAppearanceSlot::Torso);
    EXPECT_EQ(Service->FindItemAppearanceRow(Item("TestSword")), nullptr);
    EXPECT_EQ(Service->FindAppearanceUnitRow(FName("Hat"))->Slot, EAppearanceSlot::Headgear);
    EXPECT_EQ(Service->FindAppearanceUnitRow(FName("NoSuchRow")), nullptr);
    // A slotless garment now goes where its row shows it.
    EXPECT_THAT(Item("TestShirt")->GetMatchingEquipmentSlots(World()), ElementsAre(EEquipmentSlotType::Chest));
}

TEST_F(AppearanceService, TheVarietyReductionKeepsTheCeilingOfTheRestAndAtLeastOne)
{
    struct FCase
    {
        int32 Count;
        const char* Factor;
        int32 Active;
        size_t Excluded;
    };
    for (const FCase& Case : {FCase{10, "0.25", 8, 2}, FCase{10, "0.95", 1, 9}, FCase{1, "1", 1, 0}, FCase{10, "0", 0, 0}})
    {
        const std::vector<UAppearanceBase*> Group = MakeGroup("Appearance.Group.Villager", Case.Count);
        Set("ov.Appearance.ExclusionFactor", Case.Factor);
        Appearances()->ApplyExclusion(true);
        EXPECT_TRUE(Appearances()->bExclusionApplied) << Case.Factor;
        EXPECT_EQ(Appearances()->ExcludedAppearances.size(), Case.Excluded) << Case.Factor;
        // An Active of 0 in the table means that NumActive is not checked. It is used for factor
        // 0, where only the empty excluded set matters.
        if (Case.Active > 0)
        {
            EXPECT_EQ(Appearances()->AppearanceGroups.begin()->second.NumActive, Case.Active) << Case.Factor;
            // Exclusion takes entries from the end of the group, so the last one is excluded
            // exactly when there is any exclusion.
            EXPECT_TRUE(Appearances()->ExcludedAppearances.contains(Group.back()) == (Case.Excluded > 0)) << Case.Factor;
        }
    }
}

// With 10 entries, 0.3 keeps 7 and excludes 3, and 0.51 keeps ceil(4.9) = 5 and excludes 5.
TEST_F(AppearanceService, SmallFactorMovesChangeNothingAndTheOrderStays)
{
    const std::vector<UAppearanceBase*> Group = MakeGroup("Appearance.Group.Villager", 10);
    Set("ov.Appearance.ExclusionFactor", "0.3");
    EXPECT_EQ(Appearances()->ExcludedAppearances.size(), 3u) << "the console sink runs the reduction";
    Set("ov.Appearance.ExclusionFactor", "0.305");
    EXPECT_EQ(Appearances()->ExcludedAppearances.size(), 3u);
    // The size alone cannot show that the step to 0.305 was ignored, because ceil(6.95) is also 7.
    // The cached factor staying at 0.3 does show it.
    EXPECT_FLOAT_EQ(Appearances()->CachedExclusionFactor, 0.3f);
    Set("ov.Appearance.ExclusionFactor", "0.51");
    EXPECT_EQ(Appearances()->ExcludedAppearances.size(), 5u);
    EXPECT_EQ(Appearances()->AppearanceGroups.begin()->second.Appearances, Group) << "only NumActive and the set are recomputed";
}

TEST_F(AppearanceService, AnExclusionFactorOutsideZeroToOneIsRefusedAndTheReductionKeepsTheFactorItHad)
{
    MakeGroup("Appearance.Group.Villager", 10);
    Set("ov.Appearance.ExclusionFactor", "0.3");
    ASSERT_EQ(Appearances()->ExcludedAppearances.size(), 3u);
    for (const char* Value : {"nan", "-nan", "inf", "-inf", "1e30", "1.5", "-0.25"})
    {
        // A new capture for each value, so a message logged for an earlier value cannot satisfy
        // the check.
        FLogCapture Capture;
        Set("ov.Appearance.ExclusionFactor", Value);
        EXPECT_TRUE(Capture.Contains(FString("'ov.Appearance.ExclusionFactor' cannot take the value '") + Value + "'")) << Value;
        // Runs the reduction again by hand. Without it, an unchanged set could just mean that
        // nothing was recomputed, while a bad cached factor waited for the next run.
        Appearances()->ApplyExclusion(true);
        EXPECT_FLOAT_EQ(Appearances()->CachedExclusionFactor, 0.3f) << Value;
        EXPECT_EQ(Appearances()->ExcludedAppearances.size(), 3u) << Value;
    }
    // The upper bound itself is accepted: ceil(10 * 0) is 0, which the minimum raises to 1.
    Set("ov.Appearance.ExclusionFactor", "1");
    EXPECT_EQ(Appearances()->AppearanceGroups.begin()->second.NumActive, 1) << "at least one stays";
}

// Factor 0.75 leaves ceil(2.5) = 3 active, so index 7 maps to 7 % 3 = 1. Index 2 is still active
// and maps to itself, as does DA_Peasant, which is in no group once MakeGroup has cleared them.
TEST_F(AppearanceService, AnExcludedAppearanceResolvesToItsIndexModuloTheActiveCount)
{
    const std::vector<UAppearanceBase*> Group = MakeGroup("Appearance.Group.Villager", 10);
    Set("ov.Appearance.ExclusionFactor", "0.75");
    ASSERT_EQ(Appearances()->AppearanceGroups.begin()->second.NumActive, 3);
    EXPECT_EQ(Appearances()->ResolveExcludedAppearance(Group[7]), Group[1]);
    EXPECT_EQ(Appearances()->ResolveExcludedAppearance(Group[2]), Group[2]);
    EXPECT_EQ(Appearances()->ResolveExcludedAppearance(Look("DA_Peasant")), Look("DA_Peasant"));
}

TEST_F(AppearanceService, TheShuffleDrawsFromTheSharedGeneratorSoASeedFixesTheOrder)
{
    const std::vector<UAppearanceBase*> Group = MakeGroup("Appearance.Group.Villager", 3);
    // The draws of seed 11, turned into the swaps by hand: the last entry never draws.
    FMath::SRand(11);
    std::vector<UAppearanceBase*> Expected = Group;
    for (int32 J = 0; J < 2; ++J)
    {
        const int32 Draw = FMath::Rand() & 0x7FFF;
        // Scales a 15-bit draw to an offset into the 3 - J entries still open. A draw of 20000 at
        // J = 0 gives 1.83, so K = 1 and entries 0 and 1 swap. The largest draw, 32767, gives
        // exactly 3 - J, one past the end, hence the min.
        const int32 K = std::min(int32(float(Draw) / 32767.0f * float(3 - J)), 2 - J);
        std::swap(Expected[size_t(J)], Expected[size_t(J + K)]);
    }
    // The third value of the seed is kept so that the last check can prove how many draws the
    // shuffle used. One draw more or less would leave the generator at another value.
    const int32 NextDraw = FMath::Rand();
    FMath::SRand(11);
    std::vector<UAppearanceBase*> Shuffled = Group;
    UAppearanceSubsystem::ShuffleAppearances(Shuffled);
    EXPECT_EQ(Shuffled, Expected);
    EXPECT_EQ(FMath::Rand(), NextDraw) << "two draws for three entries";
}

TEST_F(AppearanceService, QualityReplacementsComeFromTheLevelDownAndTheFirstRowOfAMesh)
{
    const FSoftObjectPath Shirt("/Game/Appearance/SKM_Shirt");
    EXPECT_EQ(Appearances()->GetQualityReplacementMesh(Shirt), std::nullopt) << "level 0 uses no replacement";
    int32 Changes = 0;
    const FDelegateHandle Counting = Appearances()->OnAppearanceQualityLevelChanged.AddLambda([&] { ++Changes; });
    Set("ov.Appearance.QualityLevel", "3");
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Appearances()->GetQualityReplacementMesh(Shirt), FSoftObjectPath("/Game/Appearance/SKM_ShirtLow"));
    // 259 is 256 + 3, so its low byte is the 3 already in effect and no change is announced.
    Set("ov.Appearance.QualityLevel", "259");
    EXPECT_EQ(Changes, 1) << "only the low byte counts";
    EXPECT_EQ(Appearances()->GetQualityReplacementMesh(FSoftObjectPath("/Game/Appearance/SKM_Hat")), std::nullopt);
    // The lambda holds a reference to the local Changes. TearDown resets the quality level after
    // this body has returned, so a listener left in place could then write to a dead variable.
    Appearances()->OnAppearanceQualityLevelChanged.Remove(Counting);
}

TEST_F(AppearanceService, IsALoadingProviderWhileLoadsArePendingAndTheCountNeverGoesNegative)
{
    UOstraLoadingSystem* Loading = GameInstance()->GetSubsystem<UOstraLoadingSystem>();
    ASSERT_NE(Loading, nullptr);
    EXPECT_FALSE(Loading->IsAnyProviderLoading());
    Appearances()->AddPendingLoad();
    EXPECT_TRUE(Loading->IsAnyProviderLoading());
    Appearances()->RemovePendingLoad();
    // One removal more than there were additions. The count has to stop at 0, since at -1 the next
    // real load would only bring it back to 0 and would not show as loading.
    Appearances()->RemovePendingLoad();
    EXPECT_EQ(Appearances()->GetPendingAppearanceLoads(), 0);
    EXPECT_FALSE(Loading->IsAnyProviderLoading());
    // No uniqueness test on adding; removing takes every entry and says how many.
    Loading->AddLoadingProvider(Appearances(), Appearances());
    // Two entries: the one the service already had as a provider, and the duplicate added just
    // above.
    EXPECT_EQ(Loading->RemoveLoadingProvider(Appearances()), 2);
    EXPECT_EQ(Loading->RemoveLoadingProvider(Appearances()), 0);
}

TEST_F(AppearanceService, TheTableContainsAMeshBySlotPathAndMaterialsNotByMasks)
{
    const UDataTable* Table = Appearances()->LoadedAppearanceUnitTable;
    // A copy of the row's mesh, so the edits below do not reach the table. The mask and gauntlet
    // index may differ and the row still matches, but clearing the override materials breaks the
    // match.
    FAppearanceMesh Mesh = Appearances()->FindAppearanceUnitRow(FName("Shirt"))->Mesh;
    Mesh.BodyHideMask = 0;
    Mesh.GauntletIndex = 7;
    FName Found;
    EXPECT_TRUE(UAppearanceBase::DoesAppearanceTableContainMesh(Table, EAppearanceSlot::Torso, Mesh, Found));
    EXPECT_EQ(Found, FName("Shirt"));
    EXPECT_FALSE(UAppearanceBase::DoesAppearanceTableContainMesh(Table, EAppearanceSlot::Legs, Mesh, Found));
    Mesh.OverrideMaterials.clear();
    EXPECT_FALSE(UAppearanceBase::DoesAppearanceTableContainMesh(Table, EAppearanceSlot::Torso, Mesh, Found));
    EXPECT_FALSE(UAppearanceBase::DoesAppearanceTableContainMesh(nullptr, EAppearanceSlot::Torso, Mesh, Found));
}

TEST_F(AppearanceService, TheCapsuleOverrideComesFromABodyPresetThatOverridesIt)
{
    // -1 marks the output as unwritten. The second half relies on it to show that a false result
    // leaves the caller's value alone.
    float HalfHeight = -1.0f;
    EXPECT_TRUE(Look("DA_Peasant")->GetCapsuleHalfHeightOverride(HalfHeight));
    EXPECT_EQ(HalfHeight, 90.0f);
    auto* Bare = NewObject<UAppearanceBase>(GameInstance());
    HalfHeight = -1.0f;
    EXPECT_FALSE(Bare->GetCapsuleHalfHeightOverride(HalfHeight));
    EXPECT_EQ(HalfHeight, -1.0f);
}

// --- the barber record ---

TEST(BarberRecord, HoldsTwoNoneNamesFromItsVersionAndNothingBefore)
{
    // Walks through every save version. Versions before SavingBarberHairStyles get an empty
    // archive, from which the reader must take nothing.
    for (uint16 Version = 0; Version <= uint16(ESaveVersion::Current); ++Version)
    {
        FBytesArchive Writer;
        const bool bHasSection = Version >= uint16(ESaveVersion::SavingBarberHairStyles);
        if (bHasSection)
        {
            EXPECT_TRUE(WriteBarberRecord(Writer));
        }
        FBytesArchive Reader(Writer.Bytes);
        ReadBarberRecord(Reader, Version);
        EXPECT_FALSE(Reader.IsError()) << Version;
        // The reader must stop exactly at the end of the section. Reading too little or too much
        // would shift everything stored after it.
        EXPECT_EQ(Reader.Tell(), int64(Writer.Bytes.size())) << Version;
    }
    FBytesArchive Writer;
    WriteBarberRecord(Writer);
    FBytesArchive Reader(Writer.Bytes);
    // Both names start as something other than None, so the None found afterwards must have come
    // from the archive.
    FName First("x"), Second("y");
    Reader << First;
    Reader << Second;
    EXPECT_TRUE(First.IsNone());
    EXPECT_TRUE(Second.IsNone());
}

TEST(BarberRecord, ATruncatedSectionFailsTheArchiveWithoutACrash)
{
    FBytesArchive Writer;
    WriteBarberRecord(Writer);
    std::vector<uint8> Bytes = Writer.Bytes;
    // Half of the bytes cannot hold both names, so reading runs past the end and has to show up as
    // an archive error.
    Bytes.resize(Bytes.size() / 2);
    FBytesArchive Reader(Bytes);
    ReadBarberRecord(Reader, uint16(ESaveVersion::Current));
    EXPECT_TRUE(Reader.IsError());
}

TEST_F(AppearanceServiceStart, TheRegionalTableReplacesByTheFirstRowOfAnIdThatAppliesInTheRegion)
{
    // The product region of a run that never set one is Global.
    EXPECT_EQ(Appearances()->GetLocalizedAppearance(Regional("Appearance.Regional.Peasant")), Look("DA_Noble")) << "the first row of the id wins";
    // The table's entry for this id does not apply in the Global region, so the same pointer comes
    // back.
    UAppearanceBase* OnlyInAsia = Regional("Appearance.Regional.Noble");
    EXPECT_EQ(Appearances()->GetLocalizedAppearance(OnlyInAsia), OnlyInAsia);
    EXPECT_EQ(Appearances()->GetLocalizedAppearance(Look("DA_Peasant")), Look("DA_Peasant")) << "no id, no replacement";
    EXPECT_EQ(Appearances()->GetLocalizedAppearance(nullptr), nullptr);
}

TEST_F(AppearanceServiceBeforeTheScan, TheConsoleSettingsAreReadAndFollowedOnlyOnceTheInitialScanCompletes)
{
    ASSERT_FALSE(UAssetManager::Get().HasInitialScanCompleted());
    EXPECT_TRUE(Appearances()->IsAppearanceDataReady()) << "the appearances load without waiting for the scan";
    MakeGroup("Appearance.Group.Villager", 10);
    int32 Changes = 0;
    const FDelegateHandle Counting = Appearances()->OnAppearanceQualityLevelChanged.AddLambda([&] { ++Changes; });
    // Both values change while the service is not yet listening. With ten entries, a factor of 0.3
    // would otherwise exclude three, so the empty set below is meaningful.
    Set("ov.Appearance.QualityLevel", "2");
    Set("ov.Appearance.ExclusionFactor", "0.3");
    EXPECT_EQ(Changes, 0) << "no sink before the scan";
    EXPECT_TRUE(Appearances()->ExcludedAppearances.empty());

    UAssetManager::Get().FinishInitialScan();
    EXPECT_EQ(Changes, 0) << "the values at the scan's end are the cached ones, not a change";
    EXPECT_FLOAT_EQ(Appearances()->CachedExclusionFactor, 0.3f);
    // The level cached at the end of the scan is 2, so moving to 1 is the first real change.
    Set("ov.Appearance.QualityLevel", "1");
    EXPECT_EQ(Changes, 1);
    Set("ov.Appearance.ExclusionFactor", "0.5");
    EXPECT_EQ(Appearances()->ExcludedAppearances.size(), 5u);
    Appearances()->OnAppearanceQualityLevelChanged.Remove(Counting);
}
