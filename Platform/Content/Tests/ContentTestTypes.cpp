/*
 * Registers the properties of the test types by name, which is what lets fixture documents set
 * them, and gives each UTestModeBase a "Part" sub-object made in its constructor.
 */
#include "ContentTestTypes.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FTestReward, "ContentTests", [](auto& S) {
    QS_PROPERTY(S, XP);
    QS_PROPERTY(S, Multiplier);
})
QS_IMPLEMENT_STRUCT(FTestOtherRow, "ContentTests", [](auto& S) { QS_PROPERTY(S, Other); })
QS_IMPLEMENT_STRUCT(FTestNode, "ContentTests", [](auto& S) { QS_PROPERTY(S, Weight); })
QS_IMPLEMENT_STRUCT(FTestLabelNode, "ContentTests", [](auto& S) { QS_PROPERTY(S, Label); })

QS_IMPLEMENT_CLASS(UTestDataAsset, "ContentTests", [](auto& C) {
    // PostLoadCount is not listed: PostLoad raises it, and the tests read it to count loads, so
    // documents have no property of that name.
    QS_PROPERTY(C, Power);
    QS_PROPERTY(C, ItemID);
    QS_PROPERTY(C, Title);
    QS_PROPERTY(C, Next);
    QS_PROPERTY(C, HardRef);
    QS_PROPERTY(C, Parts);
    QS_PROPERTY(C, Peer);
    QS_PROPERTY(C, Reward);
    QS_PROPERTY(C, Nodes);
    QS_PROPERTY(C, SoftClass);
    QS_PROPERTY(C, Scale);
    QS_PROPERTY(C, Offset);
})

QS_IMPLEMENT_CLASS(UTestModeBase, "ContentTests", [](auto& C) {
    QS_PROPERTY(C, MaxPlayers);
    QS_PROPERTY(C, Title);
    QS_PROPERTY(C, Settings);
    QS_PROPERTY(C, Part);
})

UTestModeBase::UTestModeBase() : Part(NewObject<UTestDataAsset>(this, UTestDataAsset::StaticClass(), FName("Part"))) {}
