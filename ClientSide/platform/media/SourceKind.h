#pragma once
// What kind of source a locator opens, which decides how the graph reads its errors and whether
// it reconnects a dropped stream. A plain value; any thread.
namespace plat {

// A live stream is a network source of unknown length that the graph reconnects when it drops.
enum class SourceKind { LocalFile, Network, LiveStream };

}  // namespace plat
