#include "platform/media/GstErrorMap.h"

#include "platform/media/MediaErrors.h"

namespace plat {

// | domain   | code                                  | local file              | network                 |
// |----------|---------------------------------------|-------------------------|-------------------------|
// | resource | NOT_FOUND                             | VFW_E_NOT_FOUND         | VFW_E_NOT_FOUND         |
// | resource | OPEN_READ, OPEN_READ_WRITE, READ      | VFW_E_NOT_FOUND         | VFW_E_CANNOT_CONNECT    |
// | resource | NOT_AUTHORIZED                        | VFW_E_NOT_FOUND         | VFW_E_CANNOT_CONNECT    |
// | stream   | FAILED, posted by the source element  | VFW_E_CANNOT_RENDER     | VFW_E_CANNOT_CONNECT    |
// | stream   | TYPE_NOT_FOUND, WRONG_TYPE            | VFW_E_UNKNOWN_FILE_TYPE | VFW_E_UNKNOWN_FILE_TYPE |
// | stream   | CODEC_NOT_FOUND                       | VFW_E_UNSUPPORTED_STREAM| VFW_E_UNSUPPORTED_STREAM|
// | stream   | DEMUX, DECODE, FORMAT                 | VFW_E_INVALID_FILE_FORMAT | the same              |
// | core     | MISSING_PLUGIN                        | VFW_E_UNSUPPORTED_STREAM| VFW_E_UNSUPPORTED_STREAM|
// | any other                                        | VFW_E_CANNOT_RENDER     | VFW_E_CANNOT_RENDER     |
// A local file that exists but cannot be opened or read is "not found" to the user, as nothing
// else the engine can say fits better; over the network the same codes mean the server failed.
// The HTTP source reports a refused connection or an unknown host only by failing its stream,
// with no error of its own, so a failed stream of a network source is a failed connection.
HRESULT HResultFromGstError(const GError* error, SourceKind source, ErrorOrigin origin) {
  if (!error) return VFW_E_CANNOT_RENDER;
  const bool network = source != SourceKind::LocalFile;
  if (error->domain == GST_RESOURCE_ERROR) {
    switch (error->code) {
      case GST_RESOURCE_ERROR_NOT_FOUND:
        return VFW_E_NOT_FOUND;
      case GST_RESOURCE_ERROR_OPEN_READ:
      case GST_RESOURCE_ERROR_OPEN_READ_WRITE:
      case GST_RESOURCE_ERROR_READ:
      case GST_RESOURCE_ERROR_NOT_AUTHORIZED:
        return network ? VFW_E_CANNOT_CONNECT : VFW_E_NOT_FOUND;
      default:
        return VFW_E_CANNOT_RENDER;
    }
  }
  if (error->domain == GST_STREAM_ERROR) {
    switch (error->code) {
      case GST_STREAM_ERROR_FAILED:
        return network && origin == ErrorOrigin::SourceElement ? VFW_E_CANNOT_CONNECT : VFW_E_CANNOT_RENDER;
      case GST_STREAM_ERROR_TYPE_NOT_FOUND:
      case GST_STREAM_ERROR_WRONG_TYPE:
        return VFW_E_UNKNOWN_FILE_TYPE;
      case GST_STREAM_ERROR_CODEC_NOT_FOUND:
        return VFW_E_UNSUPPORTED_STREAM;
      case GST_STREAM_ERROR_DEMUX:
      case GST_STREAM_ERROR_DECODE:
      case GST_STREAM_ERROR_FORMAT:
        return VFW_E_INVALID_FILE_FORMAT;
      default:
        return VFW_E_CANNOT_RENDER;
    }
  }
  if (error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN)
    return VFW_E_UNSUPPORTED_STREAM;
  return VFW_E_CANNOT_RENDER;
}

}  // namespace plat

namespace plat {

namespace {

constexpr LONG kServerAuthenticationFailed = 47;

}  // namespace

// | HTTP status (the error's details)  | or, without a status: the error | server detail |
// |------------------------------------|---------------------------------|---------------|
// | 401, 403, 407                      | resource NOT_AUTHORIZED         | 47            |
// | any other                          | any other                       | 0             |
LONG ServerDetailFromGstError(const GError* error, const GstStructure* details) {
  guint status = 0;
  if (details && gst_structure_get_uint(details, "http-status-code", &status))
    return status == 401 || status == 403 || status == 407 ? kServerAuthenticationFailed : 0;
  return error && error->domain == GST_RESOURCE_ERROR && error->code == GST_RESOURCE_ERROR_NOT_AUTHORIZED
             ? kServerAuthenticationFailed
             : 0;
}

}  // namespace plat
