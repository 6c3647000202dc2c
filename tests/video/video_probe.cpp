/*
 * Reads a media file through FFmpeg in one pass and turns it into plain data that tests can
 * compare. Open lists the streams, opens a decoder for the first video and the first audio stream,
 * then sends each packet to its decoder and drains the frames into RGB pictures and one 48 kHz
 * stereo buffer. At the end it flushes both decoders for the frames they still hold. The two free
 * functions work on pixels alone: one gives the picture that 4:2:0 storage would leave, the other
 * measures how far a decoded picture lies from an expected one.
 */
#include "video_probe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdlib>
#include <memory>

namespace vinelark {
namespace {

// Owns its codec context, so the early returns in Open release it too. An index of -1 means that
// no stream has been opened for it.
struct Decoder {
  AVCodecContext* ctx = nullptr;
  int index = -1;
  ~Decoder() { avcodec_free_context(&ctx); }
};

}  // namespace

bool VideoProbe::Open(const std::string& path, const std::vector<double>& keepAt) {
  AVFormatContext* raw = nullptr;
  // The "file:" prefix keeps a colon in the path from being read as a protocol name. On failure
  // FFmpeg frees the context itself, so nothing is left to close.
  if (avformat_open_input(&raw, ("file:" + path).c_str(), nullptr, nullptr) < 0) {
    error_ = "cannot open " + path;
    return false;
  }
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> format(
      raw, [](AVFormatContext* f) { avformat_close_input(&f); });
  if (avformat_find_stream_info(raw, nullptr) < 0) {
    error_ = "no streams in " + path;
    return false;
  }
  // FFmpeg counts this in microseconds: 2500000 becomes 2.5 seconds. An unknown length becomes 0.
  duration_ = raw->duration == AV_NOPTS_VALUE ? 0 : raw->duration / double(AV_TIME_BASE);
  Decoder video, sound;
  for (unsigned i = 0; i < raw->nb_streams; ++i) {
    const AVCodecParameters* par = raw->streams[i]->codecpar;
    ProbedStream s;
    s.codec = avcodec_get_name(par->codec_id);
    s.width = par->width;
    s.height = par->height;
    s.sampleRate = par->sample_rate;
    s.channels = par->ch_layout.nb_channels;
    streams_.push_back(s);
    // Whatever is not video picks `sound` here; the next line skips subtitles and data before they
    // touch it.
    Decoder& d = par->codec_type == AVMEDIA_TYPE_VIDEO ? video : sound;
    if (d.index >= 0 || (par->codec_type != AVMEDIA_TYPE_VIDEO && par->codec_type != AVMEDIA_TYPE_AUDIO)) continue;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    // With no decoder for the codec, `codec` is null and avcodec_open2 fails, which ends in the
    // error below.
    d.ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(d.ctx, par);
    d.ctx->pkt_timebase = raw->streams[i]->time_base;
    if (avcodec_open2(d.ctx, codec, nullptr) < 0) {
      error_ = "cannot decode " + s.codec;
      return false;
    }
    // Set after the decoder has opened, so an index of 0 or more means a usable context.
    d.index = static_cast<int>(i);
  }
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  std::shared_ptr<const ProbedPicture> previous;
  kept_.assign(keepAt.size(), nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  const auto take = [&](Decoder& d, const AVRational tb) {
    while (avcodec_receive_frame(d.ctx, frame) == 0) {
      if (d.ctx->codec_type == AVMEDIA_TYPE_VIDEO) {
        // Stream ticks to seconds: tick 90 at a time base of 1/30 is 3.0.
        const double time = frame->best_effort_timestamp * av_q2d(tb);
        ProbedPicture p;
        p.time = time;
        p.width = frame->width;
        p.height = frame->height;
        p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
        scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                      p.width, p.height, AV_PIX_FMT_RGB24, SWS_POINT | SWS_ACCURATE_RND, nullptr,
                                      nullptr, nullptr);
        uint8_t* dst[1] = {p.rgb.data()};
        const int dstStride[1] = {p.width * 3};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
        ++pictureCount_;
        // Compared before `previous` is replaced, byte for byte; the first picture has nothing to
        // match.
        if (previous && previous->rgb == p.rgb) ++repeated_;
        // The kept slots share this one picture instead of copying it. `p` is moved from here, so
        // the loop below uses `time`.
        previous = std::make_shared<const ProbedPicture>(std::move(p));
        // Frames come in time order: the last at or before a time is the
        // one on show then.
        for (size_t i = 0; i < keepAt.size(); ++i)
          if (time <= keepAt[i] + 1e-9) kept_[i] = previous;
      } else {
        if (!resampler) {
          AVChannelLayout stereo;
          av_channel_layout_default(&stereo, 2);
          swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, 48000, &frame->ch_layout,
                              static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
          swr_init(resampler);
        }
        // Room for the frame's stereo pairs and 32 more: 1024 samples give 2112 values, or 1056
        // pairs.
        std::vector<int16_t> out(static_cast<size_t>(frame->nb_samples) * 2 + 64);
        uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(out.data())};
        const int n = swr_convert(resampler, dst, static_cast<int>(out.size() / 2),
                                  const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        // Placed at its time, as a player plays it beside the pictures.
        const int64_t at = std::llround(frame->best_effort_timestamp * av_q2d(tb) * 48000);
        for (int k = 0; k < n; ++k) {
          if (at + k < 0) continue;
          const size_t i = static_cast<size_t>(at + k) * 2;
          // Growing fills gaps with silence, and samples before time 0 were skipped above. At 0.5
          // seconds `at` is 24000, so the left sample lands at index 48000.
          if (sound_.size() < i + 2) sound_.resize(i + 2);
          sound_[i] = out[2 * k];
          sound_[i + 1] = out[2 * k + 1];
        }
      }
    }
  };
  while (av_read_frame(raw, packet) >= 0) {
    const AVStream* st = raw->streams[packet->stream_index];
    ProbedStream& s = streams_[packet->stream_index];
    if (packet->pts != AV_NOPTS_VALUE)
      s.end = std::max(s.end, (packet->pts + packet->duration) * av_q2d(st->time_base));
    Decoder* d = packet->stream_index == video.index ? &video : packet->stream_index == sound.index ? &sound : nullptr;
    if (d) {
      // Taking all ready frames after each packet leaves the decoder free to accept the next one.
      avcodec_send_packet(d->ctx, packet);
      take(*d, st->time_base);
    }
    av_packet_unref(packet);
  }
  for (Decoder* d : {&video, &sound}) {
    if (d->index < 0) continue;
    // A null packet marks the end and makes the decoder hand out delayed frames; without it the
    // last pictures could be missing.
    avcodec_send_packet(d->ctx, nullptr);
    take(*d, raw->streams[d->index]->time_base);
  }
  av_packet_free(&packet);
  av_frame_free(&frame);
  sws_freeContext(scaler);
  swr_free(&resampler);
  return true;
}

// The picture belongs to the probe, so the pointer must not outlive it.
const ProbedPicture* VideoProbe::ShownAt(size_t i) const { return i < kept_.size() ? kept_[i].get() : nullptr; }

std::vector<uint32_t> Through420(const uint32_t* pixels, int width, int height) {
  const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
  SwsContext* to = sws_getContext(width, height, AV_PIX_FMT_0RGB32, width, height, AV_PIX_FMT_YUV420P,
                                  SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  SwsContext* back = sws_getContext(width, height, AV_PIX_FMT_YUV420P, width, height, AV_PIX_FMT_0RGB32,
                                    SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  // Full-range RGB goes to limited-range YUV, and `back` mirrors it. 1 << 16 is 1.0 in fixed
  // point, leaving contrast and saturation alone.
  sws_setColorspaceDetails(to, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
  sws_setColorspaceDetails(back, bt709, 0, bt709, 1, 0, 1 << 16, 1 << 16);
  // Rounded up so that an odd last column or row keeps its colour: 5 wide gives 3.
  const int cw = (width + 1) / 2, ch = (height + 1) / 2;
  std::vector<uint8_t> y(static_cast<size_t>(width) * height), u(static_cast<size_t>(cw) * ch), v(u.size());
  uint8_t* planes[3] = {y.data(), u.data(), v.data()};
  int strides[3] = {width, cw, cw};
  const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(pixels)};
  const int inStride[1] = {width * 4};
  sws_scale(to, in, inStride, 0, height, planes, strides);
  std::vector<uint32_t> out(static_cast<size_t>(width) * height);
  uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(out.data())};
  const int outStride[1] = {width * 4};
  const uint8_t* const yuv[3] = {y.data(), u.data(), v.data()};
  sws_scale(back, yuv, strides, 0, height, outPlanes, outStride);
  sws_freeContext(to);
  sws_freeContext(back);
  return out;
}

// The decoded picture must be at least width x height, and both must be above 0. The result runs
// from 0 to 255.
double MeanDifference(const ProbedPicture& decoded, const uint32_t* pixels, int width, int height) {
  double sum = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[size_t(y) * width + x];
      const uint8_t* d = decoded.At(x, y);
      // Shifts of 16, 8 and 0 pick red, green and blue. Differences of 2, 0 and 4 in a single
      // pixel average to 2.
      for (int c = 0; c < 3; ++c) sum += std::abs(int(d[c]) - int(p >> (16 - 8 * c) & 0xFF));
    }
  return sum / (double(width) * height * 3);
}

}  // namespace vinelark
