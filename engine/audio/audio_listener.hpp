#pragma once
#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"

namespace engine {

// The ears of the scene: 3D sounds are heard from this object's pose. Usually
// on the camera. With none active, the listener sits at the origin facing +z.
//
// Also the way to the current world's audio switches, which its AudioSystem
// keeps (a world without one has them off and full). pause freezes every source where
// it is (a source keeps reporting isPlaying, its time stops) and lifting it
// carries on from there; sources that ignore the listener's pause (pause-menu
// clicks) go on. volume scales everything heard, a category's volume the
// sources of that category.
class AudioListener final : public Component {
public:
    static bool pause();
    static void set_pause(bool paused);
    static float volume();
    static void set_volume(float volume);  // clamped to [0, 1]
    // One kind of sound, under the master volume; 1 for every kind at start.
    static float categoryVolume(AudioCategory category);
    static void set_categoryVolume(AudioCategory category, float volume);  // clamped to [0, 1]

    // The listener 3D sounds are heard by: the first active one, or nullptr.
    static AudioListener* active();

private:
    void Attached() override;
};

}  // namespace engine
