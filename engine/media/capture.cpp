#include "engine/media/capture.h"

#include <list>
#include <memory>
#include <thread>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/media/canvas.h"
#include "engine/media/capture_internal.h"
#include "engine/platform/bridge.h"
#include "engine/scene/engine.h"

namespace eng {

namespace {

using Done = std::function<void(bool, const std::string&)>;

// One PNG being written on its own thread. Only `ok` is shared with it, read after the join.
struct Job {
    unsigned frame = 0;  // the frame whose end started it
    std::string fullPath;
    Done done;
    bool ok = false;
    std::thread worker;
};

struct ScreenRequest {
    std::string fullPath;
    Done done;
};

struct CaptureQueue {
    unsigned frame = 0;                  // frames drawn so far
    std::vector<ScreenRequest> waiting;  // for the end of the current frame
    std::list<std::unique_ptr<Job>> jobs;
    ~CaptureQueue() {
        for (auto& j : jobs)
            if (j->worker.joinable()) j->worker.join();
    }
};

CaptureQueue& queue() {
    static CaptureQueue q;
    return q;
}

std::string resolve(const std::string& path) {
    if (path.empty() || Files::isAbsolute(path)) return path;
    return Files::writableFolder() + path;
}

// The call-back runs on the game thread, in the input phase of a coming frame.
void deliver(bool ok, const std::string& fullPath, Done done) {
    Engine::get().postPlatformEvent([ok, fullPath, done = std::move(done)]() {
        if (ok) emitPlatformEvent("file", fullPath);
        if (done) done(ok, fullPath);
    });
}

// endOfFrame: the number of the frame at whose end the picture was taken; the job is awaited at
// the end of the frame after it.
void startEncode(Image image, std::string fullPath, Done done, unsigned endOfFrame) {
    auto job = std::make_unique<Job>();
    job->frame = endOfFrame;
    job->fullPath = std::move(fullPath);
    job->done = std::move(done);
    Job* j = job.get();
    j->worker = std::thread([j, image = std::move(image)]() {
        j->ok = savePng(j->fullPath, image);
    });
    queue().jobs.push_back(std::move(job));
}

// wait: join everything; otherwise join what an earlier frame started, so the call-back arrives
// in a fixed frame whatever the machine's speed (the encode had a whole frame).
void reap(bool wait) {
    auto& jobs = queue().jobs;
    const unsigned now = queue().frame;
    for (auto it = jobs.begin(); it != jobs.end();) {
        Job& j = **it;
        if (!wait && j.frame == now) {
            ++it;
            continue;
        }
        j.worker.join();
        if (!j.ok) logLine(LogPriority::Warn, "engine", "capture: cannot write " + j.fullPath);
        deliver(j.ok, j.fullPath, std::move(j.done));
        it = jobs.erase(it);
    }
}

Rect subtreeBounds(Node* node) {
    Rect box = node->worldBoundingBox();
    if (box.size.width > 0 && box.size.height > 0) return box;
    // A container without a size: the union of what is under it.
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::vector<Node*> stack{node};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        Rect r = n->worldBoundingBox();
        if (r.size.width > 0 && r.size.height > 0) {
            if (!any) { x0 = r.minX(); y0 = r.minY(); x1 = r.maxX(); y1 = r.maxY(); any = true; }
            x0 = std::min(x0, r.minX()); y0 = std::min(y0, r.minY());
            x1 = std::max(x1, r.maxX()); y1 = std::max(y1, r.maxY());
        }
        for (Node* c : n->children()) stack.push_back(c);
    }
    return any ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
}

}  // namespace

namespace capture_detail {
void afterFrame(const Image& frame) {
    CaptureQueue& q = queue();
    ++q.frame;
    if (!q.jobs.empty()) reap(false);
    if (!q.waiting.empty()) {
        std::vector<ScreenRequest> now;
        now.swap(q.waiting);
        for (ScreenRequest& r : now) startEncode(frame, std::move(r.fullPath), std::move(r.done), q.frame);
    }
}
}  // namespace capture_detail

void captureScreen(const std::string& path, std::function<void(bool, const std::string&)> done) {
    std::string full = resolve(path);
    if (full.empty()) {
        logLine(LogPriority::Warn, "engine", "capture: no file name");
        deliver(false, full, std::move(done));
        return;
    }
    queue().waiting.push_back({std::move(full), std::move(done)});
}

void saveNodeToPng(Node* node, const std::string& path, std::function<void(bool, const std::string&)> done) {
    std::string full = resolve(path);
    Rect box = node ? subtreeBounds(node) : Rect();
    int w = (int)box.size.width, h = (int)box.size.height;  // cut to whole pixels
    if (full.empty() || w <= 0 || h <= 0) {
        logLine(LogPriority::Warn, "engine", "capture: nothing to save into " + (full.empty() ? path : full));
        deliver(false, full, std::move(done));
        return;
    }
    Canvas canvas(w, h);
    canvas.setOrigin(box.origin);
    SoftwareRenderer::shared().renderNode(node, canvas);
    startEncode(canvas.image(), std::move(full), std::move(done), queue().frame + 1);  // during this frame
}

void savePictureToPng(Image picture, const std::string& path, std::function<void(bool, const std::string&)> done) {
    std::string full = resolve(path);
    if (full.empty() || picture.width <= 0 || picture.height <= 0) {
        logLine(LogPriority::Warn, "engine", "capture: nothing to save into " + (full.empty() ? path : full));
        deliver(false, full, std::move(done));
        return;
    }
    startEncode(std::move(picture), std::move(full), std::move(done), queue().frame + 1);
}

void finishCaptures() { reap(true); }

}  // namespace eng
