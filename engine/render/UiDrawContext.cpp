/*
 * Runs the game's UI drawing on ImGui: it owns the ImGui context, the SDL and OpenGL backends, the
 * fonts in two weights and the GL objects. BeginFrame rebuilds the fonts if the window's pixel
 * ratio changed and opens a frame; callers then fill draw lists, and EndFrame hands the kept lists
 * and ImGui's own to Gpu::Draw. There, Upload turns a list into buffers and draw calls, and Issue
 * replays those calls. `inFrame_` makes a repeated begin or end harmless and holds off scale
 * changes during a frame.
 */
#include "engine/render/UiDrawContext.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

// LoadFonts needs both files and reports the first one that is absent.
const char* const kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Symbols the game's screens draw as text beyond the ranges above.
const ImWchar kExtraRanges[] = {
    0x2000, 0x206F,  // General Punctuation: dashes, quotes, bullet, ellipsis
    0x20AC, 0x20AC,  // euro
    0x20BD, 0x20BD,  // rouble
    0x2190, 0x2193,  // arrows
    0x2713, 0x2715,  // check and cross marks
    0x25B2, 0x25BC,  // triangles (play, up, down)
    0,
};

// Built once and kept static because ImGui stores the pointer to the ranges, not a copy, and reads
// it when the atlas is built. The first call needs a current ImGui context.
ImVector<ImWchar>& GlyphRanges() {
    static ImVector<ImWchar> ranges;
    if (ranges.empty()) {
        ImFontGlyphRangesBuilder builder;
        builder.AddRanges(ImGui::GetIO().Fonts->GetGlyphRangesCyrillic());  // Basic Latin, Latin-1, Cyrillic
        builder.AddRanges(kExtraRanges);
        builder.BuildRanges(&ranges);
    }
    return ranges;
}

// The attribute locations must match the pointers set in Gpu::Make. Positions arrive in ImGui's
// display coordinates, and the projection from Gpu::Begin takes them to clip space.
const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// The vertex colour tints the sample, so one program serves both glyphs and pictures.
const char* const kUiTextured = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

// Fills, borders and shadows: no texture to read (on a software rasteriser the read is most of a pixel's
// cost).
const char* const kUiSolid = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// The stages can be deleted right after the link: while attached they are only marked, and they go
// away with the program.
GLuint CompileUi(const char* vs, const char* fs) {
    const auto stage = [](GLenum type, const char* source) {
        const GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &source, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok)
            Log::Error("UI shader does not compile");
        return s;
    };
    const GLuint v = stage(GL_VERTEX_SHADER, vs), f = stage(GL_FRAGMENT_SHADER, fs);
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

}  // namespace

// Draws ImGui's lists with two programs: triangles that only use the font atlas's white pixel (every fill)
// go through one that reads no texture; glyphs and pictures through the textured one. Runs of each kind keep
// the lists' order, so blending comes out as ImGui meant.
//
// A kept list has buffers of its own and the draw calls worked out from it; they are made again only when
// it comes with a new revision, so an unchanged UI costs its draw calls and nothing else.
struct UiDrawContext::Gpu {
    // One run of consecutive triangles from a single ImGui command, all solid or all textured.
    // `clip` stays in ImGui's coordinates and is converted at draw time, so a kept call follows a
    // changed display position or framebuffer scale without a new upload.
    struct Call {
        bool solid;
        GLuint texture;
        ImVec4 clip;
        GLsizei count;
        std::size_t indexOffset;  // bytes
        GLint vertexOffset;
    };
    // `list` and `revision` say what the buffers hold. The null pointer at the start makes the
    // first comparison in Draw fail, which forces an upload.
    struct Buffers {
        GLuint vao = 0, vbo = 0, ebo = 0;
        const ImDrawList* list = nullptr;
        std::uint64_t revision = 0;
        std::vector<Call> calls;
    };

    GLuint textured = 0, solid = 0;
    GLint texturedProjection = -1, solidProjection = -1;
    Buffers stream;             // ImGui's own lists, uploaded every frame
    std::vector<Buffers> kept;  // one per kept list, in the order they are drawn
    std::uint64_t uploads = 0;

    // Needs a current GL context. The sampler is set once, since uniforms belong to the program,
    // and unit 0 is the one Begin activates.
    Gpu() {
        textured = CompileUi(kUiVertex, kUiTextured);
        solid = CompileUi(kUiVertex, kUiSolid);
        texturedProjection = glGetUniformLocation(textured, "uProjection");
        solidProjection = glGetUniformLocation(solid, "uProjection");
        glUseProgram(textured);
        glUniform1i(glGetUniformLocation(textured, "uTexture"), 0);
        Make(stream);
    }
    ~Gpu() {
        glDeleteProgram(textured);
        glDeleteProgram(solid);
        Free(stream);
        for (Buffers& b : kept) Free(b);
    }

    // The vertex array remembers the attribute layout and the index buffer, so binding it is
    // enough for drawing. It does not remember the GL_ARRAY_BUFFER binding, which is why Upload
    // binds `vbo` again.
    static void Make(Buffers& b) {
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vbo);
        glGenBuffers(1, &b.ebo);
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ebo);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                              reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                              reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
        // Normalised, so colour bytes 0 to 255 reach the shader as 0 to 1.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                              reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
        glBindVertexArray(0);
    }
    static void Free(Buffers& b) {
        glDeleteVertexArrays(1, &b.vao);
        glDeleteBuffers(1, &b.vbo);
        glDeleteBuffers(1, &b.ebo);
    }

    // Uploads `list` into `b` and works out its draw calls.
    void Upload(Buffers& b, const ImDrawList& list, GLenum usage) {
        // Must come before the index upload: the GL_ELEMENT_ARRAY_BUFFER target belongs to the
        // bound vertex array, and with another one bound the data would go to that one's buffer.
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size) * sizeof(ImDrawVert),
                     list.VtxBuffer.Data, usage);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.IdxBuffer.Size) * sizeof(ImDrawIdx), list.IdxBuffer.Data,
                     usage);
        b.calls.clear();
        // The calls capture the atlas texture and depend on its white pixel as they are now. After
        // a font rebuild a kept list must therefore be built again and come with a new revision.
        const ImTextureID atlas = ImGui::GetIO().Fonts->TexID;
        const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            // Commands that carry a user callback are passed over, so such callbacks are not run
            // here.
            if (cmd.UserCallback || cmd.ElemCount == 0)
                continue;
            // Indices count from the command's own vertex offset, so the lookup below starts there
            // too.
            const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset;
            const ImDrawVert* vtx = list.VtxBuffer.Data + cmd.VtxOffset;
            const unsigned triangles = cmd.ElemCount / 3;
            const bool fontAtlas = cmd.GetTexID() == atlas;
            // A triangle is solid when all three corners sit exactly on the white pixel. The exact
            // comparison works because ImGui writes that same value into its fills; a triangle
            // with any other coordinate goes to the textured program.
            const auto isSolid = [&](unsigned tri) {
                if (!fontAtlas)
                    return false;
                for (unsigned k = 0; k < 3; ++k) {
                    const ImVec2 uv = vtx[idx[tri * 3 + k]].uv;
                    if (uv.x != white.x || uv.y != white.y)
                        return false;
                }
                return true;
            };
            // Splits the command into the longest runs of one kind, in order. Five triangles
            // solid, solid, textured, textured, solid give three calls with 6, 6 and 3 indices,
            // starting at indices 0, 6 and 12 of the command.
            for (unsigned first = 0; first < triangles;) {
                const bool solidRun = isSolid(first);
                unsigned end = first + 1;
                while (end < triangles && isSolid(end) == solidRun) ++end;
                b.calls.push_back({solidRun, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())),
                                   cmd.ClipRect, static_cast<GLsizei>((end - first) * 3),
                                   (cmd.IdxOffset + first * 3) * sizeof(ImDrawIdx),
                                   static_cast<GLint>(cmd.VtxOffset)});
                first = end;
            }
        }
        b.list = &list;
    }

    // Sets the blending, the viewport and the projection for `data`; false when there is nothing to draw on.
    bool Begin(const ImDrawData& data) {
        // Size in framebuffer pixels, while DisplaySize is in window units. Returning false here
        // also protects the projection from a division by zero.
        const float width = data.DisplaySize.x * data.FramebufferScale.x;
        const float height = data.DisplaySize.y * data.FramebufferScale.y;
        if (width <= 0.0f || height <= 0.0f)
            return false;
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 +
        // 1 * 0.5 = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_SCISSOR_TEST);
        glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
        const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
        const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
        // Column by column, with y pointing down on screen. For an 800 x 600 display at the
        // origin, x = 200 maps to -0.5 and y = 150 to 0.5.
        const float projection[16] = {
            2.0f / (r - l), 0.0f, 0.0f, 0.0f,  0.0f, 2.0f / (t - b),    0.0f,
            0.0f,           0.0f, 0.0f, -1.0f, 0.0f, (r + l) / (l - r), (t + b) / (b - t),
            0.0f,           1.0f};
        for (GLuint program : {textured, solid}) {
            glUseProgram(program);
            glUniformMatrix4fv(program == solid ? solidProjection : texturedProjection, 1, GL_FALSE,
                               projection);
        }
        glActiveTexture(GL_TEXTURE0);
        // Zero matches neither program, so the first call in Issue binds the one it needs.
        current_ = 0;
        return true;
    }

    // Draws the calls worked out by Upload. Begin must have run in this frame, as it sets the
    // projection, the blending and `current_`.
    void Issue(const Buffers& b, const ImDrawData& data) {
        const float height = data.DisplaySize.y * data.FramebufferScale.y;
        constexpr GLenum kIndex = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
        glBindVertexArray(b.vao);
        for (const Call& call : b.calls) {
            const ImVec2 clipMin((call.clip.x - data.DisplayPos.x) * data.FramebufferScale.x,
                                 (call.clip.y - data.DisplayPos.y) * data.FramebufferScale.y);
            const ImVec2 clipMax((call.clip.z - data.DisplayPos.x) * data.FramebufferScale.x,
                                 (call.clip.w - data.DisplayPos.y) * data.FramebufferScale.y);
            // An empty or inverted rectangle shows nothing, and glScissor rejects negative sizes.
            if (clipMax.x <= clipMin.x || clipMax.y <= clipMin.y)
                continue;
            // GL measures the scissor from the bottom edge, ImGui from the top. With a height of
            // 600, a clip from y = 100 to 250 starts at 350 and is 150 high.
            glScissor(static_cast<GLint>(clipMin.x), static_cast<GLint>(height - clipMax.y),
                      static_cast<GLsizei>(clipMax.x - clipMin.x),
                      static_cast<GLsizei>(clipMax.y - clipMin.y));
            glBindTexture(GL_TEXTURE_2D, call.texture);
            const GLuint program = call.solid ? solid : textured;
            if (program != current_)
                glUseProgram(current_ = program);
            // The base vertex is added to every index, so 16-bit indices can reach vertices beyond
            // 65,535.
            glDrawElementsBaseVertex(GL_TRIANGLES, call.count, kIndex,
                                     reinterpret_cast<void*>(call.indexOffset), call.vertexOffset);
        }
    }

    // Depth testing and face culling stay off after this; code that draws next and wants them must
    // enable them itself.
    void End() {
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
        glUseProgram(0);
    }

    // The kept lists of this frame (each uploaded only when new), then ImGui's own.
    void Draw(const ImDrawData& data, const std::vector<std::pair<const ImDrawList*, std::uint64_t>>& lists) {
        if (!Begin(data))
            return;
        while (kept.size() < lists.size()) Make(kept.emplace_back());
        // Buffers are matched by position, not by list. If A, B becomes just B, slot 0 still holds
        // A and B is uploaded again. Slots beyond the current count stay allocated for later
        // frames.
        for (std::size_t i = 0; i < lists.size(); ++i) {
            Buffers& b = kept[i];
            if (b.list != lists[i].first || b.revision != lists[i].second) {
                Upload(b, *lists[i].first, GL_STATIC_DRAW);
                b.revision = lists[i].second;
                ++uploads;
            }
            Issue(b, data);
        }
        for (int n = 0; n < data.CmdListsCount; ++n) {
            if (data.CmdLists[n]->VtxBuffer.Size == 0)
                continue;
            // All of ImGui's lists share these buffers, so each must be drawn before the next
            // upload replaces its data and calls.
            Upload(stream, *data.CmdLists[n], GL_STREAM_DRAW);
            Issue(stream, data);
        }
        End();
    }

private:
    GLuint current_ = 0;
};

// ImGui's current context is global, so a second instance is refused while one exists. A scale of
// zero or less counts as 1.
std::unique_ptr<UiDrawContext> UiDrawContext::Create(Window& window, std::string& error, float uiScale) {
    if (ImGui::GetCurrentContext()) {
        error = "the UI drawing context already exists";
        return nullptr;
    }
    std::unique_ptr<UiDrawContext> ui(new UiDrawContext());
    ui->window_ = &window;
    ui->uiScale_ = uiScale > 0.0f ? uiScale : 1.0f;
    ui->pixelRatio_ = window.PixelRatio();
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of ImGui's own is saved
    io.LogFilename = nullptr;
    if (!ImGui_ImplSDL2_InitForOpenGL(window.SdlWindow(), window.GlContext()) ||
        !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        error = "cannot start the UI drawing backend";
        ImGui::DestroyContext();
        return nullptr;
    }
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    // Compiles shaders and creates buffers, so the window's GL context must be current here.
    ui->gpu_ = std::make_unique<Gpu>();
    if (!ui->LoadFonts(error)) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return nullptr;
    }
    return ui;
}

UiDrawContext::~UiDrawContext() {
    if (inFrame_)
        ImGui::EndFrame();
    // The GL objects go first, then the backends, and the ImGui context last, since the backends'
    // shutdown still uses it.
    gpu_.reset();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

// Replaces the whole atlas, so ImFont pointers handed out earlier become invalid. It must not run
// between NewFrame and Render.
bool UiDrawContext::LoadFonts(std::string& error) {
    // Checked before the old atlas is cleared, so a missing file leaves the current fonts in
    // place.
    for (const char* file : {kRegular, kBold})
        if (!std::filesystem::exists(file)) {
            error = std::string("font missing: ") + file + " (install fonts-dejavu-core)";
            return false;
        }
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    ImFontConfig config;
    // Twice the horizontal samples keep glyphs smooth at fractional x positions; a single vertical
    // sample keeps the atlas small.
    config.OversampleH = 2;
    config.OversampleV = 1;
    const float density = uiScale_ * pixelRatio_;
    for (int weight = 0; weight < 2; ++weight) {
        for (int i = 0; i < 3; ++i) {
            // Whole pixels, at least 6. A size of 16 at UI scale 1.25 and pixel ratio 2 is
            // rasterised at 40 and, scaled by 0.5 below, drawn 20 window units high.
            const float px = std::max(6.0f, std::round(kSizes[i] * density));
            fonts_[weight][i] =
                io.Fonts->AddFontFromFileTTF(weight == 0 ? kRegular : kBold, px, &config, GlyphRanges().Data);
            if (!fonts_[weight][i]) {
                error = "cannot load the UI fonts";
                return false;
            }
            // Rasterised in drawable pixels, drawn in window units.
            fonts_[weight][i]->Scale = 1.0f / pixelRatio_;
        }
    }
    // Clearing the atlas destroyed the previous default font, so the pointer has to be set again.
    io.FontDefault = fonts_[0][1];
    // Static, so the number keeps rising across instances and an atlas never gets the generation
    // of an earlier one.
    static std::uint64_t atlases = 0;
    fontGeneration_ = ++atlases;
    if (!io.Fonts->Build()) {
        error = "cannot build the UI font atlas";
        return false;
    }
    // The backend's texture still shows the old atlas. Creating the new one also sets the TexID
    // that Upload and FontTexture read.
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    return true;
}

// Changes within 5% of the scale in use are ignored, which avoids rebuilding the atlas for each
// small step of a window resize: from 1.0, 1.04 does nothing and 1.1 rebuilds. A call during a
// frame is dropped, not queued.
void UiDrawContext::SetUiScale(float scale) {
    if (scale <= 0.0f || std::abs(scale - uiScale_) <= uiScale_ * 0.05f || inFrame_)
        return;
    uiScale_ = scale;
    std::string error;
    if (!LoadFonts(error))
        Log::Error("UI fonts: " + error);
}

void UiDrawContext::BeginFrame() {
    if (inFrame_)
        return;
    const float ratio = window_->PixelRatio();
    // Done before NewFrame, because the atlas must stay fixed while a frame is open.
    if (std::abs(ratio - pixelRatio_) > 0.01f) {
        pixelRatio_ = ratio;
        std::string error;
        if (!LoadFonts(error))
            Log::Error("UI fonts: " + error);
    }
    // The backends go first: they supply the display size, time and input that ImGui::NewFrame
    // reads.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    inFrame_ = true;
}

// This list is drawn behind ImGui's windows, the foreground one in front of them. Both start empty
// each frame.
ImDrawList* UiDrawContext::List() const {
    return ImGui::GetBackgroundDrawList();
}

ImDrawList* UiDrawContext::ForegroundList() const {
    return ImGui::GetForegroundDrawList();
}

// Picks the nearest loaded size. On a tie the earlier entry wins, because the comparison is
// strict. The pointer holds only until the next LoadFonts.
ImFont* UiDrawContext::Font(float sizePx, FontWeight weight) const {
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (std::abs(kSizes[i] - sizePx) < std::abs(kSizes[best] - sizePx))
            best = i;
    return fonts_[weight == FontWeight::Bold ? 1 : 0][best];
}

// Render closes the frame and produces the draw data. The lists in `kept_` are read here, so they
// must still exist at this point.
void UiDrawContext::EndFrame() {
    if (!inFrame_)
        return;
    ImGui::Render();
    inFrame_ = false;
    if (const ImDrawData* data = ImGui::GetDrawData(); data && data->Valid)
        gpu_->Draw(*data, kept_);
    // Only the references for this frame are dropped; the uploaded buffers remain in Gpu. A list
    // must be handed in again each frame to be drawn.
    kept_.clear();
}

// An ImDrawList built outside ImGui's windows needs this data for its font and white pixel
// coordinates.
ImDrawListSharedData& UiDrawContext::DrawListData() const {
    return *ImGui::GetDrawListSharedData();
}

// Ask again after a font rebuild, which makes a new texture.
void* UiDrawContext::FontTexture() const {
    return ImGui::GetIO().Fonts->TexID;
}

// Counts uploads of kept lists only; ImGui's own lists, sent every frame, are not included.
std::uint64_t UiDrawContext::uploads() const {
    return gpu_->uploads;
}

// True means the backend recognised the event, not that the UI used it up.
bool UiDrawContext::ProcessEvent(const SDL_Event& event) {
    return ImGui_ImplSDL2_ProcessEvent(&event);
}

}  // namespace engine
