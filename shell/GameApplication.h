#pragma once
// The process's one application object: the launch sets up the frame loop, the design
// resolution and the resource search paths, then runs the title.
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/scene/engine.h"

// Design size of every screen, in points.
inline constexpr eng::Size kDesignSize(375, 667);

class GameApplication : public eng::Application {
public:
    bool launchFinished() override;
    void enteredBackground() override;
    void enteringForeground() override;
    ContextAttributes contextAttributes() override;

    // The resource folders appended at launch, in order.
    static const std::vector<std::string>& searchPaths();
};
