/*
 * Draws a world's frame. Render first compares a numeric description of the scene with that of the
 * last picture and returns early when they match. Otherwise it draws the sun's shadow map, then
 * each camera by depth through a CameraPass, stretches a reduced scene buffer onto the window and
 * lays the 2D overlay on top. FrameData carries one camera's shared shader values; Use uploads
 * them once per program and pass, so they must be complete before the first draw. Code that
 * changes GL state behind Use clears lastMaterial_, the material Use takes as still bound.
 */
#include "engine/render/render_system.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <span>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/camera.hpp"
#ifdef BRAMBLETON_DEV_TOOLS
#include "engine/render/dev_overlay.hpp"
#endif
#include "engine/render/draw2d.hpp"
#include "engine/render/gpu.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/instanced_mesh_renderer.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/render/shader.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"

namespace engine {

// What every shader of one camera pass shares.
struct FrameData {
    const RenderSettings* look = nullptr;  // the world's sky, fog and ambient
    int quality = 4;                       // the world's quality level
    glm::mat4 viewProj{1.0f}, invViewProj{1.0f};
    glm::vec3 cameraPos{0.0f}, cameraRight{1, 0, 0}, cameraUp{0, 1, 0}, cameraForward{0, 0, 1};
    glm::vec2 targetSize{1.0f};
    int lightCount = 0;
    // xyz the position, w the type: 0 directional, 1 point, 2 for the rest.
    glm::vec4 lightPos[Light::kMaxLights];
    glm::vec4 lightDir[Light::kMaxLights];
    glm::vec4 lightColor[Light::kMaxLights];
    // x is 1 / range squared, y the cosine of the outer half angle, z that of the inner one, kept
    // slightly above y.
    glm::vec4 lightParams[Light::kMaxLights];
    glm::vec3 sunDir{0.3f, 0.8f, 0.5f}, sunColor{0.0f};
    glm::vec3 fogColor{0.0f};
    int sunIndex = -1;     // the sun's place among the lights, -1 when it is not one of them
    bool sunOnly = false;  // the sun is the one light: shaders draw in their SUN_ONLY form
    int shadowLight = -1;  // the light the shadow map shades, -1 none
    // From world space to the map's 0..1 coordinates.
    glm::mat4 shadowMatrix{1.0f};
    // xyz the centre of the shaded square, w its half side.
    glm::vec4 shadowArea{0.0f};
};

namespace {

using SteadyClock = std::chrono::steady_clock;

// Six planes taken from the rows of a view-projection matrix: a point is inside when x, y and z
// each lie between -w and w, and each of those limits is one plane. They are not normalised, which
// is enough because Visible looks only at the sign. It serves the cameras and the sun's
// orthographic box alike.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        glm::vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        std::copy(p, p + 6, planes);
    }
    bool Visible(const Bounds& b) const {
        for (const glm::vec4& p : planes) {
            glm::vec3 n(p);
            // Measures the box corner furthest along the plane's normal. If even that is behind,
            // the whole box is out; a box near a frustum corner may pass though unseen, which
            // costs a draw but loses nothing.
            if (glm::dot(n, b.center) + p.w + glm::dot(glm::abs(n), b.extents) < 0.0f) return false;
        }
        return true;
    }
};

// From p to the nearest point of the box; 0 inside it.
float DistanceTo(const Bounds& b, glm::vec3 p) {
    // Per axis, how far p lies past the face: a box of half size 1 around the origin and p = (4,
    // 5, 0) leave (3, 4, 0), a distance of 5.
    return glm::length(glm::max(glm::abs(p - b.center) - b.extents, glm::vec3(0.0f)));
}

// A mesh through the frustum: whole, or when it has patches only those in
// view, each at the detail its distance from `eye` asks for.
void DrawMeshSeen(const Mesh& mesh, const glm::mat4& model, const Frustum& frustum, glm::vec3 eye, int quality) {
    if (mesh.patches().empty()) {
        gpu::DrawMesh(mesh);
        return;
    }
    // 0 means full detail at any distance: d is then 0 as well, and 0 <= 0 picks level 0 below.
    const float detail = QualitySettings::terrainDetailDistance(quality);
    std::vector<Mesh::Patch::Run> runs;
    for (const Mesh::Patch& p : mesh.patches()) {
        Bounds b = p.bounds.Transformed(model);
        if (!frustum.Visible(b)) continue;
        float d = detail > 0.0f ? DistanceTo(b, eye) : 0.0f;
        // With detail 60 a patch at 50 draws level 0, one at 150 level 1, and one at 200, past
        // 180, level 2.
        runs.push_back(p.levels[d <= detail ? 0 : d <= 3.0f * detail ? 1 : 2]);
    }
    // Runs that follow on in the index buffer are one draw, merged in place.
    std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t kept = 0;
    // kept never passes the run being read, so writing in place overwrites only runs already
    // handled. First 0 count 300 and first 300 count 600 become first 0 count 900.
    for (const Mesh::Patch::Run& r : runs) {
        if (kept > 0 && runs[kept - 1].first + runs[kept - 1].count == r.first)
            runs[kept - 1].count += r.count;
        else
            runs[kept++] = r;
    }
    runs.resize(kept);
    gpu::DrawMeshRuns(mesh, runs);
}

// Stays process-wide, like every shared material below: made once from its
// shader for the GL context, never changed after.
const Material& DefaultLit() {
    static std::shared_ptr<Material> m = Material::Create("lit");
    return *m;
}

const Material& UiMaterial() {
    static std::shared_ptr<Material> m = [] {
        auto mat = Material::Create("ui");
        mat->blend = BlendMode::AlphaBlend;
        mat->cull = CullMode::Off;
        mat->zWrite = false;
        mat->zTest = false;
        return mat;
    }();
    return *m;
}

// DefaultMaterial hands out a shared material, so this works on a copy: setting the depth test on
// the original would reach the particle systems that use it.
const Material& BlobMaterial() {
    static std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>(*ParticleSystem::DefaultMaterial(BlendMode::AlphaBlend));
        mat->zTest = true;
        return mat;
    }();
    return *m;
}

// Uploads one pass's values to one program. The shader must already be in use, as GL sets uniforms
// on the current program; Use calls this right after binding it.
void SetFrameUniforms(const Shader& s, const FrameData& f) {
    using B = ShaderBuiltin;
    gpu::SetUniform(s.Location(B::ViewProjection), f.viewProj);
    gpu::SetUniform(s.Location(B::InvViewProj), f.invViewProj);
    // Identity to begin with, for draws whose vertices are already in world space; SetModel
    // replaces it for placed meshes.
    gpu::SetUniform(s.Location(B::Model), glm::mat4(1.0f));
    gpu::SetUniform(s.Location(B::NormalMatrix), glm::mat3(1.0f));
    gpu::SetUniform(s.Location(B::CameraPos), f.cameraPos);
    gpu::SetUniform(s.Location(B::Time), Time::time());
    gpu::SetUniform(s.Location(B::ScreenSize), f.targetSize);
    gpu::SetUniform(s.Location(B::Ambient), glm::vec3(f.look->ambientLight));
    gpu::SetUniform(s.Location(B::LightCount), f.lightCount);
    if (f.lightCount > 0) {
        const auto n = static_cast<std::size_t>(f.lightCount);
        gpu::SetUniform(s.Location(B::LightPos), std::span<const glm::vec4>(f.lightPos, n));
        gpu::SetUniform(s.Location(B::LightDir), std::span<const glm::vec4>(f.lightDir, n));
        gpu::SetUniform(s.Location(B::LightColor), std::span<const glm::vec4>(f.lightColor, n));
        gpu::SetUniform(s.Location(B::LightParams), std::span<const glm::vec4>(f.lightParams, n));
    }
    gpu::SetUniform(s.Location(B::FogColor), f.fogColor);
    // Density 0 stands for fog switched off, so no separate flag is uploaded.
    gpu::SetUniform(s.Location(B::FogDensity),
                    f.look->fog ? std::max(0.0f, f.look->fogDensity) : 0.0f);
    gpu::SetUniform(s.Location(B::SunDir), f.sunDir);
    gpu::SetUniform(s.Location(B::SunColor), f.sunColor);
    // Uploaded even at -1, so a program that had a shadow in an earlier pass drops it.
    gpu::SetUniform(s.Location(B::ShadowLight), f.shadowLight);
    if (f.shadowLight >= 0) {
        gpu::SetUniform(s.Location(B::ShadowMatrix), f.shadowMatrix);
        gpu::SetUniform(s.Location(B::ShadowParams), std::span<const glm::vec4>(&f.shadowArea, 1));
    }
}

const Material& ShadowCasterMaterial() {
    static std::shared_ptr<Material> m = [] {
        auto mat = Material::Create("shadow_caster");
        mat->cull = CullMode::Off;  // open meshes (terrain, planes) cast from either side
        return mat;
    }();
    return *m;
}

// The sun the sky and the shadows use: the chosen one, else the brightest directional light.
Light* SunLight(const RenderSettings& look, const std::vector<Light*>& directional) {
    Light* sun = look.sun.get();
    // An inactive chosen sun counts as none. front() is the brightest because DirectionalLights
    // sorts by falling intensity.
    if (!sun || !sun->isActiveAndEnabled()) sun = directional.empty() ? nullptr : directional.front();
    return sun;
}

// The world's enabled cameras in the order they draw.
std::vector<Camera*> CamerasByDepth(World& world) {
    std::vector<Camera*> cams = world.Instances<Camera>().Active();
    Camera::SortByDepth(cams);
    return cams;
}

std::vector<Light*> DirectionalLights(World& world) {
    std::vector<Light*> dirs;
    for (Light* l : world.Instances<Light>().Active())
        if (l->type == LightType::Directional) dirs.push_back(l);
    // Stable, so lights of equal intensity keep the order they were listed in and the choice of
    // sun does not jump between them.
    std::stable_sort(dirs.begin(), dirs.end(),
                     [](Light* a, Light* b) { return a->intensity > b->intensity; });
    return dirs;
}

void SetModel(const Shader& s, const glm::mat4& model) {
    gpu::SetUniform(s.Location(ShaderBuiltin::Model), model);
    // The inverse transpose keeps normals at right angles to surfaces under uneven scale. Shaders
    // without the uniform skip the cost of the inverse.
    if (int l = s.Location(ShaderBuiltin::NormalMatrix); l >= 0)
        gpu::SetUniform(l, glm::transpose(glm::inverse(glm::mat3(model))));
}

// Picks and packs the lights of one camera pass. Directional lights go first, so the kMaxLights
// cut falls on local ones before them; the quality level limits only the local ones.
void GatherLights(World& world, FrameData& f) {
    std::vector<Light*> dirs = DirectionalLights(world), locals;
    for (Light* l : world.Instances<Light>().Active())
        if (l->type != LightType::Directional) locals.push_back(l);
    // Local lights whose reach comes nearest the camera matter most.
    auto reach = [&](Light* l) { return glm::distance(l->transform().position(), f.cameraPos) - l->range; };
    // Smaller goes first: a light 30 away with range 25 scores 5 and comes before one 10 away with
    // range 2, which scores 8.
    std::stable_sort(locals.begin(), locals.end(), [&](Light* a, Light* b) { return reach(a) < reach(b); });
    if (static_cast<int>(locals.size()) > QualitySettings::pixelLightCount(f.quality))
        locals.resize(static_cast<std::size_t>(QualitySettings::pixelLightCount(f.quality)));
    std::vector<Light*> chosen = dirs;
    chosen.insert(chosen.end(), locals.begin(), locals.end());
    f.lightCount = std::min<int>(static_cast<int>(chosen.size()), Light::kMaxLights);
    for (int i = 0; i < f.lightCount; ++i) {
        Light& l = *chosen[static_cast<std::size_t>(i)];
        float type = l.type == LightType::Directional ? 0.0f : l.type == LightType::Point ? 1.0f : 2.0f;
        float range = std::max(1e-3f, l.range);
        // Cosines of half angles, so they compare directly with a dot product of directions: a
        // spotAngle of 60 gives cos 30, about 0.866.
        float outer = std::cos(glm::radians(std::clamp(l.spotAngle, 0.1f, 179.0f) * 0.5f));
        float inner =
            std::cos(glm::radians(std::clamp(std::min(l.innerSpotAngle, l.spotAngle), 0.0f, 179.0f) * 0.5f));
        f.lightPos[i] = glm::vec4(l.transform().position(), type);
        f.lightDir[i] = glm::vec4(l.transform().forward(), 0.0f);
        f.lightColor[i] = glm::vec4(glm::vec3(l.color) * l.intensity, 1.0f);
        // The floor on range above keeps this from dividing by zero. The inner cosine stays at
        // least 1e-4 above the outer, which leaves a gap to fade across even when both angles are
        // equal.
        f.lightParams[i] = {1.0f / (range * range), outer, std::max(inner, outer + 1e-4f), 0.0f};
    }
    Light* sun = SunLight(*f.look, dirs);
    // Stays -1 when the light cap cut the sun off; ApplySunShadow then leaves this pass without
    // shadows.
    for (int i = 0; i < f.lightCount; ++i)
        if (chosen[static_cast<std::size_t>(i)] == sun) f.sunIndex = i;
    f.sunOnly = f.lightCount == 1 && f.sunIndex == 0;
    if (sun) {
        // A light shines along its forward, so the way to the sun is the reverse.
        f.sunDir = -sun->transform().forward();
        f.sunColor = glm::vec3(sun->color) * sun->intensity;
    } else {
        // Without a sun the direction is still a valid unit vector, while black adds no light.
        f.sunDir = glm::normalize(glm::vec3(0.3f, 0.8f, 0.5f));
        f.sunColor = glm::vec3(0.0f);
    }
}

// One entry of the blended draw list. Exactly one of the three pointers is set and tells
// DrawTransparent how to draw it; the numbers are its sort keys.
struct Transparent {
    int queue;
    int order;
    float distance;
    MeshRenderer* mesh = nullptr;
    SpriteRenderer* sprite = nullptr;
    ParticleSystem* particles = nullptr;
};

// Corners go round the quad starting from minus right, minus up. uv holds the texture coordinates
// of that first corner in xy and of the opposite one in zw.
void Quad(std::vector<gpu::Vertex>& out, glm::vec3 c, glm::vec3 halfRight, glm::vec3 halfUp, glm::vec4 color,
          glm::vec4 uv = {0, 0, 1, 1}) {
    out.push_back({c - halfRight - halfUp, {uv.x, uv.y}, color});
    out.push_back({c + halfRight - halfUp, {uv.z, uv.y}, color});
    out.push_back({c + halfRight + halfUp, {uv.z, uv.w}, color});
    out.push_back({c - halfRight + halfUp, {uv.x, uv.w}, color});
}

// Appends four world-space vertices per particle. Size follows the object only in local space, by
// its largest axis: scale (2, 1, 3) and size 0.5 give a half size of 0.75.
void BuildParticleQuads(const ParticleSystem& ps, const FrameData& f, std::vector<gpu::Vertex>& out) {
    bool local = ps.main.simulationSpace == ParticleSpace::Local;
    const glm::mat4& m = ps.transform().localToWorldMatrix();
    glm::vec3 ls = glm::abs(ps.transform().lossyScale());
    float scale = local ? std::max({ls.x, ls.y, ls.z}) : 1.0f;
    const auto& all = ps.particles();
    std::vector<std::size_t> order(all.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto worldPos = [&](const Particle& p) {
        return local ? glm::vec3(m * glm::vec4(p.position, 1.0f)) : p.position;
    };
    const Material* mat = ps.renderer.material.get();
    // Only blends whose result depends on order pay for the sort; no material means the default
    // one, which is alpha blended.
    bool sorted = !mat || mat->blend == BlendMode::AlphaBlend || mat->blend == BlendMode::Premultiplied;
    if (sorted) {
        // Depth along the view axis, worked out once per particle so that the comparison stays
        // cheap.
        std::vector<float> d(all.size());
        for (std::size_t i = 0; i < all.size(); ++i)
            d[i] = glm::dot(worldPos(all[i]) - f.cameraPos, f.cameraForward);
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return d[a] > d[b]; });
    }
    out.reserve(out.size() + all.size() * 4);
    for (std::size_t i : order) {
        const Particle& p = all[i];
        glm::vec3 pos = worldPos(p);
        float half = ps.CurrentSize(p) * scale * 0.5f;
        glm::vec4 color = ps.CurrentColor(p);
        switch (ps.renderer.renderMode) {
            case ParticleRenderMode::Stretched: {
                glm::vec3 v = local ? glm::mat3(m) * p.velocity : p.velocity;
                glm::vec3 toCam = glm::normalize(f.cameraPos - pos);
                // The part of the velocity across the line of sight. Taking the quad's long axis
                // from it lets the quad face the camera while pointing along the motion.
                glm::vec3 along = v - glm::dot(v, toCam) * toCam;
                if (glm::length(along) > 1e-4f) {
                    glm::vec3 axis = glm::normalize(along);
                    glm::vec3 side = glm::normalize(glm::cross(axis, toCam));
                    // Width stays the particle's size while length grows with the full speed: size
                    // 0.2, lengthScale 1, velocityScale 0.1 and speed 10 give 0.2 + 1 = 1.2.
                    float length =
                        2.0f * half * ps.renderer.lengthScale + glm::length(v) * ps.renderer.velocityScale;
                    Quad(out, pos, side * half, axis * (length * 0.5f), color);
                    break;
                }
                [[fallthrough]];  // not moving across the view: a plain billboard
            }
            case ParticleRenderMode::Billboard: {
                float c = std::cos(p.rotation), s = std::sin(p.rotation);
                glm::vec3 r = f.cameraRight * c + f.cameraUp * s, u = -f.cameraRight * s + f.cameraUp * c;
                Quad(out, pos, r * half, u * half, color);
                break;
            }
            case ParticleRenderMode::Horizontal: {
                float c = std::cos(p.rotation), s = std::sin(p.rotation);
                // Lies flat in the world's xz plane whatever the camera does, turning about the
                // vertical.
                Quad(out, pos, glm::vec3(c, 0, s) * half, glm::vec3(-s, 0, c) * half, color);
                break;
            }
        }
    }
}

// Lays the sprite's rectangle out around its pivot: pivot (0.5, 0.5) and size (2, 1) run from (-1,
// -0.5) to (1, 0.5). The corners come out in world space, so the caller draws them with an
// identity model. sprite must not be null; CollectSpritesAndParticles leaves out renderers without
// one.
void BuildSpriteQuad(const SpriteRenderer& sr, const FrameData& f, std::vector<gpu::Vertex>& out) {
    const Sprite& sp = *sr.sprite;
    glm::vec2 size = sr.size();
    glm::vec2 lo = -sp.pivot * size, hi = lo + size;
    float tw = sp.texture ? static_cast<float>(sp.texture->width()) : 1.0f;
    float th = sp.texture ? static_cast<float>(sp.texture->height()) : 1.0f;
    // Pixels to 0..1: rect (32, 0, 16, 16) in a 64 by 64 texture becomes (0.5, 0, 0.75, 0.25).
    glm::vec4 uv(sp.rect.x / tw, sp.rect.y / th, (sp.rect.x + sp.rect.z) / tw, (sp.rect.y + sp.rect.w) / th);
    // Flipping swaps texture coordinates, not corners, so the quad keeps its place around the
    // pivot.
    if (sr.flipX) std::swap(uv.x, uv.z);
    if (sr.flipY) std::swap(uv.y, uv.w);
    glm::vec3 corner[4];
    glm::vec2 local[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    if (sr.faceCamera) {
        // Facing the camera ignores the object's own rotation and keeps its position and its x and
        // y scale.
        glm::vec3 s = sr.transform().lossyScale(), o = sr.transform().position();
        for (int i = 0; i < 4; ++i)
            corner[i] = o + f.cameraRight * (local[i].x * s.x) + f.cameraUp * (local[i].y * s.y);
    } else {
        const glm::mat4& m = sr.transform().localToWorldMatrix();
        for (int i = 0; i < 4; ++i) corner[i] = glm::vec3(m * glm::vec4(local[i], 0.0f, 1.0f));
    }
    glm::vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    for (int i = 0; i < 4; ++i) out.push_back({corner[i], uvs[i], sr.color});
}

// One soft dark patch on the ground under a thing of world bounds `b`, its
// footprint `extents` (half sizes across its own right and forward).
void BlobQuad(const RenderSettings& look, const Bounds& b, glm::vec3 extents, glm::vec3 forward, float strength,
              std::vector<gpu::Vertex>& out) {
    // Without a probe the shadow lies at the bottom of the bounds. A probe that finds nothing
    // means no ground there, and no shadow.
    GroundHit ground{b.min().y, {0, 1, 0}};
    if (look.groundProbe) {
        auto hit = look.groundProbe({b.center.x, b.max().y, b.center.z});
        if (!hit) return;
        ground = *hit;
    }
    // Fades out as the object rises off the ground, gone at twice its height.
    float above = std::max(0.0f, b.min().y - ground.height);
    // An object 2 high and 1 above the ground keeps 1 - 1/4 = 0.75. The 0.5 floor keeps flat
    // things from losing their shadow at the slightest lift.
    float fade = 1.0f - above / std::max(0.5f, 2.0f * b.size().y);
    if (fade <= 0.0f) return;
    glm::vec3 n = glm::length(ground.normal) > 1e-4f ? glm::normalize(ground.normal) : glm::vec3(0, 1, 0);
    // Forward laid into the ground's plane, so the patch tilts with the slope and turns with the
    // object. A forward that points along the normal leaves nothing, and another axis takes over.
    glm::vec3 fwd = forward - glm::dot(forward, n) * n;
    fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : glm::normalize(glm::cross(glm::vec3(1, 0, 0), n));
    glm::vec3 right = glm::normalize(glm::cross(n, fwd));
    // The object's own footprint, a little larger: shadows are soft at the rim.
    glm::vec3 e = extents * 1.25f;
    glm::vec3 centre(b.center.x, ground.height, b.center.z);
    // Lifted 0.03 off the ground, or the two surfaces would fight in the depth buffer. Even the
    // thinnest footprint keeps a half size of 0.05.
    Quad(out, centre + n * 0.03f, right * std::max(e.x, 0.05f), fwd * std::max(e.z, 0.05f),
         {0, 0, 0, std::clamp(strength, 0.0f, 1.0f) * fade});
}

// Collects patches for the casters within the shadow distance of the camera. Footprints come from
// the mesh's own bounds and scale, since world bounds swell as an object turns; the world bounds
// serve for place and height.
void BuildBlobShadows(const std::vector<MeshRenderer*>& renderers, const std::vector<InstancedMeshRenderer*>& sets,
                      const FrameData& f, std::vector<gpu::Vertex>& out) {
    float maxDistance = QualitySettings::shadowDistance(f.quality);
    for (MeshRenderer* r : renderers) {
        Mesh* mesh = r->mesh();
        if (!r->castsBlobShadow || !mesh) continue;
        Bounds b = r->bounds();
        if (glm::distance(b.center, f.cameraPos) > maxDistance) continue;
        BlobQuad(*f.look, b, mesh->bounds().extents * glm::abs(r->transform().lossyScale()), r->transform().forward(),
                 r->blobShadowStrength, out);
    }
    // Copies of instanced sets, one by one, only those near enough.
    for (InstancedMeshRenderer* r : sets) {
        // The nearest point of the whole set is tested first, so a far set is dropped without
        // walking its copies.
        if (!r->castsBlobShadow || !r->mesh || DistanceTo(r->bounds(), f.cameraPos) > maxDistance) continue;
        const glm::mat4& toWorld = r->transform().localToWorldMatrix();
        for (const InstancedMeshRenderer::Instance& i : r->instances()) {
            glm::mat4 m = toWorld * i.model;
            Bounds b = r->mesh->bounds().Transformed(m);
            if (glm::distance(b.center, f.cameraPos) > maxDistance) continue;
            // The column lengths of the matrix are the copy's scale, and its third column is its
            // forward.
            glm::vec3 scale(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
            BlobQuad(*f.look, b, r->mesh->bounds().extents * scale, glm::vec3(m[2]), r->blobShadowStrength, out);
        }
    }
}

}  // namespace

// Without a window nothing on the GPU is touched, and Render only clears the overlay list.
RenderSystem::RenderSystem(Window* window)
    : window_(window), logSteps_(std::getenv("BRAMBLETON_DRAW_COUNTS") != nullptr) {
    if (!window_) return;
    // Asked before Start: only a system that found no device running stops it in the destructor.
    ownsDevice_ = !gpu::Active();
    gpu::Start();
#ifdef BRAMBLETON_DEV_TOOLS
    overlay_ = std::make_unique<DevOverlay>(*window_);
#endif
    Log::Info(std::string("renderer: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

// The scene buffer and the temporary pool are released before gpu::Stop, while the device that
// holds their textures still runs.
RenderSystem::~RenderSystem() {
#ifdef BRAMBLETON_DEV_TOOLS
    overlay_.reset();
#endif
    sceneBuffer_.reset();
    if (ownsDevice_) {
        RenderTexture::ClearTemporaryPool();
        gpu::Stop();
    }
}

bool RenderSystem::HandleEvent(const SDL_Event& e) {
#ifdef BRAMBLETON_DEV_TOOLS
    return overlay_ && overlay_->HandleEvent(e);
#else
    (void)e;
    return false;
#endif
}

void RenderSystem::EndFrame() { RenderTexture::TickTemporaryPool(); }

void RenderSystem::Added() {
    if (window_) Screen::SetSize(*world(), window_->drawableSize());
}

// The next scene starts from the default look, and the old one's sky, sun and ground probe are let
// go.
void RenderSystem::SceneUnloaded() { RenderSettings::Of(*world()) = {}; }

// Makes material and shader current and returns the shader, or nullptr when that fails, in which
// case callers skip the draw. An override texture or a variant rules out the shortcut for a
// repeated material, both on this call and on the next, because lastMaterial_ is then left empty.
Shader* RenderSystem::Use(const Material& m, const FrameData& f, const Texture* mainTex, Shader* variant) {
    if (&m == lastMaterial_ && !mainTex && !variant) return lastShader_;
    Shader* shader = variant ? variant : m.shader().get();
    // A shader with a sun-only form swaps to it when the pass has no other light; this applies on
    // top of a given variant.
    if (shader && f.sunOnly && shader->hasSunOnlyForm()) shader = shader->Variant(Shader::kSunOnly).get();
    if (!gpu::UseMaterial(m, mainTex, shader)) {
        lastMaterial_ = nullptr;
        return nullptr;
    }
    lastMaterial_ = mainTex || variant ? nullptr : &m;
    lastShader_ = shader;
    // Uniforms live in the program, so several materials on one shader share a single upload per
    // pass. pass_ goes up with each camera, which makes the earlier uploads stale at once.
    if (programPass_[shader->program()] != pass_) {
        SetFrameUniforms(*shader, f);
        programPass_[shader->program()] = pass_;
    }
    return shader;
}

// The whole picture as numbers: what every camera, light, mesh, set of
// copies, sprite and particle system draws with, the sky and fog, the clock
// when a shader reads it, and the overlay's quads (with each texture's
// content version). Two frames with the same numbers show the same picture.
// Empty when that cannot be told: a camera draws into a texture, or the
// developer overlay is open.
std::vector<float> RenderSystem::DescribeFrame(glm::ivec2 screen, const std::vector<float>* against,
                                               bool* viewMoved, bool camerasOnly) const {
    std::vector<float> now;
    // An empty result never counts as unchanged, as Render compares only against a shown_ that is
    // not empty.
    if (!skipUnchangedFrames) return now;
#ifdef BRAMBLETON_DEV_TOOLS
    if (overlay_ && overlay_->visible()) return now;
#endif
    now.reserve(shown_.size());
    bool readsTime = false;
    auto put = [&](auto... v) { (now.push_back(static_cast<float>(v)), ...); };
    auto vec = [&](const auto& v) {
        for (int i = 0; i < v.length(); ++i) now.push_back(v[i]);
    };
    auto mat = [&](const glm::mat4& m) {
        for (int c = 0; c < 4; ++c) vec(m[c]);
    };
    // Split into 24, 24 and 16 bits: a float holds all whole numbers exactly only up to 2^24, so a
    // 64-bit value cast in one piece could lose its low bits.
    auto word = [&](std::uint64_t v) { put(v & 0xffffff, (v >> 24) & 0xffffff, v >> 48); };
    auto ptr = [&](const void* p) { word(reinterpret_cast<std::uintptr_t>(p)); };
    // A texture not on the GPU yet (a new one, maybe at a freed one's address) never matches.
    auto texture = [&](const Texture* t) {
        ptr(t);
        if (!t) return;
        word(t->version());
        word(t->glVersion);
        word(t->glName);
        word(t->gpuDraws);
    };
    auto material = [&](const Material* m) {
        ptr(m);
        if (!m) return;
        const Shader* shader = m->shader().get();
        ptr(shader);
        // Noted here and used at the end: the clock goes in only when some shader reads it, or its
        // running on would keep still frames from matching.
        readsTime = readsTime || (shader && shader->Location(ShaderBuiltin::Time) >= 0);
        put(static_cast<int>(m->blend), static_cast<int>(m->cull), m->zWrite, m->zTest, m->renderQueue);
        for (const auto& [name, value] : m->values()) {
            put(static_cast<int>(value.kind));
            vec(value.v);
            texture(value.texture.get());
        }
    };
    auto transform = [&](const Component& c) {
        mat(c.transform().localToWorldMatrix());
        put(c.gameObject().layer());
    };

    World& w = *world();
    const RenderSettings& look = RenderSettings::Of(w);
    const int quality = QualitySettings::GetQualityLevel(w);
    put(screen.x, screen.y, QualitySettings::renderScale(quality), quality);
    vec(look.ambientLight);
    vec(look.fogColor);
    put(look.fog, look.fogDensity);
    ptr(look.sun.get());
    material(look.skybox.get());
    for (Camera* cam : CamerasByDepth(w)) {
        if (cam->targetTexture) return {};
        put(static_cast<int>(cam->clearFlags), cam->cullingMask);
        vec(cam->rect);
        vec(cam->backgroundColor);
        mat(cam->worldToCameraMatrix());
        mat(cam->projectionMatrix());
    }
    // A moving view differs by here: the rest (every mesh and overlay quad) need not be described.
    bool moved =
        against && (now.size() > against->size() || !std::equal(now.begin(), now.end(), against->begin()));
    if (viewMoved) *viewMoved = moved;
    // When the view moved, the short list already differs from the one compared against, being
    // longer than it or different in some number, so stopping here cannot pass for a match.
    if (moved || camerasOnly) return now;
    for (Light* l : w.Instances<Light>().Active()) {
        put(static_cast<int>(l->type), l->intensity, l->range, l->spotAngle, l->innerSpotAngle);
        vec(l->color);
        transform(*l);
    }
    for (MeshRenderer* r : w.Instances<MeshRenderer>().Active()) {
        const Mesh* mesh = r->mesh();
        ptr(mesh);
        // The version stands in for the mesh's contents, which would be far too much to list.
        if (mesh) word(mesh->version());
        material(r->sharedMaterial().get());
        put(r->castShadows, r->castsBlobShadow, r->blobShadowStrength);
        transform(*r);
    }
    for (InstancedMeshRenderer* r : w.Instances<InstancedMeshRenderer>().Active()) {
        ptr(r);
        word(r->version());
        ptr(r->mesh.get());
        if (r->mesh) word(r->mesh->version());
        material(r->material.get());
        put(r->castShadows, r->castsBlobShadow, r->blobShadowStrength, r->drawDistance);
        transform(*r);
    }
    for (SpriteRenderer* s : w.Instances<SpriteRenderer>().Active()) {
        ptr(s->sprite.get());
        if (s->sprite) {
            texture(s->sprite->texture.get());
            vec(s->sprite->rect);
            vec(s->sprite->pivot);
        }
        vec(s->color);
        put(s->flipX, s->flipY, s->faceCamera, s->pixelsPerUnit, s->sortingOrder);
        material(s->material.get());
        transform(*s);
    }
    // A system that has not moved on in its own time shows its particles as they were.
    for (ParticleSystem* p : w.Instances<ParticleSystem>().Active()) {
        if (p->particleCount() == 0) continue;
        ptr(p);
        put(p->particleCount(), p->time());
        material(p->renderer.material.get());
        transform(*p);
    }
    const auto& quads = DrawList2D::Overlay().quads();
    if (!quads.empty()) material(&UiMaterial());
    for (const Quad2D& q : quads) {
        for (int k = 0; k < 4; ++k) {
            vec(q.pos[k]);
            vec(q.uv[k]);
        }
        vec(q.color);
        vec(q.clip);
        put(q.alphaBlend);
        texture(q.texture);
    }
    // To the millisecond: a paused game's clock creeps on too slowly for a
    // cloud or a wave to move by a pixel, and its frames are the same picture.
    if (readsTime) word(static_cast<std::uint64_t>(std::max(0.0, Time::timeAsDouble()) * 1000.0));
    return now;
}

// Draws one frame, or returns with presented_ false when there is nothing to draw on or the
// description is unchanged. Each way out clears the overlay list, or its quads would pile up into
// the next frame.
void RenderSystem::Render() {
    DrawList2D& list = DrawList2D::Overlay();
    presented_ = false;
    if (!window_ || !gpu::Active() || window_->minimized()) {
        list.Clear();
        return;
    }
    bool viewMoved = false;
    // A requested screenshot forces a draw. After a moved view shown_ holds only the screen and
    // the cameras, so the first still frame comes out longer than it and is drawn.
    if (screenshot_.empty() && !shown_.empty() &&
        DescribeFrame(window_->drawableSize(), &shown_, &viewMoved) == shown_) {
        list.Clear();
        return;
    }
    presented_ = true;
    auto start = SteadyClock::now();
    double sinceLast = lastFrame_ == SteadyClock::time_point{}
                           ? 0.0
                           : std::chrono::duration<double>(start - lastFrame_).count();
    lastFrame_ = start;
    // EndStep takes differences of these counts, so they restart together with stepStart_ below.
    gpu::ResetDrawCalls();
    gpu::ForgetState();
    glm::ivec2 screen = window_->drawableSize();
    World& w = *world();
    Screen::SetSize(w, screen);

    RenderTexture* sceneTarget = nullptr;
    float scale = QualitySettings::renderScale(QualitySettings::GetQualityLevel(w));
    // At reduced scale the screen's cameras draw into one smaller buffer: 1366 by 768 at 0.65
    // makes 888 by 499. It is rebuilt only when that size changes and dropped at full scale.
    if (scale < 0.999f) {
        glm::ivec2 size = glm::max(glm::ivec2(glm::vec2(screen) * scale + 0.5f), glm::ivec2(1));
        if (!sceneBuffer_ || sceneBuffer_->width() != size.x || sceneBuffer_->height() != size.y)
            sceneBuffer_ = std::make_shared<RenderTexture>(size.x, size.y, TextureFormat::RGBA8, true);
        sceneTarget = sceneBuffer_.get();
    } else {
        sceneBuffer_.reset();
    }

    steps_.clear();
    stepStart_ = {};
    // Comes before the cameras, since they all sample this one map.
    DrawSunShadowMap();
    EndStep("shadow map");
    bool drewScreen = false;
    for (Camera* cam : CamerasByDepth(w)) {
        RenderTexture* target = cam->targetTexture ? cam->targetTexture.get() : sceneTarget;
        glm::ivec2 size = target ? glm::ivec2(target->width(), target->height()) : screen;
        DrawCamera(*cam, target, size);
        if (target) {
            // Marks the texture as changed on the GPU. The draw count is also part of
            // DescribeFrame's texture entry, so a picture that uses the texture counts as new.
            target->gpuNewer = true;
            ++target->gpuDraws;
        }
        if (!cam->targetTexture) drewScreen = true;
    }
    gpu::ForgetState();
    if (sceneTarget && drewScreen) {
        Graphics::Blit(sceneTarget, nullptr);
    } else if (!drewScreen) {
        // No camera drew to the screen, so it is cleared to black; otherwise leftover contents
        // would show under the overlay.
        gpu::BindTarget(nullptr, screen);
        gpu::SetState(BlendMode::Opaque, CullMode::Off, true, true);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    EndStep("blit");
    DrawOverlayList(screen);
    EndStep("overlay");
    // Counts frames only while logging, and prints the first and each 300th after it.
    if (logSteps_ && framesDrawn_++ % 300 == 0) {
        std::string line = "draw-counts";
        gpu::DrawCounts all = gpu::drawCounts();
        auto put = [&](const char* name, const gpu::DrawCounts& c) {
            line += std::string(" | ") + name + " " + std::to_string(c.draws) + " draws " +
                    std::to_string(c.programs) + " binds " + std::to_string(c.vertices) + " verts " +
                    std::to_string(c.triangles) + " tris";
        };
        put("all", all);
        for (const StepCounts& c : steps_) put(c.step, c.counts);
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    // Described after drawing: textures drawn for the first time are on the GPU now.
    // A view that moved since the last frame likely moves on: only its cameras
    // are kept to compare with, and the first still frame after it is drawn
    // once more, to be described in full.
    shown_ = DescribeFrame(screen, nullptr, nullptr, viewMoved);
    list.Clear();
    if (!screenshot_.empty()) {
        // Taken with the 2D overlay drawn but before the developer overlay, which therefore stays
        // out of the picture.
        screenshotSaved_ = Screenshot::SaveFrame(screenshot_);
        screenshot_.clear();
    }
    renderSeconds_ = std::chrono::duration<double>(SteadyClock::now() - start).count();
#ifdef BRAMBLETON_DEV_TOOLS
    if (overlay_) overlay_->Draw(world(), sinceLast, renderSeconds_);
#else
    (void)sinceLast;
#endif
    gpu::ForgetState();
}

// One camera's drawing, in the order the steps are called.
struct RenderSystem::CameraPass {
    // Members initialise in the order they are declared, and later ones need earlier ones:
    // viewport feeds f, the viewProj in f feeds frustum, and world supplies the renderer lists.
    // Reordering them would read values not yet set.
    RenderSystem& sys;
    World& world;
    const Camera& cam;
    glm::ivec4 viewport;
    FrameData f;
    Frustum frustum{f.viewProj};
    std::vector<MeshRenderer*> renderers = world.Instances<MeshRenderer>().Active();
    std::vector<InstancedMeshRenderer*> sets = world.Instances<InstancedMeshRenderer>().Active();
    std::vector<Transparent> transparent;

    CameraPass(RenderSystem& system, World& w, const Camera& camera, glm::ivec2 size)
        : sys(system), world(w), cam(camera), viewport(Viewport(camera, size)), f(Frame(w, camera, viewport)) {}

    static glm::ivec4 Viewport(const Camera& cam, glm::ivec2 size) {
        // From fractions of the target to pixels, with a size of at least one: rect (0.5, 0, 0.5,
        // 1) on 1280 by 720 gives (640, 0, 640, 720).
        return {static_cast<int>(cam.rect.x * size.x), static_cast<int>(cam.rect.y * size.y),
                std::max(1, static_cast<int>(cam.rect.z * size.x + 0.5f)),
                std::max(1, static_cast<int>(cam.rect.w * size.y + 0.5f))};
    }

    static FrameData Frame(World& world, const Camera& cam, glm::ivec4 vp) {
        FrameData f;
        f.look = &RenderSettings::Of(world);
        f.quality = QualitySettings::GetQualityLevel(world);
        glm::mat4 view = cam.worldToCameraMatrix(), proj = cam.projectionMatrix();
        f.viewProj = proj * view;
        f.invViewProj = glm::inverse(f.viewProj);
        f.cameraPos = cam.transform().position();
        f.cameraRight = cam.transform().right();
        f.cameraUp = cam.transform().up();
        f.cameraForward = cam.transform().forward();
        f.targetSize = glm::vec2(vp.z, vp.w);
        // Needs look, quality and cameraPos, all set above.
        GatherLights(world, f);
        f.fogColor = f.look->HorizonColor();
        return f;
    }

    // One mask bit per layer; & 31 keeps the shift inside the 32 bits, beyond which it is
    // undefined.
    bool Sees(const GameObject& go) const { return (cam.cullingMask & (1u << (go.layer() & 31))) != 0; }

    // Clears only this camera's part of the target.
    void Clear() {
        // GL clears obey the depth write mask, so depth writes must be on first, whatever the last
        // draw left.
        gpu::SetState(BlendMode::Opaque, CullMode::Back, true, true);
        const glm::vec4 background = cam.backgroundColor;
        switch (cam.clearFlags) {
            // The skybox case fills the background too, which stays visible when there is no sky
            // material.
            case CameraClearFlags::Skybox:
            case CameraClearFlags::SolidColor: gpu::ClearRect(viewport, &background, true); break;
            case CameraClearFlags::Depth: gpu::ClearRect(viewport, nullptr, true); break;
            case CameraClearFlags::Nothing: gpu::ClearRect(viewport, nullptr, false); break;
        }
    }

    // After the opaque meshes, on the far plane with the depth test on: only
    // the pixels nothing covers pay for the sky's clouds.
    void DrawSky() {
        const Material* sky = f.look->skybox.get();
        if (cam.clearFlags != CameraClearFlags::Skybox || !sky || !sky->shader()) return;
        if (sys.Use(*sky, f)) {
            // Replaces the state Use set from the material: depth test on, depth writes off.
            // lastMaterial_ is cleared afterwards, since the bound state no longer matches that
            // material.
            gpu::SetState(BlendMode::Opaque, CullMode::Off, false, true);
            gpu::DrawFullscreen();
            sys.lastMaterial_ = nullptr;
        }
    }

    // Opaque meshes by queue, then by shader and material so state changes
    // are few; transparent ones are kept for later.
    void DrawOpaque() {
        struct Opaque {
            MeshRenderer* r;
            const Material* m;
            const Mesh* mesh;
        };
        std::vector<Opaque> opaque;
        for (MeshRenderer* r : renderers) {
            if (!Sees(r->gameObject())) continue;
            Mesh* mesh = r->mesh();
            if (!mesh || mesh->triangles().empty() || !frustum.Visible(r->bounds())) continue;
            const Material* m = r->sharedMaterial() ? r->sharedMaterial().get() : &DefaultLit();
            // Starts the list that DrawTransparent works through, so this step must run before it.
            // The distance to the centre of the bounds is the last sort key.
            if (m->transparent())
                transparent.push_back(
                    {m->effectiveRenderQueue(), 0, glm::distance(r->bounds().center, f.cameraPos), r});
            else
                opaque.push_back({r, m, mesh});
        }
        // Comparing the addresses of shaders and materials is enough to bring equal ones together;
        // within a queue the order between groups has no meaning.
        std::sort(opaque.begin(), opaque.end(), [](const Opaque& a, const Opaque& b) {
            int qa = a.m->effectiveRenderQueue(), qb = b.m->effectiveRenderQueue();
            if (qa != qb) return qa < qb;
            if (a.m->shader() != b.m->shader()) return a.m->shader() < b.m->shader();
            return a.m < b.m;
        });
        for (const Opaque& o : opaque) {
            Shader* shader = sys.Use(*o.m, f);
            if (!shader) continue;
            const glm::mat4& model = o.r->transform().localToWorldMatrix();
            SetModel(*shader, model);
            DrawMeshSeen(*o.mesh, model, frustum, f.cameraPos, f.quality);
        }
        sys.EndStep("opaque");
        DrawInstanced();
        sys.EndStep("instanced");
    }

    // Sets of copies, each culled as one, by material so state changes are few.
    void DrawInstanced() {
        std::vector<InstancedMeshRenderer*> seen;
        float reach = QualitySettings::sceneryDistance(f.quality);
        for (InstancedMeshRenderer* r : sets) {
            if (!r->mesh || !r->material || !r->material->shader() || r->instances().empty()) continue;
            if (!Sees(r->gameObject())) continue;
            Bounds b = r->bounds();
            // drawDistance 0 means no limit. Otherwise quality scales it: 100 at the lowest
            // level's 0.6 ends at 60.
            if (r->drawDistance > 0.0f && DistanceTo(b, f.cameraPos) > r->drawDistance * reach) continue;
            if (frustum.Visible(b)) seen.push_back(r);
        }
        std::sort(seen.begin(), seen.end(), [](InstancedMeshRenderer* a, InstancedMeshRenderer* b) {
            return a->material.get() < b->material.get();
        });
        for (InstancedMeshRenderer* r : seen) {
            Shader* shader = sys.Use(*r->material, f, nullptr, r->material->shader()->Variant("INSTANCED").get());
            if (!shader) continue;
            // Only the set's own transform goes in as the model; the copies are handed over
            // together in one call.
            SetModel(*shader, r->transform().localToWorldMatrix());
            gpu::DrawInstanced(*r);
        }
        sys.lastMaterial_ = nullptr;
    }

    void DrawBlobShadows() {
        // Only the quality with blobs draws them. This runs after the opaque meshes, so their
        // depth hides patches that lie behind them.
        if (QualitySettings::shadows(f.quality) != ShadowQuality::Blob) return;
        std::vector<gpu::Vertex> quads;
        BuildBlobShadows(renderers, sets, f, quads);
        if (!quads.empty() && sys.Use(BlobMaterial(), f)) gpu::DrawSurfaceQuads(quads);
    }

    // Adds to the list DrawOpaque began. Systems without particles are left out. The material
    // looked up here only supplies the queue; DrawTransparent makes the same choice again for
    // drawing.
    void CollectSpritesAndParticles() {
        for (SpriteRenderer* s : world.Instances<SpriteRenderer>().Active()) {
            if (!s->sprite || !Sees(s->gameObject())) continue;
            Bounds b = s->bounds();
            if (!frustum.Visible(b)) continue;
            const Material* m = s->material ? s->material.get() : SpriteRenderer::DefaultMaterial().get();
            Transparent t{m->effectiveRenderQueue(), s->sortingOrder, glm::distance(b.center, f.cameraPos)};
            t.sprite = s;
            transparent.push_back(t);
        }
        for (ParticleSystem* p : world.Instances<ParticleSystem>().Active()) {
            if (p->particleCount() == 0 || !Sees(p->gameObject())) continue;
            Bounds bounds = p->bounds();
            if (!frustum.Visible(bounds)) continue;
            const Material* m = p->renderer.material
                                    ? p->renderer.material.get()
                                    : ParticleSystem::DefaultMaterial(BlendMode::AlphaBlend).get();
            Transparent t{m->effectiveRenderQueue(), p->renderer.sortingOrder,
                          glm::distance(bounds.center, f.cameraPos)};
            t.particles = p;
            transparent.push_back(t);
        }
    }

    // Transparent meshes, sprites and particles by queue and order, then back to front.
    void DrawTransparent() {
        // Stable, so entries equal in all three keys stay in the order they were collected instead
        // of swapping between frames.
        std::stable_sort(transparent.begin(), transparent.end(), [](const Transparent& a, const Transparent& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.order != b.order) return a.order < b.order;
            return a.distance > b.distance;
        });
        std::vector<gpu::Vertex> quads;
        for (const Transparent& t : transparent) {
            quads.clear();
            if (t.mesh) {
                Shader* shader = sys.Use(*t.mesh->sharedMaterial(), f);
                if (!shader) continue;
                const glm::mat4& model = t.mesh->transform().localToWorldMatrix();
                SetModel(*shader, model);
                DrawMeshSeen(*t.mesh->mesh(), model, frustum, f.cameraPos, f.quality);
            } else if (t.sprite) {
                const Material& m = t.sprite->material ? *t.sprite->material : *SpriteRenderer::DefaultMaterial();
                // The sprite's texture is passed separately, so sprites with different textures
                // can share one material.
                Shader* shader = sys.Use(m, f, t.sprite->sprite->texture.get());
                if (!shader) continue;
                // The quad's corners are in world space, and the program may still hold the model
                // of a mesh drawn before.
                SetModel(*shader, glm::mat4(1.0f));
                BuildSpriteQuad(*t.sprite, f, quads);
                gpu::DrawQuads(quads);
            } else if (t.particles) {
                const Material& m = t.particles->renderer.material
                                        ? *t.particles->renderer.material
                                        : *ParticleSystem::DefaultMaterial(BlendMode::AlphaBlend);
                Shader* shader = sys.Use(m, f);
                if (!shader) continue;
                SetModel(*shader, glm::mat4(1.0f));
                BuildParticleQuads(*t.particles, f, quads);
                gpu::DrawQuads(quads);
            }
        }
    }
};

// The order matters. pass_ goes up so that programs take new uniforms; ApplySunShadow must fill
// p.f before the first draw uploads it; the opaque meshes lay down the depth that the sky, the
// blob shadows and the blended things are tested against.
void RenderSystem::DrawCamera(Camera& cam, RenderTexture* target, glm::ivec2 size) {
    ++pass_;
    lastMaterial_ = nullptr;
    gpu::BindTarget(target, size);
    CameraPass p(*this, *world(), cam, size);
    ApplySunShadow(p.f);
    gpu::SetViewport(p.viewport);
    p.Clear();
    p.DrawOpaque();
    p.DrawSky();
    EndStep("sky");
    p.DrawBlobShadows();
    EndStep("blob shadows");
    p.CollectSpritesAndParticles();
    p.DrawTransparent();
    EndStep("transparent");
    lastMaterial_ = nullptr;
}

void RenderSystem::DrawSunShadowMap() {
    // Reset first, so each early return leaves drawn false and the cameras without shadows.
    sunShadow_ = {};
    World& w = *world();
    const int quality = QualitySettings::GetQualityLevel(w);
    int size = QualitySettings::shadowMapSize(quality);
    Light* sun = size > 0 ? SunLight(RenderSettings::Of(w), DirectionalLights(w)) : nullptr;
    // The first camera in depth order that draws to the screen decides where the map lies; the
    // other cameras share it.
    Camera* viewer = nullptr;
    for (Camera* cam : CamerasByDepth(w))
        if (!cam->targetTexture) viewer = viewer ? viewer : cam;
    if (!sun || !viewer || sun->intensity <= 0.0f) return;

    // A square of ground around a point ahead of the camera, where the eye
    // spends its time; the map ends smoothly at its rim.
    float radius = QualitySettings::shadowDistance(quality) * 0.6f;
    // Flattened to the ground plane. Looking straight up or down leaves no heading, and the square
    // then centres on the camera.
    glm::vec3 ahead = viewer->transform().forward();
    ahead.y = 0.0f;
    ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : glm::vec3(0.0f);
    // At level 4 the shadow distance of 80 gives a radius of 48 and a centre 28.8 ahead.
    glm::vec3 centre = viewer->transform().position() + ahead * (radius * 0.6f);
    glm::vec3 toSun = -sun->transform().forward();
    // lookAt needs an up that is not parallel to the view; a sun almost overhead takes z instead.
    glm::vec3 up = std::abs(toSun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // Casters well above the square (hills, trees towards the sun) still land in it.
    const float reach = radius + 200.0f;
    glm::mat4 view = glm::lookAt(centre + toSun * reach, centre, up);
    glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * reach);
    // Whole texels only as the square follows the camera: edges would crawl otherwise.
    glm::vec4 origin = proj * view * glm::vec4(0, 0, 0, 1) * (static_cast<float>(size) * 0.5f);
    // origin is the place of the world's origin counted in texels. With a size of 2048 and 307.6
    // there, 0.4 of a texel is missing to 308, so 0.4 * 2 / 2048 is added in clip units and the
    // map stays on one grid.
    glm::vec2 snap = (glm::round(glm::vec2(origin)) - glm::vec2(origin)) * (2.0f / static_cast<float>(size));
    proj[3][0] += snap.x;
    proj[3][1] += snap.y;
    glm::mat4 viewProj = proj * view;

    gpu::BindShadowTarget(size);
    const Material& caster = ShadowCasterMaterial();
    if (!gpu::UseMaterial(caster)) return;
    Shader& shader = *caster.shader();
    gpu::SetUniform(shader.Location(ShaderBuiltin::ViewProjection), viewProj);
    // Depth pushed away from the sun: lit surfaces pass their own comparison.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 4.0f);
    Frustum box(viewProj);
    for (MeshRenderer* r : w.Instances<MeshRenderer>().Active()) {
        Mesh* mesh = r->mesh();
        if (!r->castShadows || !mesh || mesh->triangles().empty()) continue;
        const Material* m = r->sharedMaterial().get();
        // Blended meshes cast no shadow. Culling goes by the sun's box, not by the camera's view,
        // since something behind the viewer can still throw a shadow into it.
        if ((m && m->transparent()) || !box.Visible(r->bounds())) continue;
        const glm::mat4& model = r->transform().localToWorldMatrix();
        gpu::SetUniform(shader.Location(ShaderBuiltin::Model), model);
        // Detail goes by the distance from the viewer, not from the sun, so ground casts its
        // shadow at the detail this camera draws it with.
        DrawMeshSeen(*mesh, model, box, viewer->transform().position(), quality);
    }
    // A variant is a program of its own, so viewProj has to be set again for it.
    if (Shader& instanced = *shader.Variant("INSTANCED"); gpu::UseMaterial(caster, nullptr, &instanced)) {
        gpu::SetUniform(instanced.Location(ShaderBuiltin::ViewProjection), viewProj);
        float reach = QualitySettings::sceneryDistance(quality);
        glm::vec3 eye = viewer->transform().position();
        for (InstancedMeshRenderer* r : w.Instances<InstancedMeshRenderer>().Active()) {
            if (!r->castShadows || !r->mesh || !r->material || r->material->transparent()) continue;
            Bounds b = r->bounds();
            // The same limit as in the camera pass: a set too far from the viewer to be drawn
            // casts nothing either.
            if (r->drawDistance > 0.0f && DistanceTo(b, eye) > r->drawDistance * reach) continue;
            if (!box.Visible(b)) continue;
            gpu::SetUniform(instanced.Location(ShaderBuiltin::Model), r->transform().localToWorldMatrix());
            gpu::DrawInstanced(*r);
        }
    }
    // The offset is meant for the shadow map only; left on, it would shift the depth of the
    // cameras' draws as well.
    glDisable(GL_POLYGON_OFFSET_FILL);
    lastMaterial_ = nullptr;
    // Clip space -1..1 to texture space 0..1: halved first, then moved by 0.5, so -1 gives 0 and 0
    // gives 0.5. Depth is mapped the same way.
    glm::mat4 toUv = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    sunShadow_ = {true, toUv * viewProj, glm::vec4(centre, radius)};
}

// Books the draws since the last call under a name. A step that comes up again, as with a second
// camera, is added to its existing entry. Names are compared by their text, and callers pass
// literals, which outlive the list.
void RenderSystem::EndStep(const char* step) {
    gpu::DrawCounts now = gpu::drawCounts();
    auto it = std::find_if(steps_.begin(), steps_.end(),
                           [&](const StepCounts& c) { return std::string_view(c.step) == step; });
    if (it == steps_.end()) it = steps_.insert(steps_.end(), {step, {}});
    it->counts += now - stepStart_;
    stepStart_ = now;
}

void RenderSystem::ApplySunShadow(FrameData& f) const {
    // When no map was drawn, or the sun is not among this pass's lights, shadowLight stays -1 and
    // the shaders get no shadow matrix.
    if (!sunShadow_.drawn || f.sunIndex < 0) return;
    gpu::BindShadowMap();
    f.shadowLight = f.sunIndex;
    f.shadowMatrix = sunShadow_.worldToMap;
    f.shadowArea = sunShadow_.area;
}

// Draws the quads in list order, joining only neighbours that share texture, blending and clip.
// Sorting them for fewer draws would change what covers what, as the material has no depth test.
void RenderSystem::DrawOverlayList(glm::ivec2 screen) {
    const auto& quads = DrawList2D::Overlay().quads();
    if (quads.empty()) return;
    // Own copy: the blend mode changes per batch. Stays process-wide: it is set before every draw.
    static Material ui = UiMaterial();
    gpu::BindTarget(nullptr, screen);
    std::vector<gpu::Vertex> batch;
    std::size_t i = 0;
    while (i < quads.size()) {
        const Quad2D& first = quads[i];
        batch.clear();
        std::size_t j = i;
        for (; j < quads.size(); ++j) {
            const Quad2D& q = quads[j];
            if (q.texture != first.texture || q.alphaBlend != first.alphaBlend || q.clip != first.clip) break;
            for (int k = 0; k < 4; ++k) batch.push_back({{q.pos[k], 0.0f}, q.uv[k], q.color});
        }
        ui.blend = first.alphaBlend ? BlendMode::AlphaBlend : BlendMode::Opaque;
        // Quads without a texture take the white one, so their colour comes out as it is.
        if (gpu::UseMaterial(ui, first.texture ? first.texture : Texture::White().get())) {
            if (int l = ui.shader()->Location(ShaderBuiltin::ScreenSize); l >= 0)
                glUniform2f(l, static_cast<float>(screen.x), static_cast<float>(screen.y));
            bool clip = first.clip.z > 0.0f;
            if (clip) {
                // Clip rectangles come top-left based; GL counts rows from the bottom.
                glEnable(GL_SCISSOR_TEST);
                // On a screen 720 high a clip at y = 100 with height 50 starts at 720 - 100 - 50 =
                // 570 from the bottom. A negative size would be a GL error, hence the max.
                glScissor(
                    static_cast<int>(first.clip.x), static_cast<int>(screen.y - first.clip.y - first.clip.w),
                    std::max(0, static_cast<int>(first.clip.z)), std::max(0, static_cast<int>(first.clip.w)));
            }
            gpu::DrawQuads(batch);
            // Left on, the scissor would cut later batches and clears too.
            if (clip) glDisable(GL_SCISSOR_TEST);
        }
        i = j;
    }
}

}  // namespace engine
