#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"

namespace engine {

// What a sound is, for the player's volume of each kind (AudioListener).
enum class AudioCategory {
    Effects,   // engines, clicks, checkpoints: everything by default
    Ambience,  // the long background loops (bird song, wind)
};

enum class AudioRolloffMode {
    Logarithmic,  // full volume up to minDistance, then minDistance / distance
    Linear,       // full volume at minDistance falling straight to silence at maxDistance
};

// Volume of a 3D sound heard from `distance` away. Past maxDistance it gets no
// quieter than it is there.
float AudioRolloff(AudioRolloffMode mode, float distance, float minDistance, float maxDistance);

// Where and how the listener hears from: world position and rotation.
struct ListenerPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Plays clips from an object. The playback position moves on with real frame
// time (not the game's time scale) times pitch, as the audio system steps it
// each frame: a clip that does not loop stops at its end and rewinds, a
// looping one wraps. Activating the object plays the clip when playOnAwake is
// set; deactivating it, or disabling the source, stops everything it plays.
class AudioSource final : public Component {
public:
    ~AudioSource() override;

    const AudioClipPtr& clip() const { return clip_; }
    // A different clip stops what the source was playing (one-shots go on).
    void set_clip(AudioClipPtr clip);
    bool loop() const { return loop_; }
    void set_loop(bool loop) { loop_ = loop; }
    float volume() const { return volume_; }
    void set_volume(float volume);  // [0, 1]
    float pitch() const { return pitch_; }
    void set_pitch(float pitch);  // [0, 3]; 0 holds the sound where it is
    AudioCategory category() const { return category_; }
    void set_category(AudioCategory c) { category_ = c; }
    bool mute() const { return mute_; }
    void set_mute(bool mute) { mute_ = mute; }
    bool playOnAwake() const { return play_on_awake_; }
    void set_playOnAwake(bool on) { play_on_awake_ = on; }
    // Sounds that must be heard while the game is paused (pause-menu clicks).
    bool ignoreListenerPause() const { return ignore_listener_pause_; }
    void set_ignoreListenerPause(bool on) { ignore_listener_pause_ = on; }

    // 0: 2D, the same in both ears at full volume wherever the object is;
    // 1: 3D, placed at the object and quieter with distance. Between: a blend.
    float spatialBlend() const { return spatial_blend_; }
    void set_spatialBlend(float blend);  // [0, 1]
    float minDistance() const { return min_distance_; }
    void set_minDistance(float d);  // > 0
    float maxDistance() const { return max_distance_; }
    void set_maxDistance(float d);  // >= minDistance when used
    AudioRolloffMode rolloffMode() const { return rolloff_; }
    void set_rolloffMode(AudioRolloffMode mode) { rolloff_ = mode; }

    // Starts the clip: from the beginning when it is already playing, else
    // from `time` (0 after a stop or an end, the pause point after Pause, or
    // wherever game code set it). Inactive sources do not play; that is logged.
    void Play();
    void Stop();  // and rewinds; also ends the one-shots
    void Pause();  // holds the clip and one-shots where they are
    void UnPause();
    // Plays a clip once over whatever else the source plays, with the source's
    // settings and volume times volumeScale. Only Stop or deactivation cut it short.
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);

    // Playing the clip and not paused by Pause. Stays true under the
    // listener's pause, which only holds the position.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    // Playing but held by the listener's pause: silent, position frozen.
    bool outputPaused() const;
    int oneShotCount() const { return static_cast<int>(one_shots_.size()); }

    // Position in the clip. Setting it while playing jumps there; while
    // stopped, it is where the next Play starts. Clamped to the clip.
    float time() const;
    void set_time(float seconds);
    int timeSamples() const;
    void set_timeSamples(int frames);

    // --- engine use (the audio system, which finds sources in its world's registry).
    // Moves playback on by a frame of `seconds` of real time that began at
    // `frameStart` (world real time). A sound started late in the last frame
    // (a scene build that took a while) counts only from its start.
    void Advance(double seconds, double frameStart);
    void AppendVoices(std::vector<VoiceFrame>& out, const ListenerPose& listener) const;
    std::uint64_t voiceId() const { return playing_ ? voice_ : 0; }  // 0 when the clip is not playing
    std::vector<std::uint64_t> oneShotVoiceIds() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Attached() override;
    struct OneShot {
        std::uint64_t voice;
        AudioClipPtr clip;
        double position;  // sample frames
        float volumeScale;
        double startedAt;  // world real time, until its first step
    };
    static constexpr double kStepped = -1.0;
    bool held() const;  // frozen this frame: its own pause or the listener's
    double Now() const;
    bool CanPlay(const char* what) const;
    void ReleaseVoices();

    AudioClipPtr clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool mute_ = false;
    AudioCategory category_ = AudioCategory::Effects;
    bool play_on_awake_ = true;
    bool ignore_listener_pause_ = false;
    float spatial_blend_ = 0.0f;
    float min_distance_ = 1.0f;
    float max_distance_ = 500.0f;
    AudioRolloffMode rolloff_ = AudioRolloffMode::Logarithmic;

    bool playing_ = false;
    bool paused_ = false;
    double position_ = 0.0;  // sample frames of clip_
    std::uint64_t voice_ = 0;
    std::uint32_t seek_ = 0;
    double started_at_ = kStepped;  // world real time of Play, until the first step after it
    std::vector<OneShot> one_shots_;
};

}  // namespace engine
