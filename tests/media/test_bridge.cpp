/*
 * Exercises two pieces of process-wide state: the callbacks registered under a class and method
 * name, and the record of opened addresses with its optional opener. The tests install callbacks,
 * call through the public functions and compare what comes back with what the callbacks saw. The
 * fixture resets this state on both sides of a test, so callbacks left by one cannot answer calls
 * in the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/bridge.h"
#include "engine/platform/url_opener.h"

using namespace eng;

namespace {

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformBridge::clear();
        clearOpenedUrls();
        setUrlOpener(nullptr);
        setPlatformEventObserver([this](const std::string& k, const std::string& d) { events_.emplace_back(k, d); });
    }
    void TearDown() override {
        // The observer captures this fixture, so it has to go before the fixture is destroyed.
        setPlatformEventObserver(nullptr);
        setUrlOpener(nullptr);
        PlatformBridge::clear();
        clearOpenedUrls();
    }
    std::vector<std::pair<std::string, std::string>> events_;
};

TEST_F(BridgeTest, MethodsByClassAndName) {
    PlatformBridge::registerStringMethod("FilePath", "getCachePath", [] { return std::optional<std::string>("/c"); });
    // A registered method may itself yield nothing; the caller gets the same nullopt as for an
    // unknown name or class.
    PlatformBridge::registerStringMethod("FilePath", "getExternalCachePath", [] { return std::optional<std::string>(); });
    std::vector<std::string> shared;
    // The lambda writes to a local by reference, so it may only be called while this test body
    // runs; the clear() near the end drops it before that local dies.
    PlatformBridge::registerStrings3Method("Twitter_Android", "twitter_Android",
                                           [&](const std::string& a, const std::string& b, const std::string& c) {
                                               shared = {a, b, c};
                                           });

    EXPECT_EQ(PlatformBridge::callStringMethod("FilePath", "getCachePath"), std::optional<std::string>("/c"));
    EXPECT_EQ(PlatformBridge::callStringMethod("FilePath", "getExternalCachePath"), std::nullopt);  // no string
    EXPECT_EQ(PlatformBridge::callStringMethod("FilePath", "nothing"), std::nullopt);
    EXPECT_EQ(PlatformBridge::callStringMethod("Other", "getCachePath"), std::nullopt);
    EXPECT_TRUE(PlatformBridge::callStrings3Method("Twitter_Android", "twitter_Android", "text", "/p.png", ""));
    EXPECT_EQ(shared, (std::vector<std::string>{"text", "/p.png", ""}));
    EXPECT_FALSE(PlatformBridge::callStrings3Method("Twitter_Android", "other", "", "", ""));

    // A method may replace itself while it runs.
    PlatformBridge::registerStringMethod("FilePath", "getCachePath", [] {
        // The inner registration overwrites the entry whose callback is still running. The call in
        // progress must still return "/1", and only the following call sees "/2".
        PlatformBridge::registerStringMethod("FilePath", "getCachePath", [] { return std::optional<std::string>("/2"); });
        return std::optional<std::string>("/1");
    });
    EXPECT_EQ(PlatformBridge::callStringMethod("FilePath", "getCachePath"), std::optional<std::string>("/1"));
    EXPECT_EQ(PlatformBridge::callStringMethod("FilePath", "getCachePath"), std::optional<std::string>("/2"));

    PlatformBridge::clear();
    EXPECT_EQ(PlatformBridge::callStringMethod("FilePath", "getCachePath"), std::nullopt);
    EXPECT_FALSE(PlatformBridge::callStrings3Method("Twitter_Android", "twitter_Android", "", "", ""));
}

TEST_F(BridgeTest, OpenUrlRecordsEmitsAndCallsTheOpener) {
    std::vector<std::string> opened;
    openUrl("https://example.invalid/a");
    // The opener is installed between the two calls, so the first address is recorded and reported
    // as an event but never reaches the opener.
    setUrlOpener([&](const std::string& u) { opened.push_back(u); });
    openUrl("http://example.invalid/b");
    EXPECT_EQ(openedUrls(), (std::vector<std::string>{"https://example.invalid/a", "http://example.invalid/b"}));
    EXPECT_EQ(opened, (std::vector<std::string>{"http://example.invalid/b"}));
    // ASSERT rather than EXPECT, because the next check indexes into the list.
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[0], std::make_pair(std::string("url"), std::string("https://example.invalid/a")));
    clearOpenedUrls();
    EXPECT_TRUE(openedUrls().empty());
}

TEST(UrlOpener, OnlyWebAddressesAreOpened) {
    struct Case {
        const char* url;
        bool web;
    };
    const std::vector<Case> cases = {
        {"https://example.invalid/x?y=1", true},
        {"http://example.invalid", true},
        {"HTTPS://EXAMPLE.INVALID", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"", false},
        {"https://example.invalid/a b", false},
        {"https://example.invalid/\n--x", false},
        {"ftp://example.invalid", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isWebUrl(c.url), c.web) << c.url;
    EXPECT_FALSE(spawnBrowser("file:///etc/passwd"));  // refused before anything starts
}

} // namespace
