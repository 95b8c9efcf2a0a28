#pragma once
// The side story's game state, kept equal in the hub and its six layers, and the menu state.
#include <cstdint>

using Sub_1_GameState = int32_t;
namespace side_state {
constexpr Sub_1_GameState Opening = 1;    // opening talk with Mike
constexpr Sub_1_GameState Exploring = 2;  // the map
constexpr Sub_1_GameState Talk = 3;       // talk with the tapped character
constexpr Sub_1_GameState ItemPopup = 4;  // the got-item pop-up runs
constexpr Sub_1_GameState TalkEnded = 5;  // save and rebuild, or the accusation
constexpr Sub_1_GameState Closing = 6;    // Mike's closing talk
constexpr Sub_1_GameState Accusation = 7;
constexpr Sub_1_GameState Confirmed = 8;  // start the result movie
constexpr Sub_1_GameState Report = 9;     // result movie and report
}  // namespace side_state

using Sub_1_MenuState = int32_t;
