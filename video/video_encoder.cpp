#include "video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <mutex>

#include "gif_palette.h"

namespace vinelark {
namespace {

// Keyframes this many seconds apart: a player seeks in a long game quickly.
constexpr int kKeyframeSeconds = 5;

const char* MuxerName(VideoFormat f) {
  switch (f) {
    case VideoFormat::WebM: return "webm";
    case VideoFormat::Mp4: return "mp4";
    case VideoFormat::Gif: return "gif";
  }
  return "";
}

const char* VideoCodecName(VideoFormat f) {
  switch (f) {
    case VideoFormat::WebM: return "libvpx-vp9";
    case VideoFormat::Mp4: return "libx264";
    case VideoFormat::Gif: return "gif";
  }
  return "";
}

const char* SoundCodecName(VideoFormat f) { return f == VideoFormat::WebM ? "libopus" : "aac"; }

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

int Even(int n) { return n + (n & 1); }

}  // namespace

struct VideoEncoder::Streams {
  VideoShape shape;
  AVFormatContext* muxer = nullptr;
  AVCodecContext* video = nullptr;
  AVStream* videoStream = nullptr;
  AVCodecContext* sound = nullptr;
  AVStream* soundStream = nullptr;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  AVAudioFifo* fifo = nullptr;
  AVFrame* picture = nullptr;  // the last picture, as the codec takes it
  AVFrame* soundFrame = nullptr;
  AVPacket* packet = nullptr;
  GifPalette palette;
  bool havePicture = false;
  bool headerWritten = false;
  int64_t lastFrame = -1;
  int64_t lastKey = -1;
  int64_t soundPts = 0;  // samples sent to the codec

  ~Streams() {
    avcodec_free_context(&video);
    avcodec_free_context(&sound);
    sws_freeContext(scaler);
    swr_free(&resampler);
    if (fifo) av_audio_fifo_free(fifo);
    av_frame_free(&picture);
    av_frame_free(&soundFrame);
    av_packet_free(&packet);
    if (muxer) {
      // A video left unfinished (a failure, a cancel): the trailer frees
      // what the muxer holds; its bytes go to a file that is dropped.
      if (headerWritten) av_write_trailer(muxer);
      avio_closep(&muxer->pb);
      avformat_free_context(muxer);
    }
  }
};

VideoEncoder::VideoEncoder() = default;
VideoEncoder::~VideoEncoder() = default;

int VideoEncoder::StoredWidth() const { return s_ && s_->video ? s_->video->width : 0; }
int VideoEncoder::StoredHeight() const { return s_ && s_->video ? s_->video->height : 0; }

bool VideoEncoder::Fail(const std::string& what, int code) {
  error_ = code == 0 ? what : what.empty() ? AvError(code) : what + ": " + AvError(code);
  // A write that failed leaves the muxer unusable: nothing more goes out.
  s_.reset();
  return false;
}

bool VideoEncoder::Open(const std::string& path, const VideoShape& shape) {
  // The codecs' own chatter (settings, statistics) is for their developers;
  // what fails is told through Error().
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });
  s_ = std::make_unique<Streams>();
  Streams& s = *s_;
  s.shape = shape;
  const VideoFormat f = shape.format;
  if (shape.width <= 0 || shape.height <= 0) return Fail("no picture to make a video of", 0);
  // "file:" so that a name with a colon is never taken for a protocol.
  const std::string url = "file:" + path;
  int rc = avformat_alloc_output_context2(&s.muxer, nullptr, MuxerName(f), url.c_str());
  if (rc < 0) return Fail("cannot make a " + FormatDescription(f) + " file", rc);

  const AVCodec* videoCodec = avcodec_find_encoder_by_name(VideoCodecName(f));
  if (!videoCodec) return Fail(std::string("this FFmpeg has no ") + VideoCodecName(f) + " encoder", 0);
  s.video = avcodec_alloc_context3(videoCodec);
  const int fps = FramesPerSecond(f);
  // The 4:2:0 codecs need even sizes; a GIF keeps the picture's own.
  s.video->width = f == VideoFormat::Gif ? shape.width : Even(shape.width);
  s.video->height = f == VideoFormat::Gif ? shape.height : Even(shape.height);
  s.video->time_base = AVRational{1, fps};
  s.video->framerate = AVRational{fps, 1};
  s.video->pix_fmt = f == VideoFormat::Gif ? AV_PIX_FMT_PAL8 : AV_PIX_FMT_YUV420P;
  s.video->gop_size = fps * kKeyframeSeconds;
  // One core: the figures say what one core does, and the window's
  // background save leaves the others to the game.
  s.video->thread_count = 1;
  if (f != VideoFormat::Gif) {
    s.video->color_range = AVCOL_RANGE_MPEG;
    s.video->colorspace = AVCOL_SPC_BT709;
    s.video->color_primaries = AVCOL_PRI_BT709;
    s.video->color_trc = AVCOL_TRC_BT709;
  }
  if (f == VideoFormat::WebM) {
    // Constant quality at the realtime speeds: an LCD picture is still for
    // most frames, and those cost almost nothing.
    av_opt_set(s.video->priv_data, "deadline", "realtime", 0);
    av_opt_set_int(s.video->priv_data, "cpu-used", 8, 0);
    av_opt_set_int(s.video->priv_data, "crf", 24, 0);
    av_opt_set_int(s.video->priv_data, "lag-in-frames", 0, 0);
    s.video->bit_rate = 0;
  } else if (f == VideoFormat::Mp4) {
    av_opt_set(s.video->priv_data, "preset", "veryfast", 0);
    av_opt_set_int(s.video->priv_data, "crf", 18, 0);
  }
  if (s.muxer->oformat->flags & AVFMT_GLOBALHEADER) s.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  rc = avcodec_open2(s.video, videoCodec, nullptr);
  if (rc < 0) return Fail(std::string("cannot start the ") + VideoCodecName(f) + " encoder", rc);
  s.videoStream = avformat_new_stream(s.muxer, nullptr);
  if (!s.videoStream) return Fail("out of memory", 0);
  avcodec_parameters_from_context(s.videoStream->codecpar, s.video);
  s.videoStream->time_base = s.video->time_base;
  s.videoStream->avg_frame_rate = s.video->framerate;

  if (HasSound(f)) {
    const AVCodec* soundCodec = avcodec_find_encoder_by_name(SoundCodecName(f));
    if (!soundCodec) return Fail(std::string("this FFmpeg has no ") + SoundCodecName(f) + " encoder", 0);
    s.sound = avcodec_alloc_context3(soundCodec);
    s.sound->sample_rate = kSampleRate;
    s.sound->sample_fmt = f == VideoFormat::WebM ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&s.sound->ch_layout, 2);
    s.sound->bit_rate = f == VideoFormat::WebM ? 96000 : 128000;
    s.sound->time_base = AVRational{1, kSampleRate};
    // The native AAC encoder's default search takes longer than the whole
    // picture; its fast one is good for short samples over silence.
    if (f == VideoFormat::Mp4) av_opt_set(s.sound->priv_data, "aac_coder", "fast", 0);
    // Opus at half its effort: still clean at this rate for these samples.
    if (f == VideoFormat::WebM) s.sound->compression_level = 5;
    if (s.muxer->oformat->flags & AVFMT_GLOBALHEADER) s.sound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    rc = avcodec_open2(s.sound, soundCodec, nullptr);
    if (rc < 0) return Fail(std::string("cannot start the ") + SoundCodecName(f) + " encoder", rc);
    s.soundStream = avformat_new_stream(s.muxer, nullptr);
    if (!s.soundStream) return Fail("out of memory", 0);
    avcodec_parameters_from_context(s.soundStream->codecpar, s.sound);
    s.soundStream->time_base = s.sound->time_base;

    AVChannelLayout stereo;
    av_channel_layout_default(&stereo, 2);
    rc = swr_alloc_set_opts2(&s.resampler, &s.sound->ch_layout, s.sound->sample_fmt, kSampleRate, &stereo,
                             AV_SAMPLE_FMT_S16, kSampleRate, 0, nullptr);
    if (rc >= 0) rc = swr_init(s.resampler);
    if (rc < 0) return Fail("cannot convert the sound", rc);
    s.fifo = av_audio_fifo_alloc(s.sound->sample_fmt, 2, s.sound->frame_size > 0 ? s.sound->frame_size : 1024);
    s.soundFrame = av_frame_alloc();
    if (!s.fifo || !s.soundFrame) return Fail("out of memory", 0);
  }

  s.picture = av_frame_alloc();
  s.packet = av_packet_alloc();
  if (!s.picture || !s.packet) return Fail("out of memory", 0);
  s.picture->format = s.video->pix_fmt;
  s.picture->width = s.video->width;
  s.picture->height = s.video->height;
  rc = av_frame_get_buffer(s.picture, 0);
  if (rc < 0) return Fail("out of memory", rc);
  if (f != VideoFormat::Gif) {
    s.scaler = sws_getContext(shape.width, shape.height, AV_PIX_FMT_0RGB32, shape.width, shape.height,
                              AV_PIX_FMT_YUV420P, SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!s.scaler) return Fail("cannot convert the pictures", 0);
    // Limited range BT.709, as the stream says.
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(s.scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
  }

  rc = avio_open(&s.muxer->pb, url.c_str(), AVIO_FLAG_WRITE);
  if (rc < 0) return Fail("", rc);
  AVDictionary* options = nullptr;
  // The index at the front: a player starts before the file is all there.
  if (f == VideoFormat::Mp4) av_dict_set(&options, "movflags", "+faststart", 0);
  rc = avformat_write_header(s.muxer, &options);
  av_dict_free(&options);
  if (rc < 0) return Fail("", rc);
  s.headerWritten = true;
  return true;
}

bool VideoEncoder::Write(AVCodecContext* ctx, AVStream* stream, const AVFrame* frame) {
  Streams& s = *s_;
  int rc = avcodec_send_frame(ctx, frame);
  if (rc < 0) return Fail("cannot encode", rc);
  for (;;) {
    rc = avcodec_receive_packet(ctx, s.packet);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    if (rc < 0) return Fail("cannot encode", rc);
    // A picture lasts a frame at least; the muxers take the next one's
    // time for the rest, and this for the last.
    if (s.packet->duration == 0 && ctx == s.video) s.packet->duration = 1;
    // Opus starts with its priming samples, before time 0. WebM takes them
    // as a delay each block's time is read less of, which this muxer does
    // not add when it writes: added here, the sound starts with the
    // pictures instead of a few milliseconds before them.
    if (ctx == s.sound && s.shape.format == VideoFormat::WebM) {
      s.packet->pts += ctx->initial_padding;
      s.packet->dts += ctx->initial_padding;
    }
    av_packet_rescale_ts(s.packet, ctx->time_base, stream->time_base);
    s.packet->stream_index = stream->index;
    rc = av_interleaved_write_frame(s.muxer, s.packet);
    if (rc >= 0 && s.muxer->pb->error < 0) rc = s.muxer->pb->error;
    if (rc < 0) return Fail("", rc);
  }
}

bool VideoEncoder::Convert(const uint32_t* pixels) {
  Streams& s = *s_;
  // The encoder may still hold the last picture: write into a copy then.
  int rc = av_frame_make_writable(s.picture);
  if (rc < 0) return Fail("out of memory", rc);
  const int w = s.shape.width, h = s.shape.height;
  if (s.shape.format == VideoFormat::Gif) {
    if (!s.havePicture) s.palette.Build(pixels, s.shape.palettePixels, static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      s.palette.Map(pixels + static_cast<size_t>(y) * w, w, s.picture->data[0] + y * s.picture->linesize[0]);
    std::memcpy(s.picture->data[1], s.palette.Entries().data(), 256 * 4);
    return true;
  }
  const uint8_t* source[1] = {reinterpret_cast<const uint8_t*>(pixels)};
  const int sourceStride[1] = {w * 4};
  sws_scale(s.scaler, source, sourceStride, 0, h, s.picture->data, s.picture->linesize);
  // The edge copied into the even size's extra column and row.
  for (int plane = 0; plane < 3; ++plane) {
    const int pw = plane == 0 ? w : (w + 1) / 2, ph = plane == 0 ? h : (h + 1) / 2;
    const int fw = plane == 0 ? s.picture->width : s.picture->width / 2;
    const int fh = plane == 0 ? s.picture->height : s.picture->height / 2;
    uint8_t* data = s.picture->data[plane];
    const int line = s.picture->linesize[plane];
    for (int y = 0; y < ph; ++y)
      for (int x = pw; x < fw; ++x) data[y * line + x] = data[y * line + pw - 1];
    for (int y = ph; y < fh; ++y) std::memcpy(data + y * line, data + (ph - 1) * line, static_cast<size_t>(fw));
  }
  return true;
}

bool VideoEncoder::SendPicture(int64_t frame) {
  Streams& s = *s_;
  s.picture->pts = frame;
  // A keyframe at least every few seconds, however still the picture: a
  // player seeks to any moment quickly.
  const bool key = s.lastKey < 0 || frame - s.lastKey >= s.video->gop_size;
  s.picture->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
  if (key) s.lastKey = frame;
  return Write(s.video, s.videoStream, s.picture);
}

bool VideoEncoder::Picture(const uint32_t* pixels, int64_t frame) {
  if (!s_) return Fail(error_.empty() ? "the video is not open" : error_, 0);
  Streams& s = *s_;
  if (frame <= s.lastFrame) return Fail("pictures out of order", 0);
  if (!Convert(pixels)) return false;
  s.havePicture = true;
  s.lastFrame = frame;
  return SendPicture(frame);
}

bool VideoEncoder::Sound(const int16_t* samples, size_t frames) {
  if (!s_) return Fail(error_.empty() ? "the video is not open" : error_, 0);
  Streams& s = *s_;
  if (!s.sound || frames == 0) return true;
  std::vector<uint8_t*> planes(2);
  const int count = static_cast<int>(frames);
  int rc = av_samples_alloc(planes.data(), nullptr, 2, count, s.sound->sample_fmt, 0);
  if (rc < 0) return Fail("out of memory", rc);
  const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(samples)};
  rc = swr_convert(s.resampler, planes.data(), count, in, count);
  if (rc >= 0) rc = av_audio_fifo_write(s.fifo, reinterpret_cast<void**>(planes.data()), rc);
  av_freep(&planes[0]);
  if (rc < 0) return Fail("cannot convert the sound", rc);
  return SendSound(false);
}

bool VideoEncoder::SendSound(bool flush) {
  Streams& s = *s_;
  const int size = s.sound->frame_size > 0 ? s.sound->frame_size : 1024;
  const bool smallLast = (s.sound->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0;
  while (av_audio_fifo_size(s.fifo) >= size || (flush && av_audio_fifo_size(s.fifo) > 0)) {
    const int available = av_audio_fifo_size(s.fifo);
    const int take = std::min(available, size);
    av_frame_unref(s.soundFrame);
    s.soundFrame->nb_samples = take < size && !smallLast ? size : take;
    s.soundFrame->format = s.sound->sample_fmt;
    s.soundFrame->sample_rate = kSampleRate;
    av_channel_layout_copy(&s.soundFrame->ch_layout, &s.sound->ch_layout);
    int rc = av_frame_get_buffer(s.soundFrame, 0);
    if (rc < 0) return Fail("out of memory", rc);
    // The end of the last frame, when the codec wants whole ones: silence.
    av_samples_set_silence(s.soundFrame->data, 0, s.soundFrame->nb_samples, 2, s.sound->sample_fmt);
    rc = av_audio_fifo_read(s.fifo, reinterpret_cast<void**>(s.soundFrame->data), take);
    if (rc < 0) return Fail("cannot convert the sound", rc);
    s.soundFrame->pts = s.soundPts;
    s.soundPts += s.soundFrame->nb_samples;
    if (!Write(s.sound, s.soundStream, s.soundFrame)) return false;
  }
  return true;
}

bool VideoEncoder::Finish(int64_t frames) {
  if (!s_) return Fail(error_.empty() ? "the video is not open" : error_, 0);
  Streams& s = *s_;
  if (!s.havePicture) return Fail("no picture to make a video of", 0);
  if (s.shape.format == VideoFormat::Gif) {
    // The last frame's delay, in hundredths.
    const int64_t last = std::max<int64_t>(frames - s.lastFrame, 1) * 100 / FramesPerSecond(s.shape.format);
    av_opt_set_int(s.muxer->priv_data, "final_delay", std::clamp<int64_t>(last, 1, 65535), 0);
  } else if (frames - 1 > s.lastFrame) {
    // The last picture once more in the last frame: the video lasts as
    // long as the game.
    s.lastFrame = frames - 1;
    if (!SendPicture(frames - 1)) return false;
  }
  if (!Write(s.video, s.videoStream, nullptr)) return false;
  if (s.sound) {
    if (!SendSound(true) || !Write(s.sound, s.soundStream, nullptr)) return false;
  }
  int rc = av_write_trailer(s.muxer);
  s.headerWritten = false;
  if (rc >= 0 && s.muxer->pb->error < 0) rc = s.muxer->pb->error;
  if (rc < 0) return Fail("", rc);
  rc = avio_closep(&s.muxer->pb);
  if (rc < 0) return Fail("", rc);
  s_.reset();
  return true;
}

}  // namespace vinelark
