/*
 * Registers the test widget classes with the object system and holds the journal their event hooks
 * push lines to. A test acts on a widget, then takes the joined lines, which empties the journal
 * for its next step. The key decorator turns a matching tag into a named spacer created under the
 * rich text block.
 */
#include "UITestTypes.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"
#include "UI/Spacer.h"

QS_IMPLEMENT_CLASS(UJournalWidget, "PlatformUITests")
QS_IMPLEMENT_CLASS(UBoundJournalWidget, "PlatformUITests", [](auto& C) {
    QS_BIND_WIDGET(C, Title);
    QS_BIND_WIDGET_OPTIONAL(C, FadeIn);
})

std::vector<FString>& UIJournal()
{
    // Built on the first call and kept for the life of the process, so lines stay until they are
    // taken or cleared.
    static std::vector<FString> Journal;
    return Journal;
}

FString TakeJournal()
{
    FString Out;
    for (const FString& Line : UIJournal())
    {
        Out += (Out.empty() ? "" : " ") + Line;
    }
    UIJournal().clear();
    return Out;
}

QS_IMPLEMENT_CLASS(UJournalListEntry, "PlatformUITests", [](auto& C) { C.template Interface<IUserObjectListEntry>(); })
QS_IMPLEMENT_CLASS(UKeyTestDecorator, "PlatformUITests")
QS_IMPLEMENT_CLASS(UJournalScreen, "PlatformUITests")
QS_IMPLEMENT_CLASS(UJournalButton, "PlatformUITests")
QS_IMPLEMENT_CLASS(UConfigScreen, "PlatformUITests")
QS_IMPLEMENT_CLASS(UKeyJournalWidget, "PlatformUITests")
QS_IMPLEMENT_CLASS(UInputTestButton, "PlatformUITests")

namespace
{
class FKeyTestDecorator : public FRichTextDecorator
{
public:
    using FRichTextDecorator::FRichTextDecorator;
    // Requiring the id here is what lets CreateDecoratorWidget use at("id"), which throws when the
    // key is missing.
    bool Supports(const FTextRunParseResults& Run) const override { return QS::EqualsIgnoreCase(Run.Name, "key") && Run.MetaData.contains("id"); }
    UWidget* CreateDecoratorWidget(const FTextRunParseResults& Run, const FTextBlockStyle&) const override
    {
        auto* Icon = NewObject<USpacer>(GetOwner(), nullptr, FName("Key_" + Run.MetaData.at("id")));
        Icon->SetSize(FVector2D(20.0, 20.0));
        return Icon;
    }
};
} // namespace

std::shared_ptr<FRichTextDecorator> UKeyTestDecorator::CreateDecorator(URichTextBlock* InOwner) { return std::make_shared<FKeyTestDecorator>(InOwner); }
