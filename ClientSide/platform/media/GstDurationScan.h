#pragma once
// The length of a bounded medium whose pipeline cannot tell it after its preroll: MPEG audio
// without a Xing or VBRI header, and other streams that only a parser frames, carry no index.
// As players do for such files, a local file is read through once by a second instance of the
// same parser, unclocked, within kBoundMs (what it has not read by then is estimated from the
// bytes and time of what it has); for a network source, which must not be fetched twice, the
// parser's own estimate from the frames it has seen stands. A local container whose demuxer
// tells no length (a short MPEG transport stream) is read through by a second instance of that
// demuxer, and measured only when it reaches the end in time. Made by RenderFile for one
// measurement; the scan's streaming thread and Cancel (any thread) share it.
#include <gst/gst.h>

#include <memory>
#include <mutex>
#include <string>

#include "platform/core/Condition.h"
#include "platform/core/Types.h"
#include "platform/media/SourceKind.h"

namespace plat {

class GstDurationScan : public std::enable_shared_from_this<GstDurationScan> {
 public:
  static constexpr DWORD kBoundMs = 2000;

  // Made with std::make_shared: the scan's callbacks share it.
  GstDurationScan() = default;
  GstDurationScan(const GstDurationScan&) = delete;
  GstDurationScan& operator=(const GstDurationScan&) = delete;

  // Seconds, or a negative value when the medium's length cannot be told (a source of unknown
  // size, or no parser that frames its bytes). Blocks the calling thread until the scan is done,
  // its bound has passed, Cancel is called or the thread is cancelled; it never waits for
  // GStreamer to take the scan down.
  double Measure(GstElement* pipeline, const std::string& uri, SourceKind source);
  // Any thread: Measure returns at once with the parser's estimate.
  void Cancel();

 private:
  // Seconds read through the file by a parser or demuxer of the same kind: exact when it reached
  // the end, else what it read scaled to totalBytes (when known); -1 when it read nothing.
  double Scan(GstElement* parser, const std::string& uri, gint64 totalBytes);
  // Watches what a parser or demuxer output of the scan passes.
  void WatchOutput(GstPad* output);
  static void OnOutputAdded(GstElement* demuxer, GstPad* pad, gpointer reference);
  static GstPadProbeReturn OnParsed(GstPad* pad, GstPadProbeInfo* info, gpointer reference);
  static GstBusSyncReply OnScanMessage(GstBus* bus, GstMessage* message, gpointer reference);
  static void ReleaseReference(gpointer reference);
  void Finish(bool read);

  std::mutex m_mutex;
  Condition m_changed;
  // --- The following fields are guarded by m_mutex.
  GstClockTime m_start = GST_CLOCK_TIME_NONE;  // the earliest frame's time
  GstClockTime m_end = 0;   // the end of the last frame parsed
  guint64 m_bytes = 0;      // the bytes of the frames parsed
  bool m_finished = false;  // the scan reached the end of the file, or failed
  bool m_read = false;      // ... and it was the end
  bool m_cancelled = false;
};

}  // namespace plat
