/*
 * Turns text settings into block styles, fills a rich text block's styles from a data table, and
 * puts input icons inside rich text. For a tag, the decorator's Supports checks that the id leads
 * somewhere, then CreateDecoratorWidget builds an image with two callbacks: one finds the key, the
 * other finds the icon for that key. The image keeps both and runs them again on Refresh, which is
 * how action and row icons follow a change of input device.
 */
#include "UISystem/VantrelTextSettings.h"
#include "UISystem/VantrelTextStyle.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/Widgets/QSCommonRichTextBlock.h"
#include "UISystem/Widgets/QSCommonTextBlock.h"
#include "UISystem/Widgets/RichInlineInputImage.h"
#include "UISystem/Widgets/RichTextBlockInputImageDecorator.h"
#include "OstraInputDisplaySystem.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Framework/LocalPlayer.h"
#include "Input/CommonInputSubsystem.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/InputAction.h"
#include "Object/ClassRegistration.h"
#include "Object/WeakObjectPtr.h"
#include "UI/CommonUI/CommonInputActionDataBase.h"
#include "UI/CommonUI/CommonUIActionRouterBase.h"
#include "UI/FontMeasure.h"
#include "UI/RichTextBlock.h"
#include "UI/RichTextBlockImageDecorator.h"
#include "UI/UILog.h"

#include <cctype>
#include <charconv>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

QS_IMPLEMENT_CLASS(UVantrelTextSettings, "VantrelUI", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, DefaultFont);
    QS_CONFIG_PROPERTY(C, RedTextColor);
    QS_CONFIG_PROPERTY(C, GreenTextColor);
    QS_CONFIG_PROPERTY(C, GrayTextColor);
    QS_CONFIG_PROPERTY(C, SizeMap);
    QS_CONFIG_PROPERTY(C, WeightMap);
    QS_CONFIG_PROPERTY(C, ColorMap);
    QS_CONFIG_PROPERTY(C, TintMap);
    QS_CONFIG_PROPERTY(C, bUseDropShadow);
    QS_CONFIG_PROPERTY(C, ShadowOffset);
    QS_CONFIG_PROPERTY(C, ShadowColor);
})
QS_IMPLEMENT_CLASS(UVantrelTextStyle, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, EWeight);
    QS_PROPERTY(C, ESize);
    QS_PROPERTY(C, EColor);
    QS_PROPERTY(C, bOverrideDropShadow);
    QS_PROPERTY(C, bShowDropShadow);
    QS_PROPERTY(C, OutlineWidth);
    QS_PROPERTY(C, OutlineColor);
    QS_PROPERTY(C, TintType);
})
QS_IMPLEMENT_CLASS(UQSCommonTextBlock, "VantrelUI")
QS_IMPLEMENT_STRUCT(FQSCommonRichTextStyleClassRow, "VantrelUI", [](auto& S) { QS_PROPERTY(S, TextStyleClass); })
QS_IMPLEMENT_CLASS(UQSCommonRichTextBlock, "VantrelUI", [](auto& C) { QS_PROPERTY(C, TextStyleClassSet); })
QS_IMPLEMENT_CLASS(URichTextBlockInputImageDecorator, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, InputDataTables);
    QS_PROPERTY(C, InputActionIdMap);
    QS_PROPERTY(C, ImageSet);
})
QS_IMPLEMENT_CLASS(URichInlineInputImage, "VantrelUI")

// --- styles ---

FTextBlockStyle UVantrelTextStyle::ToTextBlockStyle() const
{
    const UVantrelTextSettings* Settings = GetDefault<UVantrelTextSettings>();
    FTextBlockStyle Style;
    Style.Font = Settings->DefaultFont;
    // A size or weight missing from the maps keeps what the default font brings, and a missing
    // color falls back to white.
    if (const auto Size = Settings->SizeMap.find(ESize); Size != Settings->SizeMap.end())
    {
        Style.Font.Size = Size->second;
    }
    if (const auto Weight = Settings->WeightMap.find(EWeight); Weight != Settings->WeightMap.end())
    {
        Style.Font.TypefaceFontName = Weight->second;
    }
    const auto Color = Settings->ColorMap.find(EColor);
    Style.ColorAndOpacity = Color != Settings->ColorMap.end() ? Color->second : FLinearColor::White();
    if (const auto Tint = Settings->TintMap.find(TintType); TintType != ETintType::None && Tint != Settings->TintMap.end())
    {
        const FLinearColor& By = Tint->second;
        const FLinearColor& Base = Style.ColorAndOpacity;
        // The tint multiplies channel by channel, alpha included, so a base red of 0.5 under a
        // tint red of 0.8 gives 0.4.
        Style.ColorAndOpacity = FLinearColor(Base.R * By.R, Base.G * By.G, Base.B * By.B, Base.A * By.A);
    }
    return Style;
}

void UQSCommonRichTextBlock::SetTextStyleClassSet(UDataTable* NewTextStyleClassSet)
{
    if (NewTextStyleClassSet == TextStyleClassSet)
    {
        return;
    }
    TextStyleClassSet = NewTextStyleClassSet;
    // Cleared before the refresh, so a problem in the new table can be reported even if the old
    // table already used up its warning.
    bWarnedAboutTable = false;
    RefreshStyles();
}

void UQSCommonRichTextBlock::UpdateStyleData()
{
    // The base class goes first, so rows of this table replace styles of the same name that it set
    // up.
    UCommonRichTextBlock::UpdateStyleData();
    if (!TextStyleClassSet)
    {
        return;
    }
    const auto WarnOnce = [this](const char* What) {
        // One warning per table: styles can be rebuilt many times, and a second kind of problem in
        // the same table stays silent.
        if (!bWarnedAboutTable)
        {
            bWarnedAboutTable = true;
            QS_LOG(LogUMG, Warning, "%s: style table %s %s", GetName().c_str(), TextStyleClassSet->GetPathName().c_str(), What);
        }
    };
    // The rows are read below as this struct, so a table of any other row type has to be turned
    // away first.
    if (!TextStyleClassSet->GetRowStruct() || !TextStyleClassSet->GetRowStruct()->IsChildOf(FQSCommonRichTextStyleClassRow::StaticStruct()))
    {
        WarnOnce("holds no text style class rows; no style taken from it");
        return;
    }
    TextStyleClassSet->ForeachRow<FQSCommonRichTextStyleClassRow>("Rich Text Style Class Set", [&](FName RowName, const FQSCommonRichTextStyleClassRow& Row) {
        const UCommonTextStyle* Defaults = Row.TextStyleClass.GetDefaultObject();
        if (!Defaults)
        {
            WarnOnce("has a row without a text style class; that row is skipped");
            return;
        }
        const FTextBlockStyle Style = Defaults->ToTextBlockStyle();
        // The row named Default also becomes the style for text without a tag, besides being
        // stored under its name like the others.
        if (RowName == FName("Default"))
        {
            DefaultTextStyle = Style;
        }
        StyleInstances[RowName] = Style;
    });
}

// --- input pictures ---

void URichInlineInputImage::Setup(FKeyResolver InResolveKey, FIconResolver InResolveIcon, const FSlateFontInfo& InFont, int32 InGrow,
                                  const FSlateBrush& FixedBrush)
{
    ResolveKey = std::move(InResolveKey);
    ResolveIcon = std::move(InResolveIcon);
    // Font and Grow must be in place before either branch below, since ApplyBrush works out the
    // height from them.
    Font = InFont;
    Grow = InGrow;
    // Without a key resolver the picture is fixed, and later calls to Refresh leave it alone.
    if (ResolveKey)
    {
        Refresh();
    }
    else
    {
        ApplyBrush(FixedBrush);
    }
}

void URichInlineInputImage::Refresh()
{
    if (!ResolveKey)
    {
        return;
    }
    ShownKey = ResolveKey();
    // A key that is not valid gives an empty brush, so an icon from an earlier key does not
    // linger.
    ApplyBrush(ResolveIcon && ShownKey.IsValid() ? ResolveIcon(ShownKey) : FSlateBrush());
}

float URichInlineInputImage::GetIconHeight(const FSlateFontInfo& Font, int32 Grow)
{
    // A font with a character height of 24, a grow of 4 and a settings offset of 0 gives 38.
    return FSlateFontMeasure::GetMaxCharacterHeight(Font) + 10.0f + float(Grow) + GetDefault<UVantrelUISettings>()->RichTextBlockInputSizeOffset;
}

void URichInlineInputImage::ApplyBrush(FSlateBrush Icon)
{
    const float Height = GetIconHeight(Font, Grow);
    // The icon is scaled to the line height and keeps its proportions: 64 by 32 at a height of 38
    // becomes 76 by 38. A source height of zero gives a width of 0 instead of a division by zero.
    // The brush is a copy, so the caller's keeps its size.
    const double Aspect = Icon.ImageSize.Y > 0.0 ? Icon.ImageSize.X / Icon.ImageSize.Y : 0.0;
    Icon.ImageSize = FVector2D(Aspect * Height, Height);
    SetBrush(Icon);
}

namespace
{
enum class EInputImageTag : uint8
{
    // Stands for a tag this decorator does not handle; Supports answers false for it.
    None,
    InputAction,
    InputRow,
    Image,
    Key,
};

EInputImageTag ClassifyInputImageTag(const FTextRunParseResults& Run)
{
    if (QS::EqualsIgnoreCase(Run.Name, "inputImg"))
    {
        return EInputImageTag::InputAction;
    }
    if (QS::EqualsIgnoreCase(Run.Name, "inputImgDT"))
    {
        return EInputImageTag::InputRow;
    }
    if (QS::EqualsIgnoreCase(Run.Name, "img"))
    {
        return EInputImageTag::Image;
    }
    return QS::EqualsIgnoreCase(Run.Name, "key") ? EInputImageTag::Key : EInputImageTag::None;
}

// The attribute dir: comma-separated direction names ("Left, Forward"); unknown names and empty pieces add nothing.
uint8 InputImageDirectionMask(const FTextRunParseResults& Run)
{
    static constexpr std::pair<std::string_view, EInputDirection> Directions[] = {
        {"None", EInputDirection::None}, {"Forward", EInputDirection::Forward}, {"Back", EInputDirection::Back},
        {"Left", EInputDirection::Left}, {"Right", EInputDirection::Right}};
    const auto Attribute = Run.MetaData.find("dir");
    if (Attribute == Run.MetaData.end())
    {
        return 0;
    }
    uint8 Mask = 0;
    std::string_view Rest = Attribute->second;
    while (!Rest.empty())
    {
        // Without a comma, substr takes the rest as the last piece and Rest becomes empty, which
        // ends the loop.
        const size_t Comma = Rest.find(',');
        std::string_view Piece = Rest.substr(0, Comma);
        Rest = Comma == std::string_view::npos ? std::string_view() : Rest.substr(Comma + 1);
        // std::isspace is undefined for negative values, so the character is cast to unsigned char
        // first.
        while (!Piece.empty() && std::isspace(static_cast<unsigned char>(Piece.front())))
        {
            Piece.remove_prefix(1);
        }
        while (!Piece.empty() && std::isspace(static_cast<unsigned char>(Piece.back())))
        {
            Piece.remove_suffix(1);
        }
        for (const auto& [Name, Bit] : Directions)
        {
            // Case matters here, unlike in the tag names: "left" adds nothing, while "Left,
            // Forward" sets both bits.
            if (Piece == Name)
            {
                Mask |= uint8(Bit);
            }
        }
    }
    return Mask;
}

class FRichInlineInputImageDecorator : public FRichTextDecorator
{
public:
    FRichInlineInputImageDecorator(URichTextBlock* InOwner, URichTextBlockInputImageDecorator& InDecorator) : FRichTextDecorator(InOwner), Decorator(&InDecorator) {}

    bool Supports(const FTextRunParseResults& Run) const override
    {
        const auto Id = Run.MetaData.find("id");
        if (Id == Run.MetaData.end())
        {
            // CreateDecoratorWidget reads the id with at(), which throws when it is missing, so a
            // run has to pass this check first.
            return false;
        }
        const FName IdName(Id->second);
        switch (ClassifyInputImageTag(Run))
        {
        case EInputImageTag::InputAction:
            return FindAction(IdName) != nullptr;
        case EInputImageTag::InputRow:
            return !FindRows(IdName).empty();
        case EInputImageTag::Image:
            return FindImage(IdName) != nullptr;
        case EInputImageTag::Key:
            // A key name is taken as it is; one that names no valid key ends in an empty brush
            // when the image refreshes.
            return true;
        case EInputImageTag::None:
            break;
        }
        return false;
    }

    UWidget* CreateDecoratorWidget(const FTextRunParseResults& Run, const FTextBlockStyle& TextStyle) const override
    {
        const FName Id(Run.MetaData.at("id"));
        int32 Grow = 0;
        if (const auto GrowAttribute = Run.MetaData.find("grow"); GrowAttribute != Run.MetaData.end())
        {
            const FString& Text = GrowAttribute->second;
            // Text that does not start with a number leaves Grow at 0, and so does "+4", because
            // from_chars accepts no plus sign. "-4" works, and "12px" gives 12.
            std::from_chars(Text.data(), Text.data() + Text.size(), Grow);
        }
        auto* Image = NewObject<URichInlineInputImage>(GetOwner(), nullptr, FName(("InputImage_" + Id.ToString()).c_str()));
        const TWeakObjectPtr<URichTextBlock> Owner(GetOwner());
        // An action's icon comes from the current set alone; a named key's from any set that has it.
        const uint8 DirectionMask = InputImageDirectionMask(Run);
        const bool bAnySet = ClassifyInputImageTag(Run) != EInputImageTag::InputAction;
        // The callbacks outlive this call, so they hold the text block weakly and look the player
        // up again on every run.
        const auto Icon = [Owner, DirectionMask, bAnySet](const FKey& Key) {
            const ULocalPlayer* Player = Owner.IsValid() ? PlayerOf(*Owner.Get()) : nullptr;
            const auto* Display = Player ? Player->GetSubsystem<UOstraInputDisplaySystem>() : nullptr;
            return Display ? Display->GetBrushForKey(Key, DirectionMask, bAnySet) : FSlateBrush();
        };
        URichInlineInputImage::FKeyResolver Resolve;
        switch (ClassifyInputImageTag(Run))
        {
        case EInputImageTag::InputAction:
            Resolve = [Owner, Action = TWeakObjectPtr<UInputAction>(FindAction(Id))]() {
                const ULocalPlayer* Player = Owner.IsValid() ? PlayerOf(*Owner.Get()) : nullptr;
                const auto* Input = Player ? Player->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>() : nullptr;
                if (!Input || !Action.IsValid())
                {
                    return FKey();
                }
                // Any input type other than gamepad, touch included, takes the first key that is
                // not a gamepad key.
                const bool bGamepad = CurrentInputType(*Player) == ECommonInputType::Gamepad;
                // The first key of the right kind wins. With W and a gamepad stick both mapped,
                // the stick is picked on a gamepad and W otherwise; with no match the key is
                // invalid and no icon shows.
                for (const FKey& Key : Input->QueryKeysMappedToAction(Action.Get()))
                {
                    if (Key.IsGamepadKey() == bGamepad)
                    {
                        return Key;
                    }
                }
                return FKey();
            };
            break;
        case EInputImageTag::InputRow:
            Resolve = [Owner, Rows = FindRows(Id)]() {
                const ULocalPlayer* Player = Owner.IsValid() ? PlayerOf(*Owner.Get()) : nullptr;
                if (!Player)
                {
                    return FKey();
                }
                // Rows come in the order of InputDataTables, so an earlier table wins, and a row
                // without a key for the current input type passes the turn to the next one.
                for (const FCommonInputActionDataBase* Row : Rows)
                {
                    if (const FKey& Key = Row->GetInputTypeInfo(CurrentInputType(*Player)).Key; Key.IsValid())
                    {
                        return Key;
                    }
                }
                return FKey();
            };
            break;
        case EInputImageTag::Key:
            Resolve = [Key = FKey(Id)]() { return Key; };
            break;
        case EInputImageTag::Image:
        case EInputImageTag::None:
            break;
        }
        // An empty resolver means an image tag here, whose brush comes straight from the image
        // table.
        const FRichImageRow* ImageRow = Resolve ? nullptr : FindImage(Id);
        Image->Setup(Resolve, Icon, TextStyle.Font, Grow, ImageRow ? ImageRow->Brush : FSlateBrush());
        // Key and image tags do not depend on the input device, so they need no subscription. The
        // lambda is bound weakly to the image, which is why it can capture the raw pointer.
        if (ClassifyInputImageTag(Run) == EInputImageTag::InputAction || ClassifyInputImageTag(Run) == EInputImageTag::InputRow)
        {
            if (UCommonInputSubsystem* Common = PlayerOf(*GetOwner()) ? PlayerOf(*GetOwner())->GetSubsystem<UCommonInputSubsystem>() : nullptr)
            {
                Common->OnInputMethodChangedNative.AddWeakLambda(Image, [Image](ECommonInputType) { Image->Refresh(); });
            }
        }
        return Image;
    }

private:
    static const ULocalPlayer* PlayerOf(const URichTextBlock& Block)
    {
        const UCommonUIActionRouterBase* Router = UCommonUIActionRouterBase::Get(Block);
        return Router ? Router->GetLocalPlayer() : nullptr;
    }
    static ECommonInputType CurrentInputType(const ULocalPlayer& Player)
    {
        const auto* Common = Player.GetSubsystem<UCommonInputSubsystem>();
        // Without the input subsystem, mouse and keyboard are assumed.
        return Common ? Common->GetCurrentInputType() : ECommonInputType::MouseAndKeyboard;
    }

    UInputAction* FindAction(FName Id) const
    {
        const auto Found = Decorator->InputActionIdMap.find(Id);
        return Found != Decorator->InputActionIdMap.end() ? Found->second : nullptr;
    }
    std::vector<const FCommonInputActionDataBase*> FindRows(FName Id) const
    {
        std::vector<const FCommonInputActionDataBase*> Rows;
        for (const TSoftObjectPtr<UDataTable>& Table : Decorator->InputDataTables)
        {
            // Get() takes a soft reference as it stands and does not load the table, so one not in
            // memory yet adds no rows.
            const UDataTable* Loaded = Table.Get();
            // The row type is checked before FindRow reads the row as this struct.
            if (Loaded && Loaded->GetRowStruct() && Loaded->GetRowStruct()->IsChildOf(FCommonInputActionDataBase::StaticStruct()))
            {
                if (const auto* Row = Loaded->FindRow<FCommonInputActionDataBase>(Id, "Rich Text Block Input Image Decorator", false))
                {
                    Rows.push_back(Row);
                }
            }
        }
        return Rows;
    }
    const FRichImageRow* FindImage(FName Id) const
    {
        const UDataTable* Set = Decorator->ImageSet;
        if (!Set || !Set->GetRowStruct() || !Set->GetRowStruct()->IsChildOf(FRichImageRow::StaticStruct()))
        {
            return nullptr;
        }
        const auto* Row = Set->FindRow<FRichImageRow>(Id, "Rich Text Block Input Image Decorator", false);
        // A row without a resource counts as not found, so Supports turns the tag down instead of
        // leaving a blank gap in the text.
        return Row && Row->Brush.ResourceObject ? Row : nullptr;
    }

    // Not owned. The lookups above read its maps and tables through this pointer, so it has to
    // outlive this object.
    URichTextBlockInputImageDecorator* Decorator;
};
} // namespace

std::shared_ptr<FRichTextDecorator> URichTextBlockInputImageDecorator::CreateDecorator(URichTextBlock* InOwner)
{
    // Every call makes a separate decorator tied to its text block, while the tables and maps stay
    // shared in this object.
    return std::make_shared<FRichInlineInputImageDecorator>(InOwner, *this);
}
