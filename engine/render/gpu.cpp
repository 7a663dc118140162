/*
 * Keeps the GL side of textures, meshes, instance sets, shaders and render targets, and issues the
 * draws that use them. Start sets up the one Device once a GL context is current; Stop deletes
 * what the Device lists, and the Forget calls drop a single object. Uploads are lazy: binding or
 * drawing compares an object's version with the one last sent and sends again on a difference. GL
 * names sit on the engine objects themselves, zero meaning not made yet. Callers choose target and
 * material before a draw.
 */
#include "engine/render/gpu.hpp"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.hpp"
#include "engine/render/instanced_mesh_renderer.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/texture.hpp"

namespace engine::gpu {
namespace {

// The settings SetState last sent to GL. While valid is false they are not trusted, and the next
// SetState sends everything.
struct StateCache {
    bool valid = false;
    BlendMode blend{};
    CullMode cull{};
    bool zWrite = true, zTest = true;
};

// The sets hold plain pointers to objects that own GL names, so that Stop can find them. They do
// not keep the objects alive: an object must be forgotten before it is destroyed, or Stop would
// follow a dead pointer.
struct Device {
    bool active = false;
    bool floatLinear = false;
    std::unordered_set<const Texture*> textures;
    std::unordered_set<const Mesh*> meshes;
    std::unordered_set<const InstancedMeshRenderer*> instanceSets;
    std::unordered_set<Shader*> shaders;
    Counts counts;
    // streamVao, streamVbo and quadIbo serve DrawQuads; emptyVao has no attributes and serves
    // DrawFullscreen.
    GLuint streamVao = 0, streamVbo = 0, quadIbo = 0, emptyVao = 0;
    // Counted in quads, not indices: how many quads quadIbo can index so far.
    std::size_t quadCapacity = 0;
    GLuint shadowTexture = 0, shadowFramebuffer = 0;
    int shadowSize = 0;
    DrawCounts drawn;
    StateCache state;
};

// Stays process-wide: what the one GL context holds.
Device& Dev() {
    static Device d;
    return d;
}

// Stays process-wide: a constant texture for the GL context.
const Texture& BlackTexture() {
    // The texture object outlives Stop, which only zeroes its GL name, so it is uploaded again if
    // the device is started a second time.
    static std::shared_ptr<Texture> black = [] {
        auto t = std::make_shared<Texture>(1, 1);
        t->Fill({0, 0, 0, 1});
        return t;
    }();
    return *black;
}

// GL info logs end in a newline and the terminating zero that the buffer had room for; both would
// otherwise end up in the log line.
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// Returns 0 after logging the compiler's message; GL never hands out 0 as a shader name, so
// callers can test for it.
GLuint Compile(GLenum type, const std::string& src, const std::string& shaderName, const std::string& label) {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The length GL reports includes the terminating zero and may be 0 when there is no
        // message, so the buffer gets at least one byte.
        std::string log(static_cast<std::size_t>(std::max(len, 1)), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        Log::Error("shader '" + shaderName + "': " + label + ": compile failed: " + Trimmed(log));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

void EnsureQuadIndices(std::size_t quads) {
    Device& d = Dev();
    if (quads <= d.quadCapacity) return;
    // Grows by doubling, so a slowly rising quad count seldom rebuilds the buffer. Asking for 3000
    // quads at the start goes 1024, 2048, 4096.
    std::size_t cap = std::max<std::size_t>(1024, d.quadCapacity * 2);
    while (cap < quads) cap *= 2;
    std::vector<GLuint> idx;
    idx.reserve(cap * 6);
    for (GLuint q = 0; q < cap; ++q) {
        GLuint b = q * 4;
        // Two triangles sharing the diagonal from first to third corner: quad 1 gives 4, 5, 6 and
        // 4, 6, 7.
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    // The element buffer binding belongs to the bound vertex array. Binding streamVao first is
    // what attaches quadIbo to it; Start does not do so.
    glBindVertexArray(d.streamVao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.quadIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)), idx.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    d.quadCapacity = cap;
}

// Leaves the Device's mesh set alone; the callers erase or clear it, which lets Stop walk the
// set's contents.
void DeleteMeshObjects(const Mesh& m) {
    Device& d = Dev();
    if (m.gpu.vao) {
        glDeleteVertexArrays(1, &m.gpu.vao);
        --d.counts.vertexArrays;
    }
    GLuint bufs[2] = {m.gpu.vbo, m.gpu.ibo};
    // GL ignores a zero name here, so only the count below has to check which buffers existed.
    glDeleteBuffers(2, bufs);
    d.counts.buffers -= (m.gpu.vbo ? 1 : 0) + (m.gpu.ibo ? 1 : 0);
    m.gpu.vao = m.gpu.vbo = m.gpu.ibo = 0;
    m.gpu.version = 0;
}

// A mesh's GPU vertices, interleaved: position, normal, uv, colour.
constexpr int kFloats = 12;

// Attributes 0..3 of the bound vertex array read the bound buffer's mesh vertices.
void PointMeshAttributes() {
    // 12 floats make a stride of 48 bytes, with the attributes at byte offsets 0, 12, 24 and 32.
    // The offset below is kept in floats and turned into bytes at the call.
    auto stride = static_cast<GLsizei>(kFloats * sizeof(float));
    const int sizes[4] = {3, 3, 2, 4};
    std::size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
        offset += static_cast<std::size_t>(sizes[a]);
    }
}

void DeleteInstanceObjects(const InstancedMeshRenderer& r) {
    Device& d = Dev();
    if (r.gpu.vao) {
        glDeleteVertexArrays(1, &r.gpu.vao);
        --d.counts.vertexArrays;
    }
    if (r.gpu.vbo) {
        glDeleteBuffers(1, &r.gpu.vbo);
        --d.counts.buffers;
    }
    // Resetting the whole record also drops the remembered version and mesh buffer, so a later
    // DrawInstanced uploads the copies and points the attributes again.
    r.gpu = {};
}

// Removes the framebuffer and depth buffer only; the colour texture is deleted with the other
// textures.
void DeleteTargetObjects(const RenderTexture& rt) {
    Device& d = Dev();
    if (rt.glFramebuffer) {
        glDeleteFramebuffers(1, &rt.glFramebuffer);
        --d.counts.framebuffers;
    }
    if (rt.glDepth) {
        glDeleteRenderbuffers(1, &rt.glDepth);
        --d.counts.renderbuffers;
    }
    rt.glFramebuffer = rt.glDepth = 0;
}

// Counts indices as vertices, so a shared vertex counts once per use: 36 indices in 10 copies add
// one draw, 360 vertices and 120 triangles.
void Count(long long indices, long long copies) {
    DrawCounts& c = Dev().drawn;
    ++c.draws;
    c.vertices += indices * copies;
    c.triangles += indices / 3 * copies;
}

void DeleteShadowMap() {
    Device& d = Dev();
    if (d.shadowTexture) {
        glDeleteTextures(1, &d.shadowTexture);
        --d.counts.textures;
    }
    if (d.shadowFramebuffer) {
        glDeleteFramebuffers(1, &d.shadowFramebuffer);
        --d.counts.framebuffers;
    }
    d.shadowTexture = d.shadowFramebuffer = 0;
    // A size of 0 differs from a real map's size, so the next BindShadowTarget builds a new one.
    d.shadowSize = 0;
}

}  // namespace

bool Active() { return Dev().active; }
bool floatTexturesFilter() { return Dev().floatLinear; }

// Needs a GL context current on the calling thread. Further calls do nothing until Stop.
void Start() {
    Device& d = Dev();
    if (d.active) return;
    d.active = true;
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // Without this extension float textures cannot be filtered linearly; BindTexture then samples
    // them as nearest.
    d.floatLinear = ext && std::strstr(ext, "GL_OES_texture_float_linear");
    if (!ext || !std::strstr(ext, "GL_EXT_color_buffer_float"))
        Log::Warning("renderer: this GPU cannot draw into float render textures");
    glGenVertexArrays(1, &d.streamVao);
    glGenVertexArrays(1, &d.emptyVao);
    glGenBuffers(1, &d.streamVbo);
    glGenBuffers(1, &d.quadIbo);
    d.counts.vertexArrays += 2;
    d.counts.buffers += 2;
    // The attribute pointers are stored in the bound vertex array and remember the array buffer
    // bound at that moment, so both are bound first. The numbers match the mesh layout (0
    // position, 2 uv, 3 colour), so one shader can serve both. Attribute 1, the normal, stays
    // disabled and DrawQuads gives it a constant.
    glBindVertexArray(d.streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.streamVbo);
    auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    // Pixel rows are packed without padding: an Alpha8 row 3 pixels wide is 3 bytes, where GL's
    // default alignment would expect 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    d.state.valid = false;
}

// Must run while the GL context is still current. The engine objects survive with zeroed names, so
// they can be uploaded again after another Start.
void Stop() {
    Device& d = Dev();
    if (!d.active) return;
    for (const Texture* t : std::vector<const Texture*>(d.textures.begin(), d.textures.end())) {
        // Render textures also own a framebuffer and perhaps a depth buffer, which go along with
        // the texture. Once the GPU copy is gone it can no longer be the newer one.
        if (auto* rt = dynamic_cast<const RenderTexture*>(t)) {
            DeleteTargetObjects(*rt);
            rt->gpuNewer = false;
        }
        glDeleteTextures(1, &t->glName);
        t->glName = 0;
        t->glVersion = 0;
        t->glMipmapped = false;
    }
    d.textures.clear();
    for (const Mesh* m : std::vector<const Mesh*>(d.meshes.begin(), d.meshes.end())) DeleteMeshObjects(*m);
    d.meshes.clear();
    for (const InstancedMeshRenderer* r : std::vector<const InstancedMeshRenderer*>(d.instanceSets.begin(), d.instanceSets.end()))
        DeleteInstanceObjects(*r);
    d.instanceSets.clear();
    // Walks a copy because DeleteProgram erases from d.shaders, which would invalidate a loop over
    // the set itself.
    for (Shader* s : std::vector<Shader*>(d.shaders.begin(), d.shaders.end())) s->ForgetProgram();
    d.shaders.clear();
    DeleteShadowMap();
    GLuint vaos[2] = {d.streamVao, d.emptyVao};
    glDeleteVertexArrays(2, vaos);
    GLuint bufs[2] = {d.streamVbo, d.quadIbo};
    glDeleteBuffers(2, bufs);
    // Clears the counts, the shadow map record, the quad capacity and the state cache in one go,
    // which is why the texture loop above does not count down.
    d = Device{};
}

// ---------------------------------------------------------------- textures

namespace {

// Texel layout of a format on the GPU: internal format, format, type.
struct GlFormat {
    GLint internal;
    GLenum format, type;
};
GlFormat GlFormatOf(TextureFormat f) {
    switch (f) {
        case TextureFormat::RGBA8: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
        case TextureFormat::RGBA32F: return {GL_RGBA32F, GL_RGBA, GL_FLOAT};
        case TextureFormat::Alpha8: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
        case TextureFormat::R32F: break;
    }
    // R32F breaks out of the switch to here, so the function has a return value on every path.
    return {GL_R32F, GL_RED, GL_FLOAT};
}

// The mip levels below level 0 of an RGBA8 or Alpha8 image, each a 2x2 box average of
// the one above (sizes halve, rounding down, to 1x1), made here rather than by
// glGenerateMipmap: software drivers compile a blit program for that, which
// costs a desktop start tens of milliseconds and megabytes of compiler.
void UploadMipLevels(const Texture& t, bool fresh) {
    // Expects the texture bound on the active unit with level 0 already sent. A fresh texture gets
    // storage for each level; otherwise the existing storage is overwritten.
    int w = t.width(), h = t.height();
    const GlFormat gl = GlFormatOf(t.format());
    const int channels = Channels(t.format());
    // Level 1 is made straight from the texture's pixels: no copy of level 0.
    const std::uint8_t* from = t.bytes().data();
    std::vector<std::uint8_t> above, below;
    // A 5x3 image gives 2x1, then 1x1, and the loop ends.
    for (int level = 1; w > 1 || h > 1; ++level) {
        int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        below.resize(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh) * channels);
        for (int y = 0; y < nh; ++y) {
            // The clamp matters once one side has shrunk to 1: row 1 does not exist then, so row 0
            // is averaged with itself.
            int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            for (int x = 0; x < nw; ++x) {
                int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                auto at = [&](int px, int py, int c) {
                    return static_cast<unsigned>(from[(static_cast<std::size_t>(py) * w + px) * channels + c]);
                };
                // The + 2 rounds to nearest instead of down: 1, 2, 2, 2 sum to 7, and (7 + 2) / 4
                // is 2 where 7 / 4 would be 1.
                for (int c = 0; c < channels; ++c)
                    below[(static_cast<std::size_t>(y) * nw + x) * channels + c] = static_cast<std::uint8_t>(
                        (at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c) + 2) / 4);
            }
        }
        if (fresh)
            glTexImage2D(GL_TEXTURE_2D, level, gl.internal, nw, nh, 0, gl.format, gl.type, below.data());
        else
            glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, nw, nh, gl.format, gl.type, below.data());
        // The level just made becomes the source of the next, and the older buffer is reused for
        // output. The pointer has to be taken again after the swap.
        above.swap(below);
        from = above.data();
        w = nw;
        h = nh;
    }
}

// A render texture whose CPU pixels were never made: its GPU copy is made
// without them and cleared to zero there, as drawing into it does, whatever
// is bound or scissored at the moment. False when it cannot be drawn into
// (then it is uploaded from zeroed CPU pixels after all).
bool MakeClearedTarget(const RenderTexture& rt, const GlFormat& gl) {
    // A null pointer allocates the storage without filling it; the contents are undefined until
    // the clear below.
    glTexImage2D(GL_TEXTURE_2D, 0, gl.internal, rt.width(), rt.height(), 0, gl.format, gl.type, nullptr);
    GLint previous = 0;
    // This can run in the middle of setting up a material, with a draw target already bound, so
    // the binding is remembered and put back.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt.glName, 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // glClear touches only the scissor rectangle while that test is on, which would leave the
        // rest of the texture undefined.
        GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (scissor) glEnable(GL_SCISSOR_TEST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &fb);
    return complete;
}

}  // namespace

// The texture's GL name, with its pixels brought up to date first; 0 while the device is stopped.
// An upload leaves the texture bound on the active unit.
GLuint TextureName(const Texture& t) {
    Device& d = Dev();
    if (!d.active) return 0;
    auto* rt = dynamic_cast<const RenderTexture*>(&t);
    bool fresh = t.glName == 0;
    if (fresh) {
        glGenTextures(1, &t.glName);
        ++d.counts.textures;
        d.textures.insert(&t);
    }
    if (fresh || t.glVersion != t.version()) {
        // Uploads through the active unit: BindTexture has chosen it, so no
        // other unit's binding is disturbed mid-material.
        glBindTexture(GL_TEXTURE_2D, t.glName);
        const GlFormat gl = GlFormatOf(t.format());
        const bool floats = IsFloat(t.format());
        // Swizzles are stored in the texture object, so setting them once at creation is enough.
        if (fresh && t.format() == TextureFormat::Alpha8) {
            // Sampled as white with the stored coverage in alpha.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        }
        // Only a new render texture without CPU pixels takes the clearing route. If that fails, or
        // for any other texture, the body uploads the CPU pixels.
        if (!(fresh && rt && !t.hasPixels() && MakeClearedTarget(*rt, gl))) {
            // Later uploads write into the storage of the first one, so a texture's size and
            // format must stay the same while it holds a GL name.
            const void* data = floats ? static_cast<const void*>(t.floats().data()) : t.bytes().data();
            if (fresh)
                glTexImage2D(GL_TEXTURE_2D, 0, gl.internal, t.width(), t.height(), 0, gl.format, gl.type, data);
            else
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width(), t.height(), gl.format, gl.type, data);
        }
        // Tiled surfaces shimmer without mipmaps; render targets change too often to keep them.
        bool mips = !rt && !floats && t.filter == FilterMode::Bilinear;
        // Level storage is also needed when the filter became Bilinear after the first upload,
        // hence the second test. This runs only as part of an upload, so a filter change alone
        // makes no mipmaps until the version moves.
        if (mips) UploadMipLevels(t, fresh || !t.glMipmapped);
        t.glMipmapped = mips;
        t.glVersion = t.version();
        // The upload has just replaced the GPU contents with the CPU pixels, so the two agree
        // again.
        if (rt) rt->gpuNewer = false;
    }
    return t.glName;
}

void BindTexture(int unit, const Texture* t) {
    if (!t) t = Texture::White().get();
    // The unit is chosen before TextureName runs, because a pending upload binds through the
    // active unit.
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, TextureName(*t));
    bool linear =
        t->filter == FilterMode::Bilinear && (!IsFloat(t->format()) || Dev().floatLinear);
    GLint mag = linear ? GL_LINEAR : GL_NEAREST;
    // A mipmap filter on a texture without its levels makes it incomplete, and it would sample as
    // black, so the choice follows glMipmapped.
    GLint min = linear ? (t->glMipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR)
                       : (t->glMipmapped ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    GLint wrap = t->wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // Sent on each bind, since filter and wrap can change without a new version.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Call before the texture goes away. With the device stopped there is nothing left to delete in
// GL, so only the name is cleared.
void ForgetTexture(const Texture& t) {
    Device& d = Dev();
    if (!t.glName) return;
    if (d.active) {
        glDeleteTextures(1, &t.glName);
        --d.counts.textures;
        d.textures.erase(&t);
    }
    t.glName = 0;
}

GLuint Framebuffer(const RenderTexture& rt) {
    Device& d = Dev();
    if (!d.active) return 0;
    // Asked for even when the framebuffer exists, so that changed CPU pixels are uploaded before
    // anything is drawn on top of them.
    GLuint tex = TextureName(rt);
    if (rt.glFramebuffer) return rt.glFramebuffer;
    glGenFramebuffers(1, &rt.glFramebuffer);
    ++d.counts.framebuffers;
    // A call that creates the framebuffer leaves it bound, while one that finds it ready does not;
    // callers bind the returned name themselves.
    glBindFramebuffer(GL_FRAMEBUFFER, rt.glFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    if (rt.hasDepth()) {
        glGenRenderbuffers(1, &rt.glDepth);
        ++d.counts.renderbuffers;
        glBindRenderbuffer(GL_RENDERBUFFER, rt.glDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, rt.width(), rt.height());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rt.glDepth);
    }
    // Checked only at creation, so a format the GPU cannot draw into is logged once, not each
    // frame.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("render texture " + std::to_string(rt.width()) + "x" + std::to_string(rt.height()) +
                   " cannot be drawn into (framebuffer status " + std::to_string(status) + ")");
    return rt.glFramebuffer;
}

void ForgetRenderTarget(const RenderTexture& rt) {
    if (Dev().active) DeleteTargetObjects(rt);
    rt.glFramebuffer = rt.glDepth = 0;
}

// ---------------------------------------------------------------- meshes

bool UploadMesh(const Mesh& m) {
    // False means there is nothing to draw: the device is stopped, or the mesh lacks vertices or
    // triangles. Callers test it before using the GL names. No vertex array is left bound after an
    // upload.
    Device& d = Dev();
    if (!d.active || m.vertices().empty() || m.triangles().empty()) return false;
    bool fresh = m.gpu.vao == 0;
    if (fresh) {
        glGenVertexArrays(1, &m.gpu.vao);
        glGenBuffers(1, &m.gpu.vbo);
        glGenBuffers(1, &m.gpu.ibo);
        ++d.counts.vertexArrays;
        d.counts.buffers += 2;
        d.meshes.insert(&m);
    }
    if (fresh || m.gpu.version != m.version()) {
        std::size_t n = m.vertices().size();
        std::vector<float> data(n * kFloats);
        for (std::size_t i = 0; i < n; ++i) {
            float* v = &data[i * kFloats];
            glm::vec3 p = m.vertices()[i];
            // Arrays shorter than the vertex list are filled up vertex by vertex: normal up, uv
            // zero, colour white, so an untinted mesh keeps its material's colour.
            glm::vec3 nr = i < m.normals().size() ? m.normals()[i] : glm::vec3(0, 1, 0);
            glm::vec2 uv = i < m.uv().size() ? m.uv()[i] : glm::vec2(0);
            glm::vec4 c = i < m.colors().size() ? m.colors()[i] : glm::vec4(1);
            float row[kFloats] = {p.x, p.y, p.z, nr.x, nr.y, nr.z, uv.x, uv.y, c.x, c.y, c.z, c.w};
            std::memcpy(v, row, sizeof row);
        }
        GLenum usage = m.dynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
        // The vertex array goes first because it records the element buffer bound below; otherwise
        // the indices would attach to whichever array was bound before.
        glBindVertexArray(m.gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.gpu.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     usage);
        // The pointers refer to the buffer's name, which stays the same when glBufferData gives it
        // new storage, so once is enough.
        if (fresh) PointMeshAttributes();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.gpu.ibo);
        std::vector<std::uint32_t> withPatches;
        if (!m.patches().empty()) withPatches = m.drawIndices();
        // Refers to the mesh's own list where there are no patches, which saves a copy.
        const std::vector<std::uint32_t>& indices = m.patches().empty() ? m.triangles() : withPatches;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), usage);
        glBindVertexArray(0);
        m.gpu.version = m.version();
        // Counts the plain triangles even when the buffer came from drawIndices(): DrawMesh and
        // DrawInstanced draw that many from the start, while DrawMeshRuns can reach further.
        m.gpu.indexCount = static_cast<int>(m.triangles().size());
    }
    return true;
}

void DrawMesh(const Mesh& m) {
    if (!UploadMesh(m)) return;
    glBindVertexArray(m.gpu.vao);
    glDrawElements(GL_TRIANGLES, m.gpu.indexCount, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    Count(m.gpu.indexCount, 1);
}

// Draws chosen stretches of the index buffer, one draw call each, with a single vertex array
// binding around them.
void DrawMeshRuns(const Mesh& m, std::span<const Mesh::Patch::Run> runs) {
    if (runs.empty() || !UploadMesh(m)) return;
    glBindVertexArray(m.gpu.vao);
    for (const Mesh::Patch::Run& r : runs) {
        // GL wants the start in bytes: a run beginning at index 300 starts at byte 1200.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(r.first) * sizeof(std::uint32_t)));
        Count(r.count, 1);
    }
    glBindVertexArray(0);
}

void ForgetMesh(const Mesh& m) {
    Device& d = Dev();
    // UploadMesh makes the vertex array and both buffers together, so this one name tells whether
    // there is anything to delete.
    if (!m.gpu.vao) return;
    if (d.active) {
        DeleteMeshObjects(m);
        d.meshes.erase(&m);
    }
    m.gpu.vao = m.gpu.vbo = m.gpu.ibo = 0;
}

// Draws the copies in one call, through a vertex array of the renderer's own that combines the
// mesh's buffers with a buffer of per-copy data.
void DrawInstanced(const InstancedMeshRenderer& r) {
    Device& d = Dev();
    // UploadMesh comes before the binding below because it may bind and then unbind vertex arrays
    // itself.
    if (!r.mesh || r.instances().empty() || !UploadMesh(*r.mesh)) return;
    const Mesh& m = *r.mesh;
    auto& g = r.gpu;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        ++d.counts.vertexArrays;
        ++d.counts.buffers;
        d.instanceSets.insert(&r);
    }
    glBindVertexArray(g.vao);
    if (g.version != r.version()) {
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(r.instances().size() * sizeof(InstancedMeshRenderer::Instance)),
                     r.instances().data(), GL_STATIC_DRAW);
        g.version = r.version();
    }
    // The mesh's own arrays, then the copies' (re-pointed when the mesh got new buffers).
    if (g.meshVbo != m.gpu.vbo) {
        // PointMeshAttributes reads the bound array buffer, so the mesh's is bound first and the
        // copies' buffer after it. The element buffer is recorded in g.vao.
        glBindBuffer(GL_ARRAY_BUFFER, m.gpu.vbo);
        PointMeshAttributes();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.gpu.ibo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        auto istride = static_cast<GLsizei>(sizeof(InstancedMeshRenderer::Instance));
        // Five vec4s per copy fill attributes 4 to 8, at byte offsets 0, 16, 32, 48 and 64.
        for (GLuint c = 0; c < 5; ++c) {
            glEnableVertexAttribArray(4 + c);
            glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, istride,
                                  reinterpret_cast<void*>(c * sizeof(glm::vec4)));
            // A divisor of 1 moves on once per copy instead of once per vertex.
            glVertexAttribDivisor(4 + c, 1);
        }
        g.meshVbo = m.gpu.vbo;
    }
    glDrawElementsInstanced(GL_TRIANGLES, m.gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(r.instances().size()));
    glBindVertexArray(0);
    Count(m.gpu.indexCount, static_cast<long long>(r.instances().size()));
}

void ForgetInstances(const InstancedMeshRenderer& r) {
    Device& d = Dev();
    if (!r.gpu.vao) return;
    if (d.active) {
        DeleteInstanceObjects(r);
        d.instanceSets.erase(&r);
    }
    r.gpu = {};
}

// ---------------------------------------------------------------- programs

GLuint CreateProgram(Shader& owner, const std::string& vs, const std::string& fs, const std::string& vsLabel,
                     const std::string& fsLabel) {
    // Returns 0 when the device is stopped or when compiling or linking fails. On success the
    // owner joins d.shaders, through which Stop reaches it.
    Device& d = Dev();
    if (!d.active) return 0;
    GLuint v = Compile(GL_VERTEX_SHADER, vs, owner.name(), vsLabel);
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, owner.name(), fsLabel);
    // Checked after both were compiled, so errors in both shaders are logged at one go.
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // The linked program keeps its own code. A shader marked for deletion is freed only once
    // detached, so both steps are needed.
    glDetachShader(p, v);
    glDetachShader(p, f);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::string log(static_cast<std::size_t>(std::max(len, 1)), '\0');
        glGetProgramInfoLog(p, len, nullptr, log.data());
        Log::Error("shader '" + owner.name() + "': " + vsLabel + " + " + fsLabel +
                   ": link failed: " + Trimmed(log));
        glDeleteProgram(p);
        return 0;
    }
    ++d.counts.programs;
    d.shaders.insert(&owner);
    return p;
}

std::vector<Shader::Uniform> ProgramUniforms(GLuint program) {
    std::vector<Shader::Uniform> out;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    // glUniform1i writes to the program in use, so it is selected before the samplers get their
    // units. It stays selected on return.
    glUseProgram(program);
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, &len, &size, &type, name);
        Shader::Uniform u;
        u.name.assign(name, static_cast<std::size_t>(len));
        // GL lists an array as name[0]; cutting at the bracket lets callers look it up by its
        // plain name, whose location is that of the first element.
        if (auto b = u.name.find('['); b != std::string::npos) u.name.resize(b);
        u.location = glGetUniformLocation(program, u.name.c_str());
        u.glType = type;
        u.arraySize = size;
        if (type == GL_SAMPLER_2D) {
            // Samplers take units 0, 1, 2 and on in the order GL lists them. The values stay in
            // the program, so they are set only here and UseMaterial just binds textures to the
            // units.
            u.textureUnit = unit++;
            glUniform1i(u.location, u.textureUnit);
        } else if (type == GL_SAMPLER_2D_SHADOW) {
            glUniform1i(u.location, kShadowMapUnit);  // the renderer's, not a material's
        }
        out.push_back(std::move(u));
    }
    return out;
}

void DeleteProgram(Shader& owner, GLuint program) {
    Device& d = Dev();
    if (!d.active || !program) return;
    glDeleteProgram(program);
    --d.counts.programs;
    d.shaders.erase(&owner);
}

// ---------------------------------------------------------------- shadow map

void BindShadowTarget(int size) {
    // Leaves the shadow framebuffer bound, its depth cleared and the viewport covering it, ready
    // for drawing casters. The texture is rebuilt only when the size changes.
    Device& d = Dev();
    if (!d.active) return;
    if (d.shadowSize != size) {
        DeleteShadowMap();
        glGenTextures(1, &d.shadowTexture);
        ++d.counts.textures;
        glActiveTexture(GL_TEXTURE0 + kShadowMapUnit);
        glBindTexture(GL_TEXTURE_2D, d.shadowTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        // Linear filtering of a compared depth texture blends four comparisons: soft edges for one tap.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A shadow sampler needs compare mode: it returns 1 where the reference depth is at most
        // the stored one, and 0 where something nearer was recorded.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &d.shadowFramebuffer);
        ++d.counts.framebuffers;
        glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, d.shadowTexture, 0);
        // The framebuffer has depth only, so colour output and reading are switched off.
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("shadow map " + std::to_string(size) + "x" + std::to_string(size) + " cannot be drawn into");
        // Back to unit 0, so that later uploads do not replace the map on its own unit.
        glActiveTexture(GL_TEXTURE0);
        d.shadowSize = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFramebuffer);
    glViewport(0, 0, size, size);
    // Must come before the clear: glClear skips the depth buffer while depth writes are off.
    SetState(BlendMode::Opaque, CullMode::Off, true, true);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void BindShadowMap() {
    Device& d = Dev();
    // Does nothing until BindShadowTarget has made a map.
    if (!d.active || !d.shadowTexture) return;
    glActiveTexture(GL_TEXTURE0 + kShadowMapUnit);
    glBindTexture(GL_TEXTURE_2D, d.shadowTexture);
    // Uploads made outside BindTexture bind through the active unit: keep them off this one.
    glActiveTexture(GL_TEXTURE0);
}

// ---------------------------------------------------------------- state

void BindTarget(const RenderTexture* rt, glm::ivec2 windowSize) {
    // The window size is used only for the window; a render texture brings its own.
    if (rt) {
        glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer(*rt));
        glViewport(0, 0, rt->width(), rt->height());
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, windowSize.x, windowSize.y);
    }
}

// Sends only what differs from the last call, so code that changes these GL settings by other
// means has to call ForgetState afterwards, or a needed change may be skipped.
void SetState(BlendMode blend, CullMode cull, bool zWrite, bool zTest) {
    StateCache& s = Dev().state;
    if (!s.valid || s.blend != blend) {
        if (blend == BlendMode::Opaque) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            // Alpha written as "coverage so far", so render textures composite sensibly later.
            switch (blend) {
                case BlendMode::AlphaBlend:
                    // Alpha adds up as layers cover each other: 0.5 drawn over 0.5 gives 0.5 + 0.5
                    // * 0.5 = 0.75.
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    break;
                // Additive and Multiply change colour only; the factors ZERO and ONE keep the
                // target's alpha as it was.
                case BlendMode::Additive: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE); break;
                case BlendMode::Premultiplied: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
                case BlendMode::Multiply: glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE); break;
                case BlendMode::Opaque: break;
            }
        }
    }
    if (!s.valid || s.cull != cull) {
        if (cull == CullMode::Off) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(cull == CullMode::Back ? GL_BACK : GL_FRONT);
        }
    }
    if (!s.valid || s.zWrite != zWrite) glDepthMask(zWrite ? GL_TRUE : GL_FALSE);
    if (!s.valid || s.zTest != zTest) {
        if (zTest) {
            glEnable(GL_DEPTH_TEST);
            // Equal depth passes, so a surface drawn again at the same place is not rejected by
            // its own first pass.
            glDepthFunc(GL_LEQUAL);
        } else {
            // GL also stops writing depth while the test is off, whatever zWrite says.
            glDisable(GL_DEPTH_TEST);
        }
    }
    if (!s.valid) {
        // Cameras look along +z with +x on the right: the view mirrors the
        // right-handed world, so outward-facing triangles reach the screen clockwise.
        glFrontFace(GL_CW);
        glDisable(GL_SCISSOR_TEST);
    }
    s = {true, blend, cull, zWrite, zTest};
}

// Makes the next SetState send everything, including the front-face rule and the disabled scissor
// test.
void ForgetState() { Dev().state.valid = false; }

void SetViewport(glm::ivec4 rect) { glViewport(rect.x, rect.y, rect.z, rect.w); }

// Clears one rectangle, with a null colour leaving the colour buffer alone. The depth part takes
// effect only while depth writes are on.
void ClearRect(glm::ivec4 rect, const glm::vec4* color, bool depth) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.x, rect.y, rect.z, rect.w);
    GLbitfield bits = depth ? GL_DEPTH_BUFFER_BIT : 0;
    if (color) {
        glClearColor(color->x, color->y, color->z, color->w);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (bits) glClear(bits);
    // The rest of the drawing expects the scissor test off, as SetState leaves it.
    glDisable(GL_SCISSOR_TEST);
}

// Makes the material ready for the next draw; false means there is no usable program and the draw
// should be left out. A given shader replaces the material's own, and mainTex replaces its
// _MainTex.
bool UseMaterial(const Material& m, const Texture* mainTex, Shader* shader) {
    Shader* s = shader ? shader : m.shader().get();
    if (!s || !s->EnsureProgram()) return false;
    glUseProgram(s->program());
    ++Dev().drawn.programs;
    SetState(m.blend, m.cull, m.zWrite, m.zTest);
    auto textureOf = [&](std::string_view name) -> const Texture* {
        if (mainTex && name == "_MainTex") return mainTex;
        return m.GetTexture(name).get();
    };
    for (const Shader::Uniform& u : s->uniforms()) {
        // Only names starting with an underscore are filled from the material; the others are for
        // SetUniform callers. A negative location is a uniform that cannot be set this way.
        if (u.name.empty() || u.name[0] != '_' || u.location < 0) continue;
        if (u.textureUnit >= 0) {
            const Texture* t = textureOf(u.name);
            if (!t) {
                const ShaderProperty* p = s->FindProperty(u.name);
                // An unset texture falls back to black if the shader property asks for it,
                // otherwise to white, which leaves a multiplied tint unchanged.
                t = p && p->defaultBlack ? &BlackTexture() : Texture::White().get();
            }
            BindTexture(u.textureUnit, t);
            continue;
        }
        constexpr std::string_view kTexel = "_TexelSize";
        std::string_view un(u.name);
        if (un.size() > kTexel.size() && un.ends_with(kTexel)) {
            // Engines fill NAME_TexelSize in for every texture NAME.
            const Texture* t = textureOf(un.substr(0, un.size() - kTexel.size()));
            if (!t) t = Texture::White().get();
            // For _MainTex_TexelSize with a 256x128 texture this sends 1/256, 1/128, 256, 128.
            glUniform4f(u.location, 1.0f / t->width(), 1.0f / t->height(), static_cast<float>(t->width()),
                        static_cast<float>(t->height()));
            continue;
        }
        // Numbers of each kind come from the material as a vec4, and the uniform's type decides
        // how many components are sent. Integers are cut off, so 2.9 becomes 2; types not listed,
        // such as matrices, are left alone.
        glm::vec4 v = m.GetVector(u.name);
        switch (u.glType) {
            case GL_FLOAT: glUniform1f(u.location, v.x); break;
            case GL_FLOAT_VEC2: glUniform2f(u.location, v.x, v.y); break;
            case GL_FLOAT_VEC3: glUniform3f(u.location, v.x, v.y, v.z); break;
            case GL_FLOAT_VEC4: glUniform4f(u.location, v.x, v.y, v.z, v.w); break;
            case GL_INT:
            case GL_BOOL: glUniform1i(u.location, static_cast<GLint>(v.x)); break;
            default: break;
        }
    }
    return true;
}

// In these overloads a negative location, which GL gives for a uniform the program does not use,
// is skipped. The program must already be in use.
void SetUniform(int location, float v) {
    if (location >= 0) glUniform1f(location, v);
}
void SetUniform(int location, int v) {
    if (location >= 0) glUniform1i(location, v);
}
void SetUniform(int location, glm::vec2 v) {
    if (location >= 0) glUniform2fv(location, 1, glm::value_ptr(v));
}
void SetUniform(int location, glm::vec3 v) {
    if (location >= 0) glUniform3fv(location, 1, glm::value_ptr(v));
}
// glm stores matrices by column as GL does, so no transpose is asked for.
void SetUniform(int location, const glm::mat3& m) {
    if (location >= 0) glUniformMatrix3fv(location, 1, GL_FALSE, glm::value_ptr(m));
}
void SetUniform(int location, const glm::mat4& m) {
    if (location >= 0) glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}
void SetUniform(int location, std::span<const glm::vec4> values) {
    // An empty span has no front() to take an address from.
    if (location >= 0 && !values.empty())
        glUniform4fv(location, static_cast<GLsizei>(values.size()), glm::value_ptr(values.front()));
}

// ---------------------------------------------------------------- streaming

void DrawQuads(std::span<const Vertex> corners) {
    Device& d = Dev();
    if (!d.active || corners.size() < 4) return;
    // Corners come in fours, going round the quad. Left-over ones are dropped: 10 corners draw 2
    // quads.
    std::size_t quads = corners.size() / 4;
    // Done before the binding below, because growing the index buffer ends by unbinding the vertex
    // array.
    EnsureQuadIndices(quads);
    glBindVertexArray(d.streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.streamVbo);
    // Orphan and refill: the driver need not wait for the last draw from it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads * 4 * sizeof(Vertex)), corners.data(),
                 GL_STREAM_DRAW);
    glVertexAttrib3f(1, 0.0f, 1.0f, 0.0f);  // no normals streamed: shaders that read one see up
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    Count(static_cast<long long>(quads * 6), 1);
}

void DrawSurfaceQuads(std::span<const Vertex> corners) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative offsets pull the quads slightly towards the viewer in depth, so marks lying on a
    // surface win the depth test against it instead of flickering.
    glPolygonOffset(-1.0f, -4.0f);
    DrawQuads(corners);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void DrawFullscreen() {
    Device& d = Dev();
    if (!d.active) return;
    // No attributes are supplied, so the vertex shader has to place the three corners itself, for
    // instance from gl_VertexID.
    glBindVertexArray(d.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    Count(3, 1);
}

// Objects existing now, unlike drawCounts(), which adds up work until ResetDrawCalls.
Counts Live() { return Dev().counts; }
DrawCounts drawCounts() { return Dev().drawn; }
int drawCalls() { return Dev().drawn.draws; }
void ResetDrawCalls() { Dev().drawn = {}; }

}  // namespace engine::gpu
