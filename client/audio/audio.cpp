/*
 * Plays game sounds through SDL with two threads of its own. Callers queue play and stop requests;
 * the loader thread resolves them against the sound library, builds voices and pushes them to the
 * mixer, while the device thread opens the output, whose callback pulls samples from that mixer.
 * Finished voices travel back to the loader, which frees them. The threads start only once the
 * master volume is above zero, and if the device fails or is lost, a shared silent flag makes
 * plays be dropped. On shutdown the device must stop before the loader.
 */
#include "client/audio/audio.hpp"

#include "client/audio/audio_error.hpp"
#include "client/audio/sound_library.hpp"
#include "platform/rt/thread.hpp"

#include "platform/log/log.hpp"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <variant>

namespace client::audio {

namespace {

using namespace std::chrono_literals;

struct PlayRequest {
    std::string name;
    std::uint8_t category = 0;
    float volume = 1.0f;
    float pitch = 1.0f;
    std::uint64_t seed = 0;
    // Empty for a sound that has no place in the world.
    std::optional<calyra_core::Vec3> position;
};
struct StopRequest {
    // When empty, the stop is not limited to one name.
    std::optional<std::string> name;
    std::uint8_t category = any_category;
};
using Request = std::variant<PlayRequest, StopRequest>;

// Plays beyond this many waiting for the loader are dropped.
constexpr std::size_t max_waiting_requests = 1024;
// About 10 ms at the usual rates.
constexpr Uint16 device_buffer_frames = 512;

// SDL gives the length in bytes, while render() wants stereo frames of two floats, 8 bytes each:
// 4096 bytes are 512 frames. A negative length is clamped to 0 before the cast to an unsigned
// type.
void SDLCALL mix_callback(void* mixer, Uint8* stream, int length) {
    static_cast<Mixer*>(mixer)->render(
        reinterpret_cast<float*>(stream),
        static_cast<std::size_t>(std::max(length, 0)) / (2 * sizeof(float)));
}

}  // namespace

struct Audio::Impl {
    // Members are built in declaration order, so options and parameters must stay declared before
    // the mixer, which is constructed from parameters.
    Impl(resources::ResourceLayers stack, const Volumes& volumes, AudioOptions opts)
        : options(opts), mixer(parameters, opts.max_voices), layers(std::move(stack)) {
        parameters.value.volumes = volumes;
    }

    AudioOptions options;
    SharedAudioParameters parameters;
    Mixer mixer;
    std::optional<resources::ResourceLayers> layers;  // until the loader takes them
    bool started = false;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Request> requests;
    bool stopping = false;

    std::mutex device_mutex;
    std::condition_variable device_wake;
    bool device_stopping = false;

    mutable std::mutex status_mutex;
    std::optional<std::string> status;
    std::optional<std::string> device_name;
    // No device: the loader drops what it is asked to play.
    std::atomic<bool> silent{false};
    // The loader's copy of its library's count, so that statistics can be read without touching
    // the library from another thread.
    std::atomic<std::uint64_t> not_found{0};

    platform::rt::Thread loader;
    platform::rt::Thread device;

    void warn(const std::string& text) const {
        std::fputs(text.c_str(), options.warnings);
        std::fflush(options.warnings);
    }
    // Leaving out the name clears the stored one, so a failed or lost device is no longer listed
    // in the statistics.
    void set_status(std::optional<std::string> text, std::optional<std::string> name = {}) {
        std::lock_guard lock(status_mutex);
        status = std::move(text);
        device_name = std::move(name);
    }

    void enqueue(Request request) {
        {
            // Only plays are subject to the limit. With 1024 requests waiting a stop is still
            // appended as the 1025th, because losing it could leave a sound running.
            std::lock_guard lock(mutex);
            // A loader that has fallen far behind drops plays, never stops.
            if (std::holds_alternative<PlayRequest>(request) &&
                requests.size() >= max_waiting_requests)
                return;
            requests.push_back(std::move(request));
        }
        wake.notify_one();
    }
    void start_threads();
    void run_loader();
    void run_device();
    void device_failed(std::string_view reason);
    // False when a thread outlived its limit; what it uses must then stay.
    bool stop();
};

// started is set even if a thread then fails to start, so later volume changes do not try again.
// The opening status is set before the threads exist; set afterwards, it could overwrite what the
// device thread reports.
void Audio::Impl::start_threads() {
    started = true;
    set_status(status_opening());
    const auto start = [this](platform::rt::Thread& slot, const char* name, void (Impl::*body)()) {
        auto thread = platform::rt::Thread::start(name, [this, body] { (this->*body)(); });
        if (!thread) {
            const std::string why = thread.error().code.message();
            silent = true;
            set_status(status_not_started(why));
            warn(warning_not_started(why));
            return false;
        }
        slot = std::move(*thread);
        return true;
    };
    // No device is opened without a loader. If only the device thread fails, the loader stays up
    // and drops plays because silent is set.
    if (start(loader, "ses-yukleyici", &Impl::run_loader))
        start(device, "ses-aygiti", &Impl::run_device);
}

void Audio::Impl::run_loader() {
    // The library lives on this thread's stack and is used by no other thread, so it needs no
    // lock. The layers are moved out, so this may run only once per Impl.
    SoundLibrary library(std::move(*layers),
                         LibraryOptions{options.cache_bytes, options.max_file_bytes},
                         [this](const std::string& text) { warn(text); });
    library.load_events();

    std::vector<Voice*> streams;  // not owned: they belong to the mixer until retired
    // Voices handed to the mixer and not yet taken back. It is checked against the voice budget,
    // and it decides how long the wait below may last.
    std::size_t outstanding = 0;
    std::deque<Request> batch;

    const auto play = [&](PlayRequest& r) {
        if (silent || outstanding >= mixer.voice_budget()) return;
        const auto id = library.events().id_of(r.name);
        // The last argument allows streaming only while fewer than max_streams voices are
        // streaming.
        auto prepared = library.prepare(r.name, r.seed, streams.size() < options.max_streams);
        if (!id || !prepared) return;
        auto* voice = new Voice;
        voice->event = *id;
        voice->category = r.category;
        voice->volume = r.volume * prepared->volume;
        voice->pitch = r.pitch * prepared->pitch;
        voice->position = r.position;
        voice->attenuation_distance = prepared->attenuation_distance;
        voice->channels = prepared->channels;
        voice->rate = prepared->rate;
        voice->pcm = std::move(prepared->pcm);
        voice->stream = std::move(prepared->stream);
        // A successful push hands the voice to the mixer. If the push is refused the voice is
        // still ours and must be deleted here.
        if (!mixer.push(MixerCommand{MixerCommand::Kind::Play, voice, {}, any_category})) {
            delete voice;
            return;
        }
        ++outstanding;
        // Reading the voice after the push is valid because only this thread deletes voices,
        // further down in the loop.
        if (voice->stream) streams.push_back(voice);
    };
    const auto stop_matching = [&](const StopRequest& r) {
        MixerCommand command{MixerCommand::Kind::Stop, nullptr, {}, r.category};
        if (r.name) {
            command.event = library.events().id_of(*r.name);
            if (!command.event) return;  // nothing of that name can be playing
        }
        (void)mixer.push(command);
    };

    for (;;) {
        {
            std::unique_lock lock(mutex);
            // As a predicate this guards against spurious wakeups, and against a request queued
            // just before the wait began.
            const auto ready = [&] { return stopping || !requests.empty(); };
            // Streams want topping up, and finished voices want freeing.
            if (!streams.empty())
                wake.wait_for(lock, 10ms, ready);
            else if (outstanding > 0)
                wake.wait_for(lock, 100ms, ready);
            else
                wake.wait(lock, ready);
            // Leaves at once; requests still in the queue are not carried out.
            if (stopping) break;
            // batch is empty here, so the swap also empties the queue. The work then runs without
            // the lock, and callers are not held up while sounds load.
            batch.swap(requests);
        }
        // Retired voices go first, which frees budget for the plays in this batch. Each pointer
        // leaves streams before the delete, or the fill loop below would touch freed memory.
        while (Voice* v = mixer.take_retired()) {
            std::erase(streams, v);
            delete v;
            --outstanding;
        }
        for (Request& request : batch) {
            if (auto* p = std::get_if<PlayRequest>(&request))
                play(*p);
            else
                stop_matching(std::get<StopRequest>(request));
        }
        batch.clear();
        // Runs after the batch, so a stream that was just started gets its first fill in the same
        // pass.
        for (Voice* v : streams)
            if (auto filled = v->stream->fill(); !filled)
                warn(warning_stream_broken(filled.error()));
        not_found = library.not_found();
    }
}

namespace {

// ALSA reports every step of a failed device search on stderr through its
// default error handler (eight lines on a machine without a sound card),
// which is library chatter in the player's console: the one warning the
// player needs is ours. Its messages go to the log instead. The audio
// library loads ALSA itself when it needs it, so it is looked up at run time
// and nothing links it.
extern "C" void alsa_message_to_log(const char* file, int line, const char* function, int err,
                                    const char* format, ...) {
    // Longer messages are cut to 511 characters plus the terminator by vsnprintf.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    QLOG_DEBUG("client::audio", "ALSA {}:{} ({}) {}{}{}", file ? file : "?", line,
               function ? function : "?", text, err != 0 ? ": " : "",
               err != 0 ? std::to_string(err) : std::string());
}

void send_alsa_messages_to_log() {
    // A function-local static runs its initialiser once per process, even with several threads or
    // a later Audio object. A failed lookup is remembered too and not repeated.
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (alsa == nullptr) return false;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        auto* set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        // The library stays loaded: the handler must outlive every use of it.
        if (set != nullptr) set(&alsa_message_to_log);
        return set != nullptr;
    }();
    (void)done;
}

}  // namespace

// Setting silent has two effects: play_sound_event stops queuing, and the loader skips plays that
// are already waiting.
void Audio::Impl::device_failed(std::string_view reason) {
    silent = true;
    set_status(status_failed(reason));
    warn(warning_device_failed(reason));
}

void Audio::Impl::run_device() {
    // The audio library keeps per-thread state (its error text) for threads
    // it did not make, which this thread hands back when it ends.
    struct ReleaseThreadState {
        // Declared first, so it is destroyed last on every return path, after the SDL calls in
        // this function.
        ~ReleaseThreadState() { SDL_TLSCleanup(); }
    } release_thread_state;
    send_alsa_messages_to_log();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return device_failed(SDL_GetError());
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = device_buffer_frames;
    want.callback = mix_callback;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // Only the rate and the buffer size may differ from the request. Format and channel count stay
    // fixed, with SDL converting if needed, and mix_callback relies on that for its 8 bytes per
    // frame.
    const SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (id == 0) {
        // The error text is read before the subsystem is shut down, since later SDL calls may
        // change it.
        device_failed(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // The device opens paused, so the mixer learns the real rate before the first callback can
    // run.
    mixer.set_output_rate(have.freq > 0 ? static_cast<std::uint32_t>(have.freq) : 48000);
    std::string name;
    char* default_name = nullptr;
    SDL_AudioSpec default_spec{};
    if (SDL_GetDefaultAudioInfo(&default_name, &default_spec, 0) == 0 && default_name) {
        name = default_name;
        // SDL allocates this name for the caller, who must free it.
        SDL_free(default_name);
    } else {
        const char* driver = SDL_GetCurrentAudioDriver();
        name = default_device_name(driver ? driver : "?");
    }
    // An empty status is how a working device is reported.
    set_status(std::nullopt, std::move(name));
    SDL_PauseAudioDevice(id, 0);

    {
        std::unique_lock lock(device_mutex);
        bool lost = false;
        // Polls about four times a second for a device that SDL has stopped. lost keeps the
        // warning to a single one; after it the thread just waits to be told to stop, and the
        // device is closed below.
        while (!device_stopping) {
            device_wake.wait_for(lock, 250ms, [&] { return device_stopping; });
            if (device_stopping || lost || SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED)
                continue;
            lost = true;
            silent = true;
            set_status(status_lost());
            warn(warning_device_lost());
        }
    }
    SDL_CloseAudioDevice(id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Audio::Impl::stop() {
    const auto stop_one = [this](platform::rt::Thread& thread, std::mutex& m, bool& flag,
                                 std::condition_variable& cv) {
        // A thread that was never started, as when muted from the beginning, counts as stopped.
        if (!thread.joinable()) return true;
        {
            std::lock_guard lock(m);
            // Set under the mutex the waiting thread uses, so the change cannot fall between its
            // check and its sleep and be missed.
            flag = true;
        }
        cv.notify_all();
        return thread.join_or_leave(options.join_limit, options.warnings);
    };
    // The device first: once it is closed no callback reads the mixer.
    const bool device_joined = stop_one(device, device_mutex, device_stopping, device_wake);
    // The loader is asked to stop even if the device thread overran its limit; either one
    // overrunning makes the result false.
    const bool loader_joined = stop_one(loader, mutex, stopping, wake);
    return device_joined && loader_joined;
}

Audio::Audio(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Audio::Audio(Audio&&) noexcept = default;
Audio& Audio::operator=(Audio&& other) noexcept {
    if (this != &other) {
        // The old state moves into a local whose destructor stops its threads before the new state
        // is taken over. Plain member assignment would destroy Impl without calling stop().
        Audio gone(std::move(*this));
        impl_ = std::move(other.impl_);
    }
    return *this;
}
Audio::~Audio() {
    // A thread that did not stop in time may still use the state: it stays
    // for the little that is left of the process.
    if (impl_ && !impl_->stop()) (void)impl_.release();
}

Audio start_audio(resources::ResourceLayers layers, const Volumes& volumes, AudioOptions options) {
    auto impl = std::make_unique<Audio::Impl>(std::move(layers), volumes, options);
    // Muted players get no threads and no open device until set_audio_parameters raises the master
    // volume.
    if (volumes[master_category] > 0.0f)
        impl->start_threads();
    else
        impl->set_status(status_muted());
    return Audio(std::move(impl));
}

void play_sound_event(Audio& audio, std::string_view name, std::uint8_t category, float volume,
                      float pitch, std::uint64_t seed, std::optional<calyra_core::Vec3> position) {
    auto& a = audio.impl();
    if (!a.started || a.silent) return;
    // A sound placed nowhere (a broken packet) is not played at all.
    if (position &&
        !(std::isfinite(position->x) && std::isfinite(position->y) && std::isfinite(position->z)))
        return;
    // A volume that is NaN or infinite becomes 0 and such a pitch becomes 1, so neither reaches
    // the mixer's arithmetic.
    a.enqueue(PlayRequest{resources::resource_location_parse(name), category,
                          std::isfinite(volume) ? volume : 0.0f,
                          std::isfinite(pitch) ? pitch : 1.0f, seed, position});
}

void stop_sounds(Audio& audio, std::optional<std::string_view> name, std::uint8_t category) {
    auto& a = audio.impl();
    if (!a.started) return;
    StopRequest request;
    if (name) request.name = resources::resource_location_parse(*name);
    // An out-of-range category widens the stop to any category instead of being ignored.
    request.category = category < category_count ? category : any_category;
    a.enqueue(std::move(request));
}

void set_audio_parameters(Audio& audio, const AudioParameters& parameters) {
    auto& a = audio.impl();
    {
        std::lock_guard lock(a.parameters.mutex);
        // Stored before a possible start below, so the mixer's first callback already finds the
        // new volumes.
        a.parameters.value = parameters;
    }
    if (!a.started && parameters.volumes[master_category] > 0.0f) a.start_threads();
}

std::optional<std::string> audio_device_status(const Audio& audio) {
    const auto& a = audio.impl();
    std::lock_guard lock(a.status_mutex);
    return a.status;
}

AudioStatistics audio_statistics(const Audio& audio) {
    const auto& a = audio.impl();
    AudioStatistics s;
    {
        std::lock_guard lock(a.status_mutex);
        s.device = a.device_name;
    }
    // The values are read one after another, not under a common lock, so they may be from slightly
    // different moments.
    s.playing = a.mixer.playing();
    s.played = a.mixer.started();
    s.not_found = a.not_found;
    return s;
}

}  // namespace client::audio
