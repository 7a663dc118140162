#pragma once
// The effect library: each look (rain, dust, sparks...) is a file,
// assets/effects/<name>.toml, saying what differs from ParticleSettings'
// defaults (README, "Vehicle and effect files").
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/particle_system.hpp"

namespace engine {

struct ParticleEffectLoad {
    std::optional<ParticleSettings> settings;
    std::string error;  // "FILE:LINE: what is wrong" when settings is empty
};

// Reads an effect from TOML text; `source` names it in errors.
ParticleEffectLoad ParseParticleEffect(std::string_view text, const std::string& source);
ParticleEffectLoad LoadParticleEffectFile(const std::filesystem::path& path);
// The file of the effect named `name` ("rain", "dust-storm"): lower-case
// letters, digits and '-'; empty for any other name.
std::filesystem::path ParticleEffectPath(std::string_view name);
// The named effect's settings, read from its file on first use and kept. No
// such file, or a mistake in it, is an error in the log (once) and nullptr.
const ParticleSettings* ParticleEffect(const std::string& name);

}  // namespace engine
