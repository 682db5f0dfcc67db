/*
 * Builds a GL program from a vertex and a fragment source and keeps its id only if both stages
 * compile and the link succeeds. A zero id therefore marks an unusable shader, and the uniform
 * lookup and the destructor test for it. The destructor also skips its GL call once the context is
 * gone.
 */
#include "engine/render/Shader.h"

#include <epoxy/gl.h>

#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/GlContext.h"

namespace engine {
namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the terminating zero. An empty log still gets one zero byte, so the
    // string below comes out empty.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    std::string out(text.data());
    for (char& c : out)
        if (c == '\n')
            c = ' ';
    return out;
}

// Returns a shader object the caller must delete, or 0 with `error` set and nothing left to free.
GLuint CompileStage(GLenum stage, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " stage: " + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

bool Shader::Compile(std::string_view name, const char* vertexSource, const char* fragmentSource,
                     std::string& error) {
    name_ = std::string(name);
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, error);
    // Skipped when the vertex stage failed, so `error` keeps the first message.
    const GLuint fs = vs ? CompileStage(GL_FRAGMENT_SHADER, fragmentSource, error) : 0;
    if (vs && fs) {
        const GLuint program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        // Attribute bindings take effect only at the next link, so they must come before
        // glLinkProgram.
        glBindAttribLocation(program, 0, "aPosition");
        glBindAttribLocation(program, 1, "aNormal");
        glBindAttribLocation(program, 2, "aColor");
        glBindAttribLocation(program, 3, "aUv");
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok == GL_TRUE)
            program_ = program;
        else {
            error = "link: " + InfoLog(program, true);
            glDeleteProgram(program);
        }
    }
    // A shader still attached to a program is only marked for deletion, so the linked program
    // keeps working.
    if (vs)
        glDeleteShader(vs);
    if (fs)
        glDeleteShader(fs);
    if (!program_)
        Log::Error("Shader " + name_ + " failed, " + error);
    return program_ != 0;
}

Shader::~Shader() {
    if (program_ && GlContext::alive())
        glDeleteProgram(program_);
}

// GL ignores uniform writes to location -1, so callers may pass the result on unchecked.
int Shader::Location(const char* uniform) const {
    return program_ ? glGetUniformLocation(program_, uniform) : -1;
}

void Shader::Use() const {
    glUseProgram(program_);
}

}  // namespace engine
