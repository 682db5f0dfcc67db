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

    /// Makes a block for several generators of one kind side by side: `outs[i]` gets what
    /// `generators[i]->Generate(outs[i], frames, rate)` would have written, bit for bit.
    using Together = void (*)(AudioGenerator* const* generators, float* const* outs, int count, int frames,
                              int rate);
    /// Generators that are cheaper made side by side name the function that does it; the mix then hands it
    /// all of that kind sounding in a block at once, instead of asking each for its Generate.
    virtual Together together() { return nullptr; }
};

}  // namespace engine
