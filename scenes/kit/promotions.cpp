/*
 * Turns a TOML list of games into checked Promotion records and draws the small pictures they
 * name. Text goes through Parse and a file through ParseFile, and both hand the root table to
 * Read, which checks each entry in turn. The picture table serves both sides: Read accepts only
 * names found in it, and PromotionPicture draws from it. One bad entry refuses the whole list, so
 * callers get all the games or none.
 */
#include "scenes/kit/promotions.hpp"

#include <algorithm>
#include <map>

#include "engine/core/log.hpp"
#include "engine/data/data_file.hpp"
#include "engine/platform/assets.hpp"
#include "engine/ui/vector_shape.hpp"

namespace scenes {

namespace {

using namespace engine::data;
using Shape = engine::ui::VectorShape;

// The size limit LoadPromotions hands to ParseFile, 65536 bytes.
constexpr std::size_t kMostFileBytes = 64 * 1024;
constexpr float kLine = 0.06f;

// Each picture a side view, about 0.8 of the box across, standing on y 0.16.
void Tractor(Shape& s) {
    s.Ring({0.32f, 0.34f}, 0.17f, 0.08f);
    s.Ring({0.76f, 0.26f}, 0.09f, 0.06f);
    s.Fill({{0.46f, 0.38f}, {0.88f, 0.38f}, {0.88f, 0.54f}, {0.46f, 0.56f}});
    s.Stroke({{0.18f, 0.5f}, {0.2f, 0.82f}, {0.46f, 0.82f}, {0.48f, 0.52f}}, kLine);
    s.Rect({0.16f, 0.8f}, {0.5f, 0.87f});
    s.Stroke({{0.72f, 0.54f}, {0.72f, 0.7f}}, 0.05f);
}

void Bus(Shape& s) {
    s.RoundRectOutline({0.08f, 0.3f}, {0.92f, 0.76f}, 0.07f, kLine);
    // Windows 0.14 wide set 0.18 apart, which leaves pillars of 0.04: the first runs from 0.15 to
    // 0.29 and the next starts at 0.33.
    for (float x : {0.15f, 0.33f, 0.51f, 0.69f}) s.Rect({x, 0.52f}, {x + 0.14f, 0.67f});
    s.Rect({0.08f, 0.3f}, {0.92f, 0.4f});
    s.Ring({0.27f, 0.28f}, 0.08f, 0.06f);
    s.Ring({0.73f, 0.28f}, 0.08f, 0.06f);
}

void Car(Shape& s) {
    s.Fill({{0.08f, 0.32f}, {0.92f, 0.32f}, {0.92f, 0.44f}, {0.78f, 0.5f}, {0.1f, 0.48f}});
    s.Fill({{0.28f, 0.48f}, {0.7f, 0.5f}, {0.6f, 0.66f}, {0.36f, 0.66f}});
    s.Stroke({{0.06f, 0.56f}, {0.22f, 0.58f}}, 0.05f);  // the wing
    s.Ring({0.27f, 0.3f}, 0.1f, 0.07f);
    s.Ring({0.74f, 0.3f}, 0.1f, 0.07f);
}

void Truck(Shape& s) {
    s.Rect({0.08f, 0.32f}, {0.62f, 0.74f});
    s.Fill({{0.66f, 0.32f}, {0.92f, 0.32f}, {0.92f, 0.54f}, {0.82f, 0.66f}, {0.66f, 0.66f}});
    for (float x : {0.2f, 0.44f, 0.8f}) s.Ring({x, 0.26f}, 0.08f, 0.06f);
}

void Boat(Shape& s) {
    s.Fill({{0.08f, 0.44f}, {0.92f, 0.44f}, {0.78f, 0.26f}, {0.2f, 0.26f}});
    s.Rect({0.34f, 0.44f}, {0.64f, 0.62f});
    s.Stroke({{0.5f, 0.62f}, {0.5f, 0.84f}}, 0.05f);
    s.Fill({{0.52f, 0.84f}, {0.72f, 0.76f}, {0.52f, 0.7f}});  // the pennant
    // Three short arcs of water at even steps, below the hull's lowest edge at 0.26.
    s.Arc({0.2f, 0.12f}, 0.1f, 30.0f, 150.0f, 0.05f);
    s.Arc({0.5f, 0.12f}, 0.1f, 30.0f, 150.0f, 0.05f);
    s.Arc({0.8f, 0.12f}, 0.1f, 30.0f, 150.0f, 0.05f);
}

void Bike(Shape& s) {
    s.Ring({0.24f, 0.3f}, 0.14f, 0.06f);
    s.Ring({0.76f, 0.3f}, 0.14f, 0.06f);
    s.Stroke({{0.24f, 0.3f}, {0.44f, 0.52f}, {0.64f, 0.52f}, {0.76f, 0.3f}}, kLine);
    s.Stroke({{0.44f, 0.52f}, {0.5f, 0.32f}}, 0.05f);
    s.Stroke({{0.64f, 0.52f}, {0.68f, 0.66f}, {0.78f, 0.68f}}, 0.05f);
    s.Stroke({{0.34f, 0.58f}, {0.52f, 0.6f}}, 0.08f);  // the seat
}

void Train(Shape& s) {
    s.Rect({0.1f, 0.3f}, {0.68f, 0.56f});
    s.Rect({0.56f, 0.3f}, {0.86f, 0.76f});
    s.Rect({0.52f, 0.74f}, {0.9f, 0.8f});
    s.Rect({0.2f, 0.56f}, {0.3f, 0.72f});  // the chimney
    s.Fill({{0.1f, 0.3f}, {0.1f, 0.5f}, {0.04f, 0.3f}});
    // The wheels reach down to 0.24 - 0.07 = 0.17, just clear of the rail drawn along y 0.14.
    for (float x : {0.24f, 0.44f, 0.7f}) s.Circle({x, 0.24f}, 0.07f);
    s.Stroke({{0.04f, 0.14f}, {0.96f, 0.14f}}, 0.04f);
}

void Digger(Shape& s) {
    s.RoundRectOutline({0.08f, 0.16f}, {0.6f, 0.32f}, 0.08f, 0.05f);
    s.Rect({0.12f, 0.34f}, {0.56f, 0.5f});
    s.Rect({0.14f, 0.5f}, {0.36f, 0.72f});
    // The arm rises from the body to an elbow at y 0.78 and comes down to 0.54, where the bucket
    // filled next covers its end.
    s.Stroke({{0.5f, 0.46f}, {0.72f, 0.78f}, {0.88f, 0.54f}}, 0.07f);
    s.Fill({{0.82f, 0.56f}, {0.95f, 0.5f}, {0.92f, 0.36f}, {0.8f, 0.42f}});
}

using Draw = void (*)(Shape&);
// Pairs a name the file may use with the function that draws it. The name is only a view, so it
// has to point at text that outlives the table, as a literal does.
struct Picture {
    std::string_view name;
    Draw draw;
};
// The one list of pictures: a new one needs its drawing function and an entry here. The order is
// the order PromotionPictures gives and the refusal message shows.
constexpr Picture kPictures[] = {{"tractor", Tractor}, {"bus", Bus},     {"car", Car},       {"truck", Truck},
                                 {"boat", Boat},       {"bike", Bike},   {"train", Train},   {"digger", Digger}};

// A store identifier: dot-separated words of lower-case letters, digits and "_".
bool IsStoreId(const std::string& id) {
    // At least two words and at most 100 characters: "com.example.game" passes, while "game" has
    // no dot, ".game" starts with one and "com..game" has an empty word between two.
    if (id.empty() || id.size() > 100 || id.front() == '.' || id.back() == '.') return false;
    if (id.find("..") != std::string::npos || id.find('.') == std::string::npos) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    });
}

// Builds the list in file order. No check returns after its Fail call, so the code below each one
// relies on Fail leaving this function.
std::vector<Promotion> Read(const toml::table& root) {
    OnlyKeys(root, {"game"}, "");
    std::vector<Promotion> games;
    auto entries = Tables(root, "game", kMostPromotions, "the list", "games");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const toml::table& t = *entries[i];
        // Entries are counted from 1 in messages, so the first reads "game 1: ".
        const std::string where = "game " + std::to_string(i + 1) + ": ";
        OnlyKeys(t, {"id", "name", "picture", "colour"}, where);
        Promotion p;
        const toml::node& id = Need(t, "id", where);
        p.id = Text(id, where + "id");
        if (!IsStoreId(p.id)) Fail(id, where + "id must be a store identifier, such as \"com.example.game\"");
        const toml::node& name = Need(t, "name", where);
        p.name = Text(name, where + "name");
        if (p.name.empty() || p.name.size() > 32) Fail(name, where + "name must be 1 to 32 characters");
        const toml::node& picture = Need(t, "picture", where);
        p.picture = Text(picture, where + "picture");
        // Looking the picture up is the test of its name; the shape drawn for it is dropped at
        // once.
        if (!PromotionPicture(p.picture)) {
            std::string names;
            for (std::string_view n : PromotionPictures()) names += (names.empty() ? "" : ", ") + std::string(n);
            Fail(picture, where + "picture must be one of " + names);
        }
        // The colour may be left out, and the entry then keeps the default in Promotion. The file
        // gives three channels from 0 to 1, and alpha is always 1.
        if (const toml::node* c = t.get("colour")) {
            auto rgb = NumbersIn<3>(*c, where + "colour", 0.0, 1.0, "[red, green, blue]");
            p.colour = {rgb[0], rgb[1], rgb[2], 1.0f};
        }
        // Compared with the entries already taken, so the message points at the later of two equal
        // ids. The list is short enough for a plain scan.
        for (const Promotion& seen : games)
            if (seen.id == p.id) Fail(id, where + "\"" + p.id + "\" is listed twice");
        games.push_back(std::move(p));
    }
    return games;
}

}  // namespace

PromotionsLoad ParsePromotions(std::string_view text, const std::string& source) {
    PromotionsLoad out;
    if (auto error = Parse(text, source, [&](const toml::table& root) { out.games = Read(root); })) {
        // Keeps the promise that a load with an error carries no games.
        out.games.clear();
        out.error = std::move(*error);
    }
    return out;
}

std::vector<Promotion> LoadPromotions() {
    auto path = engine::AssetPath("promotions.toml");
    // A missing file is an ordinary case and is not logged; only a refused one is.
    if (!engine::FileExists(path)) return {};
    std::vector<Promotion> games;
    if (auto error = ParseFile(path, kMostFileBytes, [&](const toml::table& root) { games = Read(root); })) {
        engine::Log::Error("promotions refused: " + *error);
        return {};
    }
    return games;
}

const std::vector<std::string_view>& PromotionPictures() {
    // Filled once, at the first call. The views point at the literals in kPictures, so the
    // returned reference and its names stay good for the rest of the run.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> v;
        for (const Picture& p : kPictures) v.push_back(p.name);
        return v;
    }();
    return names;
}

std::shared_ptr<const Shape> PromotionPicture(std::string_view name) {
    for (const Picture& p : kPictures)
        if (p.name == name) {
            // Drawn afresh for each call and shared with nobody else, so a caller that shows a
            // picture often should keep the pointer.
            auto s = std::make_shared<Shape>();
            p.draw(*s);
            return s;
        }
    return nullptr;
}

}  // namespace scenes
