/*
 * Turns a JSON widget document into a generated class, and later builds a user widget's tree from
 * that class. ImportWidgetBlueprint, registered with the content loader, test-builds the tree with
 * FWidgetTreeBuilder, reads the animations, and hands ImportContentClass a factory that stores
 * tree, animations and path in a UWidgetBlueprintGeneratedClass. InitializeWidget then runs the
 * same builder on the stored JSON with template mode off. Both builds report through an error
 * string that names the field; it refuses the document at load and is logged at initialisation.
 */
#include "UI/WidgetBlueprint.h"
#include "UI/NamedSlotInterface.h"
#include "UI/PanelSlot.h"
#include "UI/PanelWidget.h"
#include "UI/UILog.h"
#include "UI/UserWidget.h"
#include "UI/WidgetTree.h"
#include "Content/ContentLoader.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"
#include "Object/ContentClass.h"

#include <nlohmann/json.hpp>

#include <algorithm>

QS_IMPLEMENT_CLASS(UWidgetBlueprint, "UMG")

namespace
{
// Members of a widget entry that are no properties of its class.
bool IsWidgetEntryMember(std::string_view Member)
{
    // The builder handles these itself, so Build takes them out before the property import. A
    // structural member added to Build has to be listed here too, or the importer would be asked
    // to set it as a property of the widget.
    return Member == "Class" || Member == "Name" || Member == "Slot" || Member == "Children" || Member == "NamedSlots";
}

// Skip answers true for a member to leave out. The result is a new object, so the stored document
// stays as it was and can be built from again. Entry must be an object; the callers check that
// first.
FJson WithoutMembers(const FJson& Entry, bool (*Skip)(std::string_view))
{
    FJson Properties = FJson::object();
    for (const auto& [Member, Value] : Entry.items())
    {
        if (!Skip(Member))
        {
            Properties[Member] = Value;
        }
    }
    return Properties;
}

// Builds widgets from a document's tree into a widget tree. A template build (at load, to check the document)
// makes every widget without initialising the user widgets, so that no game code runs before a widget is made.
class FWidgetTreeBuilder
{
public:
    // Keeps references to the tree and the error string, so both must outlive the builder. One
    // builder serves one tree, because Names is not reset between calls to Build.
    FWidgetTreeBuilder(UWidgetTree& InTree, bool bInTemplate, FString& OutError) : Tree(InTree), bTemplate(bInTemplate), Error(OutError) {}

    // Makes one widget and, through BuildChildren and BuildNamedSlots, what lies below it; those
    // two call back here with Depth + 1. Field is the path shown in messages and grows on the way
    // down, for example WidgetTree.Children[1].NamedSlots.Icon. Null means failure, with the
    // reason in Error.
    UWidget* Build(const FJson& Entry, const FString& Field, int32 Depth = 0)
    {
        // The root has depth 0. The check comes before anything is made at this level, so a
        // document nested too deeply ends in an error instead of exhausting the stack.
        if (Depth > MaxImportNesting)
        {
            return Fail(Field, QS::Printf("widgets nest deeper than %d levels", MaxImportNesting));
        }
        if (!Entry.is_object())
        {
            return Fail(Field, "a widget is an object naming its \"Class\"");
        }
        const auto ClassIt = Entry.find("Class");
        if (ClassIt == Entry.end() || !ClassIt->is_string())
        {
            return Fail(Field + ".Class", "a widget names its class");
        }
        UClass* Class = FContentLoader::ResolveClass(ClassIt->get<std::string>());
        if (!Class)
        {
            return Fail(Field + ".Class", "unknown widget class " + ClassIt->get<std::string>());
        }
        if (!Class->IsChildOf(UWidget::StaticClass()))
        {
            return Fail(Field + ".Class", Class->GetName() + " is no widget class");
        }
        // A class without a factory is refused together with the abstract ones, before NewObject
        // is asked for an instance.
        if (Class->HasAnyClassFlags(EClassFlags::Abstract) || !Class->GetFactory())
        {
            return Fail(Field + ".Class", Class->GetName() + " is abstract");
        }
        FName Name;
        if (const auto NameIt = Entry.find("Name"); NameIt != Entry.end())
        {
            if (!NameIt->is_string() || NameIt->get<std::string>().empty() || FName::IsTooLong(NameIt->get<std::string>()))
            {
                return Fail(Field + ".Name", "a widget's name is a text of 1 to 1023 characters");
            }
            Name = FName(NameIt->get<std::string>());
            // Names catches a repeat anywhere in the document's tree, since the recursion shares
            // one builder. StaticFindObject also catches a name already taken by an object in the
            // widget tree that the document did not name.
            if (std::find(Names.begin(), Names.end(), Name) != Names.end() || StaticFindObject(nullptr, &Tree, Name))
            {
                return Fail(Field + ".Name", "the name " + Name.ToString() + " is given to two widgets");
            }
            Names.push_back(Name);
        }
        UWidget* Widget = NewObject<UWidget>(&Tree, Class, Name);
        if (!Widget)
        {
            return Fail(Field + ".Class", "cannot make a " + Class->GetName());
        }
        // The player is set before the property import and Initialize, so it is in place when they
        // run. It comes from the user widget that the tree lies in; without one it is null.
        auto* User = Cast<UUserWidget>(Widget);
        if (User)
        {
            const auto* Owner = Tree.GetTypedOuter<UUserWidget>();
            User->SetOwningPlayer(Owner ? Owner->GetOwningPlayer() : nullptr);
        }
        FPropertyImportContext Context;
        Context.Outer = Widget;
        if (!ImportPropertiesFromJson(Class, Widget, WithoutMembers(Entry, &IsWidgetEntryMember), Context))
        {
            return Fail(Field, Context.Error);
        }
        // Runs after the import, so initialisation sees the document's values, and before
        // BuildNamedSlots, which asks the widget for its slot names.
        if (User && !bTemplate)
        {
            User->Initialize();
        }
        if (const auto ChildrenIt = Entry.find("Children"); ChildrenIt != Entry.end() && !BuildChildren(*Widget, *ChildrenIt, Field, Depth))
        {
            return nullptr;
        }
        if (const auto SlotsIt = Entry.find("NamedSlots"); SlotsIt != Entry.end() && !BuildNamedSlots(*Widget, *SlotsIt, Field, Depth))
        {
            return nullptr;
        }
        return Widget;
    }

private:
    // Keeps the first reason if called again. Build returns the null as its own result, and in the
    // methods that return bool the null pointer converts to false.
    UWidget* Fail(const FString& Field, const FString& Reason)
    {
        if (Error.empty())
        {
            Error = Field + ": " + Reason;
        }
        return nullptr;
    }

    // Children are built and attached one by one in array order, and the first failure ends the
    // loop. A child is complete, with its own subtree, before it is added to the panel.
    bool BuildChildren(UWidget& Widget, const FJson& Children, const FString& Field, int32 Depth)
    {
        auto* Panel = Cast<UPanelWidget>(&Widget);
        if (!Panel)
        {
            return Fail(Field + ".Children", "a " + Widget.GetClass()->GetName() + " holds no children");
        }
        if (!Children.is_array())
        {
            return Fail(Field + ".Children", "an array of widgets");
        }
        if (!Panel->CanHaveMultipleChildren() && Children.size() > 1)
        {
            return Fail(Field + ".Children", "a " + Widget.GetClass()->GetName() + " holds one child");
        }
        for (size_t Index = 0; Index < Children.size(); ++Index)
        {
            const FString ChildField = QS::Printf("%s.Children[%zu]", Field.c_str(), Index);
            UWidget* Child = Build(Children[Index], ChildField, Depth + 1);
            if (!Child)
            {
                return false;
            }
            // The panel makes the slot here, so the child's "Slot" values cannot be applied any
            // earlier.
            UPanelSlot* Slot = Panel->AddChild(Child);
            if (!Slot)
            {
                return Fail(ChildField, "the panel cannot hold it");
            }
            const auto SlotIt = Children[Index].find("Slot");
            if (SlotIt != Children[Index].end() && !ImportSlot(*Slot, *Panel, *SlotIt, ChildField + ".Slot"))
            {
                return false;
            }
        }
        return true;
    }

    bool ImportSlot(UPanelSlot& Slot, const UPanelWidget& Panel, const FJson& Values, const FString& Field)
    {
        if (!Values.is_object())
        {
            return Fail(Field, "an object of the slot's properties");
        }
        // The class is checked here, not chosen, as the panel has already made the slot. The
        // comparison is exact: naming a base of the slot's class is refused. A value that is no
        // string leaves Named null and fails the same way.
        if (const auto ClassIt = Values.find("Class"); ClassIt != Values.end())
        {
            const UClass* Named = ClassIt->is_string() ? FContentLoader::ResolveClass(ClassIt->get<std::string>()) : nullptr;
            if (Named != Slot.GetClass())
            {
                return Fail(Field + ".Class", (ClassIt->is_string() ? ClassIt->get<std::string>() : FString("it")) + " is no slot of a " +
                                                  Panel.GetClass()->GetName() + " (its slots are " + Slot.GetClass()->GetName() + ")");
            }
        }
        FPropertyImportContext Context;
        Context.Outer = &Slot;
        if (!ImportPropertiesFromJson(Slot.GetClass(), &Slot, WithoutMembers(Values, [](std::string_view Member) { return Member == "Class"; }),
                                      Context))
        {
            return Fail(Field, Context.Error);
        }
        return true;
    }

    // Content is built before its slot name is looked up, so a broken entry fails the whole build
    // even under a name the widget does not have.
    bool BuildNamedSlots(UWidget& Widget, const FJson& Slots, const FString& Field, int32 Depth)
    {
        // A user widget's named slots, or an expandable area's header and body.
        auto* Slotted = Cast<INamedSlotInterface>(&Widget);
        if (!Slotted)
        {
            return Fail(Field + ".NamedSlots", "a " + Widget.GetClass()->GetName() + " has no named slots");
        }
        if (!Slots.is_object())
        {
            return Fail(Field + ".NamedSlots", "an object of widgets by slot name");
        }
        for (const auto& [SlotName, Entry] : Slots.items())
        {
            UWidget* Content = Build(Entry, Field + ".NamedSlots." + SlotName, Depth + 1);
            if (!Content)
            {
                return false;
            }
            // User widgets are not initialised in a template build, so their slot names are not
            // asked for and nothing is attached. Build has still checked the entry.
            if (bTemplate)
            {
                continue;
            }
            const std::vector<FName> Known = Slotted->GetSlotNames();
            // An unknown slot name is no failure: the content is not attached, and the loop goes
            // on with the next slot. The names given inside that content still count as taken.
            if (std::find(Known.begin(), Known.end(), FName(SlotName)) == Known.end())
            {
                QS_LOG(LogUMG, Warning, "%s.NamedSlots.%s: %s has no named slot %s; its content is left out", Field.c_str(), SlotName.c_str(),
                       Widget.GetClass()->GetName().c_str(), SlotName.c_str());
                continue;
            }
            Slotted->SetContentForSlot(FName(SlotName), Content);
        }
        return true;
    }

    UWidgetTree& Tree;
    bool bTemplate;
    FString& Error;
    // Names the document has given so far, over all levels of the tree.
    std::vector<FName> Names;
};

bool FailDocument(FPropertyImportContext& Context, FString Error)
{
    Context.Error = std::move(Error);
    return false;
}

// Appends the animations in document order, with the asset as their outer. It stops at the first
// bad entry and leaves the earlier ones in OutAnimations, which the caller drops on failure.
bool ReadAnimations(UObject& Asset, const FJson& Entries, std::vector<UWidgetAnimation*>& OutAnimations, FString& OutError)
{
    if (!Entries.is_array())
    {
        OutError = "Animations: an array of animations";
        return false;
    }
    for (size_t Index = 0; Index < Entries.size(); ++Index)
    {
        const FJson& Entry = Entries[Index];
        const FString Field = QS::Printf("Animations[%zu]", Index);
        if (!Entry.is_object())
        {
            OutError = Field + ": an object of the animation's properties";
            return false;
        }
        FName Name;
        if (const auto NameIt = Entry.find("Name"); NameIt != Entry.end())
        {
            if (!NameIt->is_string() || NameIt->get<std::string>().empty() || FName::IsTooLong(NameIt->get<std::string>()))
            {
                OutError = Field + ".Name: an animation's name is a text of 1 to 1023 characters";
                return false;
            }
            Name = FName(NameIt->get<std::string>());
            // Compares the names the objects ended up with, so an earlier entry that gave no name
            // is covered too.
            if (std::any_of(OutAnimations.begin(), OutAnimations.end(), [Name](const UWidgetAnimation* Each) { return Each->GetFName() == Name; }))
            {
                OutError = Field + ".Name: the name " + Name.ToString() + " is given to two animations";
                return false;
            }
        }
        auto* Animation = NewObject<UWidgetAnimation>(&Asset, nullptr, Name);
        FPropertyImportContext Context;
        Context.Outer = Animation;
        if (!Animation ||
            !ImportPropertiesFromJson(UWidgetAnimation::StaticClass(), Animation,
                                      WithoutMembers(Entry, [](std::string_view Member) { return Member == "Name"; }), Context))
        {
            OutError = Field + ": " + Context.Error;
            return false;
        }
        OutAnimations.push_back(Animation);
    }
    return true;
}

// Checks the document in steps, parent, tree, then animations, and returns at the first error, so
// ImportContentClass is reached only when these parts are sound. The static_cast relies on the
// importer being registered for UWidgetBlueprint.
bool ImportWidgetBlueprint(UObject* Asset, const FJson& Document, FPropertyImportContext& Context)
{
    auto& Blueprint = *static_cast<UWidgetBlueprint*>(Asset);
    if (const auto ParentIt = Document.find("ParentClass"); ParentIt != Document.end() && ParentIt->is_string())
    {
        FString ChainError;
        // The parent may itself come from a document, so its chain is loaded before the name is
        // resolved. A name that does not resolve is not refused here; the document goes on to
        // ImportContentClass.
        FContentLoader::LoadClassChain(ParentIt->get<std::string>(), ChainError);
        const UClass* Parent = FContentLoader::ResolveClass(ParentIt->get<std::string>());
        if (Parent && !Parent->IsChildOf(UUserWidget::StaticClass()))
        {
            return FailDocument(Context, "ParentClass: " + Parent->GetName() + " is no user-widget class");
        }
    }
    std::shared_ptr<const FJson> Tree;
    if (const auto TreeIt = Document.find("WidgetTree"); TreeIt != Document.end())
    {
        // Built once to check it; the widgets of the class build their own from the document.
        auto* Template = NewObject<UWidgetTree>(Asset);
        FString Error;
        UWidget* Root = FWidgetTreeBuilder(*Template, true, Error).Build(*TreeIt, "WidgetTree");
        // Build leaves "Slot" to BuildChildren, which does not handle the root, so without this
        // check a root slot would be ignored silently. A non-null Root means Error is still empty,
        // so no earlier reason is overwritten.
        if (Root && TreeIt->contains("Slot"))
        {
            Error = "WidgetTree.Slot: the root is in no panel";
        }
        // Comes before the error check, so the trial tree is given up on success and failure
        // alike.
        Template->MarkAsGarbage();
        if (!Error.empty())
        {
            return FailDocument(Context, Error);
        }
        // A copy that does not depend on Document's lifetime. The factory and the class share it,
        // and const keeps one widget's build from changing what the next one reads.
        Tree = std::make_shared<const FJson>(*TreeIt);
    }
    std::vector<UWidgetAnimation*> Animations;
    if (const auto AnimationsIt = Document.find("Animations"); AnimationsIt != Document.end())
    {
        FString Error;
        if (!ReadAnimations(*Asset, *AnimationsIt, Animations, Error))
        {
            return FailDocument(Context, Error);
        }
    }
    FContentClassKind Kind;
    Kind.ExtraMembers = {"WidgetTree", "Animations"};
    const FString Path = Asset->GetOuter() ? Asset->GetOuter()->GetName() : FString();
    // Captures by value, so the factory does not depend on this function's locals. The explicit
    // conversion makes the lambda return a pointer to the base class.
    Kind.MakeClass = [Tree, Animations, Path](FName Name, UClass* Parent) {
        auto Class = std::make_unique<UWidgetBlueprintGeneratedClass>(Name, Parent->GetModuleName(), Parent, nullptr, EClassFlags::None);
        Class->TreeDocument = Tree;
        Class->Animations = Animations;
        Class->DocumentPath = Path;
        return std::unique_ptr<UClass>(std::move(Class));
    };
    return ImportContentClass(Blueprint, Document, Context, Kind);
}

// Registers the importer during static initialisation; the comma expression drops the call's
// result and gives the constant its value.
[[maybe_unused]] const bool GWidgetBlueprintImporterRegistered =
    (FContentLoader::RegisterDocumentImporter(UWidgetBlueprint::StaticClass(), &ImportWidgetBlueprint), true);
} // namespace

// A null class gives null. Calling it again with the superclass of the class found continues the
// search further up, which is how InitializeWidget and FindAnimation climb the chain.
const UWidgetBlueprintGeneratedClass* UWidgetBlueprintGeneratedClass::FindGeneratedClass(const UClass* Class)
{
    for (; Class; Class = Class->GetSuperClass())
    {
        if (const auto* Generated = dynamic_cast<const UWidgetBlueprintGeneratedClass*>(Class))
        {
            return Generated;
        }
    }
    return nullptr;
}

void UWidgetBlueprintGeneratedClass::InitializeWidget(UUserWidget& Widget) const
{
    if (Widget.WidgetTree)
    {
        return;
    }
    const UWidgetBlueprintGeneratedClass* WithTree = this;
    // If class C has no tree and its parent B has one, the loop starts at C, finds TreeDocument
    // null, moves to B and stops. The widget then gets B's tree.
    while (WithTree && !WithTree->TreeDocument)
    {
        WithTree = FindGeneratedClass(WithTree->GetSuperClass());
    }
    if (!WithTree)
    {
        return;
    }
    // Set before the build, so a later call returns early even if the build failed; RootWidget is
    // null in that case.
    Widget.WidgetTree = NewObject<UWidgetTree>(&Widget, nullptr, FName("WidgetTree"));
    FString Error;
    Widget.WidgetTree->RootWidget = FWidgetTreeBuilder(*Widget.WidgetTree, false, Error).Build(*WithTree->TreeDocument, "WidgetTree");
    if (!Error.empty())
    {
        // The path is that of the class that supplied the tree, which may be an ancestor of this
        // one.
        QS_LOG(LogUMG, Error, "%s: %s: %s", __func__, WithTree->DocumentPath.c_str(), Error.c_str());
    }
}

// Searches from the derived class upwards, so an animation here hides one of the same name in a
// parent class.
UWidgetAnimation* UWidgetBlueprintGeneratedClass::FindAnimation(FName Name) const
{
    for (const UWidgetBlueprintGeneratedClass* Class = this; Class; Class = FindGeneratedClass(Class->GetSuperClass()))
    {
        for (UWidgetAnimation* Animation : Class->Animations)
        {
            if (Animation->GetFName() == Name)
            {
                return Animation;
            }
        }
    }
    return nullptr;
}
