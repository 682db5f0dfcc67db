#pragma once
/// A sound made while it plays (an engine, tyre noise) instead of read from a clip. An AudioSource with a
/// generator asks it for samples as the mix needs them, on the main thread, at the mix's rate.

namespace engine {

class AudioGenerator {
public:
    virtual ~AudioGenerator() = default;
    /// Writes `frames` interleaved stereo frames to `out` (overwrite, not add), roughly within -1..1.
    virtual void Generate(float* out, int frames, int rate) = 0;
    /// Moves on by `frames` while nothing is heard (the source is silent); the default generates and drops.
    virtual void Skip(int frames, int rate);
    /// True while the generator would make only silence (faded out, not among the voices heard): the mix
    /// then moves it on with Skip instead of generating. Asked once a block, before Generate.
    virtual bool Resting() { return false; }
};

}  // namespace engine
