/*
 * Turns a movie file into timed RGBA pictures and one block of 16-bit PCM sound through FFmpeg.
 * open() sets up the picture decoder, the scaler and the duration, decodes the sound track to its
 * end, and starts the worker thread last. The worker fills a short queue that pictureAt() empties
 * on the game thread, both waiting on one mutex and one condition variable. While the worker runs,
 * the video input and the scaler are its own; the destructor joins it before freeing them.
 */
#include "engine/media/movie_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace eng {

namespace {

// Pictures decoded ahead of the clock: enough to ride out a slow frame, small in memory.
constexpr std::size_t kAhead = 4;

std::string avError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

void quietLibraries() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });  // we log our own lines
}

// One opened file with one decoder for one of its streams. Picture and sound each open the path
// through their own Input, so reading one to its end does not move the other.
struct Input {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* codec = nullptr;
    int stream = -1;
    ~Input() {
        // Both calls accept a pointer that is still null, so an Input whose open() stopped half
        // way is cleaned up here too.
        avcodec_free_context(&codec);
        avformat_close_input(&fmt);
    }
    bool open(const std::string& path, AVMediaType type, std::string& error) {
        int rc = avformat_open_input(&fmt, path.c_str(), nullptr, nullptr);
        if (rc < 0) {
            error = avError(rc);
            return false;
        }
        if ((rc = avformat_find_stream_info(fmt, nullptr)) < 0) {
            error = avError(rc);
            return false;
        }
        const AVCodec* dec = nullptr;
        stream = av_find_best_stream(fmt, type, -1, -1, &dec, 0);
        if (stream < 0 || !dec) {
            error = type == AVMEDIA_TYPE_VIDEO ? "no picture track" : "no sound track";
            return false;
        }
        codec = avcodec_alloc_context3(dec);
        if (!codec || avcodec_parameters_to_context(codec, fmt->streams[stream]->codecpar) < 0) {
            error = "cannot set up the decoder";
            return false;
        }
        codec->thread_count = 1;  // the same pictures on every machine
        if ((rc = avcodec_open2(codec, dec, nullptr)) < 0) {
            error = avError(rc);
            return false;
        }
        return true;
    }
    // Stream time to seconds, counted from the stream's own start. With a time base of 1/90000 and
    // a start of 9000, a stamp of 99000 gives 1.0; a missing stamp gives 0.
    double seconds(int64_t ts) const {
        AVStream* st = fmt->streams[stream];
        int64_t start = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
        return ts == AV_NOPTS_VALUE ? 0.0 : (double)(ts - start) * av_q2d(st->time_base);
    }
};

// Null covers a missing track, a failed converter and a track that gave no samples. open() does
// not treat it as an error: the movie then has no sound.
std::shared_ptr<PcmSound> decodeSound(const std::string& path, int rate, int channels) {
    Input in;
    std::string error;
    if (!in.open(path, AVMEDIA_TYPE_AUDIO, error)) return nullptr;
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, channels);
    SwrContext* swr = nullptr;
    if (swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_S16, rate, &in.codec->ch_layout, in.codec->sample_fmt,
                            in.codec->sample_rate, 0, nullptr) < 0 ||
        swr_init(swr) < 0) {
        swr_free(&swr);
        av_channel_layout_uninit(&outLayout);
        return nullptr;
    }
    auto pcm = std::make_shared<PcmSound>();
    pcm->rate = rate;
    pcm->channels = channels;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&] {
        while (avcodec_receive_frame(in.codec, frame) == 0) {
            // This is an upper bound that includes samples still buffered in the converter, so the
            // vector grows by it and shrinks to what was written. With 2 channels, room for 1100
            // and 1024 delivered, it grows by 2200 values and keeps 2048.
            int room = swr_get_out_samples(swr, frame->nb_samples);
            if (room <= 0) continue;
            std::size_t at = pcm->samples.size();
            pcm->samples.resize(at + (std::size_t)room * channels);
            uint8_t* out = reinterpret_cast<uint8_t*>(pcm->samples.data() + at);
            int got = swr_convert(swr, &out, room, (const uint8_t**)frame->extended_data, frame->nb_samples);
            pcm->samples.resize(at + (std::size_t)std::max(got, 0) * channels);
        }
    };
    while (av_read_frame(in.fmt, pkt) >= 0) {
        if (pkt->stream_index == in.stream && avcodec_send_packet(in.codec, pkt) >= 0) drain();
        av_packet_unref(pkt);
    }
    // The null packet tells the decoder that the input is over, and the second drain collects the
    // frames it had held back.
    avcodec_send_packet(in.codec, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&pkt);
    swr_free(&swr);
    av_channel_layout_uninit(&outLayout);
    if (pcm->samples.empty()) return nullptr;
    return pcm;
}

struct Picture {
    double time = 0;
    Image image;
};

} // namespace

// width, height, duration and sound are written by open() before the thread starts and only read
// afterwards, so they need no lock.
struct MovieDecoder::State {
    Input video;
    SwsContext* sws = nullptr;
    int width = 0, height = 0;
    double duration = 0;
    std::shared_ptr<const PcmSound> sound;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Picture> ahead;  // guarded by mutex
    bool ended = false;         // guarded: the worker has nothing more
    bool quit = false;          // guarded
    std::thread worker;

    Picture shown;  // game thread only
    bool haveShown = false;
    unsigned shownCount = 0;

    ~State() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Set under the lock, so a worker that has just tested quit and is about to sleep
            // cannot miss the wake-up. The thread is not joinable when open() failed before
            // starting it.
            quit = true;
        }
        changed.notify_all();
        if (worker.joinable()) worker.join();
        sws_freeContext(sws);
    }

    // Worker: decodes pictures in order and hands them over, at most kAhead at a time.
    void run() {
        AVPacket* pkt = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        // The scaler may write a little past a row's end: it gets an aligned, padded buffer of
        // its own and the rows are copied out.
        uint8_t* scratch[4] = {nullptr};
        int scratchStride[4] = {0};
        // The alignment of 64 pads each row: a width of 100 needs 400 bytes and gets 448.
        if (av_image_alloc(scratch, scratchStride, width, height + 1, AV_PIX_FMT_RGBA, 64) < 0) scratch[0] = nullptr;
        // Without a buffer nothing is fed to the decoder: the first receive yields no frame, the
        // loop ends at once and ended is still set.
        bool flushing = !scratch[0];
        while (!stopping()) {
            // Frames are asked for before packets are fed, since one packet may yield several or
            // none. Until the flush, an error other than the end just leads to the next packet.
            int rc = avcodec_receive_frame(video.codec, frame);
            if (rc == 0) {
                Picture p;
                p.time = video.seconds(frame->best_effort_timestamp);
                p.image.width = width;
                p.image.height = height;
                p.image.pixels.resize((std::size_t)width * height);
                sws_scale(sws, frame->data, frame->linesize, 0, frame->height, scratch, scratchStride);
                av_frame_unref(frame);
                for (int y = 0; y < height; ++y)
                    std::memcpy(p.image.pixels.data() + (std::size_t)y * width, scratch[0] + (std::size_t)y * scratchStride[0],
                                (std::size_t)width * 4);
                // Taken only after decoding and scaling, so the game thread is not held up by that
                // work.
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return quit || ahead.size() < kAhead; });
                // The break also leaves this lock's scope; the mutex is free again when it is
                // taken below.
                if (quit) break;
                ahead.push_back(std::move(p));
                changed.notify_all();
                continue;
            }
            if (rc == AVERROR_EOF || flushing) break;
            // The decoder wants more: the next picture packet, or the flush at the end.
            bool fed = false;
            // Packets of other streams, and those the decoder refuses, are dropped here until one
            // is accepted or the file ends.
            while (!fed) {
                rc = av_read_frame(video.fmt, pkt);
                if (rc < 0) {
                    avcodec_send_packet(video.codec, nullptr);
                    flushing = true;
                    break;
                }
                if (pkt->stream_index == video.stream) fed = avcodec_send_packet(video.codec, pkt) >= 0;
                av_packet_unref(pkt);
            }
        }
        av_freep(&scratch[0]);
        av_frame_free(&frame);
        av_packet_free(&pkt);
        std::lock_guard<std::mutex> lock(mutex);
        // Reached on each way out of the loop. Otherwise pictureAt() would wait for ever on an
        // empty queue.
        ended = true;
        changed.notify_all();
    }

    bool stopping() {
        std::lock_guard<std::mutex> lock(mutex);
        return quit;
    }
};

std::unique_ptr<MovieDecoder> MovieDecoder::open(const std::string& path, Size fit, bool keepAspect, int soundRate,
                                                 int soundChannels, std::string& error) {
    quietLibraries();
    auto s = std::make_unique<State>();
    if (!s->video.open(path, AVMEDIA_TYPE_VIDEO, error)) return nullptr;
    AVCodecContext* c = s->video.codec;
    if (c->width <= 0 || c->height <= 0 || c->width > 4096 || c->height > 4096) {
        error = "unusable picture size";
        return nullptr;
    }
    s->width = c->width;
    s->height = c->height;
    // A box with a side outside 1 to 4096 is ignored and the film keeps its own size. A 1920 x
    // 1080 film in a 960 x 960 box has factors 0.5 and 0.89; keeping the shape uses 0.5 for both
    // and gives 960 x 540.
    if (fit.width >= 1 && fit.height >= 1 && fit.width <= 4096 && fit.height <= 4096) {
        double kx = fit.width / c->width, ky = fit.height / c->height;
        if (keepAspect) kx = ky = std::min(kx, ky);
        s->width = std::max(1, (int)std::lround(c->width * kx));
        s->height = std::max(1, (int)std::lround(c->height * ky));
    }
    s->sws = sws_getContext(c->width, c->height, c->pix_fmt, s->width, s->height, AV_PIX_FMT_RGBA, SWS_BILINEAR,
                            nullptr, nullptr, nullptr);
    if (!s->sws) {
        error = "unsupported picture format";
        return nullptr;
    }
    AVFormatContext* f = s->video.fmt;
    if (f->duration > 0) {
        s->duration = (double)f->duration / AV_TIME_BASE;
    } else {
        for (unsigned i = 0; i < f->nb_streams; ++i) {
            AVStream* st = f->streams[i];
            if (st->duration > 0) s->duration = std::max(s->duration, st->duration * av_q2d(st->time_base));
        }
    }
    if (!(s->duration > 0)) {
        error = "no duration";
        return nullptr;
    }
    if (soundRate > 0 && soundChannels > 0) s->sound = decodeSound(path, soundRate, soundChannels);
    // The state stays at its heap address when the unique_ptr moves into the MovieDecoder, so the
    // worker's raw pointer remains good until the destructor joins it.
    State* raw = s.get();
    s->worker = std::thread([raw] { raw->run(); });
    return std::unique_ptr<MovieDecoder>(new MovieDecoder(std::move(s)));
}

MovieDecoder::MovieDecoder(std::unique_ptr<State> state) : s_(std::move(state)) {}
MovieDecoder::~MovieDecoder() = default;

int MovieDecoder::width() const { return s_->width; }
int MovieDecoder::height() const { return s_->height; }
double MovieDecoder::duration() const { return s_->duration; }
std::shared_ptr<const PcmSound> MovieDecoder::sound() const { return s_->sound; }
unsigned MovieDecoder::pictureNumber() const { return s_->shownCount; }

// With pictures at 0.00, 0.04, 0.08 and 0.12 queued, asking for 0.10 takes three, counts three,
// shows 0.08 and leaves 0.12. The returned pointer leads to the shown picture, whose content a
// later call may replace.
const Image* MovieDecoder::pictureAt(double seconds) {
    State& s = *s_;
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        if (!s.ahead.empty()) {
            Picture& next = s.ahead.front();
            // A picture a hair later than the clock still counts: frame times are rounded.
            if (!s.haveShown || next.time <= seconds + 1e-6) {
                s.shown = std::move(next);
                s.haveShown = true;
                ++s.shownCount;
                s.ahead.pop_front();
                s.changed.notify_all();
                continue;
            }
            break;
        }
        if (s.ended) break;
        // Waits even with a picture in hand: the next one may also be due by now, and only a later
        // picture or the end settles that.
        s.changed.wait(lock);
    }
    return s.haveShown ? &s.shown.image : nullptr;
}

} // namespace eng
