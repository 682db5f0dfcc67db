#pragma once
/// The audio mixer: a tree of groups under "Master", exposed volume parameters in decibels and named
/// snapshots that blend the groups' own levels over a transition time.
///
///     AudioMixer& mixer = AudioMixer::Main();            // Master > Music, Sound
///     mixer.SetFloat("volumeMusic", -10.0f);             // the player's music level
///     mixer.TransitionToSnapshot("pauseGame", 0.0f);     // the mix of a state, at once or blended
///
/// A group's level is its snapshot level plus its exposed volume, added down from Master; at -80 dB or below
/// a group is silent. Snapshots change only the snapshot levels, so the player's volumes survive every change
/// of mix. Description text (LoadText): { "groups": [ { "name": "Music", "parent": "Master" } ],
///   "exposed": { "volumeMusic": "Music" }, "snapshots": { "pauseGame": { "Music": -12, "Sound": -80 } } }.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class AudioMixer {
public:
    static constexpr float kSilentDb = -80.0f;  ///< at or below this a group is mute
    static constexpr float kMaxDb = 20.0f;      ///< highest gain a level may add
    static constexpr float kOpenLowPassHz =
        20000.0f;  ///< a group's low-pass at or above this lets all through

    /// An empty mixer: the group "Master" only, no parameters, no snapshots.
    AudioMixer();
    /// The game's mixer, owned by the living engine::Engine: groups Music and Sound under Master and the
    /// parameters "volumeMusic" and "volumeSound" exposed on them; its transitions advance once a frame in
    /// unscaled time, so a paused game still blends.
    static AudioMixer& Main();

    // ---- layout
    /// Adds a group under `parent`; false when the name is taken or the parent is unknown.
    bool AddGroup(std::string name, std::string_view parent = "Master");
    bool HasGroup(std::string_view name) const;
    /// Exposes the volume of `group` as `parameter`; false when the group is unknown or the name is taken.
    bool ExposeVolume(std::string parameter, std::string_view group);
    /// Adds or replaces a snapshot: group name -> level in dB; groups it does not name stay at 0 dB in it.
    bool AddSnapshot(std::string name, const std::vector<std::pair<std::string, float>>& groupDb);
    bool HasSnapshot(std::string_view name) const;
    /// Gives a snapshot a low-pass on some groups (Hz; a muffled mix); false for an unknown snapshot or
    /// group.
    bool SetSnapshotLowPass(std::string_view snapshot,
                            const std::vector<std::pair<std::string, float>>& groupHz);
    /// Adds groups, exposed parameters and snapshots from a description (format above, plus
    /// "lowPass": { "pauseGame": { "Music": 900 } }); false and nothing changed when the text is unusable.
    /// `source` names it in the log line.
    bool LoadText(std::string_view json, std::string_view source);

    // ---- exposed parameters
    /// Sets an exposed parameter (dB, kept as given); false when no such parameter is exposed.
    bool SetFloat(std::string_view parameter, float db);
    /// Mutes a group (and everything under it) apart from its levels: snapshots and exposed volumes keep
    /// their values and hold again once it is unmuted. False for an unknown group.
    bool SetMuted(std::string_view group, bool muted);
    bool IsMuted(std::string_view group) const;
    /// Reads an exposed parameter; false (and `db` untouched) when no such parameter is exposed.
    bool GetFloat(std::string_view parameter, float& db) const;

    // ---- snapshots
    /// Blends the snapshot levels to `name` over `seconds` (0 or less: at once); false for an unknown name.
    bool TransitionToSnapshot(std::string_view name, float seconds);
    /// The snapshot last transitioned to; "" before the first (every snapshot level at 0 dB).
    const std::string& snapshot() const { return snapshot_; }
    bool transitioning() const { return transitionLeft_ > 0.0f; }
    /// Advances a running transition by `seconds`.
    void Update(float seconds);

    // ---- levels
    /// The level of a group in dB: snapshot level plus exposed volume of it and of each group above it,
    /// clamped to [kSilentDb, kMaxDb]; kSilentDb for an unknown group.
    float GroupVolumeDb(std::string_view group) const;
    /// The same as a linear gain: 0 when silent, 1 at 0 dB.
    float GroupGain(std::string_view group) const;
    /// The low-pass the mix puts on a group's own output, Hz (kOpenLowPassHz: none).
    float GroupLowPassHz(size_t index) const {
        return index < groups_.size() ? groups_[index].lowPassHz : kOpenLowPassHz;
    }
    /// Groups by index (Master is 0), for the output's mixing pass.
    int GroupIndex(std::string_view group) const { return FindGroup(group); }
    size_t groupCount() const { return groups_.size(); }
    const std::string& groupName(size_t index) const { return groups_[index].name; }
    float GroupGainAt(size_t index) const;
    /// GroupVolumeDb by index; kSilentDb for an index out of range.
    float GroupVolumeDbAt(int index) const;
    /// A level in dB as a linear gain: 0 at kSilentDb or below.
    static float GainOfDb(float db);

    /// Back to the game's layout with no snapshot chosen and every volume at 0 dB (tests).
    void ResetMain();

private:
    friend class Engine;  // the one owner of the main mixer
    static inline AudioMixer* main_ = nullptr;

    struct Group {
        std::string name;
        int parent = -1;
        float snapshotDb = 0.0f;           // the snapshot part of the level, blended by transitions
        float volumeDb = 0.0f;             // the exposed part of the level
        float lowPassHz = kOpenLowPassHz;  // the snapshot's low-pass on the group, blended likewise
        bool muted = false;                // silent whatever its levels (SetMuted)
    };
    struct Parameter {
        std::string name;
        int group = -1;
    };
    struct Snapshot {
        std::string name;
        std::vector<float> groupDb;    // per group, by index; groups added later read 0 dB
        std::vector<float> lowPassHz;  // per group; groups added later (or not named) are open
    };

    int FindGroup(std::string_view name) const;
    const Parameter* FindParameter(std::string_view name) const;
    const Snapshot* FindSnapshot(std::string_view name) const;
    float SnapshotLevel(const Snapshot& s, size_t group) const;
    void BuildGameLayout();

    std::vector<Group> groups_;
    std::vector<Parameter> parameters_;
    std::vector<Snapshot> snapshots_;
    std::string snapshot_;
    // The running transition: levels at its start, its target, its length and the time it still has to go.
    std::vector<float> fromDb_;
    std::vector<float> toDb_;
    std::vector<float> fromHz_;
    std::vector<float> toHz_;
    float transitionSeconds_ = 0.0f;
    float transitionLeft_ = 0.0f;
};

/// A named mix of a mixer, as a scene editor hands it to a component: `pauseGame_snap.TransitionTo(0.5f)`.
struct AudioMixerSnapshot {
    AudioMixer* mixer = nullptr;
    std::string name;
    /// Moves the mixer to this mix over `seconds` (0: at once); false when unset or unknown to the mixer.
    bool TransitionTo(float seconds) const { return mixer && mixer->TransitionToSnapshot(name, seconds); }
};

}  // namespace engine
