#pragma once
/// Chooses the 3-D view's resolution from how long the frames take: after a second whose frames missed the
/// budget it steps down (to half per axis at most); after seconds within the budget it steps back up. A step
/// up that misses at once makes the next try wait twice as long, so the scale does not swing at the edge.

namespace engine {

class RenderScaler {
public:
    static constexpr float kMinScale = 0.5f;
    static constexpr float kStep = 0.85f;  ///< each step scales each axis by this

    explicit RenderScaler(float budgetSeconds = 1.0f / 60.0f) : budget_(budgetSeconds) {}

    /// Counts one frame of `seconds` real time; returns the scale for the next frame.
    float AddFrame(float seconds);
    float scale() const { return scale_; }
    void Reset();

private:
    float budget_;
    float scale_ = 1.0f;
    float windowSeconds_ = 0.0f;
    int windowFrames_ = 0;
    int goodSeconds_ = 0;
    int waitSeconds_ = kFirstWait;
    bool justStepped_ = false;  // the last step was up, and no second has been judged since
    static constexpr int kFirstWait = 3;
    static constexpr int kLongestWait = 30;
};

}  // namespace engine
