/*
 * Turns play, pause and seek calls on a source into VoiceFrames for audio output. The control
 * calls change just the source's own state; Advance then moves the positions on by real time, and
 * AppendVoices describes what is sounding, with gain and direction worked out from the listener's
 * pose. A fresh voice id marks each start, so a restart is a new voice while a seek keeps the old
 * one. The source's own pause and its world's Mix pause meet in held, which both steps consult.
 */
#include "engine/audio/audio_source.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"

namespace engine {
namespace {

// A source piling up one-shots faster than they end (a click held down) drops
// the oldest rather than growing without bound.
constexpr std::size_t kMaxOneShots = 16;
// Ends are decided on sample frames; frame times come in as floats, so allow
// for the rounding of a few of them.
constexpr double kEndSlack = 1e-3;

// Stays process-wide: voice ids unique in the process (one audio device).
std::atomic<std::uint64_t> g_next_voice{1};

// The game's audio switches of the source's own world.
const AudioSystem::Mix& MixOf(const Component& c) {
    static const AudioSystem::Mix none;
    const AudioSystem* s = c.gameObject().world().System<AudioSystem>();
    return s ? s->mix() : none;
}

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Moves a position on; false when a clip that does not loop has ended.
bool Step(double& position, double frames, int length, bool loop) {
    position += frames;
    // The slack ends a clip a hair early: at length 1000, position 999.9995 already counts as the
    // end.
    if (position + kEndSlack < length) return true;
    if (!loop) return false;
    // Wrapping keeps the overshoot, so 990 plus 30 frames in a 1000-frame loop lands on 20, not 0.
    position = std::fmod(position, static_cast<double>(length));
    if (position + kEndSlack >= length) position = 0.0;
    return true;
}

}  // namespace

float AudioRolloff(AudioRolloffMode mode, float distance, float minDistance, float maxDistance) {
    // The floor keeps lo / d from dividing by zero, and hi is raised to lo because std::clamp
    // needs ordered bounds. With 1 and 500, logarithmic distance 4 gives 0.25; with 10 and 110,
    // linear distance 60 gives 0.5.
    float lo = std::max(minDistance, 1e-3f);
    float hi = std::max(maxDistance, lo);
    float d = std::clamp(Finite(distance, hi), lo, hi);
    if (mode == AudioRolloffMode::Linear) return hi > lo ? (hi - d) / (hi - lo) : 1.0f;
    return lo / d;
}

// Freed by the world that is current while it frees.
AudioSource::~AudioSource() { ReleaseVoices(); }

void AudioSource::Attached() { gameObject().world().Instances<AudioSource>().Add(this); }

void AudioSource::ReleaseVoices() {
    AudioSystem* system = System<AudioSystem>();
    if (!system) return;
    // Ids are handed out from 1, so 0 can stand for no voice.
    if (voice_) system->backend().Release(voice_);
    for (const OneShot& s : one_shots_) system->backend().Release(s.voice);
}

void AudioSource::set_clip(AudioClipPtr clip) {
    if (clip == clip_) return;
    clip_ = std::move(clip);
    playing_ = false;
    position_ = 0.0;
    voice_ = 0;
    // The clip and the one-shots share one pause flag, so it must survive while one-shots may
    // still be held by it.
    if (one_shots_.empty()) paused_ = false;
}

// Finite runs before the clamp, so infinity becomes silence here rather than full volume.
void AudioSource::set_volume(float volume) { volume_ = std::clamp(Finite(volume, 0.0f), 0.0f, 1.0f); }
void AudioSource::set_pitch(float pitch) { pitch_ = std::clamp(Finite(pitch, 1.0f), 0.0f, 3.0f); }
void AudioSource::set_spatialBlend(float blend) {
    spatial_blend_ = std::clamp(Finite(blend, 0.0f), 0.0f, 1.0f);
}
void AudioSource::set_minDistance(float d) { min_distance_ = std::max(Finite(d, 1.0f), 0.01f); }
void AudioSource::set_maxDistance(float d) { max_distance_ = std::max(Finite(d, 500.0f), 0.01f); }

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log::Warning(std::string(what) + " on an inactive audio source: " + gameObject().name());
    return false;
}

double AudioSource::Now() const { return gameObject().world().RealTimeNow(); }

void AudioSource::Play() {
    if (!clip_ || !CanPlay("Play")) return;
    // isPlaying is false for a paused clip, which therefore resumes from its position, though
    // under a new voice id; UnPause keeps the old id.
    if (isPlaying()) position_ = 0.0;
    playing_ = true;
    paused_ = false;
    voice_ = g_next_voice.fetch_add(1);
    started_at_ = Now();
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0.0;
    voice_ = 0;
    one_shots_.clear();
}

void AudioSource::Pause() {
    if (playing_ || !one_shots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

// Leaves paused_ alone, so a one-shot added to a paused source waits with the rest until UnPause
// or Play.
void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
    if (!clip || !CanPlay("PlayOneShot")) return;
    if (one_shots_.size() >= kMaxOneShots) one_shots_.erase(one_shots_.begin());
    one_shots_.push_back({g_next_voice.fetch_add(1), std::move(clip), 0.0,
                          std::max(Finite(volumeScale, 1.0f), 0.0f), Now()});
}

bool AudioSource::held() const {
    return paused_ || (MixOf(*this).pause && !ignore_listener_pause_);
}

bool AudioSource::outputPaused() const {
    return (playing_ || !one_shots_.empty()) && !paused_ && MixOf(*this).pause && !ignore_listener_pause_;
}

float AudioSource::time() const {
    return clip_ ? static_cast<float>(position_ / clip_->frequency()) : 0.0f;
}

void AudioSource::set_time(float seconds) {
    if (!clip_) return;
    // Clamping in double before the cast keeps a huge time from overflowing int.
    set_timeSamples(static_cast<int>(std::clamp(static_cast<double>(Finite(seconds, 0.0f)), 0.0,
                                                 static_cast<double>(clip_->length())) *
                                     clip_->frequency()));
}

int AudioSource::timeSamples() const { return static_cast<int>(position_); }

void AudioSource::set_timeSamples(int frames) {
    if (!clip_) return;
    int length = clip_->samples();
    frames = std::clamp(frames, 0, length);
    // In a loop the end is the same point as the start. Without looping the position stays at the
    // end, and the next Advance that is not held finishes the clip.
    if (loop_ && frames == length) frames = 0;
    position_ = frames;
    ++seek_;
}

std::vector<std::uint64_t> AudioSource::oneShotVoiceIds() const {
    std::vector<std::uint64_t> ids;
    for (const OneShot& s : one_shots_) ids.push_back(s.voice);
    return ids;
}

void AudioSource::Advance(double seconds, double frameStart) {
    if ((!playing_ && one_shots_.empty()) || held()) return;
    // A sound's first step counts from its start, not from the frame's: a
    // long scene build must not have it half over before it is first heard.
    auto span = [&](double& startedAt) {
        double s = seconds;
        // With a 0.5 s step and frameStart 10.0, a sound started at 9.9 moves 0.1 s, and one
        // started at 10.2 does not move yet. kStepped then gives later steps the full time.
        if (startedAt != kStepped) s = std::clamp(frameStart - startedAt, 0.0, seconds);
        startedAt = kStepped;
        return s * pitch_;
    };
    if (playing_ && clip_ &&
        !Step(position_, span(started_at_) * clip_->frequency(), clip_->samples(), loop_)) {
        playing_ = false;
        position_ = 0.0;
        voice_ = 0;
    }
    // The predicate also does the stepping, so it must run once per one-shot and before any test
    // of its end.
    std::erase_if(one_shots_, [&](OneShot& s) {
        return !Step(s.position, span(s.startedAt) * s.clip->frequency(), s.clip->samples(), false);
    });
}

void AudioSource::AppendVoices(std::vector<VoiceFrame>& out, const ListenerPose& listener) const {
    if (!playing_ && one_shots_.empty()) return;

    // Distance and direction from the listener, blended towards a plain 2D
    // sound as far as the source is 2D.
    float gain = mute_ ? 0.0f : volume_ * MixOf(*this).category[static_cast<int>(category_)];
    glm::vec3 direction{0.0f};
    if (spatial_blend_ > 0.0f) {
        glm::vec3 offset = transform().position() - listener.position;
        float distance = glm::length(offset);
        float fall = AudioRolloff(rolloff_, distance, min_distance_, max_distance_);
        // At a falloff of 0.25 and a blend of 0.5 the factor is 0.625.
        gain *= 1.0f + (fall - 1.0f) * spatial_blend_;
        if (distance > 1e-4f) {
            // The inverse rotation takes the world offset into the listener's own axes, where +z
            // is ahead.
            glm::vec3 local = glm::inverse(listener.rotation) * (offset / distance);
            glm::vec3 leaning = glm::vec3(0, 0, 1) + (local - glm::vec3(0, 0, 1)) * spatial_blend_;
            float len = glm::length(leaning);
            // A sound directly behind at blend 0.5 cancels to a zero vector, which cannot be
            // normalised; direction then stays zero.
            if (len > 1e-4f) direction = leaning / len;
        }
    }

    bool hold = held();
    if (playing_ && clip_) {
        VoiceFrame v;
        v.id = voice_;
        v.clip = clip_;
        v.time = position_ / clip_->frequency();
        v.seek = seek_;
        v.loop = loop_;
        v.paused = hold;
        v.gain = gain;
        v.pitch = pitch_;
        v.direction = direction;
        out.push_back(std::move(v));
    }
    for (const OneShot& s : one_shots_) {
        VoiceFrame v;
        v.id = s.voice;
        v.clip = s.clip;
        v.time = s.position / s.clip->frequency();
        v.paused = hold;
        // volumeScale has no upper limit, so this can pass 1: gain 0.8 at scale 2 gives 1.6.
        v.gain = gain * s.volumeScale;
        v.pitch = pitch_;
        v.direction = direction;
        out.push_back(std::move(v));
    }
}

void AudioSource::OnEnable() {
    // OnDisable has rewound the clip, so this starts at 0 unless a time was set while the source
    // was disabled.
    if (play_on_awake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
