#pragma once
/// The rewarded-video service: one local video of the game's own, loaded after a configurable delay
/// (`ads.loadDelay` in seconds, default 2; "never" keeps it loading for ever), shown full screen by the
/// game's view and reporting loaded / completed / closed. Reports are delivered only from Poll, which the
/// frame calls once per frame, so every handler runs on the main thread between frames. The service
/// collects and sends nothing.

#include <cstddef>
#include <limits>
#include <string_view>
#include <vector>

namespace engine {

class AdService {
public:
    static constexpr float kDefaultLoadDelay = 2.0f;
    static constexpr float kVideoSeconds =
        5.0f;  ///< the reward is earned when the video has played this long
    static constexpr float kNever = std::numeric_limits<float>::infinity();

    enum class State { Off, Loading, Ready, Showing };

    /// A report's subscribers: (object, member function) pairs, called in order.
    class Report {
    public:
        template <auto MemFn, class C>
        void Subscribe(C* object) {
            Add(object, &Thunk<C, MemFn>);
        }
        template <auto MemFn, class C>
        void Unsubscribe(C* object) {
            Remove(object, &Thunk<C, MemFn>);
        }
        std::size_t count() const { return entries_.size(); }
        void Clear() { entries_.clear(); }
        void Raise();  ///< safe against handlers that subscribe or unsubscribe

    private:
        using Fn = void (*)(void*);
        struct Entry {
            void* object;
            Fn fn;
        };
        template <class C, auto MemFn>
        static void Thunk(void* o) {
            (static_cast<C*>(o)->*MemFn)();
        }
        void Add(void* object, Fn fn);
        void Remove(void* object, Fn fn);
        std::vector<Entry> entries_;
        std::vector<Entry> raising_;
    };

    /// Builds the service once: reads `ads.loadDelay` and starts loading the first video. Later calls only
    /// return the same handle.
    static AdService* Initialize();
    /// Parses a load delay as configured: seconds, or "never"; anything else is the default.
    static float ParseLoadDelay(std::string_view text);

    // The settings the game applies at start-up; kept for the data panel, the local video needs none.
    static void SetConsent(bool accepted) { consent_ = accepted; }
    static void SetCcpaOptIn(bool optIn) { ccpa_ = optIn; }
    static void SetMainThreadEvents(bool on) { mainThread_ = on; }
    static void SetLoadingMode(int mode) { loadingMode_ = mode; }
    static bool consent() { return consent_; }
    static bool ccpaOptIn() { return ccpa_; }
    static bool mainThreadEvents() { return mainThread_; }
    static int loadingMode() { return loadingMode_; }

    static bool IsReady() { return state_ == State::Ready; }
    /// Opens the video when one is ready; false (and nothing happens) otherwise.
    static bool Show();
    /// The viewer closes the video (its close control, or leaving it before the end).
    static void Close();

    /// Once per frame with the real time it took: advances loading and playback and delivers reports.
    /// Does not allocate.
    static void Poll(float unscaledSeconds);

    static State state() { return state_; }
    static bool rewardEarned() { return earned_; }
    /// 0..1 through the video while it shows.
    static float progress();
    static float loadDelay() { return loadDelay_; }

    static Report loaded;
    static Report completed;
    static Report closed;

    /// Back to the state at program start (tests), with the load delay to use at the next Initialize.
    static void Reset();
    static void OverrideLoadDelay(float seconds) { overrideDelay_ = seconds; }

private:
    static AdService instance_;
    static inline State state_ = State::Off;
    static inline float loadDelay_ = kDefaultLoadDelay;
    static inline float overrideDelay_ = -1.0f;
    static inline float elapsed_ = 0.0f;  // loading or playing, by state
    static inline bool earned_ = false;
    static inline bool earnedReported_ = false;
    static inline bool closeRequested_ = false;
    static inline bool consent_ = false;
    static inline bool ccpa_ = false;
    static inline bool mainThread_ = false;
    static inline int loadingMode_ = -1;
};

}  // namespace engine
