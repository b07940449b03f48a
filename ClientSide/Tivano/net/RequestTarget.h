#pragma once
// What of a URL may go into the request a fetcher sends. Every byte of the request target that a
// request line cannot carry (control characters, space, DEL and bytes beyond ASCII) is
// percent-encoded, as the media source's HTTP library does, so no locator can end the request
// line early and add header lines of its own; the fragment is never sent. A host name is only
// taken when it is printable ASCII throughout, as it goes into the Host header and a proxy's
// request as it is. Pure text work; any thread.
#include <string>
#include <string_view>

// The target after the leading slash: the path and the query (with its '?'), encoded.
std::string EncodeRequestTarget(std::string_view pathAndQuery);

// Whether the host can be named in a request without changing its lines.
bool IsRequestableHost(std::string_view host);
