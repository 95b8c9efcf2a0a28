// The sound front: calls are recorded as given, with the frame each was made in.
#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/scene/audio.h"
#include "scene_support.h"

namespace {

// These tests check that sound calls are recorded with their arguments and frame, and that they
// are passed on to a backend. The Audio functions are static, so the backend and observer set by
// one test stay in place until replaced. CountingBackend ignores nearly everything and counts
// effect plays through a pointer into the test body, and one test extends it to collect music
// preloads. Audio takes ownership of the backend, while the counters stay with the test and remain
// readable after the hand-over.
class AudioTest : public scenetest::EngineTest {
protected:
    // The backend holds pointers to locals of the finished test body, so it is dropped here before
    // another test can send it a call.
    void TearDown() override {
        eng::Audio::setBackend(nullptr);
        scenetest::EngineTest::TearDown();
    }
};

// A backend that only counts what reaches it.
struct CountingBackend : eng::AudioBackend {
    // Points at the test's own counter, because the test gives the backend away as a unique_ptr
    // and can't ask it afterwards.
    int* plays;
    explicit CountingBackend(int* p) : plays(p) {}
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float) override {}
    void preloadEffect(const std::string&) override {}
    // Ids come out as 1, 2, 3 and so on; the long-play test uses them to prove that no call in the
    // kept run is missing.
    int playEffect(const std::string&, bool, float, float, float) override { return ++*plays; }
    void stopEffect(int) override {}
    void stopAllEffects() override {}
    void setEffectsVolume(float) override {}
};

TEST_F(AudioTest, CallsAreRecordedWithTheirFrameAndArguments) {
    frames(3);
    eng::Audio::playEffect("poka03.mp3", false, 1.0f, 0.0f, 0.5f);
    eng::Audio::playMusic("bgm.mp3");
    eng::Audio::setEffectsVolume(0.5f);
    const auto& calls = eng::Audio::calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].op, "playEffect");
    EXPECT_EQ(calls[0].file, "poka03.mp3");
    EXPECT_FLOAT_EQ(calls[0].gain, 0.5f);
    EXPECT_FALSE(calls[0].loop);
    EXPECT_EQ(calls[0].frame, 3u);
    EXPECT_EQ(calls[1].op, "playMusic");
    // No loop argument was passed, so this pins the default: music loops unless told otherwise.
    EXPECT_TRUE(calls[1].loop);
    EXPECT_EQ(calls[2].op, "effectsVolume");
    EXPECT_FLOAT_EQ(eng::Audio::effectsVolume(), 0.5f);
}

// A long play keeps only the recent calls; the observer and the backend still get every one.
TEST_F(AudioTest, ALongPlayKeepsARecentRunOfCalls) {
    int plays = 0;
    eng::Audio::setBackend(std::make_unique<CountingBackend>(&plays));
    // Being static, the counter can be used by a lambda without captures. It also keeps its value
    // if the test is run again in one process, hence the reset below.
    static std::size_t observed;
    observed = 0;
    eng::Audio::setObserver([](const eng::AudioCall&) { ++observed; });
    // More than twice kCallsKept, so the list must have dropped old calls by the end.
    const std::size_t made = 5 * eng::Audio::kCallsKept + 17;
    for (std::size_t i = 0; i < made; ++i) eng::Audio::playEffect("poka03.mp3", false, 1.0f, 0.0f, 0.5f);
    eng::Audio::setObserver(nullptr);

    EXPECT_EQ(observed, made);
    EXPECT_EQ(static_cast<std::size_t>(plays), made);
    const auto& calls = eng::Audio::calls();
    EXPECT_GE(calls.size(), eng::Audio::kCallsKept);
    EXPECT_LE(calls.size(), 2 * eng::Audio::kCallsKept);
    // The newest calls, in order, without a gap (the backend numbers them 1, 2, ...).
    const int first = static_cast<int>(made - calls.size()) + 1;
    // If 517 calls were made and 200 kept, the ids would have to run from 318 to 517. The
    // assertion leaves at the first gap instead of reporting every later entry too.
    for (std::size_t i = 0; i < calls.size(); ++i) ASSERT_EQ(calls[i].id, first + static_cast<int>(i));
}

// Music preloads are recorded like effect preloads and reach the backend resolved.
TEST_F(AudioTest, MusicPreloadIsRecordedAndHandedOn) {
    struct Preloads : CountingBackend {
        std::vector<std::string>* seen;
        Preloads(int* p, std::vector<std::string>* s) : CountingBackend(p), seen(s) {}
        // CountingBackend leaves this one to the base class, which has a body for it, so only this
        // test sees music preloads.
        void preloadMusic(const std::string& path) override { seen->push_back(path); }
    };
    int plays = 0;
    std::vector<std::string> seen;
    eng::Audio::setBackend(std::make_unique<Preloads>(&plays, &seen));
    eng::Files::setResourceRoot("/nonexistent-osterlake-root");
    eng::Audio::setMusicVolume(0.3f);
    frames(2);
    eng::Audio::preloadMusic("bgm_field.mp3");
    const auto& calls = eng::Audio::calls();
    // The volume change is itself a recorded call, so it takes index 0 and the preload index 1.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].op, "preloadMusic");
    EXPECT_EQ(calls[1].file, "bgm_field.mp3");
    // A call carries the music volume in force when it was made, even when the call itself sets
    // none.
    EXPECT_FLOAT_EQ(calls[1].volume, 0.3f);
    EXPECT_EQ(calls[1].frame, 2u);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(plays, 0);
}

TEST_F(AudioTest, AMissingSoundIsNamedInTheLogOnce) {
    int plays = 0;
    eng::Audio::setBackend(std::make_unique<CountingBackend>(&plays));
    eng::Files::setResourceRoot("/nonexistent-osterlake-root");
    // Lines logged earlier would otherwise be counted below.
    eng::clearLog();
    for (int i = 0; i < 3; ++i) eng::Audio::playEffect("missing-tone.mp3");
    int lines = 0;
    // Entries are matched by file name alone, so the wording of the message may change freely.
    for (const eng::LogEntry& e : eng::logEntries())
        if (e.message.find("missing-tone.mp3") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(eng::Audio::calls().size(), 3u);  // still recorded and handed on every time
    EXPECT_EQ(plays, 3);
}

}  // namespace
