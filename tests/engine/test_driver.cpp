// The headless driver: scripts on a scene built here, and the JSON events they print.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include <map>

#include <nlohmann/json.hpp>

#include "data_support.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/plist.h"
#include "engine/core/store.h"
#include "engine/headless/driver.h"
#include "engine/media/canvas.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/ui/widgets.h"
#include "engine/platform/bridge.h"
#include "engine/scene/audio.h"
#include "scene_support.h"

using namespace eng;
using scenetest::EngineTest;
using scenetest::ProbeLayer;

namespace {

// Gives each test a fresh store in its own folder and a running scene with one tappable button.
// Tests pass script text to run() and then search the JSON lines it printed.
class DriverTest : public EngineTest {
protected:
    datatest::TempDir dir;
    // Plain pointers into the scene built by SetUp. A test that resets the engine has to build a
    // new scene and set field again.
    Scene* field = nullptr;
    Node* button = nullptr;

    void SetUp() override {
        // The base set-up comes first, since the code below already uses engine().
        EngineTest::SetUp();
        KeyValueStore::shared().open(dir / "store.sqlite");
        // A field (tag 2) with a button (tag 5 inside tag 3) that plays a sound, logs and pushes.
        field = makeScene<ProbeLayer>(2);
        Node* panel = Node::create();
        panel->setTag(3);
        panel->setPosition(100, 200);
        field->rootLayer()->addChild(panel);
        button = Node::create();
        button->setTag(5);
        // With the panel at (100, 200) and the button at its origin, the world box is 100, 200,
        // 40, 20. The listener tests touches against it, and the tree dump test expects those same
        // numbers.
        button->setContentSize(Size(40, 20));
        panel->addChild(button);
        auto* l = OneTouchListener::create();
        // Hit testing uses the world box, so moving or scaling the panel or the button moves the
        // area that reacts.
        l->onBegan = [this](Touch* t) { return button->worldBoundingBox().containsPoint(t->location); };
        l->onEnded = [](Touch*) {
            // Each line here leads to a different kind of event, sound, log, url and scene, and
            // the first test looks for all of them with these exact arguments.
            Audio::playEffect("poka03.mp3", false, 1.0f, 0.0f, 0.5f);
            logLine(LogPriority::Debug, "main", "button tapped");
            emitPlatformEvent("url", "https://example.org/");
            Engine::get().pushScene(Scene::create(), Transition::fade(0.5f, kWhite));
        };
        engine().touches().addForNode(l, button);
        // The scene is started before any script runs, yet its "run" event still appears in the
        // script's output, at frame 0.
        engine().runFirstScene(field);
    }
    void TearDown() override {
        // Closed here because dir is destroyed after TearDown, and the database file lies inside
        // it.
        KeyValueStore::shared().close();
        EngineTest::TearDown();
    }

    // Runs the script in this process and returns its exit code. out is replaced, not appended to,
    // so after several runs it holds just the last one's events.
    int run(const std::string& script, std::string& out) {
        std::istringstream in(script);
        std::ostringstream events;
        int code = runScript(in, events);
        out = events.str();
        return code;
    }

    // A final newline adds no empty entry, so each element can be parsed or checked as one event.
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        std::string l;
        while (std::getline(in, l)) out.push_back(l);
        return out;
    }

    // A plain substring search: a fragment that spans several fields also fixes their order and
    // spacing in the JSON.
    static bool has(const std::string& text, const std::string& fragment) { return text.find(fragment) != std::string::npos; }
};

TEST_F(DriverTest, ScriptDrivesTheSceneAndEventsComeOutAsJsonLines) {
    std::string out;
    // tap-tag 3 5 follows a path, tag 5 inside tag 3. The push made by the tap counts in
    // expect-depth at once, with no frame between, and the depth is still 2 after the 31 frames
    // that follow.
    int code = run(R"(# a comment, then a blank line

frames 1
expect-scene 2
expect-class ProbeLayer
expect-depth 1
expect-node 3 5 visible
expect-node 5 visible
expect-node 3 99 absent
tap-tag 3 5
expect-sound poka03.mp3
expect-log button tapped
expect-depth 2
frames 31
expect-depth 2
clear-events
set-int 所持金 300
set-bool flag true
set-string name two words
expect-key 所持金 300
expect-key flag true
expect-key name two words
delete name
expect-missing name
)",
                   out);
    EXPECT_EQ(code, 0) << out;
    auto ls = lines(out);
    ASSERT_FALSE(ls.empty());
    for (const auto& l : ls) {
        // Each event has to be a whole object on its own line, starting with the frame number.
        EXPECT_EQ(l.rfind("{\"frame\":", 0), 0u) << l;
        EXPECT_EQ(l.back(), '}') << l;
    }
    EXPECT_TRUE(has(out, R"({"frame":0,"event":"scene","operation":"run","transition":0,"tag":2,"rootClass":"ProbeLayer"})"))
        << out;
    // The script ran clear-events after this sound, but lines already printed stay in the output.
    EXPECT_TRUE(has(out, R"("event":"sound","op":"playEffect","file":"poka03.mp3","loop":false,"pitch":1,"pan":0,"gain":0.5)"))
        << out;
    EXPECT_TRUE(has(out, R"("event":"log","priority":"debug","tag":"main","message":"button tapped"})")) << out;
    EXPECT_TRUE(has(out, R"("event":"url","detail":"https://example.org/"})")) << out;
    // The pushed scene is a bare Scene::create(), hence tag -1 and an empty root class. The 0.5 is
    // the length of the fade.
    EXPECT_TRUE(has(out, R"("event":"scene","operation":"push","transition":0.5,"tag":-1,"rootClass":"")")) << out;
    // The script's set-int went to the shared store, so the value can still be read after the run.
    EXPECT_EQ(KeyValueStore::shared().getInt("所持金"), 300);
}

TEST_F(DriverTest, FailedExpectationPrintsWhatWasFoundAndExitsOne) {
    struct Case {
        const char* script;
        const char* found;
    };
    // expect-key compares the whole stored value and not its integer reading: "12abc" would
    // convert to 12, yet it fails against 12 and is reported with its type.
    for (const Case& c : {Case{"frames 1\nexpect-scene 7\n", R"("found":"2")"},
                          Case{"frames 1\nexpect-class TitleScene\n", R"("found":"ProbeLayer")"},
                          Case{"set-string k 12abc\nexpect-key k 12\n", R"("found":"string \"12abc\"")"},
                          Case{"expect-key nothing 1\n", R"("found":"missing")"},
                          Case{"frames 1\nexpect-node 5 hidden\n", R"("found":"visible")"},
                          Case{"expect-sound none.mp3\n", R"("found":"no sounds")"}}) {
        std::string out;
        EXPECT_EQ(run(c.script, out), 1) << c.script;
        EXPECT_TRUE(has(out, R"("event":"expect-failed")")) << out;
        EXPECT_TRUE(has(out, c.found)) << c.script << out;
        // The next script gets a new engine, so frames and sounds of the previous one cannot
        // affect it. The plain node added below stands in for the button as tag 5 and is visible,
        // which the "hidden" case needs in order to fail.
        Engine::reset();
        engine().runFirstScene(field = makeScene<ProbeLayer>(2));
        Node* n = Node::create();
        n->setTag(5);
        field->rootLayer()->addChild(n);
    }
}

TEST_F(DriverTest, ScriptErrorsExitOneWithAMessage) {
    // Covers an unknown command, a bad number, a missing argument, a tag that no node has, a word
    // that is not a boolean, a video command with no video started, and an unknown node state.
    for (const char* script : {"jump 3\n", "frames x\n", "tap 1\n", "frames 1\ntap-tag 42\n", "set-bool k maybe\n",
                               "video complete\n", "expect-node 5 shown\n"}) {
        std::string out;
        EXPECT_EQ(run(script, out), 1) << script;
        EXPECT_TRUE(has(out, R"("event":"error","line":)")) << script << out;
    }
    std::string out;
    // Tapping a hidden node by tag is an error that says so, rather than a tap that quietly does
    // nothing.
    button->setVisible(false);
    EXPECT_EQ(run("frames 1\ntap-tag 3 5\n", out), 1);
    EXPECT_TRUE(has(out, "hidden")) << out;
}

TEST_F(DriverTest, TapsByNodeNameAndStartsOnARegisteredScreen) {
    button->setName("ok-button");
    // The factory is stored and called when a script says push-scene, so it may use the fixture. A
    // factory that returns null, like Broken, must end in a script error.
    registerScriptScene("Probe", [this] { return makeScene<ProbeLayer>(9); });
    registerScriptScene("Broken", [] { return static_cast<Scene*>(nullptr); });
    std::string out;
    // The depth goes from 1 for the field to 2 with the scene pushed by the tap, then 3 with
    // Probe. The 31 frames let the tap's fade run before the next push.
    EXPECT_EQ(run("frames 1\ntap-name ok-button\nexpect-log button tapped\nframes 31\npush-scene Probe\nframes 1\n"
                  "expect-scene 9\nexpect-depth 3\n",
                  out),
              0)
        << out;
    for (const char* script : {"tap-name nobody\n", "push-scene Unknown\n", "push-scene Broken\n", "push-scene\n"}) {
        EXPECT_EQ(run(script, out), 1) << script;
        EXPECT_TRUE(has(out, R"("event":"error","line":)")) << script << out;
    }
    // An empty function makes the name unknown again, as the last check shows. The Probe factory
    // holds this fixture's pointer, so it must not stay registered after the test.
    registerScriptScene("Probe", {});
    registerScriptScene("Broken", {});
    EXPECT_EQ(run("push-scene Probe\n", out), 1);
}

TEST_F(DriverTest, PoppingTheLastSceneEndsTheRunCleanly) {
    std::string out;
    // The only scene is popped two frames into "frames 10". The run ends there with code 0, and
    // expect-scene 99, which would have failed, is never reached.
    field->rootLayer()->runAction(
        Sequence::create({Wait::create(2 * kFrameSeconds), CallBack::create([] { Engine::get().popScene(); })}));
    EXPECT_EQ(run("frames 10\nexpect-scene 99\n", out), 0) << out;
    EXPECT_TRUE(has(out, R"("event":"end")")) << out;
}

TEST_F(DriverTest, TreeAndStoreDumpsAreJsonFiles) {
    std::string out;
    std::string tree = dir / "tree.json", store = dir / "store.json";
    ASSERT_EQ(run("frames 1\nset-int b 2\nset-string a x\ntree " + tree + "\nstore " + store + "\n", out), 0) << out;
    std::string t = datatest::slurp(tree);
    EXPECT_TRUE(has(t, R"("depth":1,"scene":{"tag":2,"rootClass":"ProbeLayer"})")) << t;
    // The position is relative to the parent, while the box is in world coordinates and so
    // includes the panel's offset.
    EXPECT_TRUE(has(t, R"("class":"Node","tag":5,"name":"","position":[0,0],"box":[100,200,40,20])")) << t;
    EXPECT_TRUE(has(t, R"("stack":[{"tag":2,"rootClass":"ProbeLayer"}],"nodes":)")) << t;
    std::string s = datatest::slurp(store);
    // b was set first, but the comma after a's entry shows that a is written before it, so the
    // dump does not follow the order of setting.
    EXPECT_TRUE(has(s, R"({"key":"a","type":"string","value":"x"},)")) << s;
    EXPECT_TRUE(has(s, R"({"key":"b","type":"int","value":2})")) << s;

    // The whole stack, bottom to top; the nodes are the running scene's.
    engine().pushScene(makeScene<scenetest::OtherLayer>(7));
    ASSERT_EQ(run("frames 1\ntree " + tree + "\n", out), 0) << out;
    t = datatest::slurp(tree);
    EXPECT_TRUE(has(t, R"("depth":2,"scene":{"tag":7,"rootClass":"OtherLayer"},)"
                       R"("stack":[{"tag":2,"rootClass":"ProbeLayer"},{"tag":7,"rootClass":"OtherLayer"}],)"
                       R"("nodes":{"class":"Scene","tag":7)"))
        << t;
    // The button belongs to the covered field scene. That scene is listed in the stack, but its
    // nodes are left out.
    EXPECT_FALSE(has(t, R"("tag":5)")) << t;
}

// Stored strings may hold any bytes; the dump and the event lines still parse as JSON, with what
// is not UTF-8 shown as U+FFFD and valid text as it is.
TEST_F(DriverTest, DumpsAndEventsParseWhateverBytesAStringHolds) {
    KeyValueStore& kv = KeyValueStore::shared();
    // Each bad byte becomes its own U+FFFD: "cut" ends in a lone lead byte and gets one, while the
    // two bytes of "overlong" get two. Control characters are valid text and survive. The literal
    // in "stray" is split before the b because a hex escape would otherwise swallow it.
    const std::map<std::string, std::pair<std::string, std::string>> stored = {
        // key -> (stored bytes, the text the dump reads back)
        {"stray", {"a\xff\xfe" "b", "a\uFFFD\uFFFDb"}},
        {"cut", {"\xe6\x89\x80\xe6", "所\uFFFD"}},
        {"overlong", {"\xc0\xaf", "\uFFFD\uFFFD"}},
        {"controls", {"\x1b[31m\xc2\x9b\x7f", "\x1b[31m\u009b\x7f"}},
        {"所持金", {"所持金 😀", "所持金 😀"}},
    };
    for (const auto& [key, value] : stored) kv.setString(key, value.first);
    // Keys go through the same replacement as values.
    kv.setInt("key \xff", 1);
    kv.flush();
    const std::string dump = dir / "store.json";
    std::string out;
    // The expectation is meant to fail, since that puts the broken string into an event line as
    // well as into the dump.
    EXPECT_EQ(run("store " + dump + "\nexpect-key stray ab\n", out), 1) << out;
    for (const std::string& line : lines(out)) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(nlohmann::json::accept(line));
    }
    // The value is escaped twice, once when it is quoted inside the found text and again when that
    // text becomes a JSON string, so the backslashes are doubled.
    EXPECT_TRUE(has(out, R"("found":"string \"a\\ufffd\\ufffdb\"")")) << out;
    nlohmann::json parsed;
    ASSERT_NO_THROW(parsed = nlohmann::json::parse(datatest::slurp(dump)));
    // Strings are kept as plain text and other types as their JSON form, so the integer entry
    // reads back as "1".
    std::map<std::string, std::string> seen;
    for (const auto& e : parsed)
        if (e["type"] == "string") seen[e["key"].get<std::string>()] = e["value"].get<std::string>();
        else seen[e["key"].get<std::string>()] = e["value"].dump();
    for (const auto& [key, value] : stored) EXPECT_EQ(seen[key], value.second) << key;
    EXPECT_EQ(seen["key \uFFFD"], "1");
}

TEST_F(DriverTest, FilesTheGameWritesAreReported) {
    std::string text = dir / "save.txt", bytes = dir / "shot.bin", plist = dir / "memo.plist";
    std::string nowhere = dir / "no-such-folder/lost.txt";
    // The writes happen inside an action so that they fall within the run, where file events are
    // printed. The lambda can refer to the local paths because the run finishes before they go out
    // of scope.
    field->rootLayer()->runAction(CallBack::create([&] {
        EXPECT_TRUE(Files::writeText(text, "saved"));
        EXPECT_TRUE(Files::writeBytes(bytes, "\x01\x02", 2));
        EXPECT_TRUE(writePlistArray(ValueVector{Value(1), Value("two")}, plist));
        // The folder does not exist, so the write fails, and a failed write must produce no file
        // event.
        EXPECT_FALSE(Files::writeText(nowhere, "lost"));
    }));
    std::string out;
    ASSERT_EQ(run("frames 2\n", out), 0) << out;
    for (const std::string& path : {text, bytes, plist})
        EXPECT_TRUE(has(out, R"({"frame":1,"event":"file","detail":)" + std::string("\"") + path + "\"}")) << path << out;
    // The fragment includes the closing quote and brace of a file event, so a log line that merely
    // mentions the path in mid-message does not match.
    EXPECT_FALSE(has(out, "lost.txt\"}")) << out;

    // Outside a run nobody is told.
    std::vector<std::string> seen;
    // Uses the platform event channel directly, with no script running, so a write that was still
    // being reported would land in seen.
    setPlatformEventObserver([&](const std::string& kind, const std::string& detail) { seen.push_back(kind + detail); });
    EXPECT_TRUE(Files::writeText(text, "again"));
    // Removed before seen goes out of scope, because the observer holds a reference to it.
    setPlatformEventObserver(nullptr);
    EXPECT_TRUE(seen.empty());
}

TEST_F(DriverTest, ShotWritesAPngOfTheLastFrame) {
    // The drawer has to be set before the script's frame runs, because shot saves the last frame
    // drawn.
    engine().setFrameDrawer(&SoftwareRenderer::shared());
    std::string out, png = dir / "shot.png";
    ASSERT_EQ(run("frames 1\nshot " + png + "\n", out), 0) << out;
    // These four bytes open every PNG file.
    EXPECT_EQ(datatest::slurp(png).substr(0, 4), "\x89PNG");
}

// Two fingers in one script line reach an all-touches listener as one event.
TEST_F(DriverTest, SeveralTouchesInOneEvent) {
    // The outer list has one entry per callback and the inner one the touch ids in it, so {{1, 2}}
    // means one event with two touches, not two events.
    std::vector<std::vector<int>> began, ended;
    auto* all = AllTouchesListener::create();
    all->onBegan = [&](const std::vector<Touch*>& ts) {
        began.emplace_back();
        for (Touch* t : ts) began.back().push_back(t->id);
    };
    all->onEnded = [&](const std::vector<Touch*>& ts) {
        ended.emplace_back();
        for (Touch* t : ts) ended.back().push_back(t->id);
    };
    engine().touches().addForNode(all, field->rootLayer());
    std::string out;
    // The ids arrive in the order written on the line: 2 is lifted before 1, so the ended event
    // holds {2, 1}.
    ASSERT_EQ(run("frames 1\ntouches down 1 10 10 down 2 300 600\nframes 1\ntouches up 2 300 600 up 1 10 10\nframes 1\n", out), 0)
        << out;
    EXPECT_EQ(began, (std::vector<std::vector<int>>{{1, 2}}));
    EXPECT_EQ(ended, (std::vector<std::vector<int>>{{2, 1}}));
    // One line cannot mix down and up or name the same id twice, and each touch needs both
    // coordinates and a known verb.
    for (const char* bad : {"touches down 1 10 10 up 2 20 20\n", "touches down 1 10 10 down 1 20 20\n",
                            "touches down 1 10\n", "touches press 1 10 10\n"}) {
        EXPECT_EQ(run(bad, out), 1) << bad;
        EXPECT_TRUE(has(out, R"("event":"error")")) << bad << out;
    }
}

// prop prints a property of a node found by its tag path; expect-prop checks it.
TEST_F(DriverTest, PropAndExpectProp) {
    Texture* tex = Texture::createFromImage(Image{2, 2, std::vector<uint32_t>(4, 0xff0000ffu)}, "");
    // The frame goes into the cache by name, so the sprite can be created without an image file
    // and the frame property has a name to report.
    FrameCache::shared().add(SheetFrame::createFromTexture(tex, "guard_0.png"), "guard_0.png");
    Sprite* pose = Sprite::createFromFrameName("guard_0.png");
    ASSERT_NE(pose, nullptr);
    pose->setTag(8);
    pose->setPosition(12.25f, -3);
    pose->setOpacity(128);
    pose->setGlobalZ(21);
    pose->setVisible(false);
    button->addChild(pose);
    // A sprite with no frame reports an empty name, which differs from a plain node, where asking
    // for a frame is an error.
    Sprite* blank = Sprite::create();
    blank->setTag(11);
    button->addChild(blank);
    std::string out;
    // The third line makes this run return 1. The next script repeats the expect-prop checks
    // without it, so that they are shown to pass on their own.
    ASSERT_EQ(run("frames 1\nprop 3 5 8 x\nprop 3 frame\n"
                  "expect-prop 3 x 100\nexpect-prop 3 5 8 y -3\nexpect-prop 8 x 12 0.3\n"
                  "expect-prop 8 opacity 128\nexpect-prop 8 gz 21\nexpect-prop 3 5 8 visible false\n"
                  "expect-prop 8 frame guard_0.png\n",
                  out),
              1)
        << out;  // a plain node shows no frame
    EXPECT_TRUE(has(out, R"("event":"prop","tags":"3 5 8","prop":"x","value":12.25})")) << out;
    EXPECT_TRUE(has(out, R"("event":"error","line":3,"command":"prop 3 frame","message":"a Node has no frame")")) << out;
    // The optional last number is a tolerance: x is 12.25, which lies within 0.3 of 12. The same
    // check without a tolerance fails in the table below.
    ASSERT_EQ(run("expect-prop 3 x 100\nexpect-prop 3 5 8 y -3\nexpect-prop 8 x 12 0.3\nexpect-prop 8 opacity 128\n"
                  "expect-prop 8 gz 21\nexpect-prop 3 5 8 visible false\nexpect-prop 8 frame guard_0.png\n"
                  "expect-prop 11 frame \"\"\n",
                  out),
              0)
        << out;
    struct Case {
        const char* line;
        const char* found;
    };
    // A tag path that leads nowhere counts as a failed expectation with "absent" found. A pair of
    // quotes in a script stands for the empty string.
    for (const Case& c : {Case{"expect-prop 8 x 12", R"("found":"12.25")"},
                          Case{"expect-prop 8 visible true", R"("found":"false")"},
                          Case{"expect-prop 3 9 x 0", R"("found":"absent")"},
                          Case{"expect-prop 8 frame guard_1.png", R"("found":"guard_0.png")"},
                          Case{"expect-prop 8 frame \"\"", R"("expected":"","found":"guard_0.png")"}}) {
        EXPECT_EQ(run(std::string(c.line) + "\n", out), 1) << c.line;
        EXPECT_TRUE(has(out, c.found)) << c.line << out;
    }
    // Covers an unknown property, a missing tag path, a missing expected value, and prop on a node
    // that is not there, which is an error and not "absent".
    for (const char* bad : {"expect-prop 8 width 3\n", "prop x\n", "expect-prop 8 x\n", "prop 42 x\n"}) {
        EXPECT_EQ(run(bad, out), 1) << bad;
        EXPECT_TRUE(has(out, R"("event":"error")")) << bad << out;
    }
}

// The tree gives scale and colour, and a scroll view's inner size and offset.
TEST_F(DriverTest, TreeShowsScaleColourAndScrollContent) {
    button->setScale(0.5f, 2);
    button->setColor(Color3{10, 20, 30});
    ScrollView* list = ScrollView::create();
    list->setTag(100);
    list->setViewSize(Size(375, 200));
    // The content is 300 taller than the view. The list starts at its top, so the offset expected
    // below is 200 - 500 = -300.
    list->setInnerSize(Size(375, 500));
    field->rootLayer()->addChild(list);
    std::string out, tree = dir / "tree.json";
    ASSERT_EQ(run("frames 1\ntree " + tree + "\n", out), 0) << out;
    std::string t = datatest::slurp(tree);
    EXPECT_TRUE(has(t, R"("tag":5,)")) << t;
    EXPECT_TRUE(has(t, R"("opacity":255,"scale":[0.5,2],"color":[10,20,30])")) << t;
    EXPECT_TRUE(has(t, R"("innerSize":[375,500])")) << t;
    EXPECT_TRUE(has(t, R"("offset":[0,-300])")) << t;
}

// A label's text colour and glow, and a button title's colour and world box: what a reader of
// the frame needs to find the letters and what lies behind them.
TEST_F(DriverTest, TreeShowsTextColoursAndTitleBox) {
    // Read from the system's font folder, so this font has to be installed where the test runs.
    const std::string font = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";
    Label* l = Label::create("AB", font, 20);
    ASSERT_NE(l, nullptr);
    l->setTextColor(Color4{1, 2, 3, 200});
    l->enableGlow(Color4{9, 8, 7, 255});
    l->setTag(40);
    field->rootLayer()->addChild(l);
    Button* b = Button::create("", "");
    ASSERT_NE(b, nullptr);
    b->setTitleFontName(font);
    b->setTitleText("OK");
    b->setTitleColor(Color3{4, 5, 6});
    b->setPosition(Vec2(100, 50));
    // The scale makes the title's box on screen differ from its own content size, so a dump that
    // ignored the button's transform would fail.
    b->setScale(0.5f);
    field->rootLayer()->addChild(b);
    std::string out, tree = dir / "tree.json";
    ASSERT_EQ(run("frames 1\ntree " + tree + "\n", out), 0) << out;
    std::string t = datatest::slurp(tree);
    EXPECT_TRUE(has(t, R"("glow":[9,8,7,255],"text":"AB","textColor":[1,2,3,200])")) << t;
    EXPECT_TRUE(has(t, R"("titleColor":[4,5,6])")) << t;
    // The title's own box carried through the button's transform.
    const Label* title = b->titleLabel();
    ASSERT_NE(title, nullptr);
    // The expected box is worked out separately: the title's content rectangle goes first into the
    // button's space and then into the world.
    const Rect want = (b->toWorldTransform() * title->toParentTransform())
                          .applyRect(Rect(0, 0, title->contentSize().width, title->contentSize().height));
    // The numbers are read from the raw text at the first titleBox. The search must succeed before
    // its position is used as an offset into the string.
    const auto at = t.find(R"("titleBox":[)");
    ASSERT_NE(at, std::string::npos) << t;
    float x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(std::sscanf(t.c_str() + at, R"("titleBox":[%f,%f,%f,%f])", &x, &y, &w, &h), 4) << t;
    EXPECT_NEAR(x, want.origin.x, 0.01);
    EXPECT_NEAR(y, want.origin.y, 0.01);
    EXPECT_NEAR(w, want.size.width, 0.01);
    // An empty title would give a zero width on both sides and pass the comparison above.
    EXPECT_GT(w, 0);
    EXPECT_NEAR(h, want.size.height, 0.01);
    EXPECT_NEAR(x + w / 2, 100, 1);  // centred on the button at half scale
}

// mark-counts / expect-counts: the running scene's nodes and the live objects against a mark.
TEST_F(DriverTest, CountsAgainstAMark) {
    std::string out;
    ASSERT_EQ(run("frames 1\nmark-counts start\nframes 5\nexpect-counts start\n", out), 0) << out;
    // The four nodes are the scene, its root layer, the panel and the button. Five idle frames
    // must not change either count.
    EXPECT_TRUE(has(out, R"("event":"counts","name":"start","nodes":4,"objects":)")) << out;
    // The action is gone once it has run; the two nodes it made stay.
    Retained<Node> kept[2];
    field->rootLayer()->runAction(CallBack::create([&] {
        for (auto& k : kept) k = Node::create();
    }));
    ASSERT_EQ(run("mark-counts before\nframes 2\nexpect-counts before\n", out), 1) << out;
    EXPECT_TRUE(has(out, R"("event":"expect-failed")")) << out;
    EXPECT_TRUE(has(out, R"("found":"nodes 4 objects )")) << out;
    // A name that was never marked is an error with its own message, not a mismatch.
    EXPECT_EQ(run("expect-counts never\n", out), 1);
    EXPECT_TRUE(has(out, "no mark named never")) << out;
}

// restart: the game starts again over the same store, which keeps only what was flushed.
TEST_F(DriverTest, RestartKeepsTheFlushedStoreAndLaunchesAgain) {
    // Static because a local struct cannot use the enclosing function's ordinary variables. It is
    // set to zero again below so that repeated runs in one process start alike.
    static int launches = 0;
    launches = 0;
    struct Game : Application {
        bool launchFinished() override {
            ++launches;
            KeyValueStore& s = KeyValueStore::shared();
            s.setInt("launches", s.getInt("launches") + 1);
            s.flush();
            // Set after the flush and on the first launch alone, so the restart must lose it while
            // the launch count survives.
            if (launches == 1) s.setBool("unflushed", true);
            Scene* title = sceneWithLayer<ProbeLayer>();
            title->setTag(1);
            Engine::get().runFirstScene(title);
            return true;
        }
    };
    // The start-up passed to runDriver opens its own store under the data folder, so the fixture's
    // store is closed first.
    KeyValueStore::shared().close();
    dir.write("run.script",
              "frames 3\nexpect-key launches 1\nexpect-key unflushed true\nrestart\nexpect-depth 1\n"
              "expect-key launches 2\nexpect-missing unflushed\nframes 1\nexpect-scene 1\n");
    DriverOptions o;
    o.resources = dir.path();
    o.data = dir / "data";
    o.script = dir / "run.script";
    // runDriver prints its events to standard output, unlike runScript, which is handed a stream.
    testing::internal::CaptureStdout();
    // The game's own start-up sets its folders and opens its store.
    int code = runDriver(o, [&] {
        Files::setResourceRoot(o.resources);
        Files::setWritableFolder(o.data);
        KeyValueStore::shared().open(Files::writableFolder() + "store.sqlite");
        return (new Game())->launchFinished();
    });
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(launches, 2);
    // Three frames had been run before this, so the frame number starts again from 0 at a restart.
    EXPECT_TRUE(has(out, R"({"frame":0,"event":"restart"})")) << out;
    EXPECT_TRUE(std::filesystem::exists(dir / "data/store.sqlite"));
    delete Application::instance();

    // Without the game's start-up there is nothing to restart.
    EXPECT_EQ(run("restart\n", out), 1);
    EXPECT_TRUE(has(out, "restart needs")) << out;
}

// The binary: the same start-up as the window, the store under --data, exit codes.
TEST(DriverBinary, StartsTheApplicationKeepsItsFilesUnderDataAndReportsFailures) {
    datatest::TempDir dir;
    dir.write("ok.script", "frames 2\nexpect-depth 1\n");
    dir.write("bad.script", "frames 1\nexpect-depth 5\n");
    // Returns the program's exit code, or -1 if it could not be started or did not exit normally.
    // Output is appended to out, so the caller clears it between runs.
    auto runBin = [&](const std::string& script, std::string& out) {
        // The program and its resource folder come from macros set by the build. Standard error is
        // dropped, which leaves just the event lines to read.
        std::string cmd = std::string(OSTERLAKE_HEADLESS_BIN) + " --resources " + OSTERLAKE_PACK_DIR + " --data " +
                          dir.path() + " --clock 1000 --script " + (dir / script) + " 2>/dev/null";
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return -1;
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        // pclose waits for the program and returns a wait status, from which the exit code has to
        // be extracted.
        int status = ::pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string out;
    EXPECT_EQ(runBin("ok.script", out), 0) << out;
    EXPECT_NE(out.find(R"("event":"scene","operation":"run")"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(dir / "store.sqlite"));
    out.clear();
    EXPECT_EQ(runBin("bad.script", out), 1) << out;
    EXPECT_NE(out.find(R"("event":"expect-failed")"), std::string::npos) << out;
}

TEST(DriverOptions, ParsesTheFourOptionsAndRejectsOthers) {
    const char* good[] = {"bin", "--resources", "/r", "--data", "/d", "--clock", "1000", "--script", "s.txt"};
    DriverOptions o;
    ASSERT_TRUE(parseDriverOptions(9, const_cast<char**>(good), o, "/default"));
    EXPECT_EQ(o.resources, "/r");
    EXPECT_EQ(o.data, "/d");
    EXPECT_TRUE(o.clockSet);
    EXPECT_EQ(o.clock, 1000);
    EXPECT_EQ(o.script, "s.txt");
    const char* none[] = {"bin"};
    // o still holds the values from the first parse. With no options given, the resource folder
    // must fall back to the default and clockSet must be cleared.
    ASSERT_TRUE(parseDriverOptions(1, const_cast<char**>(none), o, "/default"));
    EXPECT_EQ(o.resources, "/default");
    EXPECT_FALSE(o.clockSet);
    // A clock that is not a number, an unknown option and an option without its value are each
    // refused.
    const char* bad1[] = {"bin", "--clock", "soon"};
    const char* bad2[] = {"bin", "--frobnicate"};
    const char* bad3[] = {"bin", "--data"};
    EXPECT_FALSE(parseDriverOptions(3, const_cast<char**>(bad1), o, ""));
    EXPECT_FALSE(parseDriverOptions(2, const_cast<char**>(bad2), o, ""));
    EXPECT_FALSE(parseDriverOptions(2, const_cast<char**>(bad3), o, ""));
}

}  // namespace
