// The metadata text of a slot and the record the save list makes of it.
#include "SaveMetadata.h"
#include "SaveList.h"
#include "SaveSystemTestFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

TEST(SaveMetadata, KeyNamesAreTheEnumeratorNames)
{
    // These names are also the keys inside "Meta" in the stored text. Renaming an enumerator would
    // therefore change the format, and a value stored under the former name would no longer be
    // found.
    EXPECT_EQ(GetSaveMetadataKeyName(ESaveMetadataKey::Date), "Date");
    EXPECT_EQ(GetSaveMetadataKeyName(ESaveMetadataKey::WasSavingLocked), "WasSavingLocked");
    EXPECT_EQ(GetSaveMetadataKeyName(ESaveMetadataKey::CanBeBaseForNewGamePlus), "CanBeBaseForNewGamePlus");
    EXPECT_EQ(GetSaveMetadataKeyName(ESaveMetadataKey::PlaythroughId), "PlaythroughId");
    // A number without an enumerator gets an empty name, so a stray key can't pass for a real one.
    EXPECT_EQ(GetSaveMetadataKeyName(ESaveMetadataKey(200)), "");
}

TEST(SaveMetadata, WritesEachValueInItsJsonFormInTheOrderOfAdding)
{
    FSaveMetadataMap Map;
    Map.Add(ESaveMetadataKey::SaveName, FString("Quicksave2"));
    Map.Add(ESaveMetadataKey::Type, uint8(5));
    Map.Add(ESaveMetadataKey::BuildVersion, uint32(271441));
    // 2 to the power of 40 does not fit in 32 bits, so a value cut to that width on the way would
    // show. As a power of two it is exact in a double, which is why the text can be compared digit
    // by digit below.
    Map.Add(ESaveMetadataKey::PlayTime, uint64(1) << 40);
    Map.Add(ESaveMetadataKey::Day, int32(-3));
    Map.Add(ESaveMetadataKey::WasSavingLocked, int64(7));
    Map.Add(ESaveMetadataKey::CanBeBaseForNewGamePlus, true);
    // Eight calls with seven different keys. SaveName keeps its first place in the written order
    // and takes the later value.
    Map.Add(ESaveMetadataKey::SaveName, FString("Quicksave3")); // replaces in place
    EXPECT_EQ(Map.Num(), 7);

    const FString Text = BuildSaveMetadataJson(Map);
    EXPECT_THAT(MetadataKeys(Text), testing::ElementsAre("SaveName", "Type", "BuildVersion", "PlayTime", "Day", "WasSavingLocked", "CanBeBaseForNewGamePlus"));
    const std::shared_ptr<const FJson> Meta = ParseSaveMetadata(Text);
    // ParseSaveMetadata answers null for text that is not valid metadata; the reads below
    // dereference the result, so the test has to stop here in that case.
    ASSERT_NE(Meta, nullptr);
    EXPECT_EQ(ReadSaveMetadataString(*Meta, ESaveMetadataKey::SaveName), "Quicksave3");
    EXPECT_EQ(ReadSaveMetadataNumber(*Meta, ESaveMetadataKey::Type), 5);
    EXPECT_THAT(Text, testing::HasSubstr("\"PlayTime\": 1099511627776.0")) << "uint64 goes through double";
    EXPECT_EQ(ReadSaveMetadataNumber(*Meta, ESaveMetadataKey::Day), -3);
    EXPECT_TRUE(ReadSaveMetadataBool(*Meta, ESaveMetadataKey::CanBeBaseForNewGamePlus));
}

TEST(SaveMetadata, TextThatIsNotUtf8IsWrittenNotRefused)
{
    FSaveMetadataMap Map;
    // The bytes FF and FE occur nowhere in valid UTF-8. The test asks that the text as a whole
    // stays readable metadata and leaves open what becomes of the two bytes.
    Map.Add(ESaveMetadataKey::SaveName, FString("Bad\xFF\xFEName"));
    const FString Text = BuildSaveMetadataJson(Map);
    EXPECT_TRUE(IsSaveMetadataValid(Text)) << Text;
}

TEST(SaveMetadata, ValidityAndDisplayNamesOfEveryKindOfText)
{
    struct FCase
    {
        const char* Text;
        bool bValid;
        const char* DisplayName;
    };
    // Text is valid when it is a JSON object whose "Meta" is itself an object; what stands inside
    // does not matter, so a SaveName of 12 is valid but gives no display name. Among the invalid
    // texts the word "Empty" is told apart, in whatever case, from text that is merely broken.
    const FCase Cases[] = {
        {"", false, "BrokenMeta"},
        {"Empty", false, "Empty"},
        {"eMPTY", false, "Empty"},
        {"not json", false, "INVALID"},
        {"{\"Other\": {}}", false, "INVALID"},
        {"{\"Meta\": 3}", false, "INVALID"},
        {"[1, 2]", false, "INVALID"},
        {"{\"Meta\": {}}", true, ""},
        {"{\"Meta\": {\"SaveName\": \"ManualSave4\"}}", true, "ManualSave4"},
        {"{\"Meta\": {\"SaveName\": 12}}", true, ""},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(IsSaveMetadataValid(Case.Text), Case.bValid) << Case.Text;
        EXPECT_EQ(GetSaveSlotDisplayName(Case.Text), Case.DisplayName) << Case.Text;
    }
}

TEST(SaveMetadata, SaveTypesOfSavesWrittenBeforeTheTypeNameExistedAreToldApartBySlotName)
{
    struct FCase
    {
        const char* Meta;
        ESaveType Type;
    };
    // A known TypeString decides by itself: with "Quick" the name Debugsave0 has no say. Without
    // one, the number is corrected by the name, so type 4 becomes Quick for Quicksave2 and Debug
    // for Debugsave0. An unknown TypeString falls back to the number, and a Type that is a string
    // or missing counts as Manual.
    const FCase Cases[] = {
        {R"({"Type": 4, "SaveName": "Quicksave2"})", ESaveType::Quick},
        {R"({"Type": 4, "SaveName": "quicksave0"})", ESaveType::Quick},
        {R"({"Type": 4, "SaveName": "Debugsave0"})", ESaveType::Debug},
        {R"({"Type": 3, "SaveName": "ReturnToSafetyAutosave"})", ESaveType::ReturnToSafetyAuto},
        {R"({"Type": 3, "SaveName": "Debugsave1"})", ESaveType::Debug},
        {R"({"Type": 1, "SaveName": "Autosave1"})", ESaveType::Auto},
        {R"({"Type": 4, "TypeString": "Quick", "SaveName": "Debugsave0"})", ESaveType::Quick},
        {R"({"Type": 1, "TypeString": "NotAType"})", ESaveType::Auto},
        {R"({"Type": "5"})", ESaveType::Manual},
        {R"({})", ESaveType::Manual},
    };
    for (const FCase& Case : Cases)
    {
        const FString Text = FString("{\"Meta\": ") + Case.Meta + "}";
        EXPECT_EQ(GetSaveTypeFromMetadata(Text), Case.Type) << Case.Meta;
        // The record must come to the same type as the direct query. The slot is called "Slot" in
        // all cases, so the name that settles the type is the SaveName in the metadata and not the
        // slot's own.
        EXPECT_EQ(MakeSaveInfo("Slot", Text).SaveType, Case.Type) << Case.Meta;
    }
}

TEST(SaveMetadata, MakeSaveInfoReadsEveryFieldAndZeroesWhatDoesNotParse)
{
    const FString Text = R"({"Meta": {"Date": "2030.05.01-12.30.45", "SaveName": "ManualSave3", "Type": 0, "Day": 12,
        "Quest": "0123ABCD4567EF0189ABCDEFDEADBEEF", "PlayTime": 3600.9, "ActiveQuests": "A;B", "Source": "Chapel",
        "SourceLocation": "Nave", "WasSavingLocked": 1, "GameVersion": 5, "SaveVersion": 142, "TypeString": "Manual",
        "NewGamePlusCounter": 2, "CanBeBaseForNewGamePlus": true, "PlaythroughId": "00000001000000020000000300000004"}})";
    const FUISaveInfo Info = MakeSaveInfo("ManualSave3", Text);
    EXPECT_EQ(Info.Name, "ManualSave3");
    EXPECT_EQ(Info.DisplayName, "ManualSave3");
    EXPECT_TRUE(Info.bHasMetadata);
    EXPECT_TRUE(Info.bHasValidDate);
    EXPECT_EQ(Info.Date, FDateTime(2030, 5, 1, 12, 30, 45));
    EXPECT_EQ(Info.Day, 12);
    // The 32 hex digits are read as four groups of eight, in the order they are written.
    EXPECT_EQ(Info.QuestID, FGuid(0x0123ABCD, 0x4567EF01, 0x89ABCDEF, 0xDEADBEEF));
    EXPECT_EQ(Info.PlayTime, 3600) << "numbers are truncated";
    EXPECT_EQ(Info.ActiveQuests, "A;B");
    EXPECT_EQ(Info.Source, "Chapel");
    EXPECT_EQ(Info.SourceLocation, "Nave");
    EXPECT_EQ(Info.WasSavingLocked, 1);
    EXPECT_EQ(Info.GameVersion, 5);
    EXPECT_EQ(Info.SaveVersion, 142);
    EXPECT_EQ(Info.SaveType, ESaveType::Manual);
    EXPECT_EQ(Info.NewGamePlusCounter, 2);
    EXPECT_TRUE(Info.bCanBeBaseForNewGamePlus);
    EXPECT_EQ(Info.PlaythroughId.Value, FGuid(1, 2, 3, 4));
    // The record keeps the text it was made from unchanged, line breaks included.
    EXPECT_EQ(Info.MetadataText, Text);

    // A field of the wrong kind falls back by itself and does not spoil the record: "Meta" is an
    // object, so the metadata still counts as present. The string "12" is not taken as the number
    // 12, nor the number 1 as true.
    const FUISaveInfo Bad = MakeSaveInfo("X", R"({"Meta": {"Date": "yesterday", "Quest": "nope", "Day": "12", "PlayTime": 1e300,
        "Source": 5, "CanBeBaseForNewGamePlus": 1, "PlaythroughId": "short"}})");
    EXPECT_TRUE(Bad.bHasMetadata);
    EXPECT_FALSE(Bad.bHasValidDate);
    EXPECT_EQ(Bad.Date.GetTicks(), 0);
    EXPECT_FALSE(Bad.QuestID.IsValid());
    EXPECT_EQ(Bad.Day, 0);
    // 1e300 is far beyond int32, and C++ leaves the conversion of such a double undefined, so the
    // value has to be limited before it is converted.
    EXPECT_EQ(Bad.PlayTime, std::numeric_limits<int32>::max()) << "held to the range of the field";
    EXPECT_EQ(Bad.Source, "");
    EXPECT_FALSE(Bad.bCanBeBaseForNewGamePlus);
    EXPECT_FALSE(Bad.PlaythroughId.Value.IsValid());

    // Without valid metadata the record shows the slot's own name, not the word
    // GetSaveSlotDisplayName gives for the same text, and it does not keep the text.
    const FUISaveInfo Invalid = MakeSaveInfo("Broken", "Empty");
    EXPECT_FALSE(Invalid.bHasMetadata);
    EXPECT_EQ(Invalid.DisplayName, "Broken");
    EXPECT_TRUE(Invalid.MetadataText.empty());
}

TEST(SaveTypeFilter, MatchesTheTypesOfEachFilter)
{
    // A save type added later has to be added here too, or the filters go untested for it.
    const ESaveType Types[] = {ESaveType::Manual, ESaveType::Auto, ESaveType::FinalAuto, ESaveType::ReturnToSafetyAuto,
                               ESaveType::Debug, ESaveType::Quick, ESaveType::HonorMode, ESaveType::NewGamePlusBase};
    for (ESaveType Type : Types)
    {
        EXPECT_TRUE(MatchesSaveTypeFilter(Type, ESaveGameTypeFilter::All));
        EXPECT_EQ(MatchesSaveTypeFilter(Type, ESaveGameTypeFilter::AllExceptDebug), Type != ESaveType::Debug);
        EXPECT_EQ(MatchesSaveTypeFilter(Type, ESaveGameTypeFilter::ManualOnly), Type == ESaveType::Manual);
        EXPECT_EQ(MatchesSaveTypeFilter(Type, ESaveGameTypeFilter::QuicksaveOnly), Type == ESaveType::Quick);
        EXPECT_EQ(MatchesSaveTypeFilter(Type, ESaveGameTypeFilter::HonorModeSingleSlotOnly), Type == ESaveType::HonorMode);
        // A number that is no known filter matches nothing, so a bad filter value gives an empty
        // selection and not the whole list.
        EXPECT_FALSE(MatchesSaveTypeFilter(Type, ESaveGameTypeFilter(9)));
    }
}

TEST(SaveSlotNames, MakeFreeSlotNameTakesTheFirstFreeNumberIgnoringCase)
{
    FSaveList List;
    EXPECT_EQ(MakeFreeSlotName("ManualSave", 1000000, List), "ManualSave0");
    FUISaveInfo Info;
    Info.Name = "ManualSave0";
    // The same record is changed and added again; the list keeps its own copy under each name.
    // Numbers 0, 1 and 3 are then taken, which makes 2 the first free one.
    List.Add(Info);
    Info.Name = "manualsave1";
    List.Add(Info);
    Info.Name = "ManualSave3";
    List.Add(Info);
    EXPECT_EQ(MakeFreeSlotName("ManualSave", 1000000, List), "ManualSave2");
    // The limit is exclusive: with 2, the numbers 0 and 1 are tried, and both are taken. The
    // answer falls back to number 0, so a caller can get the name of a slot that is listed
    // already.
    EXPECT_EQ(MakeFreeSlotName("ManualSave", 2, List), "ManualSave0") << "every name below the limit is taken";
    EXPECT_EQ(MakeFreeSlotName("ManualSave", 0, List), "ManualSave0");
    EXPECT_EQ(MakeFreeSlotName("GameEndSave", 100, List), "GameEndSave0");
}

TEST(SaveSlotNames, TheListComparesNamesWithoutCaseAndReplacesInPlace)
{
    FSaveList List;
    FUISaveInfo A;
    A.Name = "Alpha";
    A.Day = 1;
    FUISaveInfo B;
    B.Name = "Beta";
    // The address is kept to show that neither adding another entry nor replacing this one moves
    // it. Code that holds a pointer to an entry depends on that.
    const FUISaveInfo* First = &List.Add(A);
    List.Add(B);
    A.Name = "ALPHA";
    A.Day = 2;
    EXPECT_EQ(&List.Add(A), First) << "a replaced entry keeps its place and address";
    EXPECT_EQ(List.Num(), 2);
    ASSERT_NE(List.Find("alpha"), nullptr);
    EXPECT_EQ(List.Find("alpha")->Day, 2);
    // The replaced entry takes over the new spelling too, although the old one counted as the same
    // name.
    EXPECT_EQ((*List.begin())->Name, "ALPHA");
    EXPECT_TRUE(List.Remove("BETA"));
    EXPECT_FALSE(List.Remove("Beta"));
    EXPECT_EQ(List.Num(), 1);
}
