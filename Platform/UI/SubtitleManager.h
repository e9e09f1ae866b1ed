#pragma once
// The engine's subtitle manager: the movie player hands it each line of a movie's subtitle data as it falls due (an
// empty text when a line ends), and it announces the line to whoever shows subtitles. Which line shows when, and for
// how long, is the movie's business; listeners only display. Game thread only.
#include "Core/Delegate.h"
#include "Core/Text.h"

class FSubtitleManager
{
public:
    using FOnSetSubtitleText = TMulticastDelegate<void(const FText&)>;

    static FSubtitleManager& Get();

    FOnSetSubtitleText& OnSetSubtitleText() { return SetSubtitleTextEvent; }
    // Makes Text the current line and announces it; an empty text clears the line.
    void SetSubtitleText(const FText& Text);
    const FText& GetSubtitleText() const { return CurrentText; }

private:
    FOnSetSubtitleText SetSubtitleTextEvent;
    FText CurrentText;
};
