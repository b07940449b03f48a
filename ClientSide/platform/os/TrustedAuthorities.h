#pragma once
// Where the layer's TLS clients (the fetcher and the media source) may find certificate
// authorities to trust besides the system's store: a PEM file named by the environment variable
// JOV_CA_FILE. Tests trust their own authority through it; the product trusts the system store
// alone when it is unset. Any thread.
namespace plat {

// The PEM file's path, or nullptr when JOV_CA_FILE is unset or empty.
const char* ExtraAuthoritiesFile();

}  // namespace plat
