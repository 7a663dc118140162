/*
 * Answers from a copy of the last frame, and edits it: a released voice vanishes at once, without
 * waiting for the next Submit.
 */
#include "engine/audio/null_audio_backend.hpp"

#include <algorithm>

namespace engine {

void NullAudioBackend::Release(std::uint64_t voice) {
    std::erase_if(frame_.voices, [voice](const VoiceFrame& v) { return v.id == voice; });
}

// The pointer leads into frame_, so do not keep it past the next Submit or Release.
const VoiceFrame* NullAudioBackend::Find(std::uint64_t voice) const {
    auto it = std::find_if(frame_.voices.begin(), frame_.voices.end(),
                           [voice](const VoiceFrame& v) { return v.id == voice; });
    return it == frame_.voices.end() ? nullptr : &*it;
}

}  // namespace engine
