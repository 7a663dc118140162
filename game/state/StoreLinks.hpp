#pragma once

namespace game {

// The game's own page in the store, as the menu and the play screen link to it.
namespace StoreLinks {

// Opens the store page to rate the game.
void Rate();
// Shares the store's web page of the game through the platform's share sheet.
void Share();

}  // namespace StoreLinks

}  // namespace game
