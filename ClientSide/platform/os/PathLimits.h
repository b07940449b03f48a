#pragma once
// The platform's fixed path buffer sizes, counted in bytes including the terminating NUL. The
// system sizes its path buffers with these, and the layer truncates to them where it fills one.

constexpr int _MAX_PATH = 260;
constexpr int _MAX_DRIVE = 3;
constexpr int _MAX_DIR = 256;
constexpr int _MAX_FNAME = 256;
constexpr int _MAX_EXT = 256;
constexpr int MAX_PATH = _MAX_PATH;
