#pragma once
// The publisher's other games, as the shipped list assets/promotions.toml
// gives them: the pause panel's tiles and the garage's row show them, each
// opening its store page. Their pictures are drawn here from vector shapes.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine::ui {
class VectorShape;
}

namespace scenes {

struct Promotion {
    std::string id;       // the store identifier: "com.harrowfield.tractorfarm"
    std::string name;     // as the tile shows it
    std::string picture;  // one of PromotionPictures()
    glm::vec4 colour{0.22f, 0.30f, 0.24f, 1.0f};  // the tile's ground behind the picture
};

// The most the file lists: the pause panel has sixteen tiles' room.
inline constexpr std::size_t kMostPromotions = 16;

struct PromotionsLoad {
    std::vector<Promotion> games;
    std::string error;  // "FILE:LINE: what is wrong"; the list is then empty
};
PromotionsLoad ParsePromotions(std::string_view text, const std::string& source);
// assets/promotions.toml: a file that is missing or refused (its error in
// the log) is an empty list, which shows no tiles.
std::vector<Promotion> LoadPromotions();

// The names a file's `picture` may take, and the picture of each, white on
// the unit box; nullptr for a name that is none of them.
const std::vector<std::string_view>& PromotionPictures();
std::shared_ptr<const engine::ui::VectorShape> PromotionPicture(std::string_view name);

}  // namespace scenes
