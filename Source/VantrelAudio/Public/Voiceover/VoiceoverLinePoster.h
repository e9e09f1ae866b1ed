#pragma once
// Plays one voice-over line from its file at once, as the external source of a voice event posted by name on the
// global audio component: the settings' voice-over volume preview and the console command "PlayDebugVoiceover".
//
// Args is read like a command line: "-filename=" the line (its file is "<filename>_<language>.wem" under the
// project's voice-over folder, the post-processed one unless "-nopostprocess" stands as a whole word, outside quotes),
// "-lang=" the language (else the cinematic settings' current voice language) and "-locspace=" the namespace of its
// subtitle (whose key is the file name). A value that would leave the voice-over folder (a path separator, "..", or a
// character other than letters, digits, "-", "_" and ".") is refused with a log line naming the argument.
//
// Posting a line stops the line posted before at once. Each line keeps its own copy of its file until its end of
// event, so a line still fading out never reads the next line's bytes. Game thread only.
#include "Audio/AkSoundEngine.h"

class UObject;

// The voice manager's playing id of the new line; 0 when nothing was posted (no such file, a refused argument, no
// event of that name loaded, or no global audio component). EndCallback hears the line's end of event.
uint32 PostVoiceoverLine(const FString& Args, const FString& EventName, const UObject* WorldContext, bool bShowSubtitle, FAkCallback EndCallback);

// The playing id of the line posted last (0: none yet).
uint32 GetLastVoiceoverLinePlayingID();
