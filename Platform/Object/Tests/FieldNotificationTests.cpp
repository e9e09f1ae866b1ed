/*
 * Binds one listener to each of two fields of a notifier, then broadcasts before and after one is
 * removed, and checks the order in which names were heard.
 */
#include "Object/FieldNotification.h"

#include <gtest/gtest.h>

#include <vector>

TEST(FieldNotifier, EachFieldsChangeReachesOnlyItsOwnListenersUntilTheyUnbind)
{
    FFieldNotifier Notifier;
    using FChanged = FFieldNotifier::FFieldValueChanged::FDelegate;
    // Both listeners append here, so the list shows who heard a change and in what order.
    std::vector<FName> Heard;
    const FDelegateHandle Expanded = Notifier.AddFieldValueChangedDelegate(FName("bIsExpanded"), FChanged::CreateLambda([&](UObject*, FName Field) {
        Heard.push_back(Field);
    }));
    // This handle is not kept, so the listener stays bound to the end of the test.
    Notifier.AddFieldValueChangedDelegate(FName("Title"), FChanged::CreateLambda([&](UObject*, FName Field) { Heard.push_back(Field); }));

    Notifier.BroadcastFieldValueChanged(nullptr, FName("bIsExpanded"));
    Notifier.BroadcastFieldValueChanged(nullptr, FName("Unpublished"));
    EXPECT_EQ(Heard, (std::vector<FName>{FName("bIsExpanded")})) << "the title's listener and unknown fields hear nothing";

    EXPECT_TRUE(Notifier.RemoveFieldValueChangedDelegate(Expanded));
    EXPECT_FALSE(Notifier.RemoveFieldValueChangedDelegate(Expanded)) << "a handle is removed once";
    // Its listener is gone, so only the Title broadcast that follows adds a name.
    Notifier.BroadcastFieldValueChanged(nullptr, FName("bIsExpanded"));
    Notifier.BroadcastFieldValueChanged(nullptr, FName("Title"));
    EXPECT_EQ(Heard, (std::vector<FName>{FName("bIsExpanded"), FName("Title")}));
}
