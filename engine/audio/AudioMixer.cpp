/*
 * Works out how loud and how muffled each group is, from a tree whose nodes, parameters and
 * snapshots refer to groups by index into one vector. SetFloat writes a group's exposed part,
 * while TransitionToSnapshot and Update write its snapshot part and low-pass, so neither
 * overwrites the other. GroupVolumeDbAt adds both parts up the tree on each request. Indices stay
 * good because groups are only appended, and ResetMain, which drops them, clears whatever refers
 * to them as well.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/platform/Assert.h"
#include "engine/platform/Log.h"

namespace engine {

AudioMixer::AudioMixer() {
    groups_.push_back({"Master", -1, 0.0f, 0.0f});
}

AudioMixer& AudioMixer::Main() {
    RL_ASSERT(main_, "no engine::Engine is alive: the application and every test fixture make one");
    return *main_;
}

void AudioMixer::BuildGameLayout() {
    AddGroup("Music");
    AddGroup("Sound");
    ExposeVolume("volumeMusic", "Music");
    ExposeVolume("volumeSound", "Sound");
}

// Parameters, snapshots and the blend vectors all go with the groups, as their indices would
// otherwise point into the old tree. Master must be back before BuildGameLayout, which hangs Music
// and Sound under it.
void AudioMixer::ResetMain() {
    groups_.assign(1, {"Master", -1, 0.0f, 0.0f, kOpenLowPassHz});
    parameters_.clear();
    snapshots_.clear();
    snapshot_.clear();
    fromDb_.clear();
    toDb_.clear();
    fromHz_.clear();
    toHz_.clear();
    transitionSeconds_ = transitionLeft_ = 0.0f;
    BuildGameLayout();
}

int AudioMixer::FindGroup(std::string_view name) const {
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const {
    for (const Parameter& p : parameters_)
        if (p.name == name)
            return &p;
    return nullptr;
}

const AudioMixer::Snapshot* AudioMixer::FindSnapshot(std::string_view name) const {
    for (const Snapshot& s : snapshots_)
        if (s.name == name)
            return &s;
    return nullptr;
}

// A snapshot's list is as long as the tree was when it was added: one made with 3 groups gives 0
// dB for index 3, added later.
float AudioMixer::SnapshotLevel(const Snapshot& s, size_t group) const {
    return group < s.groupDb.size() ? s.groupDb[group] : 0.0f;
}

bool AudioMixer::AddGroup(std::string name, std::string_view parent) {
    // The parent has to exist already, so its index is lower than the new group's. The tree
    // therefore cannot form a loop, and a walk up the parents always ends at Master.
    const int parentIndex = FindGroup(parent);
    if (name.empty() || parentIndex < 0 || FindGroup(name) >= 0)
        return false;
    groups_.push_back({std::move(name), parentIndex, 0.0f, 0.0f});
    return true;
}

bool AudioMixer::HasGroup(std::string_view name) const {
    return FindGroup(name) >= 0;
}

bool AudioMixer::ExposeVolume(std::string parameter, std::string_view group) {
    const int index = FindGroup(group);
    // Only the parameter's name must be new. Two parameters may expose the same group; they then
    // share one volume and the last SetFloat holds.
    if (parameter.empty() || index < 0 || FindParameter(parameter))
        return false;
    parameters_.push_back({std::move(parameter), index});
    return true;
}

bool AudioMixer::AddSnapshot(std::string name, const std::vector<std::pair<std::string, float>>& groupDb) {
    if (name.empty())
        return false;
    // Filled apart from the stored snapshots, so an unknown group refuses the call and leaves an
    // existing snapshot of that name as it was.
    Snapshot snapshot{name, std::vector<float>(groups_.size(), 0.0f)};
    for (const auto& [group, db] : groupDb) {
        const int index = FindGroup(group);
        if (index < 0)
            return false;
        snapshot.groupDb[static_cast<size_t>(index)] = db;
    }
    for (Snapshot& s : snapshots_)
        if (s.name == name) {
            // The replacement carries no low-pass, so the old cut-offs go too: SetSnapshotLowPass
            // has to come after AddSnapshot. A blend already running keeps the targets it copied.
            s = std::move(snapshot);
            return true;
        }
    snapshots_.push_back(std::move(snapshot));
    return true;
}

bool AudioMixer::SetSnapshotLowPass(std::string_view snapshot,
                                    const std::vector<std::pair<std::string, float>>& groupHz) {
    Snapshot* target = nullptr;
    for (Snapshot& s : snapshots_)
        if (s.name == snapshot)
            target = &s;
    if (!target)
        return false;
    // Each call starts from open cut-offs and replaces the former list, so a group left out this
    // time loses its earlier low-pass.
    std::vector<float> hz(groups_.size(), kOpenLowPassHz);
    for (const auto& [group, cutoff] : groupHz) {
        const int index = FindGroup(group);
        // Cut-offs must be above zero because Update divides by them and raises their ratio to a
        // power.
        if (index < 0 || !std::isfinite(cutoff) || cutoff <= 0.0f)
            return false;
        hz[static_cast<size_t>(index)] = std::min(cutoff, kOpenLowPassHz);
    }
    target->lowPassHz = std::move(hz);
    return true;
}

bool AudioMixer::HasSnapshot(std::string_view name) const {
    return FindSnapshot(name) != nullptr;
}

bool AudioMixer::LoadText(std::string_view json, std::string_view source) {
    const auto fail = [&](const std::string& why) {
        Log::Info("Mixer description " + std::string(source) + " unusable: " + why);
        return false;
    };
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    // With exceptions turned off, the parser reports malformed text as a discarded value.
    if (doc.is_discarded() || !doc.is_object())
        return fail("not a JSON object");

    // Work on a copy so that a bad description changes nothing.
    AudioMixer next = *this;
    // Sections are read in order of dependence: the later ones look up groups by name. Within the
    // list a parent must stand before its children, unless the mixer already has it.
    if (const auto it = doc.find("groups"); it != doc.end()) {
        if (!it->is_array())
            return fail("\"groups\" is not a list");
        for (const auto& g : *it) {
            if (!g.is_object() || !g.contains("name") || !g["name"].is_string())
                return fail("a group has no name");
            std::string parent = "Master";
            if (const auto p = g.find("parent"); p != g.end()) {
                if (!p->is_string())
                    return fail("group " + g["name"].get<std::string>() + " has a parent that is not a name");
                parent = p->get<std::string>();
            }
            if (!next.AddGroup(g["name"].get<std::string>(), parent))
                return fail("group " + g["name"].get<std::string>() + " is taken or has no parent " + parent);
        }
    }
    if (const auto it = doc.find("exposed"); it != doc.end()) {
        if (!it->is_object())
            return fail("\"exposed\" is not an object");
        for (const auto& [parameter, group] : it->items())
            if (!group.is_string() || !next.ExposeVolume(parameter, group.get<std::string>()))
                return fail("parameter " + parameter + " cannot be exposed");
    }
    if (const auto it = doc.find("snapshots"); it != doc.end()) {
        if (!it->is_object())
            return fail("\"snapshots\" is not an object");
        for (const auto& [name, levels] : it->items()) {
            if (!levels.is_object())
                return fail("snapshot " + name + " is not an object");
            std::vector<std::pair<std::string, float>> groupDb;
            for (const auto& [group, db] : levels.items()) {
                // Checked as a double, before narrowing to float, so a huge number is refused
                // here.
                if (!db.is_number() || !std::isfinite(db.get<double>()) ||
                    std::abs(db.get<double>()) > 1000.0)
                    return fail("snapshot " + name + " level of " + group + " is not a level in dB");
                groupDb.emplace_back(group, db.get<float>());
            }
            if (!next.AddSnapshot(name, groupDb))
                return fail("snapshot " + name + " names an unknown group");
        }
    }
    // Comes after the snapshots, since a low-pass can be given only to a snapshot that exists by
    // now, from this text or from before.
    if (const auto it = doc.find("lowPass"); it != doc.end()) {
        if (!it->is_object())
            return fail("\"lowPass\" is not an object");
        for (const auto& [name, cutoffs] : it->items()) {
            if (!cutoffs.is_object())
                return fail("the low-pass of " + name + " is not an object");
            std::vector<std::pair<std::string, float>> groupHz;
            for (const auto& [group, hz] : cutoffs.items()) {
                if (!hz.is_number() || !std::isfinite(hz.get<double>()) || hz.get<double>() <= 0.0)
                    return fail("the low-pass of " + name + " on " + group + " is not a frequency");
                groupHz.emplace_back(group, hz.get<float>());
            }
            if (!next.SetSnapshotLowPass(name, groupHz))
                return fail("the low-pass of " + name + " names an unknown snapshot or group");
        }
    }
    *this = std::move(next);
    return true;
}

bool AudioMixer::SetFloat(std::string_view parameter, float db) {
    const Parameter* p = FindParameter(parameter);
    if (!p)
        return false;
    // Takes effect at once, even during a blend, and is not clamped here; the limits apply when
    // the level is read.
    groups_[static_cast<size_t>(p->group)].volumeDb = db;
    return true;
}

bool AudioMixer::SetMuted(std::string_view group, bool muted) {
    const int index = FindGroup(group);
    if (index < 0)
        return false;
    groups_[static_cast<size_t>(index)].muted = muted;
    return true;
}

bool AudioMixer::IsMuted(std::string_view group) const {
    const int index = FindGroup(group);
    // Looks at the group's own flag only: with Master muted, Music still reports false although
    // its gain is 0.
    return index >= 0 && groups_[static_cast<size_t>(index)].muted;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& db) const {
    const Parameter* p = FindParameter(parameter);
    if (!p)
        return false;
    // Gives back the exposed part as set, not the level heard, which also depends on the snapshot
    // and the groups above.
    db = groups_[static_cast<size_t>(p->group)].volumeDb;
    return true;
}

bool AudioMixer::TransitionToSnapshot(std::string_view name, float seconds) {
    const Snapshot* target = FindSnapshot(name);
    if (!target)
        return false;
    // The name changes when the blend starts, not when it ends.
    snapshot_ = target->name;
    fromDb_.resize(groups_.size());
    toDb_.resize(groups_.size());
    fromHz_.resize(groups_.size());
    toHz_.resize(groups_.size());
    for (size_t i = 0; i < groups_.size(); ++i) {
        // Starts from the levels of this moment, so interrupting a blend makes no jump: halfway
        // from 0 to -12 dB, the next one begins at -6.
        fromDb_[i] = groups_[i].snapshotDb;
        toDb_[i] = SnapshotLevel(*target, i);
        fromHz_[i] = groups_[i].lowPassHz;
        toHz_[i] = i < target->lowPassHz.size() ? target->lowPassHz[i] : kOpenLowPassHz;
    }
    transitionSeconds_ = transitionLeft_ = std::max(seconds, 0.0f);
    // Update returns early when no time is left, so an instant change has to be written here.
    if (transitionLeft_ <= 0.0f)
        for (size_t i = 0; i < groups_.size(); ++i) {
            groups_[i].snapshotDb = toDb_[i];
            groups_[i].lowPassHz = toHz_[i];
        }
    return true;
}

void AudioMixer::Update(float seconds) {
    // Time left above zero also means the length is above zero, which keeps the division below
    // valid.
    if (transitionLeft_ <= 0.0f || seconds <= 0.0f)
        return;
    transitionLeft_ = std::max(transitionLeft_ - seconds, 0.0f);
    // The share already covered: with 0.5 s left of 2 s, t is 0.75.
    const float t = 1.0f - transitionLeft_ / transitionSeconds_;
    // A group added during the blend has no entry in these vectors and keeps its own levels.
    for (size_t i = 0; i < groups_.size() && i < toDb_.size(); ++i) {
        const bool done = transitionLeft_ <= 0.0f;
        // The last step copies the target, so no rounding error remains. At t = 0.5, 0 to -12 dB
        // gives -6 dB, and 20000 to 200 Hz gives 2000 Hz.
        groups_[i].snapshotDb = done ? toDb_[i] : fromDb_[i] + (toDb_[i] - fromDb_[i]) * t;
        // Cut-offs blend in octaves, as the ear hears them.
        groups_[i].lowPassHz = done ? toHz_[i] : fromHz_[i] * std::pow(toHz_[i] / fromHz_[i], t);
    }
}

float AudioMixer::GroupVolumeDb(std::string_view group) const {
    return GroupVolumeDbAt(FindGroup(group));
}

float AudioMixer::GroupVolumeDbAt(int index) const {
    if (index < 0 || index >= static_cast<int>(groups_.size()))
        return kSilentDb;
    float db = 0.0f;
    // Climbs from the group to Master, whose parent is -1. Music at -12 from its snapshot and -10
    // exposed, under Master at 0, comes to -22 dB.
    for (; index >= 0; index = groups_[static_cast<size_t>(index)].parent) {
        const Group& g = groups_[static_cast<size_t>(index)];
        // A mute group above silences everything under it, whatever gain the groups below add.
        if (g.muted || g.snapshotDb + g.volumeDb <= kSilentDb)
            return kSilentDb;
        db += g.snapshotDb + g.volumeDb;
    }
    // Quiet groups can add up to silence: -50 under -40 makes -90, clamped to -80, which GainOfDb
    // turns into 0.
    return std::clamp(db, kSilentDb, kMaxDb);
}

float AudioMixer::GroupGain(std::string_view group) const {
    // An unknown name's -1 becomes a huge size_t and turns back into -1 in GroupGainAt, so its
    // gain is 0.
    return GroupGainAt(static_cast<size_t>(FindGroup(group)));
}

float AudioMixer::GroupGainAt(size_t index) const {
    return GainOfDb(GroupVolumeDbAt(static_cast<int>(index)));
}

float AudioMixer::GainOfDb(float db) {
    // Amplitude scale: 20 dB is a gain of 10 and -20 dB is 0.1. At -80 the formula would still
    // give 0.0001, hence the cut to exactly 0.
    return db <= kSilentDb ? 0.0f : std::pow(10.0f, db / 20.0f);
}

}  // namespace engine
