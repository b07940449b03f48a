#pragma once
// Everything a user of the filter graph includes: the graph and its interfaces, the renderers'
// interfaces, the MPEG audio decoder's, the event codes and the graph's results.
#include "platform/media/GraphBuilder.h"
#include "platform/media/MediaControl.h"
#include "platform/media/MediaErrorDetail.h"
#include "platform/media/MediaErrors.h"
#include "platform/media/MediaEvents.h"
#include "platform/media/MediaServerError.h"
#include "platform/media/MpegAudioDecoder.h"
#include "platform/media/Renderers.h"
