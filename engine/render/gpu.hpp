#pragma once
// The renderer's side of OpenGL ES 3: GPU copies of textures, meshes and
// programs, render state, streamed quads. Engine-internal; game code uses the
// classes that call into it. GL functions come straight from libGLESv2, which
// both desktop Mesa and Android ship, so no loader table is needed.
#include <GLES3/gl3.h>

#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh.hpp"
#include "engine/render/shader.hpp"

namespace engine {
class Texture;
class RenderTexture;
class InstancedMeshRenderer;
class Material;
enum class BlendMode;
enum class CullMode;
}  // namespace engine

namespace engine::gpu {

// True once the renderer has a current GL ES context; false headless.
bool Active();
// The context is current: GPU objects may be made from here on.
void Start();
// Deletes every GPU object and forgets their names, so CPU-side objects that
// outlive the context (or meet a new one) are uploaded afresh.
void Stop();
bool floatTexturesFilter();  // float textures can be sampled bilinearly

// --- objects. Each is created on first use and re-uploaded after a change.
GLuint TextureName(const Texture& t);          // 0 headless
void BindTexture(int unit, const Texture* t);  // nullptr: white
void ForgetTexture(const Texture& t);
GLuint Framebuffer(const RenderTexture& rt);
void ForgetRenderTarget(const RenderTexture& rt);
bool UploadMesh(const Mesh& m);  // false for an empty mesh or headless
void DrawMesh(const Mesh& m);
// Runs of the mesh's drawIndices(), one draw each (its patches).
void DrawMeshRuns(const Mesh& m, std::span<const Mesh::Patch::Run> runs);
void ForgetMesh(const Mesh& m);
// Every copy of the renderer's mesh in one call; the copies' matrices and
// colours feed attributes 4..7 and 8 of the program in use.
void DrawInstanced(const InstancedMeshRenderer& r);
void ForgetInstances(const InstancedMeshRenderer& r);
GLuint CreateProgram(Shader& owner, const std::string& vs, const std::string& fs, const std::string& vsLabel,
                     const std::string& fsLabel);
std::vector<Shader::Uniform> ProgramUniforms(GLuint program);
void DeleteProgram(Shader& owner, GLuint program);

// --- the sun's shadow map: one depth texture, sampled with comparison by
// every sampler2DShadow uniform, always on unit kShadowMapUnit.
constexpr int kShadowMapUnit = 15;
// Draws into it from here on (made or remade at size x size texels), its depth cleared.
void BindShadowTarget(int size);
// For sampling, on kShadowMapUnit; after binding a render texture as the
// target, which may have bound that texture through any unit.
void BindShadowMap();

// --- state.
// Draw into rt (nullptr: the window, `windowSize` pixels); viewport covers it.
void BindTarget(const RenderTexture* rt, glm::ivec2 windowSize);
void SetState(BlendMode blend, CullMode cull, bool zWrite, bool zTest);
void ForgetState();  // someone else touched GL state: set everything next time
// The part of the bound target drawn to, in pixels from the bottom left (x, y, width, height).
void SetViewport(glm::ivec4 rect);
// Clears only `rect` of the bound target: to `color` when one is given, and its depth when asked.
void ClearRect(glm::ivec4 rect, const glm::vec4* color, bool depth);
// Program, render state and every material uniform; `mainTex` replaces the
// material's _MainTex (blits); `shader` replaces the material's shader with
// one of its variants. False when the shader cannot draw.
bool UseMaterial(const Material& m, const Texture* mainTex = nullptr, Shader* shader = nullptr);
// Uniforms of the program in use; a location below 0 (not in the program) is skipped.
void SetUniform(int location, float v);
void SetUniform(int location, int v);
void SetUniform(int location, glm::vec2 v);
void SetUniform(int location, glm::vec3 v);
void SetUniform(int location, const glm::mat3& m);
void SetUniform(int location, const glm::mat4& m);
void SetUniform(int location, std::span<const glm::vec4> values);  // a vec4 array

// --- streamed geometry.
struct Vertex {
    glm::vec3 pos;
    glm::vec2 uv;
    glm::vec4 color;
};
// Four corners per quad, in order around it.
void DrawQuads(std::span<const Vertex> corners);
// The same for quads lying on a surface (shadows, decals): pulled towards the
// camera in depth so they never fight the surface under them.
void DrawSurfaceQuads(std::span<const Vertex> corners);
void DrawFullscreen();  // one triangle covering the target; blit.vert places it

// --- bookkeeping, for leak checks and the developer overlay.
struct Counts {
    int textures = 0, buffers = 0, vertexArrays = 0, programs = 0, framebuffers = 0, renderbuffers = 0;
    int total() const { return textures + buffers + vertexArrays + programs + framebuffers + renderbuffers; }
};
Counts Live();
// What drawing since the last reset asked of the GPU. The software renderer
// pays per draw and per vertex, not only per pixel: these say where.
struct DrawCounts {
    int draws = 0;
    int programs = 0;  // material bindings (program, state, uniforms)
    long long vertices = 0;   // indices submitted, over all copies
    long long triangles = 0;  // over all copies
    DrawCounts operator-(const DrawCounts& o) const {
        return {draws - o.draws, programs - o.programs, vertices - o.vertices, triangles - o.triangles};
    }
    DrawCounts& operator+=(const DrawCounts& o) {
        draws += o.draws, programs += o.programs, vertices += o.vertices, triangles += o.triangles;
        return *this;
    }
};
DrawCounts drawCounts();
int drawCalls();
void ResetDrawCalls();

}  // namespace engine::gpu
