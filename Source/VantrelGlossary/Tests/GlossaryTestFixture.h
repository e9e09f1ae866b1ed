#pragma once
// A game whose glossary reads the test tables (two categories, an entry open from the start, a section below the wolf's
// entry, sections for the gamepad only) and finds the test readables (one kept off the readables page), with the
// quest system's facts and a recording save system.
#include "Glossary/GlossarySubsystem.h"
#include "Glossary/ReadableDataAsset.h"
#include "FactsDB.h"
#include "QuestSystemDouble.h"
#include "SaveSystemDouble.h"
#include "TestGameplayTags.h"
#include "Content/AssetManager.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "EngineTestFixture.h"
#include "Framework/GameInstance.h"

class FGlossaryTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // The third table does not exist and the second has another row structure, which lets the
        // tests check that both are left out. Letter_01 is the one look configured; the rest must
        // come back without a texture.
        return {{"Game", "[/Script/VantrelGlossary.VantrelGlossarySettings]\n"
                         "+GlossaryTables=/GlossaryTests/DT_Glossary\n"
                         "+GlossaryTables=/GlossaryTests/DT_GlossaryCategories\n"
                         "+GlossaryTables=/GlossaryTests/DT_Missing\n"
                         "+ReadableBackgrounds=(Letter_01,(BackgroundTexture=/GlossaryTests/T_Paper))\n"
                         "[/Script/Engine.AssetManagerSettings]\n"
                         "+PrimaryAssetTypesToScan=(PrimaryAssetType=\"QS_ReadableAsset\",AssetBaseClass=\"/Script/VantrelGlossary.ReadableDataAsset\","
                         "bHasBlueprintClasses=False,Directories=((Path=\"/GlossaryTests\")))\n"}};
    }
    void SetUp() override
    {
        RegisterTestGameplayTags("GlossaryTestTags", {"Glossary.Test.Category.Beast", "Glossary.Test.Category.Place", "Glossary.Test.Beast.Wolf",
                                                      "Glossary.Test.Beast.Wolf.Lair", "Glossary.Test.Beast.Bear", "Glossary.Test.Place.Mill",
                                                      "Glossary.Test.Place.Ford", "Glossary.Test.Stray"});
        FAssetRegistry::Get().MountContent("/GlossaryTests/", FPaths::SourceRoot() + "/Source/VantrelGlossary/Tests/Content");
        // Installed before the game instance starts, so that its lookups of the two interfaces
        // find the doubles.
        FServiceDoubles::Install({UTestQuestSystem::StaticClass(), UTestSaveSystem::StaticClass()},
                                 {UQuestSystemInterface::StaticClass(), USaveSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        // Finds the readables under the mounted test content, so that they can be looked up by
        // their primary asset id.
        UAssetManager::Get().RescanPrimaryAssets();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        // Removed after the base tear-down, since the game may still call the doubles while it
        // ends.
        FServiceDoubles::Uninstall();
    }
    UGlossarySubsystem& Glossary() const { return *GameInstance()->GetSubsystem<UGlossarySubsystem>(); }
    UFactsDB& Facts() const { return *GameInstance()->GetSubsystem<UQuestSystemInterface>()->GetFactsDB(); }
    static FGameplayTag Tag(const char* Name) { return UGameplayTagsManager::Get().RequestGameplayTag(FName(Name)); }
    static UReadableDataAsset* Readable(const char* Name)
    {
        // Blocks until the asset is loaded, so a test can pass the result on at once.
        return TSoftObjectPtr<UReadableDataAsset>(FSoftObjectPath(FString("/GlossaryTests/") + Name)).LoadSynchronous();
    }
    static std::vector<FString> Strings(const std::vector<FName>& Names)
    {
        std::vector<FString> Out;
        for (FName Name : Names)
        {
            Out.push_back(Name.ToString());
        }
        return Out;
    }
};
