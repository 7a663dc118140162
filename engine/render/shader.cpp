/*
 * Turns shader files or source strings into Shader objects and, when a GPU is active, into
 * programs. Load and FromSource expand the includes, store the text, read the properties from it
 * and then compile; Find caches by name what Load returns. Variant builds a sibling from the
 * already expanded sources plus a define. Drawn picks between a shader and its low quality
 * variant, and the queries about program, uniforms and support go through it. ParseProperties has
 * to run after the sources are stored and before EnsureProgram, because it sets the flag Drawn
 * reads.
 */
#include "engine/render/shader.hpp"

#include <map>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/platform/assets.hpp"
#include "engine/render/gpu.hpp"
#include "engine/render/quality_settings.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Stays process-wide: compiled programs of the one GL context, the same for every world.
std::map<std::string, std::shared_ptr<Shader>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<Shader>, std::less<>> cache;
    return cache;
}

// Entry i belongs to ShaderBuiltin value i, so both lists must keep the same order. The assert
// below compares only their lengths and would not notice two swapped names.
constexpr const char* kBuiltinNames[] = {
    "u_Model",      "u_ViewProjection", "u_NormalMatrix", "u_CameraPos",   "u_Time",        "u_Ambient",
    "u_LightCount", "u_LightPos",       "u_LightDir",     "u_LightColor",  "u_LightParams", "u_FogColor",
    "u_FogDensity", "u_SunDir",         "u_SunColor",     "u_InvViewProj", "u_ScreenSize",
    "u_ShadowMatrix", "u_ShadowParams", "u_ShadowLight",
};
static_assert(std::size(kBuiltinNames) == static_cast<std::size_t>(ShaderBuiltin::Count));

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// The file named by an `#include "file"` line, or empty for any other line.
std::string IncludedFile(std::string_view line) {
    line = TrimLeft(line);
    if (line.empty() || line.front() != '#') return {};
    line = TrimLeft(line.substr(1));
    if (!line.starts_with("include")) return {};
    line = TrimLeft(line.substr(7));
    if (line.empty() || line.front() != '"') return {};
    auto close = line.find('"', 1);
    return close == std::string_view::npos ? std::string() : std::string(line.substr(1, close - 1));
}

// Replaces `#include "file"` lines with that file from `folder`, a few levels deep.
bool ExpandIncludes(std::string& source, const fs::path& folder, const std::string& label, int depth = 0) {
    std::string out;
    out.reserve(source.size());
    std::size_t pos = 0;
    while (pos < source.size()) {
        std::size_t end = source.find('\n', pos);
        if (end == std::string::npos) end = source.size();
        std::string_view line(source.data() + pos, end - pos);
        std::string file = IncludedFile(line);
        if (file.empty()) {
            out.append(line);
        } else {
            // Depths 0 to 3 may include, so a chain of four nested files works and a fifth is an
            // error, which also stops a file that includes itself. Nested names are looked up in
            // the same `folder`, not in that of the including file.
            auto text = depth < 4 ? ReadFileText(folder / file) : std::nullopt;
            if (!text) {
                Log::Error("shader " + label + ": cannot include \"" + file + "\" from " + folder.string());
                return false;
            }
            if (!ExpandIncludes(*text, folder, label, depth + 1)) return false;
            out += *text;
        }
        // Adds a newline only where the source had one; on a last line without it, `pos` lands
        // past the end and the loop stops.
        if (end < source.size()) out += '\n';
        pos = end + 1;
    }
    source = std::move(out);
    return true;
}

// When `known` comes back false, as for mat4 or samplerCube, the Float returned means nothing and
// the caller has to drop the uniform.
ShaderProperty::Type TypeOf(const std::string& glsl, bool& known) {
    known = true;
    if (glsl == "float" || glsl == "int" || glsl == "bool") return ShaderProperty::Type::Float;
    if (glsl == "vec2" || glsl == "vec3" || glsl == "vec4" || glsl == "ivec2" || glsl == "ivec3" ||
        glsl == "ivec4")
        return ShaderProperty::Type::Vector;
    if (glsl == "sampler2D") return ShaderProperty::Type::Texture;
    known = false;
    return ShaderProperty::Type::Float;
}

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    fs::path frag = AssetPath("shaders/" + name + ".frag");
    fs::path vert = AssetPath("shaders/" + name + ".vert");
    // With both files missing, the shader's own .vert path is kept, so the error Load logs names
    // that file and not blit.vert.
    if (!FileExists(vert) && FileExists(frag)) vert = AssetPath("shaders/blit.vert");
    auto s = Load(name, vert, frag);
    // A failed load is not cached, so the next Find reads the files again. A shader that loaded
    // but did not compile is cached.
    if (s) cache[name] = s;
    return s;
}

std::shared_ptr<Shader> Shader::Load(const std::string& name, const fs::path& vertexFile,
                                     const fs::path& fragmentFile) {
    auto vs = ReadFileText(vertexFile);
    auto fs_ = ReadFileText(fragmentFile);
    if (!vs || !fs_) {
        Log::Error("shader '" + name + "': cannot read " + (vs ? fragmentFile : vertexFile).string());
        return nullptr;
    }
    std::string vl = vertexFile.string(), fl = fragmentFile.string();
    if (!ExpandIncludes(*vs, vertexFile.parent_path(), vl) ||
        !ExpandIncludes(*fs_, fragmentFile.parent_path(), fl))
        return nullptr;
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<Shader> s(new Shader());
    s->name_ = name;
    s->vertexSource_ = std::move(*vs);
    s->fragmentSource_ = std::move(*fs_);
    s->vertexLabel_ = std::move(vl);
    s->fragmentLabel_ = std::move(fl);
    s->ParseProperties();
    if (gpu::Active()) s->EnsureProgram();  // errors show at load, not at the first draw
    return s;
}

std::shared_ptr<Shader> Shader::FromSource(const std::string& name, std::string vertexSource,
                                           std::string fragmentSource) {
    // Source strings have no folder of their own, so their includes come from the one that holds
    // blit.vert.
    fs::path folder = AssetPath("shaders/blit.vert").parent_path();
    std::string vl = name + ".vert", fl = name + ".frag";
    if (!ExpandIncludes(vertexSource, folder, vl) || !ExpandIncludes(fragmentSource, folder, fl))
        return nullptr;
    std::shared_ptr<Shader> s(new Shader());
    s->name_ = name;
    s->vertexSource_ = std::move(vertexSource);
    s->fragmentSource_ = std::move(fragmentSource);
    s->vertexLabel_ = std::move(vl);
    s->fragmentLabel_ = std::move(fl);
    s->ParseProperties();
    if (gpu::Active()) s->EnsureProgram();
    return s;
}

// Shaders held elsewhere stay alive, but a later Find makes a separate object for the same name.
void Shader::ClearCache() { Cache().clear(); }

namespace {
// The line after "#version", or the start when there is none: where a define may go.
std::string WithDefine(const std::string& source, const std::string& define) {
    // GLSL allows nothing but comments and white space before #version, so the define cannot
    // simply go first.
    std::size_t at = 0;
    if (auto v = source.find("#version"); v != std::string::npos) {
        auto end = source.find('\n', v);
        at = end == std::string::npos ? source.size() : end + 1;
    }
    std::string out = source;
    out.insert(at, "#define " + define + " 1\n");
    return out;
}
}  // namespace

std::shared_ptr<Shader> Shader::Variant(const std::string& define) {
    for (auto& [d, s] : variants_)
        if (d == define) return s;
    std::shared_ptr<Shader> s(new Shader());
    s->name_ = name_ + "#" + define;
    s->vertexSource_ = WithDefine(vertexSource_, define);
    s->fragmentSource_ = WithDefine(fragmentSource_, define);
    s->vertexLabel_ = vertexLabel_ + " (" + define + ")";
    s->fragmentLabel_ = fragmentLabel_ + " (" + define + ")";
    s->ParseProperties();
    // The variant's text still mentions LOW_QUALITY, so ParseProperties has just set the flag.
    // Left on, EnsureProgram at level 0 would ask each variant for a further one without end, so
    // it has to be cleared before that call.
    if (define == kLowQuality) s->hasLowForm_ = false;  // it is that form
    if (define == kSunOnly) s->hasSunOnlyForm_ = false;
    if (gpu::Active()) s->EnsureProgram();
    variants_.emplace_back(define, s);
    return s;
}

// The level is read on each call, so a quality change shows at the next query. The reference stays
// valid after the returned pointer is gone because variants_ also owns the shader.
Shader& Shader::Drawn() {
    return hasLowForm_ && QualitySettings::GetQualityLevel() == 0 ? *Variant(kLowQuality) : *this;
}

// Made on first use at level 0: the shader is not const, only this view of it.
const Shader& Shader::Drawn() const { return const_cast<Shader*>(this)->Drawn(); }

Shader::~Shader() { ForgetProgram(); }

void Shader::ParseProperties() {
    // One declaration per line ("uniform [precision] type _Name[;] // default ..."),
    // which is all our shaders use; enough to find properties.
    std::istringstream lines(vertexSource_ + "\n" + fragmentSource_);
    // Searches the expanded text, so a test inside an included file counts too.
    hasLowForm_ = Contains(vertexSource_, kLowQuality) || Contains(fragmentSource_, kLowQuality);
    hasSunOnlyForm_ = Contains(vertexSource_, kSunOnly) || Contains(fragmentSource_, kSunOnly);
    std::string line;
    while (std::getline(lines, line)) {
        auto semi = line.find(';');
        if (semi == std::string::npos) continue;
        std::istringstream decl(line.substr(0, semi));
        std::string word, type, name;
        // For "uniform highp vec4 _Color;" this reads "uniform" and "highp"; the precision is then
        // replaced by "vec4" and the name comes last.
        decl >> word >> type;
        if (word != "uniform") continue;
        if (type == "lowp" || type == "mediump" || type == "highp") decl >> type;
        decl >> name;
        name = name.substr(0, name.find('['));
        // The first declaration wins: a uniform in both stages becomes one property, with the
        // default written in the vertex source. The underscore test keeps the renderer's own u_
        // names out.
        if (name.size() < 2 || name[0] != '_' || FindProperty(name)) continue;
        bool known = false;
        ShaderProperty p;
        p.name = name;
        p.type = TypeOf(type, known);
        if (!known) continue;
        std::string def;
        if (auto c = line.find("//", semi); c != std::string::npos) {
            std::string_view rest = TrimLeft(std::string_view(line).substr(c + 2));
            if (rest.starts_with("default")) {
                rest.remove_prefix(7);
                while (!rest.empty() && (rest.front() == ':' || rest.front() == '=' || rest.front() == ' '))
                    rest.remove_prefix(1);
                def = std::string(rest);
            }
        }
        if (p.type == ShaderProperty::Type::Texture) {
            p.defaultBlack = Contains(def, "black");
        } else if (!def.empty()) {
            std::istringstream in(def);
            float v = 0.0f;
            // Stops at the first thing that is not a number and leaves the remaining components at
            // 0: "default 0.5" on a vec4 gives 0.5 0 0 0.
            for (int i = 0; i < 4 && in >> v; ++i) p.defaultValue[i] = v;
        } else if (p.type == ShaderProperty::Type::Vector) {
            // Unannotated: colours start white, texture transforms as identity.
            if (Contains(name, "Color") || Contains(name, "color") || Contains(name, "Colour"))
                p.defaultValue = glm::vec4(1.0f);
            else if (name.size() > 3 && name.ends_with("_ST"))
                p.defaultValue = {1, 1, 0, 0};
        }
        properties_.push_back(std::move(p));
    }
}

// The pointer refers into properties_, which is filled once while the shader is being made, so it
// holds as long as the shader does.
const ShaderProperty* Shader::FindProperty(std::string_view name) const {
    for (const auto& p : properties_)
        if (p.name == name) return &p;
    return nullptr;
}

bool Shader::isSupported() const {
    const Shader& d = Drawn();
    // With a GPU, a form that has not been compiled yet counts as unsupported too.
    return !d.failed_ && (d.program_ != 0 || !gpu::Active());
}

int Shader::Location(std::string_view uniformName) const {
    for (const auto& u : Drawn().uniforms_)
        if (u.name == uniformName) return u.location;
    return -1;
}

bool Shader::EnsureProgram() {
    // Hands over to the low quality variant when that is the form drawn; its own flag is off, so
    // this goes one step deep.
    if (Shader& d = Drawn(); &d != this) return d.EnsureProgram();
    if (program_) return true;
    // A failed compile is remembered, so it is not repeated at every draw. Without a GPU tried_
    // stays false, and a later call can still compile.
    if (tried_ || !gpu::Active()) return false;
    tried_ = true;
    program_ = gpu::CreateProgram(*this, vertexSource_, fragmentSource_, vertexLabel_, fragmentLabel_);
    if (!program_) {
        failed_ = true;
        return false;
    }
    uniforms_ = gpu::ProgramUniforms(program_);
    // Location searches uniforms_, so that list has to be filled first. Names the program does not
    // use get -1.
    for (std::size_t i = 0; i < builtins_.size(); ++i) builtins_[i] = Location(kBuiltinNames[i]);
    return true;
}

// Resets this object alone; each variant keeps its own program and flags. Clearing tried_ and
// failed_ is what lets EnsureProgram compile again.
void Shader::ForgetProgram() {
    if (program_) gpu::DeleteProgram(*this, program_);
    program_ = 0;
    uniforms_.clear();
    builtins_.fill(-1);
    tried_ = false;
    failed_ = false;
}

}  // namespace engine
