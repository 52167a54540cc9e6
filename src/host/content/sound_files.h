// The sound files of a content folder: sounds/effects.yaml (the effects' parameters) and sounds/events.yaml
// (which trace event plays which effect). The format is described at the top of sound_files.cpp and in
// docs/architecture.md.
#pragma once

#include <string>

#include "host/audio/sound_book.h"
#include "host/content/load_error.h"

namespace host::content {

/// Reads the sound files of `contentDir` into `book`; a folder without them has no sounds. False on errors.
bool loadSoundBook(const std::string& contentDir, audio::SoundBook& book, Errors& errors);
/// The same from the two files' texts, shown in messages as the given names (tests).
bool soundBookFromText(const std::string& effects, const std::string& effectsName, const std::string& events,
                       const std::string& eventsName, audio::SoundBook& book, Errors& errors);

}  // namespace host::content
