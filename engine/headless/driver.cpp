/*
 * Plays a line-based script against the engine and reports what happens as JSON objects, one per
 * line. A run installs observers, launches the game if it was given a start-up, and then executes
 * the script in order; commands step frames, send touches, change the store, check state or write
 * dumps. A failed check or a malformed command ends the run with exit code 1. The engine, the
 * store, the caches and the observers are shared by the whole process, so runs must not overlap.
 * Events and dumps are built with the same small set of JSON helpers.
 */
#include "engine/headless/driver.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <unordered_set>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/store.h"
#include "engine/media/canvas.h"
#include "engine/media/capture.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"
#include "engine/platform/bridge.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "engine/ui/movie.h"
#include "engine/ui/widgets.h"

namespace eng {

namespace {

// ---- JSON writing ----------------------------------------------------------------------------

// Stored strings may hold any bytes: what is not UTF-8 becomes U+FFFD, one per byte, so that
// every line and dump parses; C1 controls are escaped like C0 ones.
std::string jsonString(const std::string& s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    // Room for a backslash, the u, four hex digits and the terminator: seven bytes.
    char buf[8];
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The length in bytes of the character starting here; 0 means that the bytes are not
        // UTF-8, and then just one byte is skipped before trying again.
        const std::size_t n = utf8SequenceAt(s, i);
        if (n == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        if (n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0) {
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(s[i + 1]));
            out += buf;
        } else if (n > 1) {
            // Other multi-byte characters need no escape in JSON and are copied whole.
            out.append(s, i, n);
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20) {
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
        i += n;
    }
    out += '"';
    return out;
}

std::string jsonNumber(double v) {
    // JSON has no notation for NaN or the infinities.
    if (!std::isfinite(v)) return "null";
    float f = static_cast<float>(v);
    // Many numbers come from floats and were only widened. 0.1f arrives as 0.10000000149011612 and
    // is written as 0.1; a number that no float can hold keeps its double digits.
    if (static_cast<double>(f) == v) {  // a float value: its shortest text reads back the same
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, f);
        return std::string(buf, r.ptr);
    }
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Declared ahead because maps and values write each other recursively.
std::string jsonValue(const Value& v);

std::string jsonMap(const ValueMap& m) {
    std::string out = "{";
    bool first = true;
    // The map is sorted by key, so equal maps give equal text.
    for (const auto& [k, val] : m) {
        if (!first) out += ',';
        first = false;
        out += jsonString(k) + ':' + jsonValue(val);
    }
    return out + '}';
}

std::string jsonValue(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null: return "null";
    case Value::Type::Int: return std::to_string(v.asInt());
    case Value::Type::Float: return jsonNumber(v.asFloat());
    case Value::Type::Double: return jsonNumber(v.asDouble());
    case Value::Type::Bool: return v.asBool() ? "true" : "false";
    case Value::Type::String: return jsonString(v.asString());
    case Value::Type::Vector: {
        std::string out = "[";
        bool first = true;
        for (const Value& e : v.asVector()) {
            if (!first) out += ',';
            first = false;
            out += jsonValue(e);
        }
        return out + ']';
    }
    case Value::Type::Map: return jsonMap(v.asMap());
    case Value::Type::IntKeyMap: {
        std::string out = "{";
        bool first = true;
        for (const auto& [k, val] : v.asIntKeyMap()) {
            if (!first) out += ',';
            first = false;
            // JSON keys must be strings, so the integer key 7 is written as "7".
            out += jsonString(std::to_string(k)) + ':' + jsonValue(val);
        }
        return out + '}';
    }
    }
    return "null";
}

const char* typeName(Value::Type t) {
    switch (t) {
    case Value::Type::Null: return "null";
    case Value::Type::Int: return "int";
    case Value::Type::Float: return "float";
    case Value::Type::Double: return "double";
    case Value::Type::Bool: return "bool";
    case Value::Type::String: return "string";
    case Value::Type::Vector: return "vector";
    case Value::Type::Map: return "map";
    // Integer-keyed maps share the name of text-keyed ones, so the two cannot be told apart by
    // this name.
    case Value::Type::IntKeyMap: return "map";
    }
    return "null";
}

// One event line: {"frame":N,"event":KIND, fields...}
class EventLine {
public:
    // Leaves the object open; done() adds the closing brace. The frame number is the one at
    // construction, not at the time the line is written.
    explicit EventLine(const char* kind) {
        text_ = "{\"frame\":" + std::to_string(Engine::get().frameCount()) + ",\"event\":" + jsonString(kind);
    }
    EventLine& str(const char* key, const std::string& v) { return raw(key, jsonString(v)); }
    EventLine& num(const char* key, double v) { return raw(key, jsonNumber(v)); }
    EventLine& integer(const char* key, long v) { return raw(key, std::to_string(v)); }
    EventLine& boolean(const char* key, bool v) { return raw(key, v ? "true" : "false"); }
    // The other field methods end up here. The json argument goes in unescaped and must be a
    // complete JSON value, and a repeated key is not noticed.
    EventLine& raw(const char* key, const std::string& json) {
        text_ += ',' + jsonString(key) + ':' + json;
        return *this;
    }
    std::string done() const { return text_ + '}'; }

private:
    std::string text_;
};

// ---- node look-up ----------------------------------------------------------------------------

Node* findByTag(Node* root, int tag) {
    // Each child is followed by its whole subtree before the next sibling, so a deep match in an
    // early branch wins over a shallow one in a later branch. The root itself is not tested.
    for (Node* c : root->children()) {
        if (c->tag() == tag) return c;
        if (Node* d = findByTag(c, tag)) return d;
    }
    return nullptr;
}

Node* findByName(Node* root, const std::string& name) {
    // Same order as findByTag(). The root is dereferenced at once, so callers must rule out null.
    for (Node* c : root->children()) {
        if (c->name() == name) return c;
        if (Node* d = findByName(c, name)) return d;
    }
    return nullptr;
}

std::map<std::string, std::function<Scene*()>>& scriptScenes() {
    // Made on first use, so scenes can be registered from static initialisers as well.
    static std::map<std::string, std::function<Scene*()>> scenes;
    return scenes;
}

// The first tag depth-first from the running scene, each further tag below the node before.
Node* findByTagPath(const std::vector<int>& tags) {
    // There is no backtracking: for tags 5 and 9 the first node 5 is taken, and if it has no 9
    // below it the result is null, even when a later 5 has one. An empty list gives the scene
    // itself.
    Node* at = Engine::get().runningScene();
    for (int tag : tags) {
        if (!at) return nullptr;
        at = findByTag(at, tag);
    }
    return at;
}

std::string nodeJson(Node* n) {
    Vec2 p = n->position();
    // The box is in world coordinates, while the position is the node's own value; the two need
    // not agree for a nested node.
    Rect b = n->worldBoundingBox();
    Vec2 a = n->anchor();
    std::string out = "{\"class\":" + jsonString(n->className());
    out += ",\"tag\":" + std::to_string(n->tag());
    out += ",\"name\":" + jsonString(n->name());
    out += ",\"position\":[" + jsonNumber(p.x) + ',' + jsonNumber(p.y) + ']';
    out += ",\"box\":[" + jsonNumber(b.origin.x) + ',' + jsonNumber(b.origin.y) + ',' + jsonNumber(b.size.width) + ',' +
           jsonNumber(b.size.height) + ']';
    out += ",\"anchor\":[" + jsonNumber(a.x) + ',' + jsonNumber(a.y) + ']';
    out += ",\"localZ\":" + std::to_string(n->localZ());
    out += ",\"globalZ\":" + jsonNumber(n->globalZ());
    out += std::string(",\"visible\":") + (n->isVisible() ? "true" : "false");
    out += ",\"opacity\":" + std::to_string(n->opacity());
    out += ",\"scale\":[" + jsonNumber(n->scaleX()) + ',' + jsonNumber(n->scaleY()) + ']';
    Color3 col = n->color();
    out += ",\"color\":[" + std::to_string(col.r) + ',' + std::to_string(col.g) + ',' + std::to_string(col.b) + ']';
    // Fields that a node adds about itself are collected in a map first, so they come out sorted
    // by key, between the common fields and the children.
    ValueMap extra;
    n->describe(extra);
    for (const auto& [k, v] : extra) out += ',' + jsonString(k) + ':' + jsonValue(v);
    out += ",\"children\":[";
    bool first = true;
    for (Node* c : n->children()) {
        if (!first) out += ',';
        first = false;
        // Children are nested in full, so one call on the scene writes the whole tree.
        out += nodeJson(c);
    }
    return out + "]}";
}

// ,"stack":[{"tag":..,"rootClass":..},..] bottom to top.
std::string stackJson() {
    // The leading comma makes the result a fragment that can only follow a field already written.
    std::string out = ",\"stack\":[";
    bool first = true;
    for (Scene* s : Engine::get().sceneStack()) {
        if (!first) out += ',';
        first = false;
        Node* root = s->rootLayer();
        out += "{\"tag\":" + std::to_string(s->tag()) +
               ",\"rootClass\":" + jsonString(root ? root->className() : std::string()) + '}';
    }
    return out + ']';
}

std::string treeJson() {
    Engine& e = Engine::get();
    std::string out = "{\"frame\":" + std::to_string(e.frameCount()) + ",\"depth\":" + std::to_string(e.stackDepth());
    Scene* s = e.runningScene();
    if (s) {
        Node* root = s->rootLayer();
        out += ",\"scene\":{\"tag\":" + std::to_string(s->tag()) +
               ",\"rootClass\":" + jsonString(root ? root->className() : std::string()) + '}';
        out += stackJson();
        out += ",\"nodes\":" + nodeJson(s);
    } else {
        // Without a running scene the same keys are still written, with null, so that a reader
        // finds one layout in both cases.
        out += ",\"scene\":null" + stackJson() + ",\"nodes\":null";
    }
    return out + "}\n";
}

std::string storeJson() {
    auto entries = KeyValueStore::shared().entries();
    std::string out = "[";
    bool first = true;
    for (const auto& en : entries) {
        // Puts each entry on a line of its own, which keeps dumps easy to compare. An empty store
        // gives just the two brackets on separate lines.
        out += first ? "\n" : ",\n";
        first = false;
        out += "{\"key\":" + jsonString(en.key) + ",\"type\":" + jsonString(typeName(en.value.type())) +
               ",\"value\":" + jsonValue(en.value) + '}';
    }
    return out + "\n]\n";
}

// ---- node properties -------------------------------------------------------------------------

// The picture a node shows: a sprite's frame name (its file when made from one), a button's or
// image view's picture. False when the node shows no picture of its own.
bool shownFrame(Node* n, std::string& out) {
    Sprite* s = dynamic_cast<Sprite*>(n);
    // Buttons and image views are asked for their inner picture, which replaces the result of the
    // cast above and may be null. Only a node that is none of the three kinds ends in false.
    if (auto* b = dynamic_cast<Button*>(n)) s = b->shownPicture();
    else if (auto* iv = dynamic_cast<ImageView*>(n)) s = iv->sprite();
    else if (!s) return false;
    // A missing inner picture gives the empty text but still counts as an answer, so a script can
    // check that nothing is shown.
    out = !s ? std::string() : !s->shownFrameName().empty() ? s->shownFrameName() : s->shownFile();
    return true;
}

bool shownText(Node* n, std::string& out) {
    // Only labels and buttons have a text here; for other nodes out is left unchanged.
    if (auto* l = dynamic_cast<Label*>(n)) out = l->string();
    else if (auto* b = dynamic_cast<Button*>(n)) out = b->titleText();
    else return false;
    return true;
}

// ---- script running --------------------------------------------------------------------------

struct ScriptError {
    // Thrown for mistakes in the script or commands that cannot be carried out; run() reports it
    // with the line number and returns 1.
    std::string message;
};

std::vector<std::string> split(const std::string& line) {
    // Words are separated by white space and there is no quoting. Commands whose last argument may
    // hold spaces take it with restAfter() instead.
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// The text after the first n words (for texts with spaces).
std::string restAfter(const std::string& line, std::size_t n) {
    // For "set-string title  Hello  world " and n = 2 the result is "Hello  world": both ends are
    // trimmed, the spaces inside stay. With n = 0 it only trims.
    std::size_t i = 0;
    for (std::size_t k = 0; k < n; ++k) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    }
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    std::size_t end = line.size();
    while (end > i && std::isspace(static_cast<unsigned char>(line[end - 1]))) --end;
    return line.substr(i, end - i);
}

long toLong(const std::string& s, const char* what) {
    long v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole word must be a number in range, so "12x" is refused, as are "+5", since from_chars
    // takes no plus sign, and a number too large for long.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) throw ScriptError{std::string("bad ") + what + ": " + s};
    return v;
}

float toFloat(const std::string& s, const char* what) {
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    // The empty text needs its own test, because strtof stops at its terminator just as it does
    // after a good number. Overflow comes back as infinity and is refused with it.
    if (s.empty() || *end != '\0' || !std::isfinite(v)) throw ScriptError{std::string("bad ") + what + ": " + s};
    return v;
}

// One script run: its event output, the logs and sounds seen so far, and the named counts. The
// observers point to this object, so it must stay alive from install() to uninstall().
class Runner {
public:
    Runner(std::ostream& out, std::function<bool()> launch) : out_(out), launch_(std::move(launch)) {}

    // Log lines may come from other threads (audio, loaders).
    void emit(const std::string& line) {
        // Keeps lines from different threads whole. The mutex is not recursive, so a caller must
        // not hold it when calling emit().
        std::lock_guard<std::mutex> lock(mutex_);
        out_ << line << '\n';
        // Flushed line by line, so the events up to a crash or a hang can still be read.
        out_.flush();
    }

    void install() {
        // The audio observer has no captured pointer and finds the runner through this static one,
        // so it is set before that observer is.
        current_ = this;
        Engine::get().setSceneObserver([this](const Engine::SceneChange& c) {
            emit(EventLine("scene")
                     .str("operation", c.operation)
                     .num("transition", c.transition)
                     .integer("tag", c.tag)
                     .str("rootClass", c.rootClass)
                     .done());
        });
        Audio::setObserver([](const AudioCall& c) {
            if (current_) current_->onSound(c);
        });
        setLogObserver([this](const LogEntry& e) {
            {
                // The lock ends with this block, because emit() below takes the same mutex and
                // would otherwise wait for itself.
                std::lock_guard<std::mutex> lock(mutex_);
                logs_.add(e.message);
            }
            // Indexed by the priority's number: 5 gives "warn". Numbers outside 2 to 6 are
            // reported as "debug", so the first two entries just fill the gap.
            static const char* names[] = {"", "", "verbose", "debug", "info", "warn", "error"};
            int p = static_cast<int>(e.priority);
            emit(EventLine("log")
                     .str("priority", p >= 2 && p <= 6 ? names[p] : "debug")
                     .str("tag", e.tag)
                     .str("message", e.message)
                     .done());
        });
        setPlatformEventObserver([this](const std::string& kind, const std::string& detail) {
            // The kind becomes the event's name, so platform events are not limited to a fixed
            // list.
            emit(EventLine(kind.c_str()).str("detail", detail).done());
        });
        // Files the game writes are reported like the captures' files.
        Files::setWriteObserver([](const std::string& path) { emitPlatformEvent("file", path); });
    }

    void uninstall() {
        // The callbacks hold a pointer to this runner, which lives on the stack of runWith(), so
        // they must be gone before it returns.
        Engine::get().setSceneObserver(nullptr);
        Audio::setObserver(nullptr);
        setLogObserver(nullptr);
        setPlatformEventObserver(nullptr);
        Files::setWriteObserver(nullptr);
        current_ = nullptr;
    }

    void onSound(const AudioCall& c) {
        // The second test is for the one operation spelled with a small m, which the search for
        // "Music" does not find.
        bool music = c.op.find("Music") != std::string::npos || c.op == "musicVolume";
        // Only starts are remembered, so expect-sound is not satisfied by a stop or a change of
        // volume.
        if (c.op == "playEffect" || c.op == "playMusic") sounds_.add(c.file);
        EventLine line(music ? "music" : "sound");
        line.str("op", c.op);
        if (!c.file.empty()) line.str("file", c.file);
        // Fields that mean nothing for an operation are left out, while the volume is written for
        // all of them.
        if (c.op == "playEffect") {
            line.boolean("loop", c.loop).num("pitch", c.pitch).num("pan", c.pan).num("gain", c.gain).integer("id", c.id);
        } else if (c.op == "playMusic") {
            line.boolean("loop", c.loop);
        } else if (c.op == "stopEffect") {
            line.integer("id", c.id);
        }
        line.num("volume", c.volume);
        emit(line.done());
    }

    // Returns the exit code.
    int run(std::istream& script) {
        std::string line;
        int number = 0;
        while (std::getline(script, line)) {
            // Blank lines and comments count too, so that the number reported is the line's place
            // in the script.
            ++number;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::string trimmed = restAfter(line, 0);
            if (trimmed.empty() || trimmed[0] == '#') continue;
            try {
                int code = command(trimmed, number);
                // A command returns -1 to go on, so 0 or more ends the run with that exit code.
                if (code >= 0) return code;
            } catch (const ScriptError& e) {
                emit(EventLine("error").integer("line", number).str("command", trimmed).str("message", e.message).done());
                std::cerr << "script line " << number << ": " << printableText(e.message) << "\n";
                return 1;
            }
            // When the engine has asked to end, the remaining script lines are skipped and the run
            // counts as a success.
            if (ended_) return endRun();
        }
        return 0;
    }

private:
    int endRun() {
        emit(EventLine("end").str("reason", "last scene popped").done());
        return 0;
    }

    void frames(long n) {
        // Stops early once the engine asks to end, so "frames 100" may step fewer. The flag is
        // looked at after each step, and run() finishes when the command returns.
        for (long i = 0; i < n && !ended_; ++i) {
            Engine::get().stepFrame();
            if (Engine::get().endRequested()) ended_ = true;
        }
    }

    // As after a kill: unflushed store writes and pending call-backs are lost, the engine starts
    // afresh and the application is made and launched again over the same store and folders.
    void restart() {
        // A scene built by the caller has no start-up to repeat, so nothing is torn down before
        // this is known.
        if (!launch_) throw ScriptError{"restart needs the game's start-up"};
        finishCaptures();
        // The script's own set and delete commands flush at once, so their changes survive; what
        // the game itself left unflushed does not.
        KeyValueStore::shared().closeWithoutCommit();  // the game's start-up opens it again
        delete Application::instance();
        Engine::reset();
        // The drawer set in runDriver() belonged to the engine that was just reset.
        Engine::get().setFrameDrawer(&SoftwareRenderer::shared());
        Files::clearSearchPaths();
        Files::dropLookupCache();
        FrameCache::shared().clear();
        TextureRegistry::shared().clear();
        dropUnusedFontAtlases();
        // Comes before the launch, so that the events of the new start-up are reported too.
        install();
        // Written before the launch, so it divides the old game's events from the new one's.
        // Marks, logs and sounds seen earlier are kept, since the runner itself lives on.
        emit(EventLine("restart").done());
        if (!launch_()) throw ScriptError{"the restarted game did not launch"};
    }

    // Tags, then the property name: the first word that is not a number.
    std::size_t propIndex(const std::vector<std::string>& w, const char* usage) {
        // Word 0 is the command. For "prop 3 -1 x" the tags are words 1 and 2 and the result is 3;
        // it is an error if there is no tag or no word after the tags.
        std::size_t i = 1;
        while (i < w.size() && (std::isdigit(static_cast<unsigned char>(w[i][0])) || w[i][0] == '-')) ++i;
        if (i == 1 || i >= w.size()) throw ScriptError{std::string("usage: ") + usage};
        return i;
    }

    // The property's value as JSON, and its text form for comparing; "absent" for a missing node.
    struct Prop {
        // Says which form a comparison uses: number with a tolerance, or text exactly.
        bool numeric = false;
        double number = 0;
        std::string text;
        std::string json;
    };
    static void knownProp(const std::string& name) {
        // Must list the names that readProp() handles; one added there alone would still be
        // refused here.
        for (const char* k : {"x", "y", "frame", "opacity", "visible", "gz", "text"})
            if (name == k) return;
        throw ScriptError{"unknown property " + name + " (x, y, frame, opacity, visible, gz, text)"};
    }
    Prop readProp(Node* n, const std::string& name) {
        knownProp(name);
        Prop p;
        auto num = [&](double v) {
            p.numeric = true;
            p.number = v;
            p.json = jsonNumber(v);
            // The text equals the JSON form, so a failed check shows the number just as the prop
            // command writes it.
            p.text = p.json;
        };
        if (name == "x") num(n->position().x);
        else if (name == "y") num(n->position().y);
        else if (name == "opacity") num(n->opacity());
        else if (name == "gz") num(n->globalZ());
        else if (name == "visible") {
            p.text = n->isVisible() ? "true" : "false";
            p.json = p.text;
        } else if (name == "frame" || name == "text") {
            std::string v;
            bool ok = name == "frame" ? shownFrame(n, v) : shownText(n, v);
            // Asking a node for something it does not have is a mistake in the script, not an
            // empty value.
            if (!ok) throw ScriptError{"a " + n->className() + " has no " + name};
            p.text = v;
            p.json = jsonString(v);
        }
        return p;
    }

    // The running scene's nodes and the live reference-counted objects, once the pool is drained.
    struct Counts {
        std::size_t nodes = 0, objects = 0;
    };
    static std::size_t subtreeSize(const Node* n) {
        // Starts at 1 for the node itself, so a scene without children counts as one.
        std::size_t k = 1;
        for (const Node* c : n->children()) k += subtreeSize(c);
        return k;
    }
    static Counts counts() {
        // Temporaries waiting in the pool would otherwise be counted as live. An autoreleased
        // object that nobody retained may be gone after this call.
        drainAutoreleasePool();
        Counts k;
        if (Scene* s = Engine::get().runningScene()) k.nodes = subtreeSize(s);
        k.objects = liveObjectCount();
        return k;
    }

    void tap(Vec2 at) {
        // Press and release get a frame each, so the game sees them apart, and a tap takes two
        // frames.
        Engine::get().queueTouch(TouchPhase::Began, 0, at);
        frames(1);
        // The press alone may end the run; then no release is sent to an engine that is finished.
        if (ended_) return;
        Engine::get().queueTouch(TouchPhase::Ended, 0, at);
        frames(1);
    }

    std::vector<int> tags(const std::vector<std::string>& w, std::size_t from, std::size_t to) {
        std::vector<int> out;
        // Takes the words from "from" up to but not including "to", so callers can leave out a
        // trailing property or state.
        for (std::size_t i = from; i < to; ++i) out.push_back(static_cast<int>(toLong(w[i], "tag")));
        if (out.empty()) throw ScriptError{"missing tag"};
        return out;
    }

    static std::string tagText(const std::vector<int>& t) {
        std::string s;
        for (int v : t) s += (s.empty() ? "" : " ") + std::to_string(v);
        return s;
    }

    int fail(int line, const std::string& cmd, const std::string& expected, const std::string& found) {
        // Reports a check that was understood but did not hold, in contrast to a ScriptError. The
        // 1 it returns is meant to be passed on as the exit code.
        emit(EventLine("expect-failed")
                 .integer("line", line)
                 .str("command", cmd)
                 .str("expected", expected)
                 .str("found", found)
                 .done());
        std::cerr << "line " << line << ": " << cmd << ": expected " << expected << ", found " << found << "\n";
        return 1;
    }

    static void need(const std::vector<std::string>& w, std::size_t n, const char* usage) {
        // The count includes the command word, so "tap X Y" needs 3.
        if (w.size() != n) throw ScriptError{std::string("usage: ") + usage};
    }

    static void writeFile(const std::string& path, const std::string& text) {
        // Binary mode keeps line ends as they were built on every platform.
        std::ofstream f(path, std::ios::binary);
        if (!f) throw ScriptError{"cannot write " + path};
        f << text;
        if (!f) throw ScriptError{"cannot write " + path};
    }

    // -1: go on; otherwise the exit code.
    int command(const std::string& line, int number) {
        auto w = split(line);
        // There is at least one word, because run() skips blank lines.
        const std::string& c = w[0];
        Engine& e = Engine::get();
        KeyValueStore& store = KeyValueStore::shared();

        if (c == "frames") {
            need(w, 2, "frames N");
            long n = toLong(w[1], "frame count");
            // toLong() accepts negative numbers, so they are refused here; 0 is allowed and steps
            // nothing.
            if (n < 0) throw ScriptError{"bad frame count: " + w[1]};
            frames(n);
        } else if (c == "down" || c == "move" || c == "up" || c == "cancel") {
            need(w, 4, "down|move|up|cancel ID X Y");
            TouchPhase phase = c == "down" ? TouchPhase::Began
                               : c == "move" ? TouchPhase::Moved
                               : c == "up"   ? TouchPhase::Ended
                                             : TouchPhase::Cancelled;
            // The touch is only queued and no frame is stepped, so a later command such as frames
            // has to follow before the game can react.
            e.queueTouch(phase, static_cast<int>(toLong(w[1], "touch id")),
                         Vec2(toFloat(w[2], "x"), toFloat(w[3], "y")));
        } else if (c == "touches") {
            // One event carrying several touches: touches PHASE ID X Y [PHASE ID X Y...]
            const char* usage = "touches down|move|up|cancel ID X Y [...] (one phase for all)";
            // After the command the words come in groups of four: 9 words make two touches, 8
            // words are an error.
            if (w.size() < 5 || (w.size() - 1) % 4 != 0) throw ScriptError{std::string("usage: ") + usage};
            std::vector<Touch> list;
            for (std::size_t i = 1; i < w.size(); i += 4) {
                // The first group sets the phase for the event and the others must repeat it.
                if (w[i] != w[1]) throw ScriptError{"one event has one phase: " + w[1] + " and " + w[i]};
                Touch t;
                t.id = static_cast<int>(toLong(w[i + 1], "touch id"));
                t.location = Vec2(toFloat(w[i + 2], "x"), toFloat(w[i + 3], "y"));
                // Within one event an id stands for one finger, so a second touch with the same id
                // is an error.
                for (const Touch& o : list)
                    if (o.id == t.id) throw ScriptError{"touch id " + w[i + 1] + " twice in one event"};
                list.push_back(t);
            }
            const std::string& ph = w[1];
            // One test of the first phase is enough, since the loop has made sure that the others
            // are equal to it.
            if (ph != "down" && ph != "move" && ph != "up" && ph != "cancel") throw ScriptError{std::string("usage: ") + usage};
            TouchPhase phase = ph == "down" ? TouchPhase::Began
                               : ph == "move" ? TouchPhase::Moved
                               : ph == "up"   ? TouchPhase::Ended
                                              : TouchPhase::Cancelled;
            e.queueTouches(phase, list);
        } else if (c == "prop") {
            const char* usage = "prop TAG [TAG...] PROP";
            std::size_t i = propIndex(w, usage);
            if (i + 1 != w.size()) throw ScriptError{std::string("usage: ") + usage};
            auto t = tags(w, 1, i);
            Node* n = findByTagPath(t);
            if (!n) throw ScriptError{"no node with tags " + tagText(t)};
            Prop p = readProp(n, w[i]);
            // The value goes in as JSON, so numbers stay numbers and texts are quoted.
            emit(EventLine("prop").str("tags", tagText(t)).str("prop", w[i]).raw("value", p.json).done());
        } else if (c == "expect-prop") {
            const char* usage = "expect-prop TAG [TAG...] PROP VALUE [TOLERANCE]";
            std::size_t i = propIndex(w, usage);
            if (i + 1 >= w.size()) throw ScriptError{std::string("usage: ") + usage};
            auto t = tags(w, 1, i);
            const std::string& name = w[i];
            Node* n = findByTagPath(t);
            // Must agree with the properties that readProp() treats as numbers, because it decides
            // how VALUE is read and compared.
            bool numeric = name == "x" || name == "y" || name == "opacity" || name == "gz";
            // A frame name or text may hold spaces and takes the rest of the line: in "expect-prop
            // 3 text Hello you" i is 2, three words are skipped, and "Hello you" remains.
            std::string want = numeric || name == "visible" ? w[i + 1] : restAfter(line, i + 1);
            if (!numeric && want == "\"\"") want.clear();  // "" stands for the empty text
            if (numeric && w.size() > i + 3) throw ScriptError{std::string("usage: ") + usage};
            if (!numeric && name == "visible" && w.size() != i + 2) throw ScriptError{std::string("usage: ") + usage};
            // The default leaves room for rounding: with 10 wanted, 10.0005 passes and 10.01 does
            // not.
            float tolerance = numeric && w.size() == i + 3 ? toFloat(w[i + 2], "tolerance") : 0.001f;
            float wanted = numeric ? toFloat(want, "value") : 0;
            if (!n) {
                // readProp() is not reached without a node, so the name is checked here; a
                // misspelt property is then reported as such and not as an absent node.
                knownProp(name);
                return fail(number, line, want, "absent");
            }
            Prop p = readProp(n, name);
            bool ok = numeric ? std::fabs(p.number - wanted) <= tolerance : p.text == want;
            if (!ok) return fail(number, line, want, p.text);
        } else if (c == "mark-counts" || c == "expect-counts") {
            bool atMost = c == "expect-counts" && w.size() == 3 && w[2] == "at-most";
            // Any third word other than at-most, or one after mark-counts, ends in the usage
            // error.
            if (!atMost) need(w, 2, c == "mark-counts" ? "mark-counts NAME" : "expect-counts NAME [at-most]");
            Counts now = counts();
            if (c == "mark-counts") {
                // Marking a name again replaces its earlier counts.
                marks_[w[1]] = now;
                emit(EventLine("counts")
                         .str("name", w[1])
                         .integer("nodes", static_cast<long>(now.nodes))
                         .integer("objects", static_cast<long>(now.objects))
                         .done());
            } else {
                auto it = marks_.find(w[1]);
                if (it == marks_.end()) throw ScriptError{"no mark named " + w[1]};
                auto text = [](const Counts& k) {
                    return "nodes " + std::to_string(k.nodes) + " objects " + std::to_string(k.objects);
                };
                // at-most: the same nodes, and no more live objects than at the mark (running
                // actions come and go; growth is a leak).
                bool objectsOk = atMost ? now.objects <= it->second.objects : now.objects == it->second.objects;
                // With a mark of 40 nodes and 100 objects, 40 and 98 pass only with at-most; 41
                // nodes fail either way.
                if (now.nodes != it->second.nodes || !objectsOk) return fail(number, line, text(it->second), text(now));
            }
        } else if (c == "restart") {
            need(w, 1, "restart");
            restart();
        } else if (c == "tap") {
            need(w, 3, "tap X Y");
            tap(Vec2(toFloat(w[1], "x"), toFloat(w[2], "y")));
        } else if (c == "tap-tag") {
            auto t = tags(w, 1, w.size());
            Node* n = findByTagPath(t);
            if (!n) throw ScriptError{"no node with tags " + tagText(t)};
            // A hidden node still has a box, and tapping there would quietly reach something else.
            if (!n->isVisibleInTree()) throw ScriptError{"node with tags " + tagText(t) + " is hidden"};
            // The touch goes to a point and not to the node, so the engine decides who receives
            // it.
            tap(n->worldBoundingBox().center());
        } else if (c == "tap-name") {
            need(w, 2, "tap-name NAME");
            // Without a running scene there is nothing to search, and findByName() must not be
            // given null.
            Node* n = e.runningScene() ? findByName(e.runningScene(), w[1]) : nullptr;
            if (!n) throw ScriptError{"no node named " + w[1]};
            if (!n->isVisibleInTree()) throw ScriptError{"node named " + w[1] + " is hidden"};
            tap(n->worldBoundingBox().center());
        } else if (c == "push-scene") {
            need(w, 2, "push-scene NAME");
            auto it = scriptScenes().find(w[1]);
            if (it == scriptScenes().end()) throw ScriptError{"no scene named " + w[1]};
            // The factory runs for each push and not at registration; it may return null, which is
            // reported below.
            Scene* scene = it->second();
            if (!scene) throw ScriptError{"scene " + w[1] + " could not be made"};
            e.pushScene(scene);
        } else if (c == "set-int") {
            need(w, 3, "set-int KEY V");
            store.setInt(w[1], static_cast<int>(toLong(w[2], "int")));
            // Written out at once, so that the value survives a later restart, which drops
            // unflushed changes.
            store.flush();
        } else if (c == "set-bool") {
            need(w, 3, "set-bool KEY true|false");
            if (w[2] != "true" && w[2] != "false") throw ScriptError{"bad bool: " + w[2]};
            store.setBool(w[1], w[2] == "true");
            store.flush();
        } else if (c == "set-string") {
            if (w.size() < 2) throw ScriptError{"usage: set-string KEY TEXT"};
            // With no text after the key the empty string is stored.
            store.setString(w[1], restAfter(line, 2));
            store.flush();
        } else if (c == "delete") {
            need(w, 2, "delete KEY");
            store.remove(w[1]);
            store.flush();
        } else if (c == "expect-key") {
            if (w.size() < 3) throw ScriptError{"usage: expect-key KEY VALUE"};
            std::string want = restAfter(line, 2);
            Value v = store.get(w[1]);
            bool ok = false;
            // The stored type decides how VALUE is read, so a key holding the text "5" and one
            // holding the number 5 both match 5.
            switch (v.type()) {
            // A missing key matches nothing, whatever VALUE is; expect-missing checks for that
            // case.
            case Value::Type::Null: ok = false; break;
            case Value::Type::Bool:
                ok = (want == "true" || want == "1") ? v.asBool() : (want == "false" || want == "0") ? !v.asBool() : false;
                break;
            case Value::Type::Int: {
                long n = 0;
                auto r = std::from_chars(want.data(), want.data() + want.size(), n);
                // The whole of VALUE must be an integer: for a stored 5, "05" matches but "5.0"
                // does not.
                ok = r.ec == std::errc() && r.ptr == want.data() + want.size() && n == v.asInt();
                break;
            }
            case Value::Type::Float:
            case Value::Type::Double: {
                char* end = nullptr;
                double d = std::strtod(want.c_str(), &end);
                // The tolerance grows with the wanted number above 1: it is 0.001 for 1000 and
                // 0.000001 for 0.5. That absorbs the rounding of values stored as float.
                ok = !want.empty() && *end == '\0' && std::fabs(d - v.asDouble()) <= 1e-6 * std::max(1.0, std::fabs(d));
                break;
            }
            // Text must match exactly. Vectors and maps read as the empty text, and VALUE has at
            // least one word, so they fail here.
            default: ok = v.asString() == want; break;
            }
            // The type is part of the message, as in "int 5", since the same digits can be stored
            // as a number or as text.
            if (!ok) return fail(number, line, want, v.isNull() ? "missing" : std::string(typeName(v.type())) + " " + jsonValue(v));
        } else if (c == "expect-missing") {
            need(w, 2, "expect-missing KEY");
            if (store.has(w[1])) {
                Value v = store.get(w[1]);
                return fail(number, line, "missing", std::string(typeName(v.type())) + " " + jsonValue(v));
            }
        } else if (c == "expect-scene") {
            need(w, 2, "expect-scene TAG");
            long want = toLong(w[1], "tag");
            Scene* s = e.runningScene();
            if (!s || s->tag() != want) return fail(number, line, w[1], s ? std::to_string(s->tag()) : "no scene");
        } else if (c == "expect-class") {
            need(w, 2, "expect-class NAME");
            Scene* s = e.runningScene();
            // The class checked is that of the scene's root layer, not of the scene object.
            Node* root = s ? s->rootLayer() : nullptr;
            std::string found = !s ? "no scene" : root ? root->className() : "no root layer";
            if (!root || root->className() != w[1]) return fail(number, line, w[1], found);
        } else if (c == "expect-depth") {
            need(w, 2, "expect-depth N");
            long want = toLong(w[1], "depth");
            if (static_cast<long>(e.stackDepth()) != want) return fail(number, line, w[1], std::to_string(e.stackDepth()));
        } else if (c == "expect-node") {
            if (w.size() < 3) throw ScriptError{"usage: expect-node TAG [TAG...] visible|hidden|absent"};
            const std::string& want = w.back();
            if (want != "visible" && want != "hidden" && want != "absent")
                throw ScriptError{"expect-node wants visible, hidden or absent, not " + want};
            // The last word is the state, so the tags end just before it.
            auto t = tags(w, 1, w.size() - 1);
            Node* n = findByTagPath(t);
            // A node counts as absent as well when an earlier tag on its path is not found.
            std::string found = !n ? "absent" : n->isVisibleInTree() ? "visible" : "hidden";
            if (found != want) return fail(number, line, want, found);
        } else if (c == "expect-log") {
            if (w.size() < 2) throw ScriptError{"usage: expect-log TEXT"};
            std::string want = restAfter(line, 1);
            std::vector<std::string> seen;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Copied under the lock and searched after it, since fail() writes an event and
                // emit() needs the same mutex.
                seen = logs_.texts;
            }
            bool ok = false;
            // Any message since the last clear-events may match, and WANT-style text needs to be
            // only a part of it.
            for (const auto& m : seen)
                if (m.find(want) != std::string::npos) ok = true;
            if (!ok) {
                std::string found;
                for (const auto& m : seen) found += (found.empty() ? "" : " | ") + m;
                return fail(number, line, want, found.empty() ? "no log lines" : found);
            }
        } else if (c == "expect-sound") {
            if (w.size() < 2) throw ScriptError{"usage: expect-sound FILE"};
            std::string want = restAfter(line, 1);
            // The file name must match as a whole, unlike the text of expect-log.
            bool ok = sounds_.seen.count(want) > 0;
            if (!ok) {
                std::string found;
                for (const auto& s : sounds_.texts) found += (found.empty() ? "" : " | ") + s;
                return fail(number, line, want, found.empty() ? "no sounds" : found);
            }
        } else if (c == "clear-events") {
            need(w, 1, "clear-events");
            // Log messages can arrive from other threads while the lists are emptied.
            std::lock_guard<std::mutex> lock(mutex_);
            logs_.clear();
            sounds_.clear();
        } else if (c == "video") {
            need(w, 2, "video complete");
            if (w[1] != "complete") throw ScriptError{"usage: video complete"};
            MoviePlayer* m = MoviePlayer::current();
            if (!m) throw ScriptError{"no movie is playing"};
            m->completeNow();
        } else if (c == "background") {
            need(w, 1, "background");
            // A scene run without an application has nobody to tell, so the frame loop is stopped
            // directly; foreground mirrors this.
            if (Application* app = Application::instance()) app->enteredBackground();
            else e.stopFrameLoop();
        } else if (c == "foreground") {
            need(w, 1, "foreground");
            if (Application* app = Application::instance()) app->enteringForeground();
            else e.startFrameLoop();
        } else if (c == "tree") {
            need(w, 2, "tree FILE");
            writeFile(w[1], treeJson());
        } else if (c == "store") {
            need(w, 2, "store FILE");
            writeFile(w[1], storeJson());
        } else if (c == "shot") {
            need(w, 2, "shot FILE");
            std::string path = std::filesystem::absolute(w[1]).string();
            // Saves the canvas as it stands and steps no frame, so changes made since the last
            // drawn frame do not show.
            if (!savePng(path, SoftwareRenderer::shared().canvas().image())) throw ScriptError{"cannot write " + path};
        } else {
            throw ScriptError{"unknown command: " + c};
        }
        // Reached when the command was carried out and any check held; run() then reads the next
        // line.
        return -1;
    }

    std::ostream& out_;
    std::function<bool()> launch_;  // the game's start-up and launch; null on a built scene
    std::mutex mutex_;
    // Each text once, in the order first seen: a long script without clear-events stays small.
    struct SeenTexts {
        // The vector keeps the order for failure messages, the set answers whether a text is
        // known; both must change together.
        std::vector<std::string> texts;
        std::unordered_set<std::string> seen;
        void add(const std::string& t) {
            if (seen.insert(t).second) texts.push_back(t);
        }
        void clear() {
            texts.clear();
            seen.clear();
        }
    };
    SeenTexts logs_;    // log messages since the last clear-events
    SeenTexts sounds_;  // effect and music files since the last clear-events
    // Kept until the run ends: clear-events leaves the marks alone.
    std::map<std::string, Counts> marks_;
    // Set in frames() and not reset by a restart.
    bool ended_ = false;
    static Runner* current_;
};

Runner* Runner::current_ = nullptr;

int runWith(std::istream& script, std::ostream& events, const std::function<bool()>& launch) {
    Runner runner(events, launch);
    runner.install();
    int code = 0;
    // The observers are already in place, so start-up events are reported. A failed launch gives 1
    // and the script is not read; without a launch function the script starts straight away.
    if (launch && !launch()) code = 1;
    if (code == 0) code = runner.run(script);
    runner.uninstall();
    return code;
}

}  // namespace

bool parseDriverOptions(int argc, char** argv, DriverOptions& out, const std::string& defaultResources) {
    // Starts from the defaults, so nothing from an earlier use of out remains. When parsing fails,
    // out may be partly filled.
    out = DriverOptions();
    out.resources = defaultResources;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option. A value that looks like an option is taken as it is.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                std::cerr << a << " needs a value\n";
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (a == "--resources") {
            if (!value(out.resources)) return false;
        } else if (a == "--data") {
            if (!value(out.data)) return false;
        } else if (a == "--script") {
            if (!value(out.script)) return false;
        } else if (a == "--clock") {
            std::string v;
            if (!value(v)) return false;
            long n = 0;
            auto r = std::from_chars(v.data(), v.data() + v.size(), n);
            // Trailing characters are refused, so "12s" is an error and not 12.
            if (r.ec != std::errc() || r.ptr != v.data() + v.size()) {
                std::cerr << "--clock wants whole seconds, not " << v << "\n";
                return false;
            }
            out.clock = n;
            // A flag of its own, because 0 is a valid time and cannot mean that none was given.
            out.clockSet = true;
        } else {
            std::cerr << "unknown option " << a
                      << "\nusage: osterlake-headless [--resources DIR] [--data DIR] [--clock SECONDS] [--script FILE]\n";
            return false;
        }
    }
    return true;
}

void registerScriptScene(const std::string& name, std::function<Scene*()> factory) {
    // Registering a known name replaces its factory, and an empty function removes the name.
    if (factory) scriptScenes()[name] = std::move(factory);
    else scriptScenes().erase(name);
}

int runDriver(const DriverOptions& options, const std::function<bool()>& boot) {
    // Declared out here because script may point to it until the run is over.
    std::ifstream file;
    std::istream* script = &std::cin;
    if (!options.script.empty()) {
        file.open(options.script);
        if (!file) {
            std::cerr << "cannot read the script " << options.script << "\n";
            return 1;
        }
        script = &file;
    }

    if (options.clockSet) {
        long fixed = options.clock;
        // Set before the launch, so the start-up sees the fixed time too; the clock returns the
        // same second for the whole run.
        setClock([fixed] { return fixed; });
    }
    Engine::get().setFrameDrawer(&SoftwareRenderer::shared());

    // The runner keeps this function and calls it again for a restart command, so boot must be
    // able to run more than once.
    int code = runWith(*script, std::cout, [&] {
        // An empty boot counts as a failed launch here, so the result is 1.
        if (!boot) return false;
        if (!boot()) {
            std::cerr << "the game did not start\n";
            return false;
        }
        return true;
    });
    KeyValueStore& store = KeyValueStore::shared();
    // The store may be closed, for example when a restart failed before opening it again. At an
    // ordinary end, changes the game had not flushed are kept.
    if (store.isOpen()) store.flush();
    // What the launch made for the first frame is freed even when no frame ran.
    drainAutoreleasePool();
    return code;
}

// For a scene the caller has already set up: with no launch function the script begins at once and
// restart is an error. Flushing the store is left to the caller.
int runScript(std::istream& script, std::ostream& events) { return runWith(script, events, nullptr); }

}  // namespace eng
