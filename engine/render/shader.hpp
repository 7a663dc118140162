#pragma once
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// A material property a shader declares: a uniform whose name starts with an
// underscore ("_Color", "_MainTex"). Read from the source text, so headless
// runs know them too. A trailing "// default 1 1 1 1" comment gives the value
// an unset property has ("// default black" for textures; white otherwise).
struct ShaderProperty {
    enum class Type { Float, Vector, Texture };
    std::string name;
    Type type = Type::Float;
    glm::vec4 defaultValue{0.0f};
    bool defaultBlack = false;  // textures
};

// Uniforms the renderer fills itself, by these names (see assets/shaders).
enum class ShaderBuiltin {
    Model,
    ViewProjection,
    NormalMatrix,
    CameraPos,
    Time,
    Ambient,
    LightCount,
    LightPos,
    LightDir,
    LightColor,
    LightParams,
    FogColor,
    FogDensity,
    SunDir,
    SunColor,
    InvViewProj,
    ScreenSize,
    ShadowMatrix,
    ShadowParams,
    ShadowLight,
    Count
};

// A GLSL ES 3.00 program from assets/shaders/NAME.vert + NAME.frag. The
// sources may pull in shared code with a line `#include "file.glsl"` (from
// the same folder). A shader with no .vert of its own uses blit.vert: a
// full-screen pass only has to write its fragment stage. Without a GPU the
// shader holds its sources and properties and has no program.
class Shader {
public:
    // Cached by name; nullptr with a logged error when the files are missing.
    static std::shared_ptr<Shader> Find(const std::string& name);
    static std::shared_ptr<Shader> Load(const std::string& name, const std::filesystem::path& vertexFile,
                                        const std::filesystem::path& fragmentFile);
    // Labels name the stages in error messages instead of file names.
    static std::shared_ptr<Shader> FromSource(const std::string& name, std::string vertexSource,
                                              std::string fragmentSource);
    static void ClearCache();

    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& name() const { return name_; }
    // The same sources with `#define NAME` after their #version lines, made
    // once and kept with this shader (the instanced drawing of "lit" is
    // lit.vert read with INSTANCED defined). Its name is "this#NAME".
    std::shared_ptr<Shader> Variant(const std::string& define);
    // Sources that test LOW_QUALITY draw at quality level 0 through that
    // variant, their cheaper form for the oldest phones; everything below
    // (the program, its uniforms) is of the form drawn at the current level.
    static constexpr const char* kLowQuality = "LOW_QUALITY";
    // Sources that test SUN_ONLY have a form for passes lit by the sun alone
    // (the renderer picks it): a loop over the light arrays, read at a
    // varying index, costs a software renderer dearly on every pixel.
    static constexpr const char* kSunOnly = "SUN_ONLY";
    bool hasSunOnlyForm() const { return hasSunOnlyForm_; }
    const std::vector<ShaderProperty>& properties() const { return properties_; }
    const ShaderProperty* FindProperty(std::string_view name) const;
    // Compiled and linked (with a GPU) or at least loaded (without one).
    bool isSupported() const;
    bool failed() const { return Drawn().failed_; }

    // --- renderer use.
    struct Uniform {
        std::string name;  // without "[0]"
        int location = -1;
        unsigned glType = 0;
        int arraySize = 1;
        int textureUnit = -1;  // samplers
    };
    // Compiles and links when a GPU exists and that has not been tried yet;
    // errors are logged once, naming the file.
    bool EnsureProgram();
    unsigned program() const { return Drawn().program_; }
    const std::vector<Uniform>& uniforms() const { return Drawn().uniforms_; }
    int Location(ShaderBuiltin b) const { return Drawn().builtins_[static_cast<std::size_t>(b)]; }
    int Location(std::string_view uniformName) const;
    void ForgetProgram();  // the GPU went away: names are void, may compile again

private:
    Shader() = default;
    void ParseProperties();
    const Shader& Drawn() const;
    Shader& Drawn();

    std::string name_;
    std::string vertexSource_, fragmentSource_;
    std::string vertexLabel_, fragmentLabel_;
    std::vector<ShaderProperty> properties_;
    std::vector<Uniform> uniforms_;
    std::array<int, static_cast<std::size_t>(ShaderBuiltin::Count)> builtins_{};
    std::vector<std::pair<std::string, std::shared_ptr<Shader>>> variants_;
    bool hasLowForm_ = false;
    bool hasSunOnlyForm_ = false;
    unsigned program_ = 0;
    bool tried_ = false;
    bool failed_ = false;
};

}  // namespace engine
