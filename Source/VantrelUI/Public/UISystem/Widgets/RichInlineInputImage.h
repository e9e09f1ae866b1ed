#pragma once
// The picture a rich text's input tag became (URichTextBlockInputImageDecorator): the icon of its key, sized to the
// text's font (the font's largest character height plus 10, the tag's grow and the UI settings' input size offset,
// as wide as the icon's aspect asks). An input-action tag resolves its key again whenever the player's input type
// changes. Game thread only.
#include "Framework/InputCoreTypes.h"
#include "UI/Image.h"
#include "UI/SlateFontInfo.h"

#include <functional>

class URichInlineInputImage : public UImage
{
    QS_CLASS(URichInlineInputImage, UImage)
public:
    // Resolves the key to show (None: nothing) and the icon of a key.
    using FKeyResolver = std::function<FKey()>;
    using FIconResolver = std::function<FSlateBrush(const FKey&)>;
    // A fixed brush (an img row) when Resolver is empty.
    void Setup(FKeyResolver InResolveKey, FIconResolver InResolveIcon, const FSlateFontInfo& InFont, int32 InGrow, const FSlateBrush& FixedBrush = FSlateBrush());
    // Resolves the key and the icon again.
    void Refresh();
    const FKey& GetShownKey() const { return ShownKey; }
    // The icon's height for a font and grow.
    static float GetIconHeight(const FSlateFontInfo& Font, int32 Grow);

private:
    void ApplyBrush(FSlateBrush Icon);

    FKeyResolver ResolveKey;
    FIconResolver ResolveIcon;
    FSlateFontInfo Font;
    int32 Grow = 0;
    FKey ShownKey;
};
