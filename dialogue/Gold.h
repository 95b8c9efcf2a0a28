#pragma once
// The money counter: shows the stored money "所持金" beside a coin and is the only way money
// changes during play. It keeps no copy of the money; the store is read at build and after
// each change.
#include "engine/scene/node.h"

class Gold : public eng::Layer {
public:
    [[nodiscard]] static Gold* create();
    bool init() override;

    // Adds n (any sign) to the money, refreshes the figure, then plays the till sound.
    void addition(int n);
    // Pays n when the money suffices: true after paying, false with nothing changed.
    bool subtraction(int n);
    // Shows the money the store holds now.
    void GoldUpdate();

    static constexpr int kLabelTag = 50;
};
