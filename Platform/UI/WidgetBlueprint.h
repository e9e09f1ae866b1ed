#pragma once
// A widget class made from a content document: a content class (Content/Blueprint.h) deriving from a user-widget
// class, with its tree of widgets, their slots and its animations. Every widget of the class builds its own tree
// from the document when it is initialised; the animations are the class's, shared by its widgets.
//
//   {"Class": "WidgetBlueprint", "ParentClass": "/Script/UMG.UserWidget", "Defaults": {...},
//    "WidgetTree": {"Class": "CanvasPanel", "Name": "Root", "Children": [
//        {"Class": "TextBlock", "Name": "Title", "Text": "Hello",
//         "Slot": {"LayoutData": {"Anchors": {"Minimum": [0.5, 0], "Maximum": [0.5, 0]}, "Alignment": [0.5, 0]}, "bAutoSize": true}},
//        {"Class": "/Game/UI/WBP_Badge.WBP_Badge_C", "Name": "Badge", "NamedSlots": {"Icon": {"Class": "Image"}}}]},
//    "Animations": [{"Name": "FadeIn", "EndTime": 0.5, "Tracks": [{"Widget": "Title", "Channel": "RenderOpacity",
//                                                                  "Keys": [{"Time": 0, "Value": 0}, {"Time": 0.5, "Value": 1}]}]}]}
//
// A widget entry names its "Class" (a widget class by name or path, a content class too) and may give its "Name"
// (unique in the tree; the class's bound widgets are found by it), its "Slot" (the properties of the slot its panel
// makes; a "Class" there must be that panel's slot class), its "Children" (a panel's; one at most for a panel of one
// child), its "NamedSlots" (a user widget's or an expandable area's, by slot name) and any property of its class. An
// animation entry sets the properties of UWidgetAnimation (WidgetAnimation.h) and its "Name".
//
// The document is refused at load, naming its path, the field and the reason, and nothing of it is made, for an
// unknown or abstract class, a class that is no widget class, an unknown property, a value of the wrong kind, a
// number that is not finite (sizes, positions, opacity, an animation's times), a slot of a kind its panel does not
// hold, children of a widget that holds none (or too many), a name given twice, or named slots on no user widget.
#include "Content/Blueprint.h"

#include <memory>
#include <vector>

class UUserWidget;
class UWidgetAnimation;

class UWidgetBlueprint : public UBlueprint
{
    QS_CLASS(UWidgetBlueprint, UBlueprint)
};

class UWidgetBlueprintGeneratedClass : public UClass
{
public:
    using UClass::UClass;

    // The nearest class of Class's chain (itself included) that a widget document made, or null.
    static const UWidgetBlueprintGeneratedClass* FindGeneratedClass(const UClass* Class);

    // Gives the widget its tree from the nearest document of its chain that has one (a widget with a tree keeps it).
    void InitializeWidget(UUserWidget& Widget) const;
    // The animation of that name of this class or of a document class it derives from; null for none.
    UWidgetAnimation* FindAnimation(FName Name) const;

    // The document's tree ("WidgetTree"), checked when the document loaded; null without one.
    std::shared_ptr<const FJson> TreeDocument;
    // Owned by the document's asset.
    std::vector<UWidgetAnimation*> Animations;
    FString DocumentPath;
};
