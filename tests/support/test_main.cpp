/*
 * Initialises GoogleTest, then sets fatal mode and stderr logging before any test runs.
 */
#include <gtest/gtest.h>

#include "engine/core/fatal.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    eng::setFatalMode(eng::FatalMode::Throw);
    eng::setLogToStderr(false);
    return RUN_ALL_TESTS();
}
