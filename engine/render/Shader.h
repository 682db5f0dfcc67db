#pragma once
/// A linked GLSL program (needs a current GL context). Compile and link errors are logged as one line each
/// with the shader's name and the driver's message.

#include <string>
#include <string_view>

namespace engine {

class Shader {
public:
    /// Compiles and links; on failure returns false with `error` and leaves the shader invalid.
    bool Compile(std::string_view name, const char* vertexSource, const char* fragmentSource,
                 std::string& error);
    ~Shader();
    Shader() = default;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    bool valid() const { return program_ != 0; }
    const std::string& name() const { return name_; }
    unsigned program() const { return program_; }
    /// Uniform location, -1 when the program has no such (active) uniform.
    int Location(const char* uniform) const;
    void Use() const;

private:
    std::string name_;
    unsigned program_ = 0;
};

}  // namespace engine
