#pragma once
/// Which OpenGL context is current, so GPU objects know whether their names are still valid.
/// Meshes, textures and shaders keep their data on the CPU and upload on first use; a new context (a new
/// window) starts a new generation and they upload again.

namespace engine {

class GlContext {
public:
    /// True while a window's context exists and is current on the main thread.
    static bool alive() { return alive_; }
    /// Counts contexts created so far; a GPU name is valid only in the generation that made it.
    static unsigned generation() { return generation_; }

private:
    friend class Window;
    static inline bool alive_ = false;
    static inline unsigned generation_ = 0;
};

}  // namespace engine
