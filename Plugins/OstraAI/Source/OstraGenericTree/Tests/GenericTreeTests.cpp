/*
 * Pins down the values that other code and stored data rely on in the generic tree module:
 * defaults of new trees and records, the schema's neutral answers, the meaning of the include
 * types, index conversion, field order and registered names. The tests are independent of one
 * another and build what they need in place; TestSchema supplies a concrete schema, since the
 * schema base is abstract. FColoredDecorator exists to feed chosen colours to the text colour
 * rule.
 */
#include "GenericTreeTestSchema.h"
#include "OstraGenericTreePreparation.h"
#include "OstraGenericTreeSettings.h"

#include "Core/CustomVersion.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"
#include "Object/Class.h"

#include <gtest/gtest.h>

namespace
{
constexpr FColor Black{0, 0, 0, 255};
constexpr FColor White{255, 255, 255, 255};

// Overrides the colour and nothing else, so GetTextColor, inherited from the base, must reach it
// through the virtual GetColor.
struct FColoredDecorator : FOstraGenericTreeNodeDecorator
{
    QS_DERIVED_STRUCT(FColoredDecorator, FOstraGenericTreeNodeDecorator)
    FColor Color;
    FColor GetColor() const override { return Color; }
};
} // namespace
QS_IMPLEMENT_STRUCT(FColoredDecorator, "OstraGenericTreeTests")

namespace
{

TEST(GenericTreeContractTest, ANewTreeIsEmptyAtVersionZeroWithoutASchema)
{
    UOstraGenericTree* Tree = NewObject<UOstraGenericTree>();
    EXPECT_EQ(Tree->AssetVersion, 0);
    EXPECT_TRUE(Tree->RootNodes.empty());
    EXPECT_TRUE(Tree->InstanceDataTemplates.empty());
    EXPECT_TRUE(Tree->InstanceDataIndices.empty());
    EXPECT_TRUE(Tree->BindingData.empty());
    // With no schema class there is no class default object to ask, so GetSchema gives null and
    // callers have to check for it.
    EXPECT_FALSE(Tree->SchemaClass);
    EXPECT_EQ(Tree->GetSchema(), nullptr);
    EXPECT_FALSE(Tree->AreIncludesResolved());
    // There is no fixture here to dispose of the tree, so the test marks it itself.
    Tree->MarkAsGarbage();
}

TEST(GenericTreeContractTest, TheSchemaBaseAnswersNeutrallyAndNamesTheChildrenArray)
{
    const UOstraGenericTreeSchema& Schema = TestSchema();
    EXPECT_EQ(Schema.GetChildrenPropertyNames(), std::vector<FName>{FName("Children")});
    // A node type the test schema does not know, so every query on it has to fall back to its
    // neutral answer.
    FInstancedStruct Foreign = FInstancedStruct::Make(FGTForeignNode{});
    EXPECT_EQ(Schema.GetNodeId(Foreign), -1);
    EXPECT_EQ(Schema.GetNodeGuid(Foreign), FGuid());
    EXPECT_EQ(Schema.GetNodeChildren(Foreign), nullptr);
    EXPECT_FALSE(Schema.IsNodeIncluded(Foreign));
    EXPECT_FALSE(Schema.IsNodeEnabled(Foreign));
    EXPECT_EQ(Schema.GetNodeColor(Foreign), Black);
    EXPECT_EQ(Schema.GetNodeSecondaryColor(Foreign), White);
    EXPECT_EQ(Schema.GetNodeDecorators(Foreign), nullptr);
    EXPECT_EQ(Schema.GetNodeBaseStruct(), nullptr);
    // The base leaves the hook, include and parent queries pure virtual, so it can be used only
    // through a derived schema.
    EXPECT_TRUE(UOstraGenericTreeSchema::StaticClass()->HasAnyClassFlags(EClassFlags::Abstract));
}

TEST(GenericTreeContractTest, ADecoratorsTextIsBlackOnLightColoursAndWhiteOnDark)
{
    // The luminance weights add up to 1, so a grey's luminance is its own channel value: 150
    // reaches the threshold of 150 and gets black text, 149 misses it by one and gets white.
    struct FCase
    {
        FColor Color;
        FColor Text;
    };
    // Green: 0.7152 x 255 = 182.4; red: 54.2; blue: 18.4; grey 150: exactly at the threshold.
    for (const FCase& Case : {FCase{{0, 255, 0, 255}, Black}, FCase{{255, 0, 0, 255}, White}, FCase{{0, 0, 255, 255}, White},
                              FCase{{150, 150, 150, 255}, Black}, FCase{{149, 149, 149, 255}, White}})
    {
        FColoredDecorator Decorator;
        Decorator.Color = Case.Color;
        EXPECT_EQ(Decorator.GetTextColor(), Case.Text) << int(Case.Color.R) << "," << int(Case.Color.G) << "," << int(Case.Color.B);
    }
    const FOstraGenericTreeNodeDecorator Base;
    EXPECT_EQ(Base.GetColor(), Black);
    // The base colour is black, luminance 0, so its text is white.
    EXPECT_EQ(Base.GetTextColor(), White);
    EXPECT_EQ(Base.GetDescription(), "");
    // The decorator does not override GetScriptStruct, so it reports the base's structure. A
    // decorator that should be recognised by its own type needs that override, as the next line
    // shows.
    EXPECT_EQ(FColoredDecorator().GetScriptStruct(), FOstraGenericTreeNodeDecorator::StaticStruct());
    EXPECT_EQ(FOstraGenericTreeSimpleNodeDecorator().GetScriptStruct(), FOstraGenericTreeSimpleNodeDecorator::StaticStruct());
}

// Overridden and Hooked are both kinds of included node: types 2 and 3 answer true to
// IsNodeIncluded as well, but never to each other's query.
TEST(GenericTreeContractTest, TheIncludeTypeDecidesIncludedOverriddenAndHooked)
{
    struct FCase
    {
        uint8 Type;
        bool bIncluded, bOverridden, bHooked;
    };
    for (const FCase& Case : {FCase{0, false, false, false}, FCase{1, true, false, false}, FCase{2, true, true, false},
                              FCase{3, true, false, true}})
    {
        // A fresh node for each case, so no type carries over from the case before.
        FInstancedStruct Node = MakeTestNode(1);
        TestSchema().SetIncludedNodeType(Node, EOstraGenericTreeIncludeType(Case.Type));
        EXPECT_EQ(TestSchema().IsNodeIncluded(Node), Case.bIncluded) << int(Case.Type);
        EXPECT_EQ(TestSchema().IsNodeOverriden(Node), Case.bOverridden) << int(Case.Type);
        EXPECT_EQ(TestSchema().IsNodeHooked(Node), Case.bHooked) << int(Case.Type);
    }
}

TEST(GenericTreeContractTest, IndicesConvertBetweenWidthsKeepingNone)
{
    EXPECT_EQ(FOstraGenericTreeIndex16().Value, 0xFFFF);
    EXPECT_EQ(FOstraGenericTreeIndex8().Value, 0xFF);
    EXPECT_EQ(FOstraGenericTreeStateHandle().Index, 0xFFFF);
    EXPECT_FALSE(FOstraGenericTreeStateGuidToHandle().Handle.IsValid());
    // Widening has to translate the narrow none: a plain cast would turn 255 into the valid 16-bit
    // index 255.
    EXPECT_EQ(FOstraGenericTreeIndex16::FromStored8(255).Value, 0xFFFF);
    EXPECT_EQ(FOstraGenericTreeIndex16::FromStored8(254).Value, 254);
    EXPECT_EQ(FOstraGenericTreeIndex16::FromStored8(0).Value, 0);
    EXPECT_EQ(FOstraGenericTreeIndex8::FromStored16(254).Value, 254);
    // 255 would fit into eight bits but means none there, so 254 is the largest index that
    // survives narrowing.
    EXPECT_EQ(FOstraGenericTreeIndex8::FromStored16(255).Value, 255);
    // A plain cast would wrap 256 to 0, a valid index; the conversion gives none instead.
    EXPECT_EQ(FOstraGenericTreeIndex8::FromStored16(256).Value, 255);
    EXPECT_EQ(FOstraGenericTreeIndex8::FromStored16(0xFFFF).Value, 255);
}

// The property lists are compared in order, so adding, renaming or moving a reflected field fails
// here before it can disturb stored records.
TEST(GenericTreeContractTest, BindingRecordsKeepTheirFieldOrderAndDefaults)
{
    const FOstraGenericTreeBindingInfo Info;
    EXPECT_EQ(Info.Type, EOstraGenericTreeBindingType::Alias);
    EXPECT_EQ(Info.Behaviour, EOstraGenericTreeBindingBehaviour::Replace);
    EXPECT_EQ(Info.SourceIndex, 0xFFFFFFFFu);
    EXPECT_FALSE(Info.Source.IsValid());
    EXPECT_EQ(FOstraGenericTreeBindingData().TargetIndex, 0xFFFFFFFFu);

    std::vector<FString> Names;
    for (const auto& Property : FOstraGenericTreeBindingInfo::StaticStruct()->GetOwnProperties())
        Names.push_back(Property->GetName());
    EXPECT_EQ(Names, (std::vector<FString>{"Type", "Behaviour", "Name", "Source", "SourceIndex", "PropertyID", "PropertyName", "Path"}));
    Names.clear();
    for (const auto& Property : FOstraGenericTreeBindingData::StaticStruct()->GetOwnProperties())
        Names.push_back(Property->GetName());
    EXPECT_EQ(Names, (std::vector<FString>{"Target", "TargetIndex", "Properties"}));
}

TEST(GenericTreeContractTest, TheAssetVersionAndSettingsAreRegisteredUnderTheirNames)
{
    const FCustomVersion* Version = FCustomVersionRegistry::Find(FGuid(0x81E66AB4u, 0x3C29484Du, 0xB7182D20u, 0x7C4F2E5Au));
    // Asserted rather than expected, because the lines below read through the pointer.
    ASSERT_NE(Version, nullptr);
    EXPECT_EQ(Version->Version, 0);
    EXPECT_EQ(Version->FriendlyName, "OstraGenericTreeAsset");
    EXPECT_EQ(UOstraGenericTreeSettings::StaticClass()->GetConfigName(), "OstraGenericTree");
}
} // namespace
