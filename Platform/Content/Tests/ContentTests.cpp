/*
 * Runs content documents through loading, lookup and the asset registry, and checks both the
 * resulting objects and the logged reasons for refusals. One fixture reads documents kept in the
 * source tree; a second derives from it and writes its documents into a temporary directory. The
 * registry, the object store and the game thread queue are shared by the process, so the fixtures
 * set the content root and drain the queue before a test, then drain again and destroy the objects
 * after it. A failed load answers null and logs why, so refusals are checked through a log
 * capture. The curve, primary asset id and loading state tests need no fixture.
 */
#include "Core/Paths.h"
#include "ContentTestTypes.h"
#include "Content/AssetManager.h"
#include "Content/AssetRegistry.h"
#include "Content/Blueprint.h"
#include "Content/ContentLoader.h"
#include "Content/CurveTable.h"
#include "Content/StringTable.h"
#include "Core/Tasks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <fstream>
#include <unistd.h>

namespace
{
class ContentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // "/Game" stands for this directory: "/Game/Data/DA_Good" is the document
        // Data/DA_Good.json below it.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Platform/Content/Tests/Content");
        // Runs whatever was queued before this test, so that a leftover completion cannot fire at
        // the first drain inside it.
        FGameThreadQueue::Drain();
    }
    void TearDown() override
    {
        // Drained before the objects are destroyed, so completions still in the queue run while
        // the objects they may use exist.
        FGameThreadQueue::Drain();
        DestroyAllObjects();
    }

    // With the default T the class of the loaded object does not matter, so a null answer in the
    // refusal tests speaks of the load and not of a type mismatch.
    template <typename T = UObject>
    static T* Load(const char* Path)
    {
        return FContentLoader::LoadObject<T>(FSoftObjectPath(Path));
    }
};

FString Lines(const FLogCapture& Capture)
{
    // A line break follows each message, which keeps messages apart when the text is searched or
    // printed.
    FString Text;
    for (const FLogLine& Line : Capture.GetLines())
        Text += Line.Message + "\n";
    return Text;
}
} // namespace

TEST_F(ContentTest, ADocumentLoadsOnceIntoAPackageHoldingItsAsset)
{
    // The path names the package alone; the asset takes the package's last segment as its name,
    // hence "/Game/Data/DA_Good.DA_Good" below.
    auto* Good = Load<UTestDataAsset>("/Game/Data/DA_Good");
    ASSERT_NE(Good, nullptr);
    EXPECT_EQ(Good->GetPathName(), "/Game/Data/DA_Good.DA_Good");
    EXPECT_TRUE(Good->GetOuter()->IsA<UPackage>());
    EXPECT_EQ(Good->Power, 5);
    EXPECT_EQ(Good->ItemID, FName("Sword"));
    ASSERT_NE(Good->HardRef, nullptr);
    EXPECT_EQ(Good->HardRef->GetPathName(), "/Game/Data/DA_Hard.DA_Hard");
    EXPECT_EQ(Good->HardRef->Power, 9);
    // PostLoad raises this counter, so it shows how often the asset was completed. It is read
    // again after three more loads of the same document, and a value still at 1 proves that they
    // found the object in memory.
    EXPECT_EQ(Good->PostLoadCount, 1);

    // Any spelling of the path answers the same object, without importing the document again.
    EXPECT_EQ(Load("/Game/Data/DA_Good.DA_Good"), Good);
    EXPECT_EQ(Load("/game/data/da_good"), Good);
    EXPECT_EQ(FContentLoader::LoadPackage("/Game/Data/DA_Good"), Good->GetOuter());
    EXPECT_EQ(Good->PostLoadCount, 1);

    // Hard references may form a cycle; every asset of the load is complete before any PostLoad.
    auto* LoopA = Load<UTestDataAsset>("/Game/Data/DA_LoopA");
    ASSERT_NE(LoopA, nullptr);
    ASSERT_NE(LoopA->HardRef, nullptr);
    EXPECT_EQ(LoopA->HardRef->Power, 2);
    // Following the reference twice has to end at the same pointer: the second document found the
    // first asset while it was still loading and did not make another one.
    EXPECT_EQ(LoopA->HardRef->HardRef, LoopA);
    EXPECT_EQ(LoopA->PostLoadCount, 1);
    EXPECT_EQ(LoopA->HardRef->PostLoadCount, 1);
}

// Each case loads one broken document and expects a null answer, a message with the reason and the
// asset's name, and no trace of the asset or its package. To cover a new kind of refusal, add a
// document and a row to the table.
TEST_F(ContentTest, BrokenDocumentsAreReportedAndLeaveNothingBehind)
{
    struct FCase
    {
        const char* Path;
        // A fragment of the expected message, so the rest of the wording may change without
        // breaking the case.
        const char* Problem;
    };
    const FCase Cases[] = {
        {"/Game/Broken/DA_Missing", "no such asset"},
        {"/Game/Broken/DA_NotJson", "not JSON"},
        {"/Game/Broken/DA_NotAnObject", "a document is a JSON object"},
        {"/Game/Broken/DA_NoClass", "names no \"Class\""},
        {"/Game/Broken/DA_UnknownClass", "unknown class NoSuchClass"},
        {"/Game/Broken/DA_AbstractClass", "cannot have instances"},
        {"/Game/Broken/DA_BadProperty", "TestDataAsset.Power: not a int32"},
        {"/Game/Broken/DA_UnknownProperty", "no property Nope"},
        {"/Game/Broken/DA_BadText", "Key must be a text"},
        {"/Game/Broken/DA_UnknownStruct", "unknown structure NoSuchStruct"},
        {"/Game/Broken/DA_BrokenReference", "object not found"},
        {"/Game/Broken/DA_CycleBroken", "TestDataAsset.Power"},
        {"/Game/Broken/BP_BadDefaults", "Defaults: BP_BadDefaults_C.MaxPlayers"},
        {"/Game/Broken/BP_UnknownParent", "unknown parent class"},
        {"/Game/Broken/BP_SelfParent", "a cycle of content classes"},
        {"/Game/Broken/BP_UnknownSubobject", "BP_UnknownSubobject_C has no sub-object Wheel"},
        {"/Game/Broken/BP_BadSubobjectValue", "Subobjects: Part: TestDataAsset.Power: not a int32"},
        {"/Game/Broken/DT_DuplicateRow", "is listed twice"},
        {"/Game/Broken/DT_UnknownRowStruct", "unknown row structure NoSuchRow"},
        {"/Game/Broken/DT_UnnamedRow", "\"RowName\""},
        {"/Game/Broken/ST_BadEntry", "entry Key is not a text"},
        {"/Game/Broken/C_NaNKeyTime", "CurveFloat.FloatCurve: FRichCurve: not a finite number"},
    };
    for (const FCase& Case : Cases)
    {
        // A capture for each case, so a message logged for one document cannot satisfy the check
        // of the next.
        FLogCapture Capture;
        EXPECT_EQ(Load(Case.Path), nullptr) << Case.Path;
        const FString AssetName = FSoftObjectPath(Case.Path).GetAssetName();
        EXPECT_TRUE(Capture.Contains(Case.Problem)) << Case.Path << " logged:\n" << Lines(Capture);
        // The reason alone is not enough: the log must also say which document it belongs to.
        EXPECT_TRUE(Capture.Contains(AssetName)) << Case.Path << " logged:\n" << Lines(Capture);
        EXPECT_EQ(FindObjectByPath(Case.Path), nullptr) << Case.Path;
        // The asset lookup above would be null for an empty package too, so the package itself is
        // looked up separately, by class and without an outer.
        EXPECT_EQ(StaticFindObject(UPackage::StaticClass(), nullptr, FName(Case.Path)), nullptr) << Case.Path;
    }
    // What loaded for a broken document goes with it: it may refer back to the broken asset.
    EXPECT_EQ(FindObjectByPath("/Game/Broken/DA_CycleBack.DA_CycleBack"), nullptr);
    // A failed content class is not findable either.
    EXPECT_EQ(UClass::FindClass("BP_BadDefaults_C"), nullptr);
    // Asks by the path of the generated class, where the check before it asks by the short class
    // name; neither may find the failed class.
    EXPECT_EQ(TSoftClassPtr<UTestModeBase>(FSoftObjectPath("/Game/Broken/BP_BadDefaults.BP_BadDefaults_C")).Get(), nullptr);
    // The documents that loaded while a broken one failed stay usable.
    EXPECT_NE(Load("/Game/Data/DA_Hard"), nullptr);
}

namespace
{
// A content root of generated documents, for content too large to keep as files.
class GeneratedContentTest : public ContentTest
{
protected:
    // Replaces the base SetUp without calling it, because the content root differs; the drain
    // therefore has to be repeated here. The process id keeps test processes running side by side
    // apart, and remove_all clears what an earlier process with the same id may have left.
    void SetUp() override
    {
        Root = std::filesystem::temp_directory_path() / ("qs-content-" + std::to_string(::getpid()));
        std::filesystem::remove_all(Root);
        std::filesystem::create_directories(Root / "Deep");
        FAssetRegistry::Get().SetContentRoot(Root.string());
        FGameThreadQueue::Drain();
    }
    void TearDown() override
    {
        // The base goes first: it runs queued loads and destroys the objects while their documents
        // still exist. The registry then lets go of the root before the directory is deleted.
        ContentTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
        std::filesystem::remove_all(Root);
    }
    void Write(const FString& Name, const FString& Text)
    {
        // The stream is a temporary that closes the file at the end of the statement, so the
        // document is complete on disk when Rescan looks at it.
        std::ofstream(Root / "Deep" / (Name + ".json")) << Text;
        FAssetRegistry::Get().Rescan();
    }
    // Loads the document and answers what was logged; empty when it loaded.
    FString LoadFails(const FString& Name)
    {
        FLogCapture Capture;
        // The capture is set up before the load, so what it holds on failure are the messages of
        // this one document and of those it pulled in.
        const bool bLoaded = Load(("/Game/Deep/" + Name).c_str()) != nullptr;
        return bLoaded ? FString() : Lines(Capture);
    }
    std::filesystem::path Root;
};
} // namespace

// A class query passes over documents by a look at their top level; it must find exactly what parsing every
// document finds, whatever the documents hold around, inside or instead of their class.
TEST_F(GeneratedContentTest, AClassQueryFindsWhatParsingEveryDocumentFinds)
{
    const std::vector<std::pair<FString, FString>> Documents = {
        {"DA_Plain", R"({"Class": "TestDataAsset", "Name": "A"})"},
        {"DA_ClassLast", R"( { "Inner": {"Class": "TestModeBase", "List": ["}", "\"", {"a": [1, {}]}]}, "Class" : "TestDataAsset" } )"},
        {"DA_NestedOnly", R"({"Inner": {"Class": "TestDataAsset"}, "Items": [{"Class": "TestDataAsset"}]})"},
        {"DA_Twice", R"({"Class": "TestDataAsset", "Value": 3, "Class": "TestModeBase"})"},
        {"DA_TwiceBack", R"({"Class": "TestModeBase", "Flag": true, "Class": "TestDataAsset"})"},
        {"DA_NumberClass", R"({"Class": 12, "Other": null})"},
        {"DA_EscapedClass", R"({"Class": "Test\u0044ataAsset"})"},
        {"DA_EscapedKey", R"({"Cl\u0061ss": "TestDataAsset"})"},
        {"DA_Broken", R"({"Class": "TestDataAsset", "Name": )"},
        {"DA_Trailing", R"({"Class": "TestDataAsset"} x)"},
        {"DA_Array", R"(["Class", "TestDataAsset"])"},
        {"DA_Empty", ""},
        {"DA_Other", R"({"Class": "TestModeBase"})"},
    };
    for (const auto& [Name, Text] : Documents)
    {
        // Written directly and not through Write, which would rescan after each file; the single
        // Rescan below picks them up together.
        std::ofstream(Root / "Deep" / (Name + ".json")) << Text;
    }
    FAssetRegistry& Registry = FAssetRegistry::Get();
    // Describes each asset as package, class and number of tags, so a difference in any of the
    // three shows. DA_Plain gives "/Game/Deep/DA_Plain TestDataAsset 1", the one tag being its
    // "Name".
    auto Query = [&](const UClass* Class, bool bSubclasses) {
        std::vector<FString> Result;
        for (const FAssetData& Asset : Registry.GetAssetsByClass(Class, bSubclasses))
            Result.push_back(Asset.PackageName.ToString() + " " + Asset.AssetClass + " " + std::to_string(Asset.Tags.size()));
        return Result;
    };
    // Two exact classes, then UObject with its subclasses as the widest query.
    const std::pair<const UClass*, bool> Queries[] = {{UTestDataAsset::StaticClass(), false}, {UTestModeBase::StaticClass(), false}, {UObject::StaticClass(), true}};
    std::vector<std::vector<FString>> Looked;
    Registry.Rescan();
    // These queries come straight after a rescan, before anything has asked for the full list, so
    // this is the round that takes the quick look.
    for (const auto& [Class, bSubclasses] : Queries)
        Looked.push_back(Query(Class, bSubclasses));
    // Every document parsed first: the queries then only filter what the parse described.
    Registry.Rescan();
    // Asking for the full list makes the registry describe the documents before the same queries
    // are repeated.
    Registry.GetAllAssets();
    for (size_t I = 0; I < std::size(Queries); ++I)
        EXPECT_EQ(Looked[I], Query(Queries[I].first, Queries[I].second)) << "query " << I;
    // Comparing the two rounds would not notice a mistake they share, so the first query is also
    // held to a written list. ElementsAre checks the order too, which is by package name.
    EXPECT_THAT(Looked[0], testing::ElementsAre("/Game/Deep/DA_ClassLast TestDataAsset 0", "/Game/Deep/DA_EscapedClass TestDataAsset 0",
                                                "/Game/Deep/DA_EscapedKey TestDataAsset 0", "/Game/Deep/DA_Plain TestDataAsset 1", "/Game/Deep/DA_TwiceBack TestDataAsset 1"));
}

// Covers both ways in which a chain of parents can fail to end in time: too many content classes,
// and a chain that returns to its start. The chain of 3000 is far beyond the limit, so following
// it by recursion would show.
TEST_F(GeneratedContentTest, AChainOfContentClassesDeeperThanTheLimitOrInACycleIsRefusedWithoutRecursion)
{
    // BP_0 derives from a native class, BP_N from BP_N-1: BP_N is a chain of N + 1 content classes.
    for (int32 I = 0; I < 3000; ++I)
    {
        const FString Parent = I == 0 ? FString("TestModeBase") : "/Game/Deep/BP_" + std::to_string(I - 1);
        Write("BP_" + std::to_string(I), "{\"Class\": \"Blueprint\", \"ParentClass\": \"" + Parent + "\"}");
    }
    EXPECT_THAT(LoadFails("BP_2999"), testing::HasSubstr("BP_2999.json: its chain of content classes is deeper than 64"));
    EXPECT_EQ(QSPrivate::FindContentClass("/Game/Deep/BP_0.BP_0_C"), nullptr); // refused before any of the chain loaded
    // The limit is tested on both sides: BP_64 is a chain of 65 content classes and is refused,
    // while BP_63 has exactly 64 and loads.
    EXPECT_THAT(LoadFails("BP_64"), testing::HasSubstr("BP_64.json: its chain of content classes is deeper than 64"));
    EXPECT_EQ(LoadFails("BP_63"), "");
    UClass* Deepest = FContentLoader::ResolveClass("/Game/Deep/BP_63");
    ASSERT_NE(Deepest, nullptr);
    // Checks that the longest permitted chain was really linked, from its last class down to the
    // first content class.
    EXPECT_TRUE(Deepest->IsChildOf(FContentLoader::ResolveClass("/Game/Deep/BP_0")));
    // With BP_63 in memory, BP_64 is still one class too many.
    EXPECT_THAT(LoadFails("BP_64"), testing::HasSubstr("deeper than 64"));

    Write("BP_CycleA", R"({"Class": "Blueprint", "ParentClass": "/Game/Deep/BP_CycleB"})");
    Write("BP_CycleB", R"({"Class": "Blueprint", "ParentClass": "/Game/Deep/BP_CycleC"})");
    // A leads to B, B to C and C back to A. This link names the generated class with its "_C"
    // suffix where the other two name packages, so the cycle has to be recognised across both
    // spellings.
    Write("BP_CycleC", R"({"Class": "Blueprint", "ParentClass": "/Game/Deep/BP_CycleA.BP_CycleA_C"})");
    // The message names the document the load began with as the place the chain comes back to.
    EXPECT_THAT(LoadFails("BP_CycleA"), testing::HasSubstr("BP_CycleA.json: its chain of parent classes comes back to /Game/Deep/BP_CycleA"));
    EXPECT_THAT(LoadFails("BP_CycleB"), testing::HasSubstr("a cycle of content classes"));
}

// Checks four separate limits: inline objects in inline objects, the length of a name, brackets in
// a document, and documents loading documents. Each has an example that is refused and one that
// loads, so a limit that became too strict fails as well.
TEST_F(GeneratedContentTest, SubObjectsValuesAndDocumentsNestedBeyondTheLimitsAreRefused)
{
    // Inline objects, each the hard reference of the one around it.
    auto InlineChain = [](int32 Depth) {
        // The outer object is left open, each level opens one more, and the closing braces are
        // added at the end. InlineChain(1) gives {"Class": "TestDataAsset", "Power": 1, "HardRef":
        // {"Class": "TestDataAsset"}}: one brace for the depth and one for the outer object.
        FString Text = R"({"Class": "TestDataAsset", "Power": 1)";
        for (int32 I = 0; I < Depth; ++I)
            Text += R"(, "HardRef": {"Class": "TestDataAsset")";
        return Text + FString(size_t(Depth), '}') + "}";
    };
    Write("DA_Inline60", InlineChain(60));
    // 70 inline objects are past the 64 allowed but well short of the 128 levels permitted for
    // values, so it is the inline limit that answers.
    Write("DA_Inline70", InlineChain(70));
    EXPECT_EQ(LoadFails("DA_Inline60"), "");
    // The message is checked in two parts: its start, with the document and the outermost
    // property, and the reason given further on.
    EXPECT_THAT(LoadFails("DA_Inline70"), testing::HasSubstr("DA_Inline70.json: TestDataAsset.HardRef: "));
    EXPECT_THAT(LoadFails("DA_Inline70"), testing::HasSubstr("inline objects nest deeper than 64 levels"));

    // A name beyond the name limit is refused where it enters.
    Write("DA_LongName", R"({"Class": "TestDataAsset", "ItemID": ")" + FString(1024, 'n') + "\"}");
    EXPECT_THAT(LoadFails("DA_LongName"), testing::HasSubstr("DA_LongName.json: TestDataAsset.ItemID: a name of 1024 bytes is longer than the name limit of 1023"));
    // One byte less than the refused name, which is exactly the limit.
    Write("DA_LimitName", R"({"Class": "TestDataAsset", "ItemID": ")" + FString(1023, 'n') + "\"}");
    EXPECT_EQ(LoadFails("DA_LimitName"), "");

    // Values in values: refused as the document is read, at the bracket past the limit, before the parser builds
    // any of it (what follows is never read); brackets in a string, after an escaped quote too, are text.
    const FString DeepHead = R"({"Class": "TestDataAsset", "Nodes": )";
    // What follows the brackets is not JSON. Getting the depth message and not a syntax error
    // shows that reading stopped at the limit.
    Write("DA_DeepValue", DeepHead + FString(1000000, '[') + "broken");
    // The object's own brace is level 1, so 127 array brackets reach level 128 and the 128th is
    // one too many. DeepHead is 36 bytes long, so counting from zero that bracket is at byte 36 +
    // 127 = 163.
    EXPECT_THAT(LoadFails("DA_DeepValue"), testing::HasSubstr("DA_DeepValue.json: values nest deeper than 128 levels (at byte " +
                                                              QS::FormatGrouped(int64(DeepHead.size()) + 127) + ")"));
    // The value starts with an escaped quote followed by 500 brackets. If that quote were taken
    // for the end of the string, the brackets would count as nesting and go past the limit. At 501
    // bytes the name stays within the name limit.
    Write("DA_BracketText", R"({"Class": "TestDataAsset", "ItemID": "\")" + FString(500, '[') + R"("})");
    EXPECT_EQ(LoadFails("DA_BracketText"), "");

    // Documents loading documents through hard references.
    for (int32 I = 0; I < 500; ++I)
    {
        // Each document refers to the next, and the last one, DA_Link499, ends the chain with
        // null.
        const FString Next = I == 499 ? FString("null") : "\"/Game/Deep/DA_Link" + std::to_string(I + 1) + "\"";
        Write("DA_Link" + std::to_string(I), R"({"Class": "TestDataAsset", "HardRef": )" + Next + "}");
    }
    EXPECT_THAT(LoadFails("DA_Link0"), testing::HasSubstr("nest deeper than 64 levels"));
    // DA_Link450 starts a run of 50 documents, 450 to 499, which fits within 64, whereas DA_Link0
    // would need 500.
    EXPECT_EQ(LoadFails("DA_Link450"), "");
    auto* Link = Load<UTestDataAsset>("/Game/Deep/DA_Link450");
    int32 Links = 0;
    // Walks the references to their end, to show that the whole run was linked and not cut off at
    // some depth.
    for (; Link; Link = Link->HardRef)
        ++Links;
    EXPECT_EQ(Links, 50);
}

TEST_F(GeneratedContentTest, AReferenceToAnObjectTheDocumentMakesLaterIsWrittenOnceItExists)
{
    // Part A names part B, made after it (weakly and hard); part B names part A.
    Write("DA_Forward", R"({"Class": "TestDataAsset", "Parts": [
        {"Class": "TestDataAsset", "ObjectName": "PartA", "Power": 1, "Peer": "/Game/Deep/DA_Forward.DA_Forward.PartB",
         "HardRef": "/Game/Deep/DA_Forward.DA_Forward.PartB"},
        {"Class": "TestDataAsset", "ObjectName": "PartB", "Power": 2, "Peer": "/Game/Deep/DA_Forward.DA_Forward.PartA"}]})");
    // When the references of PartA are read, PartB does not exist yet. The load succeeds because
    // such a reference is settled after the objects of the document have been made.
    EXPECT_EQ(LoadFails("DA_Forward"), "");
    auto* Asset = Load<UTestDataAsset>("/Game/Deep/DA_Forward");
    ASSERT_NE(Asset, nullptr);
    ASSERT_EQ(Asset->Parts.size(), 2u);
    EXPECT_EQ(Asset->Parts[0]->Peer.Get(), Asset->Parts[1]);
    // The hard reference is checked beside the weak one because the two are different property
    // types and both have to be filled in late.
    EXPECT_EQ(Asset->Parts[0]->HardRef, Asset->Parts[1]);
    EXPECT_EQ(Asset->Parts[1]->Peer.Get(), Asset->Parts[0]);
    // "ObjectName" became the object's name, which is what makes the path ending in ".PartB" lead
    // to it.
    EXPECT_EQ(Asset->Parts[1]->GetName(), "PartB");

    // Still nothing there once the document is made: refused as any missing object is.
    Write("DA_ForwardMissing", R"({"Class": "TestDataAsset", "Parts": [
        {"Class": "TestDataAsset", "Peer": "/Game/Deep/DA_ForwardMissing.DA_ForwardMissing.PartC"}]})");
    // Here no object is ever called PartC, so waiting for the end of the document does not help
    // and the load fails with the full path of what was sought.
    EXPECT_THAT(LoadFails("DA_ForwardMissing"),
                testing::HasSubstr("DA_ForwardMissing.json: object not found: /Game/Deep/DA_ForwardMissing.DA_ForwardMissing.PartC"));
    EXPECT_EQ(FindObjectByPath("/Game/Deep/DA_ForwardMissing.DA_ForwardMissing"), nullptr);
    // Two inline objects of one name in one outer: the second is refused.
    Write("DA_TwoNames", R"({"Class": "TestDataAsset", "Parts": [{"Class": "TestDataAsset", "ObjectName": "Part"},
        {"Class": "TestDataAsset", "ObjectName": "Part"}]})");
    EXPECT_THAT(LoadFails("DA_TwoNames"), testing::HasSubstr("inline object: the name is taken: Part"));
}

// Each case becomes a document of its own. The refused ones must name the document, the property
// and the reason; the last case loads and is then examined for the exact values.
TEST_F(GeneratedContentTest, NonFiniteNumbersAndNumbersBeyondAFloatAreRefusedNamingTheDocumentAndTheProperty)
{
    struct FCase
    {
        // Spliced into the document after its "Class" member, so it is a piece of JSON without the
        // outer braces. The non-finite values are written as strings because JSON has no number
        // for them.
        const char* Members;
        const char* Error; // empty: it loads
    };
    const FCase Cases[] = {
        {R"("Scale": "nan")", "TestDataAsset.Scale: not a finite number"},
        {R"("Scale": "-infinity")", "TestDataAsset.Scale: not a finite number"},
        {R"("Scale": 1e308)", "TestDataAsset.Scale: beyond the range of a float"},
        {R"("Scale": "1e39")", "TestDataAsset.Scale: beyond the range of a float"},
        {R"("Scale": -3.5e38)", "TestDataAsset.Scale: beyond the range of a float"},
        // A double member is held to the same range: content is authored in floats.
        {R"("Offset": [0, 1e308, 0])", "TestDataAsset.Offset: beyond the range of a float"},
        {R"("Offset": {"Z": "NaN"})", "TestDataAsset.Offset: Vector.Z: not a finite number"},
        // The largest float, written in full and as the shortest text that reads back as it.
        {R"("Scale": 3.4028234663852886e38, "Offset": [-3.4028235e38, 0, 0])", ""},
    };
    int32 Index = 0;
    for (const FCase& Case : Cases)
    {
        // The documents are numbered in the order of the table, from DA_Number0 to DA_Number7.
        const FString Name = "DA_Number" + std::to_string(Index++);
        Write(Name, R"({"Class": "TestDataAsset", )" + FString(Case.Members) + "}");
        const FString Logged = LoadFails(Name);
        if (*Case.Error == '\0')
        {
            EXPECT_EQ(Logged, "") << Case.Members;
            continue;
        }
        EXPECT_THAT(Logged, testing::HasSubstr(Name + ".json: " + Case.Error)) << Case.Members;
    }
    // Index is now one past the last case, so Index - 1 is DA_Number7, the largest float. That
    // case has to stay last in the table, or this would load another document.
    const auto* Largest = Load<UTestDataAsset>(("/Game/Deep/DA_Number" + std::to_string(Index - 1)).c_str());
    ASSERT_NE(Largest, nullptr);
    EXPECT_EQ(Largest->Scale, std::numeric_limits<float>::max());
    // Offset holds doubles, and -3.4028235e38 read as a double lies slightly beyond the largest
    // float. It is the cast to float that rounds it to exactly that limit, so the comparison is
    // made after the cast.
    EXPECT_EQ(float(Largest->Offset.X), -std::numeric_limits<float>::max());
}

TEST_F(ContentTest, SoftReferencesLoadWhatTheyNameOnDemand)
{
    auto* Good = Load<UTestDataAsset>("/Game/Data/DA_Good");
    ASSERT_NE(Good, nullptr);
    // Loading the asset recorded the path of Next without loading what it names; the reference
    // stays pending until someone asks for it.
    EXPECT_TRUE(Good->Next.IsPending());
    EXPECT_EQ(FindObjectByPath("/Game/Data/DA_Soft.DA_Soft"), nullptr);

    UTestDataAsset* Soft = Good->Next.LoadSynchronous();
    ASSERT_NE(Soft, nullptr);
    EXPECT_EQ(Soft->Power, 7);
    // Once the target is in memory, Get finds it without another load, and TryLoad on the plain
    // path answers the same object.
    EXPECT_EQ(Good->Next.Get(), Soft);
    EXPECT_EQ(FSoftObjectPath("/Game/Data/DA_Soft").TryLoad(), Soft);

    // Starts after the successful loads, so a message about DA_Nowhere can come only from the
    // attempt that follows.
    FLogCapture Capture;
    EXPECT_EQ(TSoftObjectPtr<UTestDataAsset>(FSoftObjectPath("/Game/Data/DA_Nowhere")).LoadSynchronous(), nullptr);
    EXPECT_TRUE(Capture.Contains("DA_Nowhere"));
    // A reference of another type does not answer the object.
    EXPECT_EQ(TSoftObjectPtr<UCurveFloat>(FSoftObjectPath("/Game/Data/DA_Soft")).LoadSynchronous(), nullptr);
}

TEST_F(ContentTest, ContentClassesDeriveFromTheirParentAndGiveNewInstancesTheirDefaults)
{
    // Kept for the whole test: after the objects are destroyed the same reference is used again to
    // load the class anew.
    const TSoftClassPtr<UTestModeBase> ModeRef(FSoftObjectPath("/Game/Blueprints/BP_Mode.BP_Mode_C"));
    UClass* Mode = ModeRef.LoadSynchronous();
    ASSERT_NE(Mode, nullptr);
    EXPECT_EQ(Mode->GetName(), "BP_Mode_C");
    EXPECT_EQ(Mode->GetPathName(), "/Game/Blueprints/BP_Mode.BP_Mode_C");
    EXPECT_EQ(Mode->GetSuperClass(), UTestModeBase::StaticClass());
    EXPECT_EQ(UClass::FindClass("BP_Mode_C"), Mode);
    EXPECT_EQ(UClass::FindClass("/Game/Blueprints/BP_Mode.BP_Mode_C"), Mode);
    // The package path without the "_C" name leads to the class too, since a class reference is
    // what asks.
    EXPECT_EQ(TSoftClassPtr<UTestModeBase>(FSoftObjectPath("/Game/Blueprints/BP_Mode")).Get(), Mode);
    // A typed class reference also checks the ancestry: BP_Mode derives from UTestModeBase, so a
    // reference for UTestDataAsset answers null although the class is loaded.
    EXPECT_EQ(TSoftClassPtr<UTestDataAsset>(FSoftObjectPath("/Game/Blueprints/BP_Mode")).Get(), nullptr);
    auto* Blueprint = Load<UBlueprint>("/Game/Blueprints/BP_Mode");
    ASSERT_NE(Blueprint, nullptr);
    EXPECT_EQ(Blueprint->GeneratedClass, Mode);

    auto* Instance = NewObject<UTestModeBase>(nullptr, Mode);
    ASSERT_NE(Instance, nullptr);
    // The native default is 1, so 4 comes from the content class. Title is left at "native", which
    // shows that defaults not given by the class fall through to the constructor.
    EXPECT_EQ(Instance->MaxPlayers, 4);
    EXPECT_EQ(Instance->Title, "native");
    ASSERT_NE(Instance->Settings, nullptr);
    EXPECT_EQ(Instance->Settings->Power, 9);
    // A default naming the default object's own sub-object names the instance's own.
    ASSERT_NE(Instance->Part, nullptr);
    // The outer tells the instance's own sub-object from the one that belongs to the class's
    // default object. If the pointer were simply copied with the other defaults, instances would
    // share a Part.
    EXPECT_EQ(Instance->Part->GetOuter(), Instance);
    // The class's sub-object values reach the instance's own sub-object; the rest keep the constructor's.
    EXPECT_EQ(Instance->Part->Power, 5);
    EXPECT_EQ(Instance->Part->ItemID, FName());
    // An instance of the native class still has Power 1: the value 5 belongs to the content class
    // and did not leak into its parent.
    EXPECT_EQ(NewObject<UTestModeBase>(nullptr, UTestModeBase::StaticClass())->Part->Power, 1);

    // A content class of a content class, named by its package path, starts from its parent's defaults.
    UClass* Child = FContentLoader::ResolveClass("/Game/Blueprints/BP_ModeChild");
    ASSERT_NE(Child, nullptr);
    EXPECT_TRUE(Child->IsChildOf(Mode));
    auto* ChildInstance = NewObject<UTestModeBase>(nullptr, Child);
    // MaxPlayers comes from BP_Mode through the child, while the title on the next line is the
    // child's own.
    EXPECT_EQ(ChildInstance->MaxPlayers, 4);
    EXPECT_EQ(ChildInstance->Title, "child");
    ASSERT_NE(ChildInstance->Part, nullptr);
    EXPECT_EQ(ChildInstance->Part->GetOuter(), ChildInstance);
    // Its sub-object keeps the parent's values beside its own.
    EXPECT_EQ(ChildInstance->Part->Power, 5);
    // Power 5 is from the parent class and this id from the child, so values for one sub-object
    // are merged along the chain and do not replace each other as a block.
    EXPECT_EQ(ChildInstance->Part->ItemID, FName("ChildPart"));

    // A document's class may be a content class; class properties resolve content classes.
    auto* FromClass = Load<UTestDataAsset>("/Game/Data/DA_FromContentClass");
    ASSERT_NE(FromClass, nullptr);
    EXPECT_EQ(FromClass->GetClass()->GetName(), "BP_Data_C");
    EXPECT_EQ(FromClass->Power, 11);
    EXPECT_EQ(FromClass->ItemID, FName("FromContentClass"));
    EXPECT_EQ(Load<UTestDataAsset>("/Game/Data/DA_Good")->SoftClass.LoadSynchronous(), Mode);

    // The class goes with its package; loading the document again makes it anew, referring to the assets loaded now.
    DestroyAllObjects();
    // The reference holds a path and no claim on the class, so it turns null when the class is
    // destroyed and can load it again from the same path.
    EXPECT_EQ(ModeRef.Get(), nullptr);
    UClass* Reloaded = ModeRef.LoadSynchronous();
    ASSERT_NE(Reloaded, nullptr);
    EXPECT_EQ(UClass::FindClass("BP_Mode_C"), Reloaded);
    auto* Again = NewObject<UTestModeBase>(nullptr, Reloaded);
    ASSERT_NE(Again->Settings, nullptr);
    // Comparing with the object found now, and not just with null, catches a default that still
    // points to an asset destroyed above.
    EXPECT_EQ(Again->Settings, FindObjectByPath("/Game/Data/DA_Hard.DA_Hard"));
}

TEST_F(ContentTest, AContentClassWhoseNameAnotherClassHasIsRefused)
{
    // The first of the two documents must be loaded beforehand. Class names are looked up without
    // their path, so "BP_Mode_C" can belong to one class at a time, and whichever loaded first
    // keeps it.
    UClass* Mode = TSoftClassPtr<UTestModeBase>(FSoftObjectPath("/Game/Blueprints/BP_Mode.BP_Mode_C")).LoadSynchronous();
    ASSERT_NE(Mode, nullptr);
    FLogCapture Capture;
    EXPECT_EQ(Load("/Game/Broken/BP_Mode"), nullptr);
    EXPECT_TRUE(Capture.Contains("the class name BP_Mode_C is taken by /Game/Blueprints/BP_Mode.BP_Mode_C")) << Lines(Capture);
    EXPECT_EQ(UClass::FindClass("BP_Mode_C"), Mode);
    // The refused class must not be reachable by its full path either, which is distinct from that
    // of the class holding the name.
    EXPECT_EQ(UClass::FindClass("/Game/Broken/BP_Mode.BP_Mode_C"), nullptr);
    EXPECT_EQ(TSoftClassPtr<UTestModeBase>(FSoftObjectPath("/Game/Broken/BP_Mode.BP_Mode_C")).Get(), nullptr);
}

TEST_F(ContentTest, DataTablesFindRowsByNameAndKeepTheirOrder)
{
    auto* Table = Load<UDataTable>("/Game/Data/DT_Rewards");
    ASSERT_NE(Table, nullptr);
    EXPECT_EQ(Table->GetRowStruct(), FTestReward::StaticStruct());
    // The order is that of the rows in the document; sorted by name, Bear would come first.
    EXPECT_THAT(Table->GetRowNames(), testing::ElementsAre(FName("Wolf"), FName("Bear"), FName("Boar")));

    const FTestReward* Wolf = Table->FindRow<FTestReward>("Wolf", "Test");
    ASSERT_NE(Wolf, nullptr);
    EXPECT_EQ(Wolf->XP, 10);
    EXPECT_FLOAT_EQ(Wolf->Multiplier.GetRichCurveConst()->Eval(5.0f), 1.5f);
    // Row names compare without regard to case, so "bear" finds the row written as "Bear".
    const FTestReward* Bear = Table->FindRow<FTestReward>("bear", "Test");
    ASSERT_NE(Bear, nullptr);
    ASSERT_NE(Bear->Multiplier.ExternalCurve, nullptr);
    EXPECT_FLOAT_EQ(Bear->Multiplier.GetRichCurveConst()->Eval(0.5f), 5.0f);
    // A row may be asked for as its base structure; the answer is the same row seen through that
    // base.
    EXPECT_EQ(Table->FindRow<FTableRowBase>("Boar", "Test"), static_cast<const FTableRowBase*>(Table->FindRow<FTestReward>("Boar", "Test")));

    {
        FLogCapture Capture;
        EXPECT_EQ(Table->FindRow<FTestReward>("Dragon", "RewardLookup"), nullptr);
        // The second argument of FindRow is the caller's own text. It appears in the message next
        // to the missing row's name, so the log shows who was looking.
        EXPECT_TRUE(Capture.Contains("RewardLookup")) << Lines(Capture);
        EXPECT_TRUE(Capture.Contains("Dragon"));
    }
    {
        FLogCapture Capture;
        // The last argument turns off the message for a missing row, which the count of "Quiet"
        // below confirms.
        EXPECT_EQ(Table->FindRow<FTestReward>("Dragon", "Quiet", false), nullptr);
        // Wolf exists, but its structure is not derived from FTestOtherRow. The row is withheld
        // and the mismatch logged, so its memory is never read as the wrong type.
        EXPECT_EQ(Table->FindRow<FTestOtherRow>("Wolf", "WrongType"), nullptr);
        EXPECT_EQ(Capture.Count("Quiet"), 0);
        EXPECT_TRUE(Capture.Contains("not TestOtherRow")) << Lines(Capture);
    }

    std::vector<FTestReward*> All;
    Table->GetAllRows("Test", All);
    ASSERT_EQ(All.size(), 3u);
    EXPECT_EQ(All[2]->XP, 25);
    std::vector<FString> Visited;
    Table->ForeachRow<FTestReward>("Test", [&](const FName& Name, const FTestReward& Row) { Visited.push_back(Name.ToString() + "=" + std::to_string(Row.XP)); });
    EXPECT_THAT(Visited, testing::ElementsAre("Wolf=10", "Bear=40", "Boar=25"));

    // Handles: the document's handle loads its table; tables made at run time hold copies of their rows.
    auto* Good = Load<UTestDataAsset>("/Game/Data/DA_Good");
    // Loading the asset again gives the same table pointer, and its handle the same row pointer,
    // so handles do not make copies.
    EXPECT_EQ(Good->Reward.DataTable, Table);
    EXPECT_EQ(Good->Reward.GetRow<FTestReward>("Test"), Wolf);
    EXPECT_TRUE(FDataTableRowHandle().IsNull());
    // A handle without a table answers null, so a default handle can be asked for its row without
    // a check beforehand.
    EXPECT_EQ(FDataTableRowHandle().GetRow<FTestReward>("Test"), nullptr);

    auto* Made = NewObject<UDataTable>();
    Made->SetRowStruct(FTestReward::StaticStruct());
    // One variable is reused for three additions. The table takes a copy each time, so changing XP
    // afterwards does not reach the rows already added.
    FTestReward Row;
    Row.XP = 3;
    EXPECT_TRUE(Made->AddRow("B", Row));
    Row.XP = 4;
    EXPECT_TRUE(Made->AddRow("A", Row));
    Row.XP = 5;
    // Adding "B" again replaces its values but keeps its place: the order stays B, A and the XP
    // found is 5, not 3.
    EXPECT_TRUE(Made->AddRow("B", Row));
    EXPECT_THAT(Made->GetRowNames(), testing::ElementsAre(FName("B"), FName("A")));
    EXPECT_EQ(Made->FindRow<FTestReward>("B", "Test")->XP, 5);
    FLogCapture Capture;
    // A row of another structure than the one set on the table is refused.
    EXPECT_FALSE(Made->AddRow("C", FTestOtherRow()));
}

TEST(Curves, EvaluateLinearConstantAndCubicSegmentsAndHoldBeyondTheirKeys)
{
    FRichCurve Linear;
    // The later key is added first, so the expected values hold only if AddKey keeps the keys in
    // order of time. At 0.5 the curve is a quarter of the way from 0 to 2, which gives 5.
    Linear.AddKey(2.0f, 20.0f);
    Linear.AddKey(0.0f, 0.0f);
    FRichCurve Steps;
    // The mode of a key governs the segment that starts at it, so the value stays 1 up to the next
    // key and jumps to 5 exactly at time 1.
    Steps.AddKey(0.0f, 1.0f, ERichCurveInterpMode::RCIM_Constant);
    Steps.AddKey(1.0f, 5.0f);
    FRichCurve Smooth;
    // Between 0 and 1 with flat tangents the cubic is 3t² - 2t³. At t = 0.25 that is 0.1875 -
    // 0.03125 = 0.15625, clearly apart from the 0.25 of a straight line.
    Smooth.AddKey(0.0f, 0.0f, ERichCurveInterpMode::RCIM_Cubic);
    Smooth.AddKey(1.0f, 1.0f);
    FRichCurve Sloped = Smooth;
    Sloped.Keys[0].LeaveTangent = 1.0f;
    Sloped.Keys[1].ArriveTangent = 1.0f;

    struct FCase
    {
        const FRichCurve* Curve;
        float Time;
        float Expected;
    };
    const FCase Cases[] = {
        {&Linear, -1.0f, 0.0f}, {&Linear, 0.5f, 5.0f},    {&Linear, 2.0f, 20.0f},  {&Linear, 9.0f, 20.0f},
        {&Steps, 0.99f, 1.0f},  {&Steps, 1.0f, 5.0f},     {&Smooth, 0.5f, 0.5f},   {&Smooth, 0.25f, 0.15625f},
        {&Sloped, 0.25f, 0.25f}, // tangents equal to the chord's slope make the cubic a straight line
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_NEAR(Case.Curve->Eval(Case.Time), Case.Expected, 1e-5f) << "t=" << Case.Time;
    }
    // A curve without keys has no value to hold, so it answers the default given by the caller.
    EXPECT_FLOAT_EQ(FRichCurve().Eval(3.0f, 7.0f), 7.0f);
    // Both start at a value outside the curve's range, so the checks show that each was written.
    float Min = -1.0f, Max = -1.0f;
    Linear.GetTimeRange(Min, Max);
    EXPECT_EQ(Min, 0.0f);
    EXPECT_EQ(Max, 2.0f);
}

TEST(Curves, ANaNTimeOrAKeyOfNaNTimeAnswersTheDefaultWithoutLeavingTheKeys)
{
    FRichCurve Linear;
    Linear.AddKey(0.0f, 0.0f);
    Linear.AddKey(2.0f, 20.0f);
    // A NaN compares false with any number, so it is neither before the first key nor after the
    // last and no search by time can place it. The default is the answer, for either sign of the
    // NaN.
    EXPECT_EQ(Linear.Eval(std::numeric_limits<float>::quiet_NaN(), 7.0f), 7.0f);
    EXPECT_EQ(Linear.Eval(-std::numeric_limits<float>::quiet_NaN(), 7.0f), 7.0f);
    // Code can still put a NaN key in (content cannot): it orders with nothing, so it bounds no segment.
    FRichCurve Holed = Linear;
    // Pushed straight into the array and not through AddKey, so it stays the last key. Time 3 then
    // lies past the key at 2 with only the NaN key after it, and the default 7 comes back; time 1
    // is still halfway between two good keys and gives 10.
    Holed.Keys.push_back(FRichCurveKey{std::numeric_limits<float>::quiet_NaN(), 5.0f});
    EXPECT_EQ(Holed.Eval(3.0f, 7.0f), 7.0f);
    EXPECT_NEAR(Holed.Eval(1.0f, 7.0f), 10.0f, 1e-5f);
    // Puts a NaN key in front as well. Time -1 would otherwise hold the value of the first key,
    // but that key now has no usable time, so the default is the answer. Passing an element of the
    // vector to its own insert is allowed by the standard.
    Holed.Keys.insert(Holed.Keys.begin(), Holed.Keys.back());
    EXPECT_EQ(Holed.Eval(-1.0f, 7.0f), 7.0f);
}

TEST_F(ContentTest, CurveDocumentsSortTheirKeysAndRuntimeCurvesPreferTheirAsset)
{
    auto* Curve = Load<UCurveFloat>("/Game/Data/C_Rising");
    ASSERT_NE(Curve, nullptr);
    ASSERT_EQ(Curve->FloatCurve.GetNumKeys(), 2);
    // The key at time 0 comes first whatever order the document lists them in, because evaluation
    // relies on sorted keys.
    EXPECT_EQ(Curve->FloatCurve.Keys[0].Time, 0.0f);
    EXPECT_FLOAT_EQ(Curve->GetFloatValue(0.25f), 2.5f);

    FRuntimeFloatCurve Runtime;
    Runtime.EditorCurveData.AddKey(0.0f, 100.0f);
    EXPECT_FLOAT_EQ(Runtime.GetRichCurveConst()->Eval(0.25f), 100.0f);
    // The curve asset takes precedence over the inline keys as soon as it is set: the same call
    // changes from 100 to 2.5 while the inline key is still there.
    Runtime.ExternalCurve = Curve;
    EXPECT_FLOAT_EQ(Runtime.GetRichCurveConst()->Eval(0.25f), 2.5f);

    // The curve's JSON form reads back to the same keys.
    const FString Json = ExportJsonText(PropertyTypeOf<FRichCurve>(), &Curve->FloatCurve);
    FRichCurve Copy;
    FPropertyImportContext Context;
    ASSERT_TRUE(ImportJsonText(PropertyTypeOf<FRichCurve>(), Json, &Copy, Context)) << Context.Error;
    EXPECT_EQ(Copy, Curve->FloatCurve);
}

TEST_F(ContentTest, CurveTablesHoldCurvesByRowThatRowHandlesEvaluate)
{
    auto* Table = Load<UCurveTable>("/Game/Data/CT_Damage");
    ASSERT_NE(Table, nullptr);
    EXPECT_EQ(Table->GetNumRows(), 2);
    FCurveTableRowHandle Handle{Table, "Damage"};
    float Value = -1.0f;
    ASSERT_TRUE(Handle.Eval(6.0f, Value, "Test"));
    EXPECT_FLOAT_EQ(Value, 60.0f);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    ASSERT_TRUE((FCurveTableRowHandle{Table, "Armor"}.Eval(100.0f, Value, "Test")));
    EXPECT_FLOAT_EQ(Value, 5.0f);

    FLogCapture Capture;
    // Set to a value that neither curve gives, so the check after the two failures shows that a
    // failed Eval leaves its output alone.
    Value = -1.0f;
    EXPECT_FALSE((FCurveTableRowHandle{Table, "Missing"}.Eval(0.0f, Value, "CurveCaller")));
    EXPECT_FALSE((FCurveTableRowHandle{nullptr, "Damage"}.Eval(0.0f, Value, "CurveCaller")));
    EXPECT_FLOAT_EQ(Value, -1.0f);
    // An unknown row and a missing table each log one message with the caller's text.
    EXPECT_EQ(Capture.Count("CurveCaller"), 2);
    EXPECT_EQ(Table->FindCurve("Missing", "Quiet", false), nullptr);
    EXPECT_FALSE(Capture.Contains("Quiet"));
}

TEST_F(ContentTest, StringTablesResolveTextsByIdWhileTheyAreLoaded)
{
    // Both texts are made before their tables are loaded. They keep the table id and key and look
    // them up whenever they are shown, so the same objects change from key to text and back during
    // this test.
    const FText ByPath = FText::FromStringTable("/Game/Text/ST_Test.ST_Test", "Hello");
    const FText ById = FText::FromStringTable("Interaction", "DoorLocked");
    EXPECT_EQ(ByPath.ToString(), "Hello"); // not loaded yet: the key shows
    auto* Test = Load<UStringTable>("/Game/Text/ST_Test");
    auto* Named = Load<UStringTable>("/Game/Text/ST_Named");
    ASSERT_NE(Test, nullptr);
    ASSERT_NE(Named, nullptr);

    EXPECT_EQ(ByPath.ToString(), "Hello, world");
    // Here the path lacks the asset name, yet it finds the table registered under
    // "/Game/Text/ST_Test.ST_Test", because both forms are normalized to one id.
    EXPECT_EQ(FText::FromStringTable("/Game/Text/ST_Test", "Bye").ToString(), "Goodbye");
    EXPECT_EQ(ById.ToString(), "The door is locked.");
    // A missing key in a loaded table shows the key as well, the same as a missing table does.
    EXPECT_EQ(FText::FromStringTable("Interaction", "NoSuchKey").ToString(), "NoSuchKey");
    EXPECT_EQ(FStringTableRegistry::FindStringTable("Interaction"), Named);
    EXPECT_EQ(Test->GetNamespace(), "Test");
    std::vector<FString> Keys;
    Test->EnumerateKeysAndSourceStrings([&](const FString& Key, const FString&) {
        Keys.push_back(Key);
        // Answering true continues the visit; false would end it after the first entry.
        return true;
    });
    EXPECT_THAT(Keys, testing::ElementsAre("Bye", "Hello"));
    // Texts in documents refer to tables the same way.
    EXPECT_EQ(Load<UTestDataAsset>("/Game/Data/DA_Good")->Title.ToString(), "Hello, world");

    DestroyAllObjects();
    // Destroying a table takes it out of the registry, so the lookup gives null and the text made
    // at the start falls back to its key.
    EXPECT_EQ(FStringTableRegistry::FindStringTable("Interaction"), nullptr);
    EXPECT_EQ(ById.ToString(), "DoorLocked");
}

TEST_F(ContentTest, InstancedStructuresInDocumentsHoldTheirOwnKinds)
{
    auto* Good = Load<UTestDataAsset>("/Game/Data/DA_Good");
    ASSERT_NE(Good, nullptr);
    ASSERT_EQ(Good->Nodes.size(), 3u);
    ASSERT_EQ(Good->Nodes[0].GetScriptStruct(), FTestLabelNode::StaticStruct());
    // Seen as the base structure, the node still answers 2 from the derived override: the entry
    // holds a whole FTestLabelNode and not just its base part.
    EXPECT_EQ(Good->Nodes[0].Get<FTestNode>().GetKind(), 2);
    EXPECT_EQ(Good->Nodes[0].Get<FTestNode>().Weight, 3);
    EXPECT_EQ(Good->Nodes[0].Get<FTestLabelNode>().Label, "first");
    EXPECT_EQ(Good->Nodes[1].GetScriptStruct(), FTestNode::StaticStruct());
    // Asking for a structure more derived than the one held gives null, which makes GetPtr the way
    // to test for a kind.
    EXPECT_EQ(Good->Nodes[1].GetPtr<FTestLabelNode>(), nullptr);
    // The third entry holds no structure at all. It is kept in the list, and the copy below has to
    // reproduce it too.
    EXPECT_FALSE(Good->Nodes[2].IsValid());

    const FProperty* Nodes = UTestDataAsset::StaticClass()->FindPropertyByName("Nodes");
    // The property gives both the type and the address of the list inside the asset, so the export
    // runs as it would for any object whose class is known only by reflection.
    const FString Json = ExportJsonText(Nodes->GetType(), Nodes->ContainerPtrToValuePtr(Good));
    std::vector<FInstancedStruct> Copy;
    FPropertyImportContext Context;
    ASSERT_TRUE(ImportJsonText(Nodes->GetType(), Json, &Copy, Context)) << Context.Error;
    EXPECT_EQ(Copy, Good->Nodes);
}

TEST_F(ContentTest, AsynchronousLoadsCompleteOnlyOnALaterDrainOfTheGameThreadQueue)
{
    FStreamableManager Streamable;
    int32 Completions = 0;
    // The request only queues the work. Until the drain nothing is loaded, nothing is reported and
    // the handle has no asset, which the checks below confirm one by one.
    auto Handle = Streamable.RequestAsyncLoad({FSoftObjectPath("/Game/Data/DA_Soft"), FSoftObjectPath("/Game/Data/DA_Hard")}, [&] { ++Completions; });
    ASSERT_NE(Handle, nullptr);
    EXPECT_TRUE(Handle->IsLoadingInProgress());
    EXPECT_FALSE(Handle->HasLoadCompleted());
    EXPECT_EQ(Handle->GetLoadedAsset(), nullptr);
    EXPECT_EQ(FindObjectByPath("/Game/Data/DA_Soft.DA_Soft"), nullptr);
    EXPECT_EQ(Completions, 0);

    FGameThreadQueue::Drain();
    EXPECT_EQ(Completions, 1);
    EXPECT_TRUE(Handle->HasLoadCompleted());
    EXPECT_FALSE(Handle->IsLoadingInProgress());
    ASSERT_NE(Handle->GetLoadedAsset(), nullptr);
    // With several paths, GetLoadedAsset answers the asset of the first one requested.
    EXPECT_EQ(Handle->GetLoadedAsset()->GetPathName(), "/Game/Data/DA_Soft.DA_Soft");
    std::vector<UObject*> Loaded;
    Handle->GetLoadedAssets(Loaded);
    EXPECT_EQ(Loaded.size(), 2u);

    // A request made inside a completion waits for the next drain; the caller need not keep the handle.
    std::shared_ptr<FStreamableHandle> Inner;
    // The returned handle is dropped on purpose; the completion still runs, as Inner being set
    // after the drain shows.
    Streamable.RequestAsyncLoad(FSoftObjectPath("/Game/Data/DT_Rewards"), [&] {
        Inner = Streamable.RequestAsyncLoad(FSoftObjectPath("/Game/Data/C_Rising"), [&] { ++Completions; });
    });
    FGameThreadQueue::Drain();
    ASSERT_NE(Inner, nullptr);
    // The inner request was queued while the queue was being drained, and that drain did not pick
    // it up. A completion that always requests more work therefore cannot keep a single drain
    // going.
    EXPECT_FALSE(Inner->HasLoadCompleted());
    FGameThreadQueue::Drain();
    EXPECT_EQ(Completions, 2);

    // A cancelled load reports the cancel at once and never completes; a missing asset completes empty.
    int32 Cancels = 0;
    auto Cancelled = Streamable.RequestAsyncLoad(FSoftObjectPath("/Game/Data/DA_Good"), [&] { ++Completions; });
    Cancelled->BindCancelDelegate(FStreamableDelegate::CreateLambda([&] { ++Cancels; }));
    Cancelled->CancelHandle();
    // Checked before the next drain: the cancel delegate runs inside CancelHandle.
    EXPECT_EQ(Cancels, 1);
    EXPECT_FALSE(Cancelled->IsActive());
    FLogCapture Capture;
    auto Missing = Streamable.RequestAsyncLoad(FSoftObjectPath("/Game/Data/DA_Nowhere"), [&] { ++Completions; });
    // The request itself does not look for the asset, so the missing document is reported when the
    // queue is drained.
    EXPECT_EQ(Capture.Count("DA_Nowhere"), 0);
    FGameThreadQueue::Drain();
    // Two completions came before, and the third is that of the missing asset. The cancelled
    // request adds none, though its path was valid.
    EXPECT_EQ(Completions, 3);
    EXPECT_EQ(Cancels, 1);
    EXPECT_FALSE(Cancelled->HasLoadCompleted());
    EXPECT_EQ(FindObjectByPath("/Game/Data/DA_Good.DA_Good"), nullptr);
    EXPECT_TRUE(Missing->HasLoadCompleted());
    EXPECT_EQ(Missing->GetLoadedAsset(), nullptr);
    EXPECT_TRUE(Capture.Contains("DA_Nowhere"));
}

TEST_F(ContentTest, AWaitLoadsTheAssetsAtOnceAndLeavesTheCompletionToItsLaterFrame)
{
    FStreamableManager Streamable;
    int32 Completions = 0;
    auto Handle = Streamable.RequestAsyncLoad({FSoftObjectPath("/Game/Data/DA_Soft"), FSoftObjectPath("/Game/Data/DA_Nowhere")}, [&] { ++Completions; });
    FLogCapture Capture;
    // True although one of the two paths names no document: waiting reports that the loads are
    // finished, not that each of them found an asset.
    EXPECT_TRUE(Handle->WaitUntilComplete());
    EXPECT_TRUE(Handle->HasLoadCompleted());
    ASSERT_NE(Handle->GetLoadedAsset(), nullptr);
    EXPECT_EQ(Handle->GetLoadedAsset()->GetPathName(), "/Game/Data/DA_Soft.DA_Soft");
    EXPECT_TRUE(Capture.Contains("DA_Nowhere"));
    EXPECT_TRUE(Handle->WaitUntilComplete()) << "a second wait loads nothing again";
    // The wait finished the loading but did not call the completion, so code that waits is not
    // re-entered by its own callback. The callback runs at the next drain, and once.
    EXPECT_EQ(Completions, 0);
    FGameThreadQueue::Drain();
    EXPECT_EQ(Completions, 1);

    auto Cancelled = Streamable.RequestAsyncLoad(FSoftObjectPath("/Game/Data/DA_Good"), [&] { ++Completions; });
    Cancelled->CancelHandle();
    // A cancelled handle cannot be completed by waiting: the answer is false and its asset is not
    // loaded.
    EXPECT_FALSE(Cancelled->WaitUntilComplete());
    EXPECT_EQ(FindObjectByPath("/Game/Data/DA_Good.DA_Good"), nullptr);
    FGameThreadQueue::Drain();
    EXPECT_EQ(Completions, 1);
}

TEST_F(ContentTest, TheAssetRegistryListsAssetsByPathClassAndTag)
{
    FAssetRegistry& Registry = FAssetRegistry::Get();
    auto Names = [](const std::vector<FAssetData>& Assets) {
        std::vector<FString> Result;
        for (const FAssetData& Asset : Assets)
            Result.push_back(Asset.PackageName.ToString());
        return Result;
    };
    EXPECT_THAT(Names(Registry.GetAssetsByPath("/Game/Items", false)), testing::ElementsAre("/Game/Items/DA_Apple", "/Game/Items/DA_Bread"));
    // A trailing slash on the path makes no difference, and the recursive form adds the packages
    // below Sub.
    EXPECT_THAT(Names(Registry.GetAssetsByPath("/Game/Items/", true)),
                testing::ElementsAre("/Game/Items/DA_Apple", "/Game/Items/DA_Bread", "/Game/Items/Sub/BP_ItemMode", "/Game/Items/Sub/DA_Unnamed"));
    // "/Game/Item" is the beginning of "/Game/Items" as text but not a directory above it, so
    // paths must be matched by whole segments.
    EXPECT_TRUE(Registry.GetAssetsByPath("/Game/Item", true).empty());

    FARFilter Filter;
    Filter.PackagePaths = {"/Game/Items", "/Game/Data"};
    Filter.bRecursivePaths = true;
    Filter.Classes = {UTestDataAsset::StaticClass()};
    // Without recursive classes the class must match exactly, which leaves out DA_FromContentClass
    // because its class is BP_Data_C. The check after it turns recursion on and finds that asset.
    EXPECT_THAT(Names(Registry.GetAssets(Filter)), testing::ElementsAre("/Game/Data/DA_Good", "/Game/Data/DA_Hard", "/Game/Data/DA_LoopA", "/Game/Data/DA_LoopB", "/Game/Data/DA_Soft",
                                                                        "/Game/Items/DA_Apple", "/Game/Items/DA_Bread", "/Game/Items/Sub/DA_Unnamed"));
    Filter.bRecursiveClasses = true;
    EXPECT_THAT(Names(Registry.GetAssets(Filter)), testing::Contains("/Game/Data/DA_FromContentClass"));

    FARFilter Blueprints;
    Blueprints.Classes = {UBlueprint::StaticClass()};
    // Class and tag conditions apply together: of the blueprints, only the one whose parent is
    // BP_Mode remains.
    Blueprints.TagsAndValues = {{"ParentClass", FString("/Game/Blueprints/BP_Mode.BP_Mode_C")}};
    EXPECT_THAT(Names(Registry.GetAssets(Blueprints)), testing::ElementsAre("/Game/Blueprints/BP_ModeChild"));

    const FAssetData Apple = Registry.GetAssetByObjectPath(FSoftObjectPath("/Game/Items/DA_Apple"));
    ASSERT_TRUE(Apple.IsValid());
    EXPECT_EQ(Apple.AssetName, FName("DA_Apple"));
    EXPECT_EQ(Apple.PackagePath, FName("/Game/Items"));
    EXPECT_EQ(Apple.GetClass(), UTestDataAsset::StaticClass());
    FString ItemId;
    // Tag names compare without regard to case: "itemid" finds the tag written from ItemID.
    EXPECT_TRUE(Apple.GetTagValue("itemid", ItemId));
    EXPECT_EQ(ItemId, "Apple");
    EXPECT_FALSE(Apple.IsAssetLoaded());
    // GetAsset loads the asset on demand. Before it, the class, names and tags were all answered
    // from the registry's description without loading anything.
    EXPECT_NE(Apple.GetAsset(), nullptr);
    EXPECT_TRUE(Apple.IsAssetLoaded());

    EXPECT_TRUE(Registry.DoesAssetExist(FSoftObjectPath("/Game/Blueprints/BP_Mode.BP_Mode_C")));
    EXPECT_TRUE(Registry.DoesAssetExist(FSoftObjectPath("/game/items/da_apple")));
    // The document exists, but it holds no object called Other, so the object part of a path
    // counts as well as the package.
    EXPECT_FALSE(Registry.DoesAssetExist(FSoftObjectPath("/Game/Items/DA_Apple.Other")));
    EXPECT_FALSE(Registry.DoesAssetExist(FSoftObjectPath("/Game/Items/DA_Cheese")));
}

TEST_F(ContentTest, TheAssetManagerListsAndLoadsPrimaryAssetsByType)
{
    // These are the settings' class defaults, shared by the process, and so they are emptied again
    // at the end of the test.
    UAssetManagerSettings* Settings = GetMutableDefault<UAssetManagerSettings>();
    FPrimaryAssetTypeInfo Items;
    Items.PrimaryAssetType = "QS_TestItem";
    Items.AssetBaseClass = TSoftClassPtr<UObject>(UTestDataAsset::StaticClass());
    Items.Directories = {FDirectoryPath{"/Game/Items"}};
    FPrimaryAssetTypeInfo Modes;
    Modes.PrimaryAssetType = "QS_TestMode";
    Modes.AssetBaseClass = TSoftClassPtr<UObject>(UTestModeBase::StaticClass());
    Modes.bHasBlueprintClasses = true;
    Settings->PrimaryAssetTypesToScan = {Items, Modes};
    UAssetManager& Manager = UAssetManager::Get();
    EXPECT_EQ(UAssetManager::GetIfInitialized(), &Manager);
    // The manager has to scan again for the types set above to take effect.
    Manager.RescanPrimaryAssets();

    std::vector<FPrimaryAssetId> Ids;
    ASSERT_TRUE(Manager.GetPrimaryAssetIdList("QS_TestItem", Ids));
    // Items name themselves; an asset without its own id takes its type's name from its class.
    EXPECT_THAT(Ids, testing::ElementsAre(FPrimaryAssetId("QS_TestItem", "Apple"), FPrimaryAssetId("QS_TestItem", "Bread")));
    Ids.clear();
    // DA_Unnamed lies in Sub below the scanned directory. It has no ItemID, so GetPrimaryAssetId
    // falls back to the default identity and the asset is listed under its class's name and not
    // under the type that scanned it.
    ASSERT_TRUE(Manager.GetPrimaryAssetIdList("TestDataAsset", Ids));
    EXPECT_THAT(Ids, testing::ElementsAre(FPrimaryAssetId("TestDataAsset", "DA_Unnamed")));
    EXPECT_EQ(Manager.GetPrimaryAssetPath(FPrimaryAssetId("QS_TestItem", "Bread")).ToString(), "/Game/Items/DA_Bread.DA_Bread");
    EXPECT_EQ(Manager.GetPrimaryAssetIdForPath(FSoftObjectPath("/Game/Items/DA_Apple")), FPrimaryAssetId("QS_TestItem", "Apple"));
    EXPECT_FALSE(Manager.GetPrimaryAssetIdList("QS_Nothing", Ids));

    // Content classes are primary assets named after their documents.
    const FPrimaryAssetId ModeId("QS_TestMode", "BP_Mode");
    // For a type with blueprint classes the path leads to the generated class, with "_C", and not
    // to the blueprint asset.
    EXPECT_EQ(Manager.GetPrimaryAssetPath(ModeId).ToString(), "/Game/Blueprints/BP_Mode.BP_Mode_C");
    EXPECT_EQ(Manager.GetPrimaryAssetObjectClass(ModeId), UClass::FindClass("BP_Mode_C"));

    int32 Completions = 0;
    auto Handle = Manager.LoadPrimaryAssetsWithType("QS_TestItem", {}, FStreamableDelegate::CreateLambda([&] { ++Completions; }));
    // Loading by type goes through the same queue as other asynchronous loads, so the delegate
    // waits for the drain.
    EXPECT_EQ(Completions, 0);
    FGameThreadQueue::Drain();
    EXPECT_EQ(Completions, 1);
    auto* Bread = Manager.GetPrimaryAssetObject<UTestDataAsset>(FPrimaryAssetId("QS_TestItem", "Bread"));
    ASSERT_NE(Bread, nullptr);
    EXPECT_EQ(Bread->Power, 3);

    // An unknown id still completes, with nothing loaded.
    FLogCapture Capture;
    auto Unknown = Manager.LoadPrimaryAsset(FPrimaryAssetId("QS_TestItem", "Cheese"));
    FGameThreadQueue::Drain();
    // The handle completes even though the id is unknown, so a caller waiting on it is not left
    // hanging; the log names the id.
    EXPECT_TRUE(Unknown->HasLoadCompleted());
    EXPECT_EQ(Unknown->GetLoadedAsset(), nullptr);
    EXPECT_TRUE(Capture.Contains("Cheese"));
    Settings->PrimaryAssetTypesToScan.clear();
}

TEST_F(ContentTest, DelegatesWaitingForTheInitialScanRunInTheirOrderWhenItCompletes)
{
    UAssetManager& Manager = UAssetManager::Get();
    std::vector<FString> Ran;
    // The initial scan is already over at this point, so the delegate runs inside the call and is
    // not stored.
    Manager.CallOrRegister_OnCompletedInitialScan(TDelegate<void()>::CreateLambda([&] { Ran.push_back("at once"); }));
    EXPECT_THAT(Ran, testing::ElementsAre("at once"));

    Manager.BeginInitialScan();
    EXPECT_FALSE(Manager.HasInitialScanCompleted());
    Ran.clear();
    UObject* Gone = NewObject<UTestDataAsset>();
    Manager.CallOrRegister_OnCompletedInitialScan(TDelegate<void()>::CreateLambda([&] { Ran.push_back("first"); }));
    // Bound weakly to an object that is marked as garbage before the scan finishes, so it is
    // passed over when its turn comes.
    Manager.CallOrRegister_OnCompletedInitialScan(TDelegate<void()>::CreateWeakLambda(Gone, [&] { Ran.push_back("gone"); }));
    Manager.CallOrRegister_OnCompletedInitialScan(TDelegate<void()>::CreateLambda([&] {
        Ran.push_back("second");
        // Registers another delegate while the waiting ones are being run. It must neither be lost
        // nor overtake the others, and it runs within the same FinishInitialScan.
        Manager.CallOrRegister_OnCompletedInitialScan(TDelegate<void()>::CreateLambda([&] { Ran.push_back("registered by the second"); }));
    }));
    Gone->MarkAsGarbage();
    EXPECT_THAT(Ran, testing::IsEmpty());
    Manager.FinishInitialScan();
    EXPECT_TRUE(Manager.HasInitialScanCompleted());
    EXPECT_THAT(Ran, testing::ElementsAre("first", "second", "registered by the second"));
    Manager.FinishInitialScan();
    EXPECT_EQ(Ran.size(), 3u) << "each waiting delegate runs once";
}

TEST(PrimaryAssetId, ReadsAndWritesTheTypeColonNameForm)
{
    const FPrimaryAssetId Id = FPrimaryAssetId::FromString("QS_ItemAsset:Sword_01");
    EXPECT_EQ(Id.PrimaryAssetType.GetName(), FName("QS_ItemAsset"));
    EXPECT_EQ(Id.PrimaryAssetName, FName("Sword_01"));
    EXPECT_EQ(Id.ToString(), "QS_ItemAsset:Sword_01");
    // Without a colon there is no type to read, and in the next case the type is empty; both give
    // an invalid id, not a partial one.
    EXPECT_FALSE(FPrimaryAssetId::FromString("NoColon").IsValid());
    EXPECT_FALSE(FPrimaryAssetId::FromString(":Name").IsValid());
    FPrimaryAssetId Imported;
    FPropertyImportContext Context;
    EXPECT_TRUE(PropertyTypeOf<FPrimaryAssetId>().ImportText("\"QS_TraitAsset:Skill\"", &Imported, Context));
    EXPECT_EQ(Imported, FPrimaryAssetId("QS_TraitAsset", "Skill"));
    // The property import refuses a text without a colon and reports failure, where FromString
    // answers an invalid id.
    EXPECT_FALSE(PropertyTypeOf<FPrimaryAssetId>().ImportText("Skill", &Imported, Context));
}

TEST_F(ContentTest, AMountedDirectoryNamesItsPackagesByTheirPlaceBelowItWhateverItsPathsForm)
{
    // Given with a trailing slash; a link to a document outside the directory is no package of it, a link to one
    // inside names the document it leads to.
    const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("QsRegistryScan-" + std::to_string(getpid()));
    // Placed beside the directory, not in it, by extending its name, so the link made to it below
    // leads out of the mounted tree.
    const std::filesystem::path Outside = Dir.string() + "-outside.json";
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir / "Sub");
    // An empty object is enough, since this test looks at package names, which come from the
    // location of a file and not from its content.
    for (const std::filesystem::path& Document : {Dir / "DA_Top.json", Dir / "Sub" / "DA_Deep.json", Outside})
        std::ofstream(Document) << "{}\n";
    std::filesystem::create_symlink(Outside, Dir / "DA_Away.json");
    // Leads to a document that the scan also reaches directly. The expected list has it once, as
    // Sub/DA_Deep, and has no package called DA_Near.
    std::filesystem::create_symlink(Dir / "Sub" / "DA_Deep.json", Dir / "DA_Near.json");
    FAssetRegistry& Registry = FAssetRegistry::Get();
    Registry.MountContent("/ScanTest/", Dir.string() + "/");
    std::vector<FString> Names;
    for (const FAssetData& Asset : Registry.GetAssetsByPath("/ScanTest", true))
        Names.push_back(Asset.PackageName.ToString());
    // The test project's configuration holds no documents: the mount lists nothing once the directory is gone.
    Registry.MountContent("/ScanTest/", FPaths::SourceRoot() + "/Platform/TestSupport/Project/Config");
    std::filesystem::remove_all(Dir);
    std::filesystem::remove(Outside);
    EXPECT_THAT(Names, testing::ElementsAre("/ScanTest/DA_Top", "/ScanTest/Sub/DA_Deep"));
}

TEST(AssetRegistryLoading, AHeldRegistryIsLoadingUntilItFinishesAndTellsItsListenersOnce)
{
    FAssetRegistry& Registry = FAssetRegistry::Get();
    EXPECT_FALSE(Registry.IsLoadingAssets());
    int32 Told = 0;
    // The handle is kept because the lambda refers to a local variable while the registry outlives
    // the test; the listener has to be removed before the test returns.
    const FDelegateHandle Handle = Registry.OnFilesLoaded().AddLambda([&] { ++Told; });
    Registry.FinishLoadingAssets();
    // Finishing a registry that was not held announces nothing.
    EXPECT_EQ(Told, 0);
    Registry.HoldLoadingAssets();
    EXPECT_TRUE(Registry.IsLoadingAssets());
    Registry.FinishLoadingAssets();
    Registry.FinishLoadingAssets();
    EXPECT_FALSE(Registry.IsLoadingAssets());
    // The second of the two finishing calls found nothing to finish, so the listener was told once
    // for one hold.
    EXPECT_EQ(Told, 1);
    Registry.OnFilesLoaded().Remove(Handle);
}
