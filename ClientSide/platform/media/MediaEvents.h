#pragma once
// The event codes the filter graph queues for its owner, read with IMediaEventEx::GetEvent after
// the notify message arrives. Codes up to 0x44 are the graph's own; 0x8001 to 0x8005 are raised
// by the stream source that serves the system's network locators. Constants only.
#include "platform/core/Types.h"

constexpr LONG EC_COMPLETE = 0x01;                   // param 1: HRESULT; param 2: detail
constexpr LONG EC_USERABORT = 0x02;                  // param 1: HRESULT; param 2: detail
constexpr LONG EC_ERRORABORT = 0x03;                 // param 1: HRESULT
constexpr LONG EC_STREAM_ERROR_STOPPED = 0x06;
constexpr LONG EC_STREAM_ERROR_STILLPLAYING = 0x07;
constexpr LONG EC_UNDOCUMENTED = 0x0E;
constexpr LONG EC_BUFFERING_DATA = 0x11;             // param 1: non-zero while buffering
constexpr LONG EC_FULLSCREEN_LOST = 0x12;
constexpr LONG EC_ASF_RECONNECTED = 0x44;
constexpr LONG EC_CHANGE_STATE = 0x8001;             // param 1: non-zero while the source holds playback
constexpr LONG EC_ANIMATION_STATE = 0x8002;          // param 1: non-zero while the busy animation is wanted
constexpr LONG EC_BUFFER_LEVEL = 0x8003;
constexpr LONG EC_SLIDER = 0x8004;                   // param 1: non-zero when seeking is possible
constexpr LONG EC_MPEG_CONNECTION = 0x8005;          // param 1: 0 while the source switches streams
