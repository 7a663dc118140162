/*
 * Mirrors the game's list of voices onto a limited pool of AL sources. Submit frees the sources of
 * voices that are gone, binds new voices to an idle, fresh or stolen source, then applies each
 * voice's settings and starts or pauses it to match. The game's clock leads: AL's offset is set
 * only when a voice is bound, its seek count changes or the device has resumed. AL calls act on
 * whichever context is current, so public methods that make them select this one first.
 */
#include "engine/audio/openal_audio_backend.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "engine/core/log.hpp"

namespace engine {

struct OpenAlAudioBackend::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    int maxVoices = 32;
    int created = 0;  // AL sources made so far, never more than maxVoices
    // Sources owned but bound to no voice. Between calls each created source is either here or in
    // voices, so the destructor can reach them all.
    std::vector<ALuint> idle;

    struct Voice {
        ALuint source = 0;
        std::uint64_t clip = 0;
        // Seek count last applied; a different one in a frame means the game moved the position.
        std::uint32_t seek = 0;
        int frames = 0;  // length of the clip, for clamping offsets
        int frequency = 0;
        float gain = 0.0f;  // as of its last frame, for choosing whom to silence
        bool seen = false;
    };
    std::unordered_map<std::uint64_t, Voice> voices;

    struct Buffer {
        ALuint buffer = 0;
        // Weak, so the cache does not keep the clip alive; its expiry is what lets the buffer go.
        std::weak_ptr<const AudioClip> clip;
    };
    std::unordered_map<std::uint64_t, Buffer> buffers;

    LPALCDEVICEPAUSESOFT pauseDevice = nullptr;
    LPALCDEVICERESUMESOFT resumeDevice = nullptr;
    bool suspended = false;
    bool resync = false;  // after a suspension every voice jumps to the game's position
    int errorsLogged = 0;

    void MakeCurrent() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    // A broken driver would say the same thing every frame; a few lines are enough.
    void Check(const char* what) {
        ALenum e = alGetError();
        // The error was read before this test, so it is cleared even after eight lines have been
        // logged.
        if (e == AL_NO_ERROR || errorsLogged >= 8) return;
        ++errorsLogged;
        Log::Warning(std::string("OpenAL error ") + std::to_string(e) + " in " + what);
    }

    bool Acquire(ALuint& out) {
        if (!idle.empty()) {
            out = idle.back();
            idle.pop_back();
            return true;
        }
        if (created >= maxVoices) return false;
        // Clears any older error, so the check below speaks for alGenSources alone.
        alGetError();
        alGenSources(1, &out);
        // If the limit is 32 and the 17th source fails, the limit drops to 16 and later calls
        // return false without asking the driver again.
        if (alGetError() != AL_NO_ERROR) {
            maxVoices = created;  // the driver's own limit is lower than ours
            return false;
        }
        ++created;
        // Set once per source: these two settings survive when the source passes to another voice.
        alSourcei(out, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(out, AL_ROLLOFF_FACTOR, 0.0f);
        return true;
    }

    // All voices taken: a sound clearly louder than the quietest one heard
    // takes its voice (muted ones first of all). The margin keeps two sounds of
    // about the same loudness from trading a voice back and forth.
    bool Steal(float gain, ALuint& out) {
        auto victim = voices.end();
        for (auto it = voices.begin(); it != voices.end(); ++it)
            if (victim == voices.end() || it->second.gain < victim->second.gain) victim = it;
        // If the quietest voice has gain 0.2, a newcomer needs more than about 0.3. A victim at 0
        // yields to any gain above 0, but a newcomer at 0 cannot take its source.
        if (victim == voices.end() || !(victim->second.gain * 1.5f < gain)) return false;
        alSourceStop(victim->second.source);
        alSourcei(victim->second.source, AL_BUFFER, 0);
        out = victim->second.source;
        // The loser is not remembered. If its entry comes later in this Submit, or in the next
        // one, it counts as a new voice and must win a source again.
        voices.erase(victim);
        return true;
    }

    void Free(const Voice& v) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        idle.push_back(v.source);
    }

    // Uploads a clip once and reuses the buffer by clip id. A failure returns 0 and caches
    // nothing, so the next Submit tries again.
    ALuint BufferFor(const AudioClipPtr& clip) {
        if (auto it = buffers.find(clip->id()); it != buffers.end()) return it->second.buffer;
        // 16-bit is the one sample format every OpenAL has.
        std::vector<ALshort> pcm(clip->data().size());
        std::transform(clip->data().begin(), clip->data().end(), pcm.begin(), [](float s) {
            // 0.5 becomes 16384 and -1.0 becomes -32767. Without the clamp, 1.2 would give 39320,
            // which does not fit 16 bits.
            return static_cast<ALshort>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        });
        ALuint buffer = 0;
        alGetError();
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return 0;
        alBufferData(buffer, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip->frequency());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            Check("buffer upload");
            return 0;
        }
        buffers[clip->id()] = {buffer, clip};
        return buffer;
    }

    void DropUnusedBuffers() {
        for (auto it = buffers.begin(); it != buffers.end();) {
            bool used = std::any_of(voices.begin(), voices.end(),
                                    [&](const auto& kv) { return kv.second.clip == it->first; });
            // A voice holds only the clip's id, so an expired clip may still be sounding, and AL
            // refuses to delete a buffer attached to a source.
            if (!used && it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.buffer);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }

    void SetOffset(const Voice& v, double seconds) {
        // At 44100 Hz, 0.5 seconds is frame 22050; in a clip of exactly 22050 frames it is clamped
        // to 22049, the last one.
        int frame = static_cast<int>(seconds * v.frequency);
        alSourcei(v.source, AL_SAMPLE_OFFSET, std::clamp(frame, 0, std::max(v.frames - 1, 0)));
    }
};

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::Open(const std::string& device, int maxVoices,
                                                             std::string* error) {
    ALCdevice* d = alcOpenDevice(device.empty() ? nullptr : device.c_str());
    if (!d) {
        if (error)
            *error = device.empty() ? "no output device" : "output device '" + device + "' did not open";
        return nullptr;
    }
    ALCcontext* c = alcCreateContext(d, nullptr);
    if (!c || !alcMakeContextCurrent(c)) {
        // The context may exist and still fail to become current; it must go before its device is
        // closed.
        if (c) alcDestroyContext(c);
        alcCloseDevice(d);
        if (error) *error = "no OpenAL context on the output device";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->device = d;
    impl->context = c;
    // A limit of zero or less becomes one voice.
    impl->maxVoices = std::max(maxVoices, 1);
    // Distance is worked out per voice; AL only pans.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
    // Without the extension both pointers stay null, and that is what later selects pausing voice
    // by voice.
    if (alcIsExtensionPresent(d, "ALC_SOFT_pause_device")) {
        impl->pauseDevice =
            reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(d, "alcDevicePauseSOFT"));
        impl->resumeDevice =
            reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(d, "alcDeviceResumeSOFT"));
    }
    // Drops errors left from the set-up, so the first Check does not report them.
    alGetError();
    return std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(std::move(impl)));
}

OpenAlAudioBackend::OpenAlAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    Impl& m = *impl_;
    m.MakeCurrent();
    // Free moves every bound source into idle and detaches its buffer. The loops below can then
    // delete all sources from one list, and after them the buffers.
    for (auto& [id, v] : m.voices) m.Free(v);
    m.voices.clear();
    for (ALuint s : m.idle) alDeleteSources(1, &s);
    for (auto& [id, b] : m.buffers) alDeleteBuffers(1, &b.buffer);
    if (m.suspended && m.resumeDevice) m.resumeDevice(m.device);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m.context);
    alcCloseDevice(m.device);
}

void OpenAlAudioBackend::Submit(const OutputFrame& frame) {
    Impl& m = *impl_;
    m.MakeCurrent();
    alListenerf(AL_GAIN, frame.masterGain);

    // Voices that left the list give their AL sources back first, so sounds
    // waiting for one can have it this very frame.
    for (auto& [id, v] : m.voices) v.seen = false;
    for (const VoiceFrame& f : frame.voices)
        if (auto it = m.voices.find(f.id); it != m.voices.end()) it->second.seen = true;
    for (auto it = m.voices.begin(); it != m.voices.end();) {
        if (!it->second.seen) {
            m.Free(it->second);
            it = m.voices.erase(it);
        } else {
            ++it;
        }
    }

    // Without the pause extension a suspended device is silenced voice by voice.
    const bool silenced = m.suspended && !m.pauseDevice;
    for (const VoiceFrame& f : frame.voices) {
        if (!f.clip) continue;
        auto it = m.voices.find(f.id);
        // Decides two things below: whether the offset is set, and whether a stopped source may
        // start again.
        bool jumped = m.resync;
        if (it == m.voices.end()) {
            ALuint source = 0;
            // Over the limit and not loud enough to take a voice: unheard until one frees.
            if (!m.Acquire(source) && !m.Steal(f.gain, source)) continue;
            ALuint buffer = m.BufferFor(f.clip);
            if (!buffer) {
                // Without this the source would be in neither idle nor voices, and the pool would
                // shrink by one.
                m.idle.push_back(source);
                continue;
            }
            alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
            Impl::Voice v;
            v.source = source;
            v.clip = f.clip->id();
            v.seek = f.seek;
            v.frames = f.clip->samples();
            v.frequency = f.clip->frequency();
            it = m.voices.emplace(f.id, v).first;
            // A new voice may be well into its clip, for instance after waiting unheard for a
            // source, so it needs its offset too.
            jumped = true;
        } else if (it->second.seek != f.seek) {
            it->second.seek = f.seek;
            jumped = true;
        }
        Impl::Voice& v = it->second;
        v.gain = f.gain;
        alSourcef(v.source, AL_GAIN, std::max(f.gain, 0.0f));
        // AL wants a pitch above zero, so 0 is sent as 0.01 and the run test below holds the
        // source instead.
        alSourcef(v.source, AL_PITCH, std::max(f.pitch, 0.01f));
        alSourcei(v.source, AL_LOOPING, f.loop ? AL_TRUE : AL_FALSE);
        // Our frame has +z forward; AL's listener looks down -z.
        alSource3f(v.source, AL_POSITION, f.direction.x, f.direction.y, -f.direction.z);
        // Done before any play call: AL keeps an offset set on a source that is not playing and
        // starts from it.
        if (jumped) m.SetOffset(v, f.time);

        ALint state = AL_INITIAL;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        const bool run = !f.paused && f.pitch > 0.0f && !silenced;
        if (!run) {
            // A new source that may not run yet stays in AL_INITIAL with its offset, and starts in
            // the first frame that lets it.
            if (state == AL_PLAYING) alSourcePause(v.source);
        } else if (state == AL_INITIAL || state == AL_PAUSED || (state == AL_STOPPED && jumped)) {
            // A stopped source that was not moved has reached its end a moment
            // before the game's clock did; starting it again would replay it.
            alSourcePlay(v.source);
        }
    }
    // Cleared only after the loop, so that one resume moves every bound voice.
    m.resync = false;
    // Comes last, when voices freed or stolen in this call no longer hold their buffers.
    m.DropUnusedBuffers();
    m.Check("submit");
}

// Silences a voice at once rather than at the next Submit. Ids without a source, such as sounds
// over the limit, are ignored.
void OpenAlAudioBackend::Release(std::uint64_t voice) {
    Impl& m = *impl_;
    auto it = m.voices.find(voice);
    if (it == m.voices.end()) return;
    m.MakeCurrent();
    m.Free(it->second);
    m.voices.erase(it);
}

void OpenAlAudioBackend::Suspend() {
    Impl& m = *impl_;
    if (m.suspended) return;
    m.suspended = true;
    m.MakeCurrent();
    if (m.pauseDevice) {
        m.pauseDevice(m.device);
    } else {
        // Covers the voices bound now; until Resume, Submit holds these and any newcomers through
        // its silenced flag.
        for (auto& [id, v] : m.voices) alSourcePause(v.source);
    }
}

void OpenAlAudioBackend::Resume() {
    Impl& m = *impl_;
    if (!m.suspended) return;
    m.suspended = false;
    m.resync = true;
    m.MakeCurrent();
    // Without the extension nothing restarts here: the next Submit finds the sources paused, moves
    // them and plays them.
    if (m.resumeDevice) m.resumeDevice(m.device);
}

std::size_t OpenAlAudioBackend::voiceCount() const { return impl_->voices.size(); }

OpenAlAudioBackend::VoiceState OpenAlAudioBackend::StateOf(std::uint64_t voice) const {
    auto it = impl_->voices.find(voice);
    // None also covers a voice the game is still playing but that has no source, being over the
    // limit.
    if (it == impl_->voices.end()) return VoiceState::None;
    impl_->MakeCurrent();
    ALint state = AL_INITIAL;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    switch (state) {
        case AL_PLAYING: return VoiceState::Playing;
        case AL_PAUSED: return VoiceState::Paused;
        case AL_STOPPED: return VoiceState::Stopped;
        default: return VoiceState::Initial;
    }
}

double OpenAlAudioBackend::OffsetOf(std::uint64_t voice) const {
    auto it = impl_->voices.find(voice);
    if (it == impl_->voices.end()) return -1.0;
    impl_->MakeCurrent();
    ALfloat seconds = 0.0f;
    // AL's own play position, which can differ from the game's between jumps.
    alGetSourcef(it->second.source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

std::size_t OpenAlAudioBackend::bufferCount() const { return impl_->buffers.size(); }

std::string OpenAlAudioBackend::deviceName() const {
    const ALCchar* n = alcGetString(impl_->device, ALC_DEVICE_SPECIFIER);
    // A std::string must not be built from a null pointer.
    return n ? n : "";
}

}  // namespace engine
