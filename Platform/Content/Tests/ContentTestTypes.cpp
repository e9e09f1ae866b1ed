#include "ContentTestTypes.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FTestReward, "ContentTests", [](auto& S) {
    S.Property("XP", &FTestReward::XP);
    S.Property("Multiplier", &FTestReward::Multiplier);
})
QS_IMPLEMENT_STRUCT(FTestOtherRow, "ContentTests", [](auto& S) { S.Property("Other", &FTestOtherRow::Other); })
QS_IMPLEMENT_STRUCT(FTestNode, "ContentTests", [](auto& S) { S.Property("Weight", &FTestNode::Weight); })
QS_IMPLEMENT_STRUCT(FTestLabelNode, "ContentTests", [](auto& S) { S.Property("Label", &FTestLabelNode::Label); })

QS_IMPLEMENT_CLASS(UTestDataAsset, "ContentTests", [](auto& C) {
    C.Property("Power", &UTestDataAsset::Power);
    C.Property("ItemID", &UTestDataAsset::ItemID);
    C.Property("Title", &UTestDataAsset::Title);
    C.Property("Next", &UTestDataAsset::Next);
    C.Property("HardRef", &UTestDataAsset::HardRef);
    C.Property("Reward", &UTestDataAsset::Reward);
    C.Property("Nodes", &UTestDataAsset::Nodes);
    C.Property("SoftClass", &UTestDataAsset::SoftClass);
})

QS_IMPLEMENT_CLASS(UTestModeBase, "ContentTests", [](auto& C) {
    C.Property("MaxPlayers", &UTestModeBase::MaxPlayers);
    C.Property("Title", &UTestModeBase::Title);
    C.Property("Settings", &UTestModeBase::Settings);
})
